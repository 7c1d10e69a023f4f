/*
 * Runs the payoff search in the Analysis window and checks its table, its chart and the effect of
 * applying a row. The set-up goes straight into the Matchup, which the window reads and a double
 * click writes back to, so no main window is needed. A test picks both sides, runs the search, and
 * only then reads rows, curves or the out-of-date label. The expected table comes from running the
 * command-line program with the same arguments; the other tests compare with the rows the tab
 * itself holds.
 */
#include "AppFixture.h"
#include "SimProcess.h"
#include "WindowPath.h"

#include "analysis/compute/Payoff.h"
#include "analysis/formats/PayoffText.h"
#include "app/FrmAnalysis.h"
#include "app/PayoffTab.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

// The Techs tab against the shipped data: its table is what kelvador-sim
// payoff prints for the main window's set-up, and a row applies its tech to
// side 1 through the Matchup.
class TestPayoffTab : public QObject {
    Q_OBJECT

private slots:
    // Cell text is compared with the command's output, so the decimal sign must not follow the
    // machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // The Matchup is made and loaded first because the window is constructed on it. The window
    // must be exposed and the tab current before mouse events are sent to the controls on it.
    void init() {
        // A new set of fakes, so the messages checked in cleanup() belong to this row alone.
        fakes = FakeSeams();
        matchup = std::make_unique<Matchup>();
        QCOMPARE(matchup->load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind,
                 LoadOutcome::Complete);
        analysis = std::make_unique<FrmAnalysis>(*matchup, QStringLiteral(KELVADOR_PROGRAM_DIR),
                                                 fakes.seams());
        analysis->show();
        QVERIFY(QTest::qWaitForWindowExposed(analysis.get()));
        Control<QTabWidget>(analysis.get(), "tabs")->setCurrentWidget(tab());
    }
    // The window goes before the Matchup it was given. The message check comes last, so a message
    // raised while closing fails the test too.
    void cleanup() {
        analysis.reset();
        matchup.reset();
        QVERIFY(fakes.messages.isEmpty());
    }

    void rowsEqualTheCommand_data();
    void rowsEqualTheCommand();
    void doubleClickAppliesTheTech_data();
    void doubleClickAppliesTheTech();
    void selectedRowDrawsItsNet();
    void changesMarkTheRows_data();
    void changesMarkTheRows();

private:
    // Looked up on each call, because init() builds a new window for every row.
    PayoffTab* tab() const { return Control<PayoffTab>(analysis.get(), "tabPayoff"); }
    QTableWidget* table() const { return Control<QTableWidget>(analysis.get(), "tblPayoff"); }

    // A dash leaves the side's techs as they are, with none ever set. An empty string is
    // different: it splits into no names, so techs are set, but with none chosen.
    void pick(Side side, const QString& civ, const QString& unit, const QString& quantity,
              const QString& techs = QStringLiteral("-")) {
        // qFatal ends the whole program: with a wrong name in a test row, nothing after it would
        // mean anything.
        if (!windowpath::pick(*matchup, side, civ, unit))
            qFatal("cannot pick %s", qPrintable(unit));
        matchup->setQuantity(side, quantity);
        if (techs == QLatin1String("-"))
            return;
        const QStringList names = techs.split(QLatin1Char(','), Qt::SkipEmptyParts);
        windowpath::setTechs(*matchup, side, *matchup->techCatalog(),
                             [&names](const TechRecord& t) { return names.contains(t.Name); });
    }
    // True only if the finished signal arrives within 60 seconds of waiting; the spy is connected
    // before the click that starts the search.
    bool find() {
        QSignalSpy finished(tab(), &PayoffTab::finished);
        QTest::mouseClick(Control<QPushButton>(analysis.get(), "btnFindPayoff"), Qt::LeftButton);
        return finished.wait(60000);
    }
    // The tab's header and cells laid out as the command line lays out its table.
    QString tableText() const {
        std::vector<QStringList> lines(1);
        for (int c = 0; c < table()->columnCount(); ++c)
            lines[0].append(table()->horizontalHeaderItem(c)->text());
        for (int r = 0; r < table()->rowCount(); ++r) {
            QStringList line;
            for (int c = 0; c < table()->columnCount(); ++c)
                line.append(table()->item(r, c)->text());
            lines.push_back(line);
        }
        // Each column is as wide as its longest text, header included.
        std::vector<qsizetype> width(lines[0].size(), 0);
        for (const QStringList& line : lines)
            for (qsizetype k = 0; k < line.size(); ++k)
                width[size_t(k)] = std::max(width[size_t(k)], line.at(k).size());
        QString out;
        for (const QStringList& line : lines) {
            for (qsizetype k = 0; k < line.size(); ++k) {
                const int w = int(width[size_t(k)]);
                // The first row's alignment decides for the whole column, header too. Without rows
                // there is no item to ask, and everything goes to the left.
                const bool right = table()->rowCount() > 0 &&
                                   (table()->item(0, int(k))->textAlignment() & Qt::AlignRight);
                // Two spaces separate columns. In a column 5 wide, "12" becomes three spaces and
                // 12 when right-aligned, or 12 and three spaces otherwise.
                out += (k > 0 ? QStringLiteral("  ") : QString()) +
                       (right ? line.at(k).rightJustified(w) : line.at(k).leftJustified(w));
            }
            out += QLatin1Char('\n');
        }
        return out;
    }
    // The index is used for rows() and for the table alike, so both must keep the same order. An
    // unknown tech ends the program, as there is no index to give back.
    int rowOf(const QString& tech) const {
        for (size_t k = 0; k < tab()->rows().size(); ++k)
            if (tab()->rows()[k].Tech == tech)
                return int(k);
        qFatal("no row %s", qPrintable(tech));
    }

