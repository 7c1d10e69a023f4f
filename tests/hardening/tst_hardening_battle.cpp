/*
 * Fights battles whose report target fails, fills up or would grow without end, and checks the
 * outcome, its message and the bytes that were kept. Qt Test runs each test once for every row of
 * the function with the same name plus _data, and QFETCH reads the columns of that row. fightTo
 * sends the report to a device such as FillingDevice or ReportTally, while fightToFile creates the
 * file at a path itself. The cut-off reports are held against the start of a complete report of
 * the same battle.
 */
#include "HardeningSupport.h"

#include "battle/Report.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace hardening;
using namespace testsupport;

namespace {

// 100 against 100 that trade single points: two million attack lines in all.
BattleSetup longBattle() {
    // Each side holds 100 * 10000 = 1,000,000 hit points, so at one point a hit it takes a million
    // hits to wipe it out. The last argument switches range simulation, which is off here.
    return battle(unit({.name = QStringLiteral("Alpha"), .pierce = 1, .hp = 10000}), 100,
                  unit({.name = QStringLiteral("Beta"), .pierce = 1, .hp = 10000}), 100, false);
}

} // namespace

class TestHardeningBattle : public QObject {
    Q_OBJECT

private slots:
    // Report lines are compared as literal text, so the number format must not follow the settings
    // of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void emptyLinesReachTheReport();
    void reportCannotBeCreated_data();
    void reportCannotBeCreated();
    void fullDisk_data();
    void fullDisk();
    void fullDiskKeepsWhatFitted_data();
    void fullDiskKeepsWhatFitted();
    void fullDiskOnTheReportFile_data();
    void fullDiskOnTheReportFile();
    void pathological_data();
    void pathological();
};

// Regression: an empty line handed a null pointer to memcpy, which the
// undefined-behaviour checker stops at in every battle.
void TestHardeningBattle::emptyLinesReachTheReport() {
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        // The inner block ends the writer's life before the buffer is compared. Flush is checked
        // while the writer still exists, so that a failed write shows up here.
        ReportWriter writer(&buffer);
        writer.WriteReportLine(QString());
        writer.WriteReportLine(QStringLiteral(""));
        // Null pieces stand both before and after the text, so an empty piece is joined at the
        // start and at the end of a line.
        writer.WriteUtf8Line({QByteArrayView(), QByteArrayView("x"), QByteArrayView()});
        QVERIFY(writer.Flush());
    }
    // A null string and an empty one each give a bare CR LF, and the null pieces around "x" add
    // nothing to its line.
    QCOMPARE(buffer.data(), QByteArray("\r\n\r\nx\r\n"));
}

void TestHardeningBattle::reportCannotBeCreated_data() {
    QTest::addColumn<bool>("parentIsFile");
    QTest::addColumn<QString>("cause");
    // Tests run as root, where a read-only folder still takes new files.
    QTest::newRow("program folder is a regular file") << true << "Cannot create";
    QTest::newRow("report path is a folder") << false << "Cannot create";
}

void TestHardeningBattle::reportCannotBeCreated() {
    QFETCH(bool, parentIsFile);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath(QStringLiteral("program"));
    // A regular file stands where the parent folder should be, so nothing can be created below it,
    // not even by root.
    if (parentIsFile) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("keep me"), qint64(7));
    } else {
        // The inner folder keeps the blocking folder from being empty, so a plain folder removal
        // cannot clear the way. Its survival is checked at the end.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program/battledetail.txt/inner")));
    }
    const QString path = parentIsFile ? blocker + QStringLiteral("/battledetail.txt")
                                      : blocker + QStringLiteral("/battledetail.txt");
    const BattleSetup state = battle(unit({.name = QStringLiteral("Alpha"), .pierce = 5}), 3,
                                     unit({.name = QStringLiteral("Beta"), .pierce = 5}), 3, true);

    const BattleOutcome outcome = fightToFile(state, path);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.startsWith(cause), qPrintable(outcome.message));
    // The message shows the path in the platform's own form, so the expected path is converted
    // before the search.
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.message));
    // Nothing that stood in the way is lost.
    if (parentIsFile) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    } else {
        QVERIFY(QFileInfo(path + QStringLiteral("/inner")).isDir());
    }
}

