/*
 * Checks the battle report at two levels: the writer that turns lines into UTF-8 with CR LF ends,
 * and the functions that word the attack, header, result, stats and cost lines. Writer tests send
 * lines to a QBuffer and compare its bytes after Flush, since the writer may hold bytes back until
 * then. Qt Test runs a slot once for each row of the _data slot with the same name. The default
 * locale belongs to the whole process, so it is set back to C before every run.
 */
#include "battle/Report.h"
#include "platform/LocaleText.h"

#include <QBuffer>
#include <QLocale>
#include <QTest>

class TestReport : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so that a locale set by the user or by an earlier
    // test can't change decimal points or time formats.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void writerEndsLinesWithCrLfInUtf8();
    void writerHandsOverChunks_data();
    void writerHandsOverChunks();
    void writerReportsFailedWrites_data();
    void writerReportsFailedWrites();
    void writerWithoutDeviceDropsLines();

    void attackLineFastFormMatches_data();
    void attackLineFastFormMatches();

    void headerDateAndTime();

    void resultWording_data();
    void resultWording();

    void statsBlockUpgrades_data();
    void statsBlockUpgrades();
    void costBlockUsesWholeQuantity();
};

void TestReport::writerEndsLinesWithCrLfInUtf8() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportWriter writer(&buffer);
    writer.WriteReportLine(QStringLiteral("Hjörvard #1"));
    writer.WriteReportLine(QString());
    writer.WriteUtf8Line({"\t", "a", "b"});
    QVERIFY(writer.Flush());
    // The ö takes two bytes, so the first line is 12 bytes plus CR LF. The empty string still
    // gives a line of its own, and the three pieces join with nothing between them: 14 + 2 + 5 =
    // 21 bytes. The escape \xb6 ends at the r, which is no hex digit.
    QCOMPARE(buffer.data(), QByteArray("Hj\xc3\xb6rvard #1\r\n\r\n\tab\r\n"));
    QCOMPARE(writer.BytesWritten(), buffer.data().size());
}

void TestReport::writerHandsOverChunks_data() {
    QTest::addColumn<int>("chunk");
    QTest::newRow("one byte") << 1;
    QTest::newRow("smaller than a line") << 7;
    QTest::newRow("larger than the report") << (1 << 20);
}

void TestReport::writerHandsOverChunks() {
    QFETCH(int, chunk);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportWriter writer(&buffer, chunk);
    QByteArray expected;
    for (int i = 0; i < 50; ++i) {
        const QString line = QString(i, QLatin1Char('x')) + QString::number(i);
        writer.WriteReportLine(line);
        expected += line.toUtf8() + "\r\n";
    }
    // Read before Flush: the count must already include bytes that the writer still holds.
    QCOMPARE(writer.BytesWritten(), expected.size());
    QVERIFY(writer.Flush());
    QCOMPARE(buffer.data(), expected);
}

void TestReport::writerReportsFailedWrites_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("fails in the last write") << 1;
    QTest::newRow("fails while lines go on") << 200;
}

void TestReport::writerReportsFailedWrites() {
    QFETCH(int, lines);
    QBuffer buffer;
    // A QBuffer opened for reading refuses every write, so each attempt to hand over bytes fails.
    buffer.open(QIODevice::ReadOnly);
    ReportWriter writer(&buffer, 16);
    // With lines at 1 this loop does nothing. Only "last" is written, 6 bytes with its line end
    // and below the chunk of 16, so the failure first shows in Flush. With 200 the chunk fills
    // many times before that.
    for (int i = 1; i < lines; ++i)
        writer.WriteReportLine(QStringLiteral("line %1").arg(i));
    writer.WriteReportLine(QStringLiteral("last"));
    QVERIFY(!writer.Flush());
    QVERIFY(writer.Failed());
    QVERIFY(!writer.ErrorString().isEmpty());
    // A failure sticks: a later line must not make the next Flush report success.
    writer.WriteReportLine(QStringLiteral("second"));
    QVERIFY(!writer.Flush());
}

void TestReport::writerWithoutDeviceDropsLines() {
    ReportWriter writer(nullptr);
    writer.WriteReportLine(QStringLiteral("dropped"));
    writer.WriteUtf8Line({"dropped"});
    QVERIFY(writer.Flush());
    QVERIFY(!writer.HasDevice());
    QCOMPARE(writer.BytesWritten(), 0);
}

void TestReport::attackLineFastFormMatches_data() {
    QTest::addColumn<float>("damage");
    QTest::addColumn<float>("hitPoints");
    QTest::addColumn<QString>("expected");
    QTest::newRow("worked example")
        << 5.25f << 54.75f << "\tBowman #2 deals 5.25 damage to Axeman #3 (55 hitpoints left)";
    // Halves go to the even neighbour: 49.5 becomes 50, but 28.5 becomes 28. Both are exact in a
    // float, so these are true ties.
    QTest::newRow("half to even up")
        << 5.25f << 49.5f << "\tBowman #2 deals 5.25 damage to Axeman #3 (50 hitpoints left)";
    QTest::newRow("half to even down")
        << 5.25f << 28.5f << "\tBowman #2 deals 5.25 damage to Axeman #3 (28 hitpoints left)";
    QTest::newRow("fallen") << 7.4499998f << 0.0f
                            << "\tBowman #2 deals 7.45 damage to Axeman #3 (0 hitpoints left)";
    // The printf format %.0f would give -0 here; the sign must not reach the report.
    QTest::newRow("negative zero")
        << 0.0f << -0.0f << "\tBowman #2 deals 0.00 damage to Axeman #3 (0 hitpoints left)";
    QTest::newRow("negative damage")
        << -1.5f << 41.5f << "\tBowman #2 deals -1.50 damage to Axeman #3 (42 hitpoints left)";
    QTest::newRow("beyond the cached texts")
        << 1234.5f << 70000.4f
        << "\tBowman #2 deals 1234.50 damage to Axeman #3 (70000 hitpoints left)";
    QTest::newRow("too large for plain digits")
        << 1.0f << 123456789.0f
        << "\tBowman #2 deals 1.00 damage to Axeman #3 (1.234568e+08 hitpoints left)";
}