    // Members are destroyed in reverse order, so the window goes first, then the Matchup, and last
    // the fakes whose seams the window was given.
    FakeSeams fakes;
    std::unique_ptr<Matchup> matchup;
    std::unique_ptr<FrmAnalysis> analysis;
};

void TestPayoffTab::rowsEqualTheCommand_data() {
    QTest::addColumn<QString>("civ1");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("civ2");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("quantity2");
    QTest::addColumn<QString>("techs2"); // "-": no SET
    QTest::addColumn<bool>("range");
    QTest::newRow("infantry against riders") << "Ardani"
                                             << "Pikeman"
                                             << "Belmori"
                                             << "Goat Rider"
                                             << "20"
                                             << "-" << true;
    QTest::newRow("cavalry against spears with techs") << "Belmori"
                                                       << "Ridge Ironhorn"
                                                       << "Ardani"
                                                       << "Pikeman"
                                                       << "25"
                                                       << "ThickHide,SpearWall" << true;
    QTest::newRow("archers against shields, range off") << "Ardani"
                                                        << "Bowman"
                                                        << "Belmori"
                                                        << "Shieldbearer"
                                                        << "12"
                                                        << "ShieldWall" << false;
    // The empty tech list is not the dash: the command gets --techs2 with an empty value instead
    // of no such option.
    QTest::newRow("archers against a flyer") << "Ardani"
                                             << "Bowman"
                                             << "Belmori"
                                             << "Cliff Harrier"
                                             << "4"
                                             << "" << true;
}

void TestPayoffTab::rowsEqualTheCommand() {
    QFETCH(QString, civ1);
    QFETCH(QString, unit1);
    QFETCH(QString, civ2);
    QFETCH(QString, unit2);
    QFETCH(QString, quantity2);
    QFETCH(QString, techs2);
    QFETCH(bool, range);
    // Side 1's quantity and tech are not passed to the command below, so equal tables also show
    // that the rows do not depend on them.
    pick(Side::One, civ1, unit1, QStringLiteral("7"), QStringLiteral("LongString"));
    pick(Side::Two, civ2, unit2, quantity2, techs2);
    matchup->setSimRange(range);
    QVERIFY(find());
    // Two empty tables would also be equal, so there must be rows to compare.
    QVERIFY(!tab()->rows().empty());

    QStringList arguments{"payoff",  "--data", KELVADOR_PROGRAM_DIR "/data",
                          "--civ1",  civ1,     "--unit1",
                          unit1,     "--civ2", civ2,
                          "--unit2", unit2,    "--qty2",
                          quantity2};
    if (techs2 != QLatin1String("-"))
        arguments << "--techs2" << techs2;
    if (!range)
        arguments << "--no-range";
    // The format option goes onto a copy, because the plain arguments are used again for the text
    // table.
    const simtest::Run csv = simtest::sim(QStringList(arguments) << "--format"
                                                                 << "csv");
    QCOMPARE(csv.status, 0);
    QCOMPARE(QString::fromUtf8(csv.out), PayoffCsv(tab()->rows()));
    // Cell for cell what the command prints.
    const simtest::Run text = simtest::sim(arguments);
    QCOMPARE(text.status, 0);
    // Both texts end in a line break, so both lists end in one empty string and their lengths
    // still match.
    QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'));
    QStringList shown = tableText().split(QLatin1Char('\n'));
    // The last column of the command's table is not padded.
    for (QString& line : shown)
        line = line.trimmed();
    // Trimming also drops spaces before the first column; the padding between columns is still
    // compared.
    for (QString& line : lines)
        line = line.trimmed();
    QCOMPARE(shown, lines);
    QVERIFY(Control<QLabel>(analysis.get(), "lblPayoffStale")->isHidden());
}

void TestPayoffTab::doubleClickAppliesTheTech_data() {
    QTest::addColumn<QString>("tech");
    QTest::newRow("one tech") << "ThickHide";
    QTest::newRow("all of them") << "all";
}