void TestHardeningBattle::fullDisk_data() {
    QTest::addColumn<bool>("devFull");
    QTest::addColumn<qint64>("capacity");
    // The capacity has no effect in this row: the test writes to the real device and skips the
    // check of the kept size.
    QTest::newRow("/dev/full") << true << qint64(0);
    QTest::newRow("full from the start") << false << qint64(0);
    QTest::newRow("full after the header") << false << qint64(100);
    // With the chunks of 1 << 20 bytes that the border rows below count in, two chunks take
    // 2097152 bytes, so the third one is cut short.
    QTest::newRow("full after two chunks") << false << qint64(2500000);
}

// A report that cannot be written ends the run at once, as a failure, and
// leaves the device to its owner.
void TestHardeningBattle::fullDisk() {
    QFETCH(bool, devFull);
    QFETCH(qint64, capacity);
    QFile full(QStringLiteral("/dev/full"));
    FillingDevice filling(capacity);
    QIODevice* device = &filling;
    if (devFull) {
        if (!full.exists())
            QSKIP("no /dev/full on this system");
        // Unbuffered makes a write reach the device at once. With the buffer of QFile in between,
        // a write could seem to succeed and fail only at a later flush.
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        device = &full;
    }

    const BattleOutcome outcome = fightTo(longBattle(), device);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Cannot write ")),
             qPrintable(outcome.message));
    // Stopped where the disk filled, not after fighting on for two million hits.
    QVERIFY2(outcome.result.attackLines < 100000,
             qPrintable(QString::number(outcome.result.attackLines)));
    QVERIFY(device->isOpen());
    // FillingDevice takes a part of the write that no longer fits and refuses the next one, so it
    // ends up holding exactly its capacity. /dev/full keeps nothing that could be measured.
    if (!devFull)
        QCOMPARE(filling.kept.size(), capacity);
}

void TestHardeningBattle::fullDiskKeepsWhatFitted_data() {
    QTest::addColumn<qint64>("capacity");
    QTest::newRow("inside the first chunk") << qint64(1000);
    // The device takes 1048576 + 77 bytes: the first chunk whole, then a short write of 77 bytes
    // from the second.
    QTest::newRow("across a chunk border") << qint64((1 << 20) + 77);
}

// The lines written before the disk filled stay, byte for byte.
void TestHardeningBattle::fullDiskKeepsWhatFitted() {
    QFETCH(qint64, capacity);
    // Each side has 10 * 2000 = 20000 hit points that go one at a time, which makes the report
    // longer than the largest capacity in the table. The size check below confirms it, so a
    // shorter battle needs smaller capacities.
    const BattleSetup state =
        battle(unit({.name = QStringLiteral("Alpha"), .pierce = 1, .hp = 2000}), 10,
               unit({.name = QStringLiteral("Beta"), .pierce = 1, .hp = 2000}), 10, false);
    // The complete report is the reference. The comparison at the end relies on both runs writing
    // the same bytes.
    QBuffer whole;
    QVERIFY(whole.open(QIODevice::WriteOnly));
    QVERIFY(fightTo(state, &whole).ok);
    QVERIFY(whole.data().size() > capacity);

    FillingDevice filling(capacity);
    QVERIFY(!fightTo(state, &filling).ok);
    QCOMPARE(filling.kept, whole.data().left(capacity));
}

void TestHardeningBattle::fullDiskOnTheReportFile_data() {
    QTest::addColumn<qint64>("capacity");
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("the header fits") << qint64(300);
    // The limit falls 5 bytes into the second chunk, so one write succeeds in full before the
    // failure.
    QTest::newRow("one chunk fits") << qint64((1 << 20) + 5);
}

namespace {

// Files that the process still holds open under this path.
int openHandles(const QString& path) {
    int count = 0;
    // On Linux each entry here is a symbolic link from a descriptor to what it has open. The
    // System filter also lists links to things that are not ordinary files, such as pipes. The
    // path must exist, since its canonical form is empty otherwise, and it is needed because the
    // links show resolved paths while a temporary folder may itself lie behind a link.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == QFileInfo(path).canonicalFilePath() ? 1 : 0;
    return count;
}

} // namespace

