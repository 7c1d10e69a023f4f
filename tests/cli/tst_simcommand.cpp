/*
 * Runs kelvador-sim as a separate program and checks its exit status, standard output, standard
 * error and the files it writes. The battle tests build their arguments with battle(), add options
 * to the end, start the program through sim() and then read the saved report with report(). They
 * share one report file in a temporary folder, so report() has to be read before the next run that
 * writes there. Rows supplied by the functions ending in _data feed the tests of the same name,
 * one run of the test for each row. In the cases here, status 0 is a finished run, 1 a file that
 * cannot be read or written, and 2 arguments that are refused.
 */
#include "SimProcess.h"
#include "TestSupport.h"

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

    using Run = simtest::Run;

    // The macro has to be a string literal, because it is joined to the folder name at compile
    // time.
    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }

    static Run sim(const QStringList& arguments) { return simtest::sim(arguments); }

    // The second civilization and unit are written in a different case from the first side and
    // from the program's output, so each battle built here also checks that names match whatever
    // their case. The report path must stay the last element: reportToStandardOutput() and
    // reportOnAFullDevice() swap it by position. Callers may append further options after it.
    QStringList battle(const QString& qty1, const QString& qty2) const {
        return {"--data",  dataDir(),   "--civ1",   "westmarch",
                "--unit1", "bowman",    "--qty1",   qty1,
                "--civ2",  "Westmarch", "--unit2",  "AXEMAN",
                "--qty2",  qty2,        "--report", m_dir.filePath("report.txt")};
    }

    // Returns the bytes as saved, so the expected texts have to spell out the \r\n line ends. The
    // folder lives as long as the test object, and QTemporaryDir removes it afterwards.
    QByteArray report() const {
        return testsupport::readFile(m_dir.filePath(QStringLiteral("report.txt")));
    }

