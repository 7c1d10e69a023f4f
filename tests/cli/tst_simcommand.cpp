#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// kelvador-sim as a user runs it: the real program, its exit status, its output
// and the report it writes.
class TestSimCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }

    static Run sim(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"), arguments);
        Run run;
        if (!process.waitForFinished(60000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    QStringList battle(const QString& qty1, const QString& qty2) const {
        return {"--data",  dataDir(),   "--civ1",   "westmarch",
                "--unit1", "bowman",    "--qty1",   qty1,
                "--civ2",  "Westmarch", "--unit2",  "AXEMAN",
                "--qty2",  qty2,        "--report", m_dir.filePath("report.txt")};
    }

    QByteArray report() const {
        QFile file(m_dir.filePath(QStringLiteral("report.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray withoutDateAndTime(const QByteArray& text) {
        QList<QByteArray> lines = text.split('\n');
        if (lines.size() < 2 || !lines[0].startsWith("Date : ") || !lines[1].startsWith("Time : "))
            return QByteArray("<no date and time lines>");
        return lines.mid(2).join('\n');
    }

private slots:
    void workedExample() {
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "sharperaxes");
        QCOMPARE(run.status, 0);
        QFile expected(QStringLiteral(KELVADOR_TEST_DATA "/battle-worked-example/expected.txt"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(withoutDateAndTime(report()), withoutDateAndTime(expected.readAll()));
        QVERIFY(run.out.contains("3 Bowman againts 2 Axeman"));
    }

    void json() {
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "SharperAxes"
                                             << "--json");
        QCOMPARE(run.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(o.keys(), (QStringList{"hitDamage", "lost", "rounds", "survivors", "units",
                                        "value", "winner"}));
        QCOMPARE(o["rounds"].toInt(), 8);
        QCOMPARE(o["winner"].toInt(), 1);
        QCOMPARE(o["survivors"].toArray(), (QJsonArray{3, 0}));
        QCOMPARE(o["units"].toArray(), (QJsonArray{"Bowman", "Axeman"}));
        // Each hit damage reads back as the float the engine used.
        QCOMPARE(float(o["hitDamage"].toArray()[0].toDouble()), 5.25f);
        QCOMPARE(float(o["hitDamage"].toArray()[1].toDouble()), 8.0f * 0.9f + 0.25f);
        QVERIFY(run.out.contains("7.45"));
        // 3 Bowman at 90; 2 Axeman at 80 and Sharper Axes for 150; both Axeman fell.
        QCOMPARE(o["value"].toArray(), (QJsonArray{270, 310}));
        QCOMPARE(o["lost"].toArray(), (QJsonArray{0, 160}));
    }

    void quantityAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("battleLine");
        QTest::addColumn<QByteArray>("foodLine");
        QTest::newRow("0 becomes 1")
            << "0" << QByteArray("A battle between 1 Bowman") << QByteArray("\tFood  : 50\r\n");
        QTest::newRow("letters become 1")
            << "abc" << QByteArray("A battle between 1 Bowman") << QByteArray("\tFood  : 50\r\n");
        QTest::newRow("250 becomes 100") << "250" << QByteArray("A battle between 100 Bowman")
                                         << QByteArray("\tFood  : 5000\r\n");
        QTest::newRow("2.5 stays and fights as 2")
            << "2.5" << QByteArray("A battle between 2.5 Bowman")
            << QByteArray("\tFood  : 100\r\n");
    }

    void quantityAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, battleLine);
        QFETCH(QByteArray, foodLine);
        QCOMPARE(sim(battle(typed, "2")).status, 0);
        const QByteArray text = report();
        QVERIFY2(text.contains(battleLine + " and 2 Axeman\r\n"), text.left(200));
        const int costs = text.indexOf("Cost :");
        QVERIFY(costs > 0);
        QVERIFY(text.mid(costs).contains(foodLine));
    }

    // Present, even empty, means SET was pressed; absent means no SET.
    void techsPresence() {
        QCOMPARE(sim(battle("3", "2")).status, 0);
        QVERIFY(report().contains("\tUpgrades      : \r\n\r\n * Axeman"));
        QCOMPARE(sim(battle("3", "2") << "--techs1"
                                      << "")
                     .status,
                 0);
        QVERIFY(report().contains("\tUpgrades      : None\r\n\r\n * Axeman"));
        // A unit without upgrades offers no SET, so its line stays empty.
        QStringList skiff = battle("3", "2");
        skiff.replace(skiff.indexOf("bowman"), QStringLiteral("reed skiff"));
        QCOMPARE(sim(skiff << "--techs1"
                           << "")
                     .status,
                 0);
        QVERIFY(report().contains(" * Reed Skiff\r\n"));
        QVERIFY(report().contains("\tUpgrades      : \r\n\r\n * Axeman"));
    }

    // Techs on both sides: each side's statistics, upgrades line and tech costs.
    void techsOnBothSides() {
        QCOMPARE(sim(battle("3", "2") << "--techs1"
                                      << "Fletching"
                                      << "--techs2"
                                      << "SharperAxes")
                     .status,
                 0);
        const QByteArray text = report();
        QVERIFY(text.contains(" * Bowman\r\n\tHack Damage   : 0 (0)\r\n"
                              "\tPierce Damage : 6 (5)\r\n"));
        QVERIFY(text.contains("\tRange         : 18 (16)\r\n"));
        QVERIFY(text.contains("\tUpgrades      : Fletching\r\n\r\n * Axeman"));
        QVERIFY(text.contains(" * Axeman\r\n\tHack Damage   : 8 (7)\r\n"));
        QVERIFY(text.contains("\tUpgrades      : Sharper Axes\r\n\r\n"));
        QVERIFY(text.contains(" * Tech (total)\r\n\tFood  : 0\r\n\tWood  : 100\r\n"
                              "\tGold  : 0\r\n\tFavor : 5\r\n"));
        QVERIFY(text.contains(" * Tech (total)\r\n\tFood  : 100\r\n\tWood  : 0\r\n"
                              "\tGold  : 50\r\n\tFavor : 0\r\n"));
        QVERIFY(text.contains(" * Total\r\n\tFood  : 150\r\n\tWood  : 220\r\n"
                              "\tGold  : 0\r\n\tFavor : 5\r\n\tPop   : 3\r\n"));
    }

    // A restricted tech admitted against the enemy prints its note to stderr.
    void restrictedTechNote() {
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "ThickHide,SharperAxes");
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.contains("Note : You have chosen an upgrade (Thick Hide) which only "
                                 "applies against archer."));
        QVERIFY(report().contains("\tUpgrades      : Sharper Axes, Thick Hide\r\n"));
        QVERIFY(report().contains("\tHitpoints     : 85 (60)\r\n"));
    }

    void reportToStandardOutput() {
        QStringList args = battle("3", "2");
        args.replace(args.size() - 1, QStringLiteral("-"));
        const Run run = sim(args);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith("Date : "));
        QVERIFY(run.out.contains("\r\nThe winner was Bowman with 3 units left after 8 rounds\r\n"));
        QVERIFY(run.out.endsWith("\tPop   : 2\r\n\r\n"));
    }

    void list() {
        const Run run = sim({"--data", dataDir(), "--list"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("Westmarch\n  Bowman\n  Axeman\n  Reed Skiff\n  Crag Hawk\n"));
    }

    // A device named as the report is written to, never deleted.
    void reportOnAFullDevice() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QStringList args = battle("3", "2");
        args.replace(args.size() - 1, QStringLiteral("/dev/full"));
        const Run run = sim(args);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("Cannot write the battle report file /dev/full"), run.err);
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        const QString data = dataDir();
        const QStringList base{"--data",  data,     "--civ1", "westmarch",
                               "--unit1", "bowman", "--civ2", "westmarch"};
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray("bogus");
        QTest::newRow("unknown civilization")
            << (QStringList(base) << "--unit2"
                                  << "axeman"
                                  << "--civ1"
                                  << "nowhere")
            << 2 << QByteArray("unknown civilization \"nowhere\"");
        QTest::newRow("unknown unit") << (QStringList(base) << "--unit2"
                                                            << "dragon")
                                      << 2 << QByteArray("no unit \"dragon\"");
        QTest::newRow("tech not listed") << (QStringList(base) << "--unit2"
                                                               << "axeman"
                                                               << "--techs2"
                                                               << "SwiftMarch")
                                         << 2 << QByteArray("SwiftMarch");
        QTest::newRow("missing unit")
            << QStringList{"--data", data, "--civ1", "westmarch", "--unit1", "bowman"} << 2
            << QByteArray("--civ2");
        QTest::newRow("missing data folder") << QStringList{"--data", data + "/nowhere", "--list"}
                                             << 1 << QByteArray("Can't find /data/civs.txt");
        QTest::newRow("report path is a folder") << (QStringList(base) << "--unit2"
                                                                       << "axeman"
                                                                       << "--report" << data)
                                                 << 1 << QByteArray("cli-worked-example");
    }

    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        const Run run = sim(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), run.err);
        QCOMPARE(run.err.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestSimCommand)
#include "tst_simcommand.moc"