// The file-size limit makes the disk fill up under the report file itself,
// where /dev/full cannot stand: the report path is deleted before each run.
void TestHardeningBattle::fullDiskOnTheReportFile() {
    QFETCH(qint64, capacity);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("battledetail.txt"));
    const BattleSetup state =
        battle(unit({.name = QStringLiteral("Alpha"), .pierce = 1, .hp = 2000}), 10,
               unit({.name = QStringLiteral("Beta"), .pierce = 1, .hp = 2000}), 10, false);
    // This run without a limit gives the reference report.
    QVERIFY(fightToFile(state, path).ok);
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray report = whole.readAll();
    // The one handle is that of the QFile above; a count of 2 would mean that fightToFile had left
    // its own open.
    QCOMPARE(openHandles(path), 1); // the count sees an open report
    whole.close();
    QVERIFY(report.size() > capacity);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. When it is ignored, a write past the limit fails with
    // an error instead, which is what the report code has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(capacity);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit holds for every file the process writes, so nothing but the battle runs under it.
    // The outcome is only stored here, because a failing check returns at once and would leave the
    // limit and the signal setting in place for later tests.
    const BattleOutcome outcome = fightToFile(state, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Cannot write the battle report file ")),
             qPrintable(outcome.message));
    QCOMPARE(openHandles(path), 0);
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The system writes up to the limit before it fails, so the file stays and holds exactly that
    // many bytes. With a capacity of 0 it exists but is empty.
    QCOMPARE(kept.readAll(), report.left(capacity));
}

void TestHardeningBattle::pathological_data() {
    QTest::addColumn<Fighter>("side1");
    QTest::addColumn<int>("q1");
    QTest::addColumn<Fighter>("side2");
    QTest::addColumn<int>("q2");
    QTest::addColumn<bool>("simRange");
    // The test only asks whether this is 0. Any other value, such as -1, means that the listing is
    // cut off, and the round is worked out from the headers.
    QTest::addColumn<int>("unlistedFrom"); // 0: every round listed
    QTest::addColumn<QStringList>("tail"); // the lines before the cost title; %R the rounds

    const QStringList drawEnd = {"", "* END OF BATTLE *", "",
                                 "The battle ended up in a draw after %R rounds"};

    // At speed 4 Beta closes the gap from 10 to 6 to 2 yards and arrives in round 3. No hit takes
    // hit points against the armour of 150, but the battle goes on while Beta is still approaching
    // and ends only in round 4.
    QTest::newRow("both sides heal, after an approach")
        << Fighter{.name = "Alpha", .pierce = 10, .pierceArm = 150, .hp = 50, .range = 10} << 2
        << Fighter{.name = "Beta", .pierce = 10, .pierceArm = 150, .hp = 50, .speed = 4} << 2
        << true << 0
        << QStringList{"\t\tBeta are now 2 yards away from Alpha",
                       "",
                       "Beta has now reached Alpha and will now start to deal damage",
                       "",
                       "",
                       "Round #4",
                       "",
                       "No unit lost hitpoints in round #4, battle terminated",
                       "",
                       "* END OF BATTLE *",
                       "",
                       "The battle ended up in a draw after 4 rounds"};
    // Neighbouring float values near 1e30 lie about 7.6e22 apart, so taking off 0.001 leaves the
    // hit points as they were. The battle has to see that nothing changed, although every hit
    // deals damage.
    QTest::newRow("0.001 damage against 1e30 hit points")
        << Fighter{.name = "Alpha", .hack = 0.001f, .pierce = 0, .hp = 1e30f} << 100
        << Fighter{.name = "Beta", .hack = 0.001f, .pierce = 0, .hp = 1e30f} << 100 << false << 0
        << QStringList{
               "", "Round #1",          "", "No unit lost hitpoints in round #1, battle terminated",
               "", "* END OF BATTLE *", "", "The battle ended up in a draw after 1 round"};
    // Before armour this takes some 100 / 0.001 = 100000 hits. Each subtraction is rounded, so the
    // row leaves the exact number of rounds to %R.
    QTest::newRow("0.001 damage wears down 100 hit points")
        << Fighter{.name = "Alpha", .hack = 0.001f, .pierce = 0, .hp = 1e30f} << 1
        << Fighter{.name = "Beta", .hack = 50, .pierce = 0, .hp = 100} << 1 << false << 0
        << QStringList{"", "* END OF BATTLE *", "",
                       "The winner was Alpha with 1 unit left after %R rounds"};
    // Beta never gets nearer than 10 yards and its 1e30 hit points absorb each hit. With no
    // approach to wait for, the battle ends in round 1, unlike in the first row.
    QTest::newRow("zero speed, hits absorbed")
        << Fighter{.name = "Alpha", .pierce = 1, .range = 10} << 2
        << Fighter{.name = "Beta", .pierce = 0, .hp = 1e30f, .speed = 0} << 2 << true << 0
        << QStringList{"\t\tBeta are now 10 yards away from Alpha",
                       "No unit lost hitpoints in round #1, battle terminated",
                       "",
                       "* END OF BATTLE *",
                       "",
                       "The battle ended up in a draw after 1 round"};
    // The gap grows from 10 to 13 yards, yet Alpha goes on shooting. Two hits of 30 take the 60
    // hit points of one Beta each round, so both are dead after 2 rounds.
    QTest::newRow("negative speed, runners shot down")
        << Fighter{.name = "Alpha", .pierce = 30, .range = 10} << 2
        << Fighter{.name = "Beta", .pierce = 0, .hp = 60, .speed = -3} << 2 << true << 0
        << QStringList{"\t\tBeta are now 13 yards away from Alpha", "", "* END OF BATTLE *", "",
                       "The winner was Alpha with 2 units left after 2 rounds"};
    QTest::newRow("100 against 100 past the listing limit")
        << Fighter{.name = "Alpha", .pierce = 1, .hp = 10000} << 100
        << Fighter{.name = "Beta", .pierce = 1, .hp = 10000} << 100 << false << -1 << drawEnd;
}