void TestPayoffTab::doubleClickAppliesTheTech() {
    QFETCH(QString, tech);
    // Side 1 starts with SharpEdge, so for the one-tech row the lists agree at the end only if
    // applying replaces the techs instead of adding to them.
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("9"),
         QStringLiteral("SharpEdge"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    QVERIFY(find());
    const int row = rowOf(tech);
    // A copy, so the expected values hold whatever applying the row does to the tab's own list.
    const PayoffRow expected = tab()->rows()[size_t(row)];
    // Lets pending layout work finish before the cell's position is read.
    QCoreApplication::processEvents();
    const QRect cell = table()->visualItemRect(table()->item(row, 0));
    // The cell's rectangle is in the viewport's coordinates, so the events go to the viewport. A
    // click comes first because an item view takes a double click as such only on the cell that
    // was pressed before it.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());

    const MatchupSide& side1 = matchup->side(Side::One);
    QCOMPARE(side1.AppliedTechs.value_or(QStringList{"no SET"}), expected.Names);
    QCOMPARE(side1.QtyText, QStringLiteral("9"));
    // Simulate fights it: the set-up carries the tech's costs and effects.
    BattleSetup setup;
    QString message;
    QVERIFY(matchup->setup(QDateTime(), &setup, &message));
    QCOMPARE(TechValue(setup.Side1.TechCost, ValueWeights()), expected.TechCost);
    // The code ends in a dash as well: ThickHide alone gives "ThickHide-", and two names A and B
    // give "A-B-".
    QCOMPARE(setup.Side1.Unit.TechCode, expected.Names.join('-') + '-');
    // Side 1's techs are not what the rows depend on.
    QVERIFY(Control<QLabel>(analysis.get(), "lblPayoffStale")->isHidden());
}

void TestPayoffTab::selectedRowDrawsItsNet() {
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Bowman"), QStringLiteral("5"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Shieldbearer"),
         QStringLiteral("15"));
    QVERIFY(find());
    // Rows and curves are matched by index, so there must be one curve for each row.
    QVERIFY(tab()->curves().size() == tab()->rows().size());
    for (int row = 0; row < int(tab()->rows().size()); ++row) {
        table()->setCurrentCell(row, 1);
        const std::vector<std::optional<double>>& nets = tab()->curves()[size_t(row)];
        QList<QPointF> expected;
        // Entry k belongs to quantity k + 1. Quantities without a net are left out, not drawn as
        // zero: values at entries 0 and 2 only give points at x = 1 and x = 3.
        for (size_t k = 0; k < nets.size(); ++k)
            if (nets[k])
                expected.append(QPointF(double(k + 1), *nets[k]));
        QCOMPARE(tab()->netSeries()->points(), expected);
        // The net at side 2's quantity is the row's.
        const PayoffRow& r = tab()->rows()[size_t(row)];
        // Side 2 has 15 units here, so its entry is 15 - 1 = 14. Another quantity in the set-up
        // above needs another index.
        QCOMPARE(nets[14].has_value(), r.HasNet());
        if (r.HasNet())
            QCOMPARE(*nets[14], r.Net());
    }
}

void TestPayoffTab::changesMarkTheRows_data() {
    // The number selects the case in changesMarkTheRows(); the two must be kept in step.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("stale");
    QTest::newRow("side 1's quantity") << 0 << false;
    QTest::newRow("side 2's quantity") << 1 << true;
    QTest::newRow("side 1's unit") << 2 << true;
    QTest::newRow("side 2's techs") << 3 << true;
    QTest::newRow("the range box") << 4 << true;
    QTest::newRow("a value weight") << 5 << true;
}

void TestPayoffTab::changesMarkTheRows() {
    QFETCH(int, change);
    QFETCH(bool, stale);
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("9"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    QVERIFY(find());
    auto* label = Control<QLabel>(analysis.get(), "lblPayoffStale");
    QVERIFY(label->isHidden());
    switch (change) {
    case 0:
        matchup->setQuantity(Side::One, QStringLiteral("30"));
        break;
    case 1:
        matchup->setQuantity(Side::Two, QStringLiteral("21"));
        break;
    case 2:
        // Same civ and quantity as before, so the unit is the only difference.
        pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Axeman"), QStringLiteral("9"));
        break;
    case 3:
        // Side 2 is picked again unchanged apart from its techs.
        pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"),
             QStringLiteral("20"), QStringLiteral("IronShoes"));
        break;
    case 4:
        matchup->setSimRange(false);
        break;
    default:
        Control<QDoubleSpinBox>(analysis.get(), "spnGold")->setValue(2);
        break;
    }
    QCOMPARE(tab()->isStale(), stale);
    // isHidden() asks about the label's own state, whereas isVisible() would also depend on its
    // parents being shown.
    QCOMPARE(!label->isHidden(), stale);
    // A stale row applies nothing.
    const std::optional<QStringList> before = matchup->side(Side::One).AppliedTechs;
    // Rows that are out of date stay listed, so the tech can still be found; applying it must then
    // leave side 1 alone. In the current case side 1 had no techs, so the result is exactly this
    // one.
    tab()->applyRow(rowOf(QStringLiteral("ThickHide")));
    if (stale)
        QCOMPARE(matchup->side(Side::One).AppliedTechs, before);
    else
        QCOMPARE(matchup->side(Side::One).AppliedTechs, QStringList{"ThickHide"});
}

QTEST_MAIN(TestPayoffTab)
#include "tst_payofftab.moc"