void TestReport::attackLineFastFormMatches() {
    QFETCH(float, damage);
    QFETCH(float, hitPoints);
    QFETCH(QString, expected);
    const QString x = QStringLiteral("Bowman");
    const QString y = QStringLiteral("Axeman");
    QCOMPARE(AttackLine(x, 2, damage, y, 3, hitPoints), expected);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportWriter writer(&buffer);
    // The 4 and 5 must not show in the text; the numbers after # are the 2 and 3 passed to Write.
    AttackLineWriter lines(x, 4, damage, y, 5);
    // Twice: the second line comes from the cached hit point text.
    lines.Write(writer, 2, 3, hitPoints);
    lines.Write(writer, 2, 3, hitPoints);
    QVERIFY(writer.Flush());
    const QByteArray line = expected.toUtf8() + "\r\n";
    QCOMPARE(buffer.data(), line + line);
}

// The date and time lines take the user's formats (the tests run in the C locale).
void TestReport::headerDateAndTime() {
    const QStringList header =
        ReportHeaderLines(QDateTime(QDate(2005, 2, 1), QTime(18, 30, 5)), QStringLiteral("3"),
                          QStringLiteral("Bowman"), QStringLiteral("2"), QStringLiteral("Axeman"));
    // The date format is left to UserShortDateText, so this line fixes just the label and the date
    // that is shown.
    QCOMPARE(header.at(0), QStringLiteral("Date : ") + UserShortDateText(QDate(2005, 2, 1)));
    QCOMPARE(header.at(1), QStringLiteral("Time : 18:30:05"));
    QCOMPARE(header.at(3), QStringLiteral("A battle between 3 Bowman and 2 Axeman"));
}

void TestReport::resultWording_data() {
    QTest::addColumn<int>("survivors");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("draw");
    QTest::newRow("one and one") << 1 << 1 << "The winner was Bowman with 1 unit left after 1 round"
                                 << "The battle ended up in a draw after 1 round";
    QTest::newRow("zero rounds is plural")
        << 2 << 0 << "The winner was Bowman with 2 units left after 0 rounds"
        << "The battle ended up in a draw after 0 rounds";
    QTest::newRow("many") << 3 << 8 << "The winner was Bowman with 3 units left after 8 rounds"
                          << "The battle ended up in a draw after 8 rounds";
}

void TestReport::resultWording() {
    QFETCH(int, survivors);
    QFETCH(int, rounds);
    QFETCH(QString, winner);
    QFETCH(QString, draw);
    QCOMPARE(WinnerLine(QStringLiteral("Bowman"), survivors, rounds), winner);
    QCOMPARE(DrawLine(rounds), draw);
}

void TestReport::statsBlockUpgrades_data() {
    QTest::addColumn<QString>("currentTech");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no SET since the unit was chosen") << ""
                                                      << "\tUpgrades      : ";
    QTest::newRow("SET with nothing ticked") << "None"
                                             << "\tUpgrades      : None";
    QTest::newRow("techs") << "Sharper Axes"
                           << "\tUpgrades      : Sharper Axes";
}

void TestReport::statsBlockUpgrades() {
    QFETCH(QString, currentTech);
    QFETCH(QString, expected);
    UnitRecord unit;
    unit.Name = QStringLiteral("Bowman");
    unit.Range = 16;
    unit.EffRange = 18;
    const QStringList block = StatsBlockLines(unit, 1.5f, currentTech);
    QCOMPARE(block.size(), 13);
    // The effective range comes first, and the unit's own range follows in brackets.
    QCOMPARE(block.at(8), QStringLiteral("\tRange         : 18 (16)"));
    QCOMPARE(block.at(10), QStringLiteral("\tBonus         : 1.5"));
    QCOMPARE(block.at(11), expected);
    QCOMPARE(block.last(), QString());
}

void TestReport::costBlockUsesWholeQuantity() {
    UnitRecord unit;
    unit.Name = QStringLiteral("Rider");
    unit.CostFood = 60;
    unit.CostGold = 20;
    unit.CostPop = 2;
    // Costs are multiplied by the whole number 7, while the text 7.9 appears just in the heading:
    // 7 * 60 = 420 food, 7 * 20 = 140 gold and 7 * 2 = 14 pop. Tech costs are added once, not per
    // unit, so the total food is 420 + 100 = 520. They have no pop, and a negative favor is
    // printed and summed as it is.
    const QStringList block =
        CostBlockLines(unit, QStringLiteral("7.9"), 7, TechCosts{100, 0, 50, -5});
    const QStringList expected = {
        " * Rider (7.9)",
        "\tFood  : 420",
        "\tWood  : 0",
        "\tGold  : 140",
        "\tFavor : 0",
        "\tPop   : 14",
        "",
        " * Tech (total)",
        "\tFood  : 100",
        "\tWood  : 0",
        "\tGold  : 50",
        "\tFavor : -5",
        "",
        " * Total",
        "\tFood  : 520",
        "\tWood  : 0",
        "\tGold  : 190",
        "\tFavor : -5",
        "\tPop   : 14",
        "",
    };
    QCOMPARE(block, expected);
}

// Builds a main() around QCoreApplication, so the tests need no display. The moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