// Battles that could run for ever or list without end stop with the right lines.
void TestHardeningBattle::pathological() {
    QFETCH(Fighter, side1);
    QFETCH(int, q1);
    QFETCH(Fighter, side2);
    QFETCH(int, q2);
    QFETCH(bool, simRange);
    QFETCH(int, unlistedFrom);
    QFETCH(QStringList, tail);

    ReportTally report;
    const BattleOutcome outcome =
        fightTo(battle(unit(side1), q1, unit(side2), q2, simRange), &report);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    const BattleResult& result = outcome.result;
    QVERIFY(report.allCrLf);
    // The result counts the attack lines that were written, not the hits that were fought, so the
    // two agree even when the listing was cut off.
    QCOMPARE(result.attackLines, report.attackLines);

    // The cost title is the anchor from which the end of the battle is read backwards, because the
    // number of lines before it varies.
    const qsizetype cost = report.otherLines.indexOf(QStringLiteral("Cost :"));
    QVERIFY(cost > 0);
    for (QString& line : tail)
        line.replace(QStringLiteral("%R"), QString::number(result.rounds));
    QCOMPARE(report.otherLines.mid(cost - 1 - tail.size(), tail.size()), tail);
    QCOMPARE(report.otherLines.at(cost - 1), QString());

    const QStringList unlisted = report.otherLines.filter(QStringLiteral(" on are not listed"));
    // Each listed round has one header, so this is the number of listed rounds.
    const qsizetype headers = report.otherLines.filter(QRegularExpression("^Round #")).size();
    if (unlistedFrom == 0) {
        QVERIFY(unlisted.isEmpty());
        QCOMPARE(headers, qsizetype(result.rounds));
        return;
    }
    // The limit is looked at before each round, and a round lists at most 200 hits.
    QCOMPARE(unlisted.size(), 1);
    // Listed rounds are numbered from 1 without gaps, so after 30 headers the notice has to name
    // round 31.
    QCOMPARE(unlisted.first(),
             QStringLiteral("Rounds from #%1 on are not listed").arg(headers + 1));
    QVERIFY(result.rounds > headers);
    QVERIFY(result.attackLines >= ReportListingLimit);
    // The last listed round starts at most one line below the limit and adds up to 200, which
    // gives ReportListingLimit + 199 at the highest.
    QVERIFY(result.attackLines < ReportListingLimit + 200);
    QVERIFY2(report.bytes < 100 * ReportListingLimit, qPrintable(QString::number(report.bytes)));
}

// No test here needs a GUI application, so the program runs without a display.
QTEST_GUILESS_MAIN(TestHardeningBattle)
#include "tst_hardening_battle.moc"