private slots:
    // Compares a whole report with the stored one. Date and time are taken out of both sides,
    // since they differ from run to run. The tech is typed in lower case here and as SharperAxes
    // in json(), and both spellings have to be accepted.
    void workedExample() {
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "sharperaxes");
        QCOMPARE(run.status, 0);
        const QByteArray expected = testsupport::readFile(
            QStringLiteral(KELVADOR_TEST_DATA "/battle-worked-example/expected.txt"));
        // Two empty texts would compare equal, so the stored report must have content before the
        // comparison means anything.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(testsupport::withoutDateAndTime(report()),
                 testsupport::withoutDateAndTime(expected));
        QVERIFY(run.out.contains("3 Bowman againts 2 Axeman"));
    }

    void json() {
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "SharperAxes"
                                             << "--json");
        QCOMPARE(run.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        // QJsonObject returns its keys sorted, so this list is alphabetical and shows only which
        // keys exist. The order in which they are printed is held by the byte comparison further
        // down.
        QCOMPARE(o.keys(), (QStringList{"hitDamage", "lost", "rounds", "survivors", "units",
                                        "value", "winner"}));
        QCOMPARE(o["rounds"].toInt(), 8);
        QCOMPARE(o["winner"].toInt(), 1);
        QCOMPARE(o["survivors"].toArray(), (QJsonArray{3, 0}));
        QCOMPARE(o["units"].toArray(), (QJsonArray{"Bowman", "Axeman"}));
        // Each hit damage reads back as the float the engine used.
        QCOMPARE(float(o["hitDamage"].toArray()[0].toDouble()), 5.25f);
        // 8 * 0.9 + 0.25 = 7.45, worked out in float so that it rounds the way float arithmetic
        // does. QCOMPARE allows a small tolerance between floats, so the exact text is checked
        // separately.
        QCOMPARE(float(o["hitDamage"].toArray()[1].toDouble()), 8.0f * 0.9f + 0.25f);
        // A float 7.45 widened to double and printed in full would read about 7.4499998, so this
        // holds the output to the short form.
        QVERIFY(run.out.contains("7.45"));
        // The bytes themselves, so that scripts reading them never see a change.
        QCOMPARE(run.out, QByteArray("{\"rounds\":8,\"winner\":1,\"survivors\":[3,0],\"units\":"
                                     "[\"Bowman\",\"Axeman\"],\"hitDamage\":[5.25,7.45],"
                                     "\"value\":[270,310],\"lost\":[0,160]}\n"));
        // 3 Bowman at 90; 2 Axeman at 80 and Sharper Axes for 150; both Axeman fell.
        QCOMPARE(o["value"].toArray(), (QJsonArray{270, 310}));
        QCOMPARE(o["lost"].toArray(), (QJsonArray{0, 160}));
    }

    // Each row gives the text typed for --qty1, how the battle line repeats it, the food cost and
    // the expected note. One Bowman costs 50 food, so the food line shows which number really
    // fought: 1 gives 50 and 100 gives 5000.
    void quantityAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("battleLine");
        QTest::addColumn<QByteArray>("foodLine");
        QTest::addColumn<QByteArray>("note"); // empty: the text stays and nothing is said
        QTest::newRow("0 becomes 1")
            << "0" << QByteArray("A battle between 1 Bowman") << QByteArray("\tFood  : 50\r\n")
            << QByteArray("kelvador-sim: --qty1 \"0\" is read as 1");
        QTest::newRow("letters become 1")
            << "abc" << QByteArray("A battle between 1 Bowman") << QByteArray("\tFood  : 50\r\n")
            << QByteArray("kelvador-sim: --qty1 \"abc\" is read as 1");
        // The upper limit is 100, and the corrected number replaces the typed one in the battle
        // line as well as in the costs: 100 * 50 = 5000 food.
        QTest::newRow("250 becomes 100")
            << "250" << QByteArray("A battle between 100 Bowman")
            << QByteArray("\tFood  : 5000\r\n")
            << QByteArray("kelvador-sim: --qty1 \"250\" is read as 100");
        // The one row where text and number differ: the battle line keeps 2.5, while the cost is 2
        // * 50 = 100 food, so the fraction is dropped for the battle without a note.
        QTest::newRow("2.5 stays and fights as 2")
            << "2.5" << QByteArray("A battle between 2.5 Bowman") << QByteArray("\tFood  : 100\r\n")
            << QByteArray();
    }

    void quantityAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, battleLine);
        QFETCH(QByteArray, foodLine);
        QFETCH(QByteArray, note);
        const Run run = sim(battle(typed, "2"));
        QCOMPARE(run.status, 0);
        // A corrected text is said in one line; the battle still counts as done.
        if (note.isEmpty())
            QCOMPARE(run.err, QByteArray());
        else
            QVERIFY2(run.err.startsWith(note) && run.err.count('\n') == 1, run.err);
        const QByteArray text = report();
        // Joining the row's text to the second side and the line end fixes the whole line, so a
        // quantity with extra digits or a changed opponent cannot slip through.
        QVERIFY2(text.contains(battleLine + " and 2 Axeman\r\n"), text.left(200));
        // The food line is looked for only from the cost section onwards, so a match earlier in
        // the report does not count. indexOf gives -1 when the heading is missing, which the next
        // check catches.
        const qsizetype costs = text.indexOf("Cost :");
        QVERIFY(costs > 0);
        QVERIFY(text.mid(costs).contains(foodLine));
    }

    // Present, even empty, means SET was pressed; absent means no SET.
    void techsPresence() {
        QCOMPARE(sim(battle("3", "2")).status, 0);
        // The Axeman heading at the end of the pattern ties the upgrades line to side 1, as that
        // heading opens the block of side 2. Without it, the line of either side could satisfy the
        // check.
        QVERIFY(report().contains("\tUpgrades      : \r\n\r\n * Axeman"));
        QCOMPARE(sim(battle("3", "2") << "--techs1"
                                      << "")
                     .status,
                 0);
        QVERIFY(report().contains("\tUpgrades      : None\r\n\r\n * Axeman"));
        // A unit without upgrades offers no SET, so its line stays empty.
        QStringList skiff = battle("3", "2");
        // The search is case-sensitive and needs the exact "bowman" that battle() writes. If that
        // spelling changes, indexOf gives -1 and there is no valid position to replace.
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
        // The first figure is the value with upgrades and the one in brackets the unit's own, so
        // Fletching takes pierce damage from 5 to 6 and, below, range from 16 to 18.
        QVERIFY(text.contains(" * Bowman\r\n\tHack Damage   : 0 (0)\r\n"
                              "\tPierce Damage : 6 (5)\r\n"));
        QVERIFY(text.contains("\tRange         : 18 (16)\r\n"));
        QVERIFY(text.contains("\tUpgrades      : Fletching\r\n\r\n * Axeman"));
        QVERIFY(text.contains(" * Axeman\r\n\tHack Damage   : 8 (7)\r\n"));
        QVERIFY(text.contains("\tUpgrades      : Sharper Axes\r\n\r\n"));
        // Both sides print a block with this heading, and the differing amounts tell them apart:
        // Fletching costs 100 wood and 5 favor, Sharper Axes 100 food and 50 gold. The latter is
        // the 150 that json() counts in the value of side 2.
        QVERIFY(text.contains(" * Tech (total)\r\n\tFood  : 0\r\n\tWood  : 100\r\n"
                              "\tGold  : 0\r\n\tFavor : 5\r\n"));
        QVERIFY(text.contains(" * Tech (total)\r\n\tFood  : 100\r\n\tWood  : 0\r\n"
                              "\tGold  : 50\r\n\tFavor : 0\r\n"));
        // The total for side 1 adds units and tech: 3 Bowman at 50 food and 40 wood make 150 food
        // and 120 wood, and Fletching brings the wood to 220 and the favor to 5. Techs add nothing
        // to the population, which stays 3.
        QVERIFY(text.contains(" * Total\r\n\tFood  : 150\r\n\tWood  : 220\r\n"
                              "\tGold  : 0\r\n\tFavor : 5\r\n\tPop   : 3\r\n"));
    }

    // A restricted tech admitted against the enemy prints its note to stderr.
    void restrictedTechNote() {
        // The techs are typed with Thick Hide first, but the report lists Sharper Axes first, so
        // the order typed does not carry over to the report.
        const Run run = sim(battle("3", "2") << "--techs2"
                                             << "ThickHide,SharperAxes");
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.contains("Note : You have chosen an upgrade (Thick Hide) which only "
                                 "applies against archer."));
        QVERIFY(report().contains("\tUpgrades      : Sharper Axes, Thick Hide\r\n"));
        // Thick Hide is really applied and not just listed: it adds 25 to the Axeman's own 60
        // hitpoints.
        QVERIFY(report().contains("\tHitpoints     : 85 (60)\r\n"));
    }

    void reportToStandardOutput() {
        QStringList args = battle("3", "2");
        // Relies on battle() ending with the report path. A single dash in its place sends the
        // report to standard output.
        args.replace(args.size() - 1, QStringLiteral("-"));
        const Run run = sim(args);
        QCOMPARE(run.status, 0);
        // Together with the endsWith check below, this shows that the output is the report and
        // nothing else: no summary line may come before the date or after the last cost block,
        // whose population 2 is that of the two Axeman.
        QVERIFY(run.out.startsWith("Date : "));
        QVERIFY(run.out.contains("\r\nThe winner was Bowman with 3 units left after 8 rounds\r\n"));
        QVERIFY(run.out.endsWith("\tPop   : 2\r\n\r\n"));
    }

    void list() {
        const Run run = sim({"--data", dataDir(), "--list"});
        QCOMPARE(run.status, 0);
        // Civilizations stand at the margin and their units are indented by two spaces. The units
        // come in the same order that units() and matrixOutputs() rely on when they pick rows by
        // position.
        QCOMPARE(run.out, QByteArray("Westmarch\n  Bowman\n  Axeman\n  Reed Skiff\n  Crag Hawk\n"));
    }

    // A device named as the report is written to, never deleted.
    void reportOnAFullDevice() {
        // On Linux this device can be opened, but each write to it fails as if the disk were full.
        // That reaches the error path after a successful open; systems without the device skip the
        // test.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QStringList args = battle("3", "2");
        args.replace(args.size() - 1, QStringLiteral("/dev/full"));
        const Run run = sim(args);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("Cannot write the battle report file /dev/full"), run.err);
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
    }

    // Rows for errors(), which stands at the end of the class. Mistakes in the arguments expect
    // status 2; a missing data folder or a report that cannot be written expects 1. The message
    // column needs to hold only a telling part of the error line.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        const QString data = dataDir();
        // Leaves out --unit2 on purpose, so that each row using it can name a good or a bad unit
        // and then add its own options.
        const QStringList base{"--data",  data,     "--civ1", "westmarch",
                               "--unit1", "bowman", "--civ2", "westmarch"};
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray("bogus");
        QTest::newRow("unknown civilization")
            << QStringList{"--data", data,     "--civ1",    "nowhere", "--unit1",
                           "bowman", "--civ2", "westmarch", "--unit2", "axeman"}
            << 2
            << QByteArray("unknown civilization \"nowhere\" for side 1; the civilizations "
                          "are: Westmarch");
        QTest::newRow("unknown unit") << (QStringList(base) << "--unit2"
                                                            << "dragon")
                                      << 2
                                      << QByteArray("no unit \"dragon\" (side 2); its units "
                                                    "are: Bowman, Axeman, Reed Skiff, "
                                                    "Crag Hawk");
        QTest::newRow("tech not listed") << (QStringList(base) << "--unit2"
                                                               << "axeman"
                                                               << "--techs2"
                                                               << "SwiftMarch")
                                         << 2
                                         << QByteArray("\"SwiftMarch\"; against Bowman it can "
                                                       "take: SharperAxes (Sharper Axes)");
        // Everything for side 2 is absent, and the message has to name at least the civilization
        // option.
        QTest::newRow("missing unit")
            << QStringList{"--data", data, "--civ1", "westmarch", "--unit1", "bowman"} << 2
            << QByteArray("--civ2");
        QTest::newRow("missing data folder")
            << QStringList{"--data", data + "/nowhere", "--list"} << 1
            << ("kelvador-sim: Can't find " + data.toUtf8() + "/nowhere/civs.txt\n");
        // The arguments are valid, so the run gets as far as the report, and a folder cannot be
        // opened as a file to write. Hence status 1 and not 2.
        QTest::newRow("report path is a folder") << (QStringList(base) << "--unit2"
                                                                       << "axeman"
                                                                       << "--report" << data)
                                                 << 1 << QByteArray("cli-worked-example");
    }

    // Rows for the commands that take a command word first. There is no status column, because
    // analysisErrors() expects 2 for each of them.
    void analysisErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QString data = dataDir();
        QTest::newRow("matrix without budget")
            << QStringList{"matrix", "--data", data} << QByteArray("--budget");
        // Shards count from 1, so with N = 2 only 1/2 and 2/2 exist, and 3/2 is just past the end.
        QTest::newRow("matrix shard beyond its count")
            << QStringList{"matrix", "--data", data, "--budget", "100", "--shard", "3/2"}
            << QByteArray("--shard needs K/N with 1 <= K <= N");
        QTest::newRow("matrix format")
            << QStringList{"matrix", "--data", data, "--budget", "100", "--format", "xml"}
            << QByteArray("csv, jsonl, html or summary");
        QTest::newRow("matrix unknown civilization")
            << QStringList{"matrix", "--data", data, "--budget", "100", "--civ2", "nowhere"}
            << QByteArray("the civilizations are: Westmarch");
        QTest::newRow("break-even weights")
            << QStringList{"break-even", "--data",    data,     "--civ1",    "westmarch",
                           "--unit1",    "bowman",    "--civ2", "westmarch", "--unit2",
                           "axeman",     "--weights", "1,1"}
            << QByteArray("--weights needs four numbers");
        QTest::newRow("units unknown civilization")
            << QStringList{"units", "--data", data, "--civ", "nowhere"}
            << QByteArray("the civilizations are: Westmarch");
    }

    void analysisErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = sim(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), run.err);
        // Exactly one line end: the error may not be followed by a usage text or a second message.
        QCOMPARE(run.err.count('\n'), 1);
    }

    // Looks for the quantity of side 1 that beats a fixed side 2, checks that text and JSON agree
    // on it, and then confirms it with single battles. No --qty1 is given, since that is the
    // answer sought. The tech is given by its display name here and as SharperAxes in the single
    // battles, so both forms have to work.
    void breakEven() {
        const QStringList base{"break-even", "--data", dataDir(), "--civ1",    "westmarch",
                               "--unit1",    "bowman", "--civ2",  "westmarch", "--unit2",
                               "axeman",     "--qty2", "2",       "--techs2",  "Sharper Axes"};
        // 1 Bowman loses to 2 upgraded Axeman; 3 of them win, as in the worked example.
        const Run text = sim(base);
        QCOMPARE(text.status, 0);
        const Run json = sim(QStringList(base) << "--json");
        QCOMPARE(json.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        const int quantity = o["quantity"].toInt();
        // The worked example shows that 3 Bowman win, so the smallest winning quantity cannot be
        // above 3. The exact number is left open and confirmed by the battles below.
        QVERIFY(quantity >= 1 && quantity <= 3);
        QCOMPARE(o["value"].toArray(), (QJsonArray{90 * quantity, 310}));
        // The expected sentence is rebuilt from the JSON figures, so the two outputs cannot drift
        // apart. With a quantity of 3 it would end in "value 270 against 310 (0.87)", as 270 / 310
        // = 0.871 is cut to two decimals.
        QCOMPARE(text.out, QByteArray::number(quantity) + " Bowman beat 2 Axeman: " +
                               QByteArray::number(o["survivors"].toArray()[0].toInt()) +
                               " left after " + QByteArray::number(o["rounds"].toInt()) +
                               " rounds; value " + QByteArray::number(90 * quantity) +
                               " against 310 (" +
                               QByteArray::number(90.0 * quantity / 310.0, 'f', 2) + ")\n");
        // The same quantity in the single battle wins, one fewer does not.
        const QStringList battle{"--data",
                                 dataDir(),
                                 "--civ1",
                                 "westmarch",
                                 "--unit1",
                                 "bowman",
                                 "--civ2",
                                 "westmarch",
                                 "--unit2",
                                 "axeman",
                                 "--qty2",
                                 "2",
                                 "--techs2",
                                 "SharperAxes",
                                 "--json",
                                 "--report",
                                 m_dir.filePath("be.txt"),
                                 "--qty1"};
        // The argument list above ends with --qty1, so the quantity must be appended directly
        // after it. The report goes to a file of its own and leaves the one that report() reads
        // alone.
        const auto winner = [&battle](int q) {
            const Run run = sim(QStringList(battle) << QString::number(q));
            return QJsonDocument::fromJson(run.out).object()["winner"].toInt();
        };
        QCOMPARE(winner(quantity), 1);
        // With a quantity of 1 there is nothing smaller to try: 0 would be read as 1 and win
        // again.
        if (quantity > 1)
            QVERIFY(winner(quantity - 1) != 1);
    }

    // Finding no winning quantity is a valid answer, so the status stays 0. The search stops at
    // 100, the same limit that --qty1 is held to.
    void breakEvenWithoutWin() {
        const QStringList arguments{"break-even", "--data", dataDir(), "--civ1",    "westmarch",
                                    "--unit1",    "axeman", "--civ2",  "westmarch", "--unit2",
                                    "crag hawk",  "--qty2", "1"};
        const Run text = sim(arguments);
        QCOMPARE(text.status, 0);
        QCOMPARE(text.out, QByteArray("No quantity of Axeman up to 100 beats 1 Crag Hawk\n"));
        const Run json = sim(QStringList(arguments) << "--json");
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        // The key stays in the object with a null value, so a script can tell "no quantity" from a
        // number without the set of keys changing.
        QVERIFY(o.contains("quantity") && o["quantity"].isNull());
        QCOMPARE(o.keys(), (QStringList{"outcome", "quantity", "rounds", "survivors", "value"}));
        // The axemen cannot reach the flyer: a real battle, lost at 100.
        QCOMPARE(o["outcome"].toString(), QStringLiteral("2"));
    }

    void matrixOutputs() {
        const QStringList base{"matrix", "--data", dataDir(), "--budget", "300"};
        const Run csv = sim(base);
        QCOMPARE(csv.status, 0);
        // Trimming removes the last line end, which would otherwise add an empty entry and upset
        // the line count.
        const QList<QByteArray> lines = csv.out.trimmed().split('\n');
        QCOMPARE(lines.first(),
                 QByteArray("cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,"
                            "survivors2,rounds,value1,value2,lost1,lost2,techs1,techs2,outcome"));
        QCOMPARE(lines.size(), 1 + 16); // four units against four
        QVERIFY2(lines.at(2).startsWith("1,Westmarch,Bowman,3,Westmarch,Axeman,3,"), lines.at(2));
        // One summary line on stderr, which is no terminal here.
        QCOMPARE(csv.err.count('\n'), 1);
        QVERIFY2(csv.err.contains("16 battles"), csv.err);

        // Runs the same matrix with a single job, whose battles have to come out in the same order
        // as in the CSV run.
        const Run jsonl = sim(QStringList(base) << "--format"
                                                << "jsonl"
                                                << "--jobs"
                                                << "1");
        const QList<QByteArray> objects = jsonl.out.trimmed().split('\n');
        QCOMPARE(objects.size(), 16);
        const QJsonObject second = QJsonDocument::fromJson(objects.at(1)).object();
        const QList<QByteArray> fields = lines.at(2).split(',');
        QCOMPARE(second.keys().size(), fields.size());
        QCOMPARE(second["unit2"].toString(), QStringLiteral("Axeman"));
        QCOMPARE(second["winner"].toInt(), fields.at(7).toInt());
        QCOMPARE(second["lost2"].toDouble(), fields.at(14).toDouble());

        const QString html = m_dir.filePath(QStringLiteral("matrix.html"));
        const Run page = sim(QStringList(base) << "--format"
                                               << "html"
                                               << "--output" << html);
        QCOMPARE(page.status, 0);
        // With --output the page goes to the file alone, and standard output stays empty.
        QVERIFY(page.out.isEmpty());
        QVERIFY(testsupport::readFile(html).contains("data-cells=\"16\""));
    }

    void units() {
        const Run text = sim({"units", "--data", dataDir()});
        QCOMPARE(text.status, 0);
        // One row of tab-separated columns, compared up to its line end, so a column added,
        // dropped or moved shows up here. The techs column holds a comma list of names, each with
        // its display name in brackets.
        QVERIFY2(text.out.contains("Westmarch\tAxeman\tArchaic\tinfantry\t60\t0\t20\t0\t1\t60\t7\t"
                                   "0\t0.5\t20\t30\t40\t0\t5\tno\tno\tSharperAxes (Sharper Axes), "
                                   "ThickHide (Thick Hide)\n"),
                 text.out);
        const Run json = sim({"units", "--data", dataDir(), "--json"});
        const QJsonArray units = QJsonDocument::fromJson(json.out).array();
        // Without --civ the listing covers the whole data folder, here the four units of
        // Westmarch. Entry 1 is the Axeman, as in list().
        QCOMPARE(units.size(), 4);
        const QJsonObject axeman = units.at(1).toObject();
        QCOMPARE(axeman["unit"].toString(), QStringLiteral("Axeman"));
        QCOMPARE(axeman["crush"].toDouble(), 0.5);
        QCOMPARE(axeman["techs"].toArray().first().toObject()["displayName"].toString(),
                 QStringLiteral("Sharper Axes"));
    }

    // The examples of --help run as printed, on the shipped data.
    void helpExamplesRun_data() {
        QTest::addColumn<QString>("command");
        // The battle has no command word, so its empty entry makes the test ask for plain --help.
        QTest::newRow("battle") << QString();
        QTest::newRow("units") << "units";
        QTest::newRow("break-even") << "break-even";
        QTest::newRow("counters") << "counters";
        QTest::newRow("sweep") << "sweep";
        QTest::newRow("payoff") << "payoff";
        QTest::newRow("matrix") << "matrix";
    }
    void helpExamplesRun() {
        QFETCH(QString, command);
        const Run help =
            sim(command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
        QCOMPARE(help.status, 0);
        // The usage line names the command as it is typed.
        const QByteArray usage = command.isEmpty()
                                     ? QByteArray("Usage: kelvador-sim [options]\n")
                                     : "Usage: kelvador-sim " + command.toUtf8() + " [options]\n";
        QVERIFY2(help.out.startsWith(usage), help.out.left(80));
        const qsizetype at = help.out.indexOf("Example: kelvador-sim");
        QVERIFY2(at >= 0, help.out);
        // The 9 skips "Example: ", so the line begins with the program name and runs to the line
        // end. Taking off at and 9 turns the position of that line end into a length.
        const QByteArray line = help.out.mid(at + 9, help.out.indexOf('\n', at) - at - 9);
        // Splits the line as a command with double quotes respected, but without a shell. The
        // program name is then dropped, because sim() takes only the arguments.
        QStringList arguments = QProcess::splitCommand(QString::fromUtf8(line));
        arguments.removeFirst();
        // Moves any page the example would write into the temporary folder, so the test leaves
        // nothing in the working directory.
        for (QString& a : arguments)
            if (a.endsWith(QLatin1String(".html")))
                a = m_dir.filePath(a);
        if (command.isEmpty())
            arguments << "--report" << m_dir.filePath("example.txt");
        const Run run = sim(arguments);
        QVERIFY2(run.status == 0, run.err);
    }

    // The battle's --help names every command word the program takes.
    void helpListsEveryCommand_data() {
        QTest::addColumn<QString>("command");
        for (const char* word :
             {"units", "break-even", "counters", "sweep", "payoff", "matrix", "check", "diff"})
            QTest::newRow(word) << QString::fromLatin1(word);
    }
    void helpListsEveryCommand() {
        QFETCH(QString, command);
        const Run help = sim({"--help"});
        QCOMPARE(help.status, 0);
        // The line start, the indent and the space after the word make this match an entry of the
        // command list, not a mention of the word in running text.
        QVERIFY2(help.out.contains("\n  kelvador-sim " + command.toUtf8() + ' '), help.out);
        // And the word is a command: its own --help names it.
        const Run own = sim({command, "--help"});
        QCOMPARE(own.status, 0);
        QVERIFY2(own.out.startsWith("Usage: kelvador-sim " + command.toUtf8() + ' '),
                 own.out.left(80));
    }

    // Runs the rows of errors_data(). Status, message and a single line on standard error are
    // checked together, so a failure may not add usage text to its message.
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

// Needs no display, as it sets up a QCoreApplication. The moc file has to be included after the
// class because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSimCommand)
#include "tst_simcommand.moc"
