/*
 * Runs the simulator with real arguments and judges it by exit status, output, error text and the
 * files it leaves. Table rows go through sim(), which fills in the test's folder and the data
 * folder. The main method is comparison: the same battle is described in two ways, as groups, as
 * single units or as a saved set-up, and reports and JSON results must agree. All slots share one
 * temporary folder, filled once by initTestCase(), so a slot that needs a file to be absent or old
 * must arrange that itself.
 */
#include "SimProcess.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// kelvador-sim's army battles as a user runs them: --army1/--army2, --setup
// and --save-setup, their exit statuses, and an army of one group that fights
// exactly the battle of --unitN.
class TestSimArmies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The macro must be a string literal, because the compiler joins it to "/data".
    static QString shipped() { return QStringLiteral(KELVADOR_SOURCE_DIR "/data"); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // "@tmp" stands for the test's folder.
    QStringList expand(QStringList arguments) const {
        // The list was taken by value, so the caller's row stays as it was. The mark is replaced
        // wherever it stands in an argument, which lets the static looking tables name files in a
        // folder known only at run time.
        for (QString& a : arguments)
            a.replace(QStringLiteral("@tmp"), m_dir.path());
        return arguments;
    }

    // A run on the shipped data.
    simtest::Run sim(const QStringList& arguments) const {
        // The data folder goes in front of every run, so a row never has to name it.
        return simtest::sim(QStringList{"--data", shipped()} << expand(arguments));
    }

    // The report a run wrote to the file, without the date and time lines.
    simtest::Run fought(const QStringList& arguments, const QString& report, QByteArray* text) {
        // File names are used again from row to row, so a caller must check the status before it
        // relies on the text: after a failed run the file may be an earlier one.
        const simtest::Run run = sim(arguments + QStringList{"--report", path(report)});
        *text = testsupport::withoutDateAndTime(testsupport::readFile(path(report)));
        return run;
    }

    // Output that is no JSON object gives an empty object instead of a failure. Callers that
    // compare two results therefore check first that one is not empty.
    static QJsonObject json(const simtest::Run& run) {
        return QJsonDocument::fromJson(run.out).object();
    }

    // A line against a pattern in which "*" stands for any text.
    static bool matches(const QByteArray& line, const QByteArray& pattern) {
        // Splitting at the stars leaves the fixed pieces. "kelvador-sim: *Nothing*" gives
        // "kelvador-sim: ", "Nothing" and an empty last piece, which any line ends with.
        const QList<QByteArray> parts = pattern.split('*');
        // Without a star there is one piece, and the line must equal it exactly.
        if (parts.size() == 1)
            return line == pattern;
        if (!line.startsWith(parts.first()) || !line.endsWith(parts.last()))
            return false;
        // The middle pieces are sought from left to right, each after the end of the one before.
        // Taking the earliest place is enough, as it leaves the most room for the rest.
        qsizetype at = parts.first().size();
        for (qsizetype k = 1; k + 1 < parts.size(); ++k) {
            at = line.indexOf(parts.at(k), at);
            if (at < 0)
                return false;
            at += parts.at(k).size();
        }
        // The last piece must not overlap what is already matched. For "ab*bc" and the line "abc"
        // both ends fit on their own, but "at" is 2 and the last piece starts at 1, so the line is
        // refused.
        return at <= line.size() - parts.last().size();
    }

    // A failed check in here returns from this helper only, though it still marks the running test
    // as failed. The file is closed on return, so a later run finds all of its bytes.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    // Runs once before the other slots; if it fails, Qt Test skips them. Apart from "good.json",
    // each file has one thing wrong, so that a run refusing it can have only one reason.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        write(
            QStringLiteral("good.json"),
            "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}]},"
            "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}");
        write(QStringLiteral("broken.json"), "{\"sides\":[");
        write(
            QStringLiteral("extra.json"),
            "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}]},"
            "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}],"
            "\"seed\":4}");
        // This file and those after it have the right shape. Their faults lie in the names and
        // show only against the civilizations, units and techs of the data.
        write(
            QStringLiteral("nociv.json"),
            "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}]},"
            "{\"civ\":\"nowhere\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}");
        write(QStringLiteral("nounit.json"),
              "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20},"
              "{\"unit\":\"Archer\",\"quantity\":2}]},"
              "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}");
        // The two names differ in case only, so the file is at fault only if units are compared
        // without regard to case.
        write(
            QStringLiteral("twice.json"),
            "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}]},"
            "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12},"
            "{\"unit\":\"goat rider\",\"quantity\":2}]}]}");
        write(QStringLiteral("badtech.json"),
              "{\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}],"
              "\"techs\":[\"Nothing\"]},"
              "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}");
    }

    // An army of one group a side is the one-group battle: the same report
    // bytes, rounds, winner and survivors.
    void oneGroupIsTheUnitBattle_data() {
        // Each row tells one battle twice, by groups and by units. Both lists must describe the
        // same civs, quantities, techs and range, or the comparison means nothing.
        QTest::addColumn<QStringList>("armies");
        QTest::addColumn<QStringList>("units");

        QTest::newRow("melee") << QStringList{"--civ1", "ardani",  "--army1", "12 Pikeman",
                                              "--civ2", "belmori", "--army2", "20 goat rider"}
                               << QStringList{"--civ1",  "ardani",     "--unit1", "Pikeman",
                                              "--qty1",  "12",         "--civ2",  "belmori",
                                              "--unit2", "goat rider", "--qty2",  "20"};
        // An empty "--techs2" is passed in both forms, since giving the option with nothing in it
        // is not the same as leaving it out.
        QTest::newRow("archers approach, techs both sides")
            << QStringList{"--civ1",       "ardani",   "--army1",
                           "30 Bowman",    "--techs1", "LongString,EagleEye",
                           "--civ2",       "belmori",  "--army2",
                           "15 Hammerman", "--techs2", ""}
            << QStringList{"--civ1", "ardani",  "--unit1",  "Bowman",
                           "--qty1", "30",      "--techs1", "LongString,EagleEye",
                           "--civ2", "belmori", "--unit2",  "Hammerman",
                           "--qty2", "15",      "--techs2", ""};
        // Both sides have 100, the highest quantity a group may have.
        QTest::newRow("restricted tech, no range")
            << QStringList{"--civ1",         "ardani",    "--army1",
                           "100 Pikeman",    "--techs1",  "BelmoriGrudge,SharpEdge",
                           "--civ2",         "belmori",   "--army2",
                           "100 Stonebeast", "--no-range"}
            << QStringList{"--civ1", "ardani",  "--unit1",   "Pikeman",
                           "--qty1", "100",     "--techs1",  "BelmoriGrudge,SharpEdge",
                           "--civ2", "belmori", "--unit2",   "Stonebeast",
                           "--qty2", "100",     "--no-range"};
        // "all" alone ticks every box the dialogs list, as for one group.
        QTest::newRow("every tech on both sides")
            << QStringList{"--civ1", "ardani",  "--army1", "20 Pikeman",    "--techs1", "all",
                           "--civ2", "belmori", "--army2", "15 Goat Rider", "--techs2", "ALL"}
            << QStringList{"--civ1",   "ardani", "--unit1",  "Pikeman", "--qty1",  "20",
                           "--techs1", "all",    "--civ2",   "belmori", "--unit2", "goat rider",
                           "--qty2",   "15",     "--techs2", "ALL"};
        QTest::newRow("melee cannot reach a flyer")
            << QStringList{"--civ1", "ardani",  "--army1", "5 Axeman",
                           "--civ2", "belmori", "--army2", "3 Cliff Harrier"}
            << QStringList{"--civ1", "ardani",  "--unit1", "Axeman",        "--qty1", "5",
                           "--civ2", "belmori", "--unit2", "Cliff Harrier", "--qty2", "3"};
        // The civilizations change places here, so nothing may depend on which of them is side 1.
        QTest::newRow("ships against land")
            << QStringList{"--civ1", "belmori", "--army1", "4 Lake Galley",
                           "--civ2", "ardani",  "--army2", "9 Prow Ram"}
            << QStringList{"--civ1", "belmori", "--unit1", "Lake Galley", "--qty1", "4",
                           "--civ2", "ardani",  "--unit2", "Prow Ram",    "--qty2", "9"};
        // One side by groups, the other by its unit: an army battle whose
        // unit side shows its quantity text as the one-group report does.
        QTest::newRow("one side by its unit, a fraction typed")
            << QStringList{"--civ1",  "ardani",  "--army1",       "1 Heron Rider", "--civ2",
                           "belmori", "--unit2", "Pebble Hurler", "--qty2",        "7.9"}
            << QStringList{"--civ1", "ardani",  "--unit1", "Heron Rider",   "--qty1", "1",
                           "--civ2", "belmori", "--unit2", "Pebble Hurler", "--qty2", "7.9"};
    }

    // Two passes over the same pair of argument lists: first the report texts, then the JSON
    // results, whose army form nests its values deeper than the unit form.
    void oneGroupIsTheUnitBattle() {
        QFETCH(QStringList, armies);
        QFETCH(QStringList, units);
        QByteArray armyReport;
        QByteArray unitReport;
        const simtest::Run army = fought(armies, QStringLiteral("army.txt"), &armyReport);
        const simtest::Run unit = fought(units, QStringLiteral("unit.txt"), &unitReport);
        QCOMPARE(army.status, 0);
        QCOMPARE(unit.status, 0);
        // Two reports that could not be read would both be empty and compare equal; this rules
        // that out.
        QVERIFY(!armyReport.isEmpty());
        QCOMPARE(armyReport, unitReport);

        // These runs send their reports to files of their own, so that standard output holds the
        // JSON alone.
        const QJsonObject a = json(sim(armies + QStringList{"--json", "--report", path("a")}));
        const QJsonObject u = json(sim(units + QStringList{"--json", "--report", path("u")}));
        // A key missing from both objects would also compare equal, so an empty result has to fail
        // here.
        QVERIFY(!u.isEmpty());
        for (const char* key : {"rounds", "winner", "survivors"})
            QCOMPARE(a.value(QLatin1String(key)), u.value(QLatin1String(key)));
        // The army form lists groups by side and then by group, and its "hitDamage" by side, own
        // group and opposing group. With one group a side, [s][0][0] there matches the plain [s]
        // of the unit form. Both numbers are narrowed to float first, so extra decimal digits in
        // one of the texts do not matter.
        const QJsonArray groups = a.value(QStringLiteral("groups")).toArray();
        QCOMPARE(groups.size(), 2);
        for (int s = 0; s < 2; ++s) {
            const QJsonObject group = groups.at(s).toArray().at(0).toObject();
            QCOMPARE(group.value(QStringLiteral("unit")),
                     u.value(QStringLiteral("units")).toArray().at(s));
            QCOMPARE(group.value(QStringLiteral("survivors")),
                     u.value(QStringLiteral("survivors")).toArray().at(s));
            // Each side's one hit damage, the same float.
            QCOMPARE(float(a.value(QStringLiteral("hitDamage"))
                               .toArray()
                               .at(s)
                               .toArray()
                               .at(0)
                               .toArray()
                               .at(0)
                               .toDouble()),
                     float(u.value(QStringLiteral("hitDamage")).toArray().at(s).toDouble()));
        }
    }

    // The --json army form: groups front to back, every pair's hit damage as
    // the one-group battle of those two units has it (no techs: a pair's
    // damage depends on its two units only).
    void jsonArmy() {
        // The names as the data spells them. The command line below types "pikeman" and "BOWMAN",
        // so the output must use the data's spelling and not the typed one.
        const QStringList side1 = {"Pikeman", "Bowman", "Heron Rider"};
        const QStringList side2 = {"Goat Rider", "Pebble Hurler"};
        // The same battle with side 2 given both by its unit and by groups, which must end as a
        // usage error even with --json.
        const simtest::Run run =
            sim({"--civ1", "ardani", "--army1", "20 pikeman, 10 BOWMAN, 3 Heron Rider", "--civ2",
                 "belmori", "--unit2", "Goat Rider", "--qty2", "12", "--army2",
                 "12 Goat Rider, 05 Pebble Hurler", "--json", "--report", path("j.txt")});
        QCOMPARE(run.status, 2); // --unit2 with --army2
        // Without the unit options the battle is fought. "05" must count as 5.
        const simtest::Run army =
            sim({"--civ1", "ardani", "--army1", "20 pikeman, 10 BOWMAN, 3 Heron Rider", "--civ2",
                 "belmori", "--army2", "12 Goat Rider, 05 Pebble Hurler", "--json", "--report",
                 path("j.txt")});
        QCOMPARE(army.status, 0);
        // Exactly one line end, right after the closing brace, means the output is one line of
        // JSON with no summary around it.
        QVERIFY2(army.out.endsWith("}\n") && army.out.count('\n') == 1, army.out);
        const QJsonObject o = json(army);
        // Qt returns an object's keys sorted, so the expected list is alphabetical whatever order
        // was printed, and an additional key fails the test.
        QCOMPARE(o.keys(), (QStringList{"groups", "hitDamage", "rounds", "survivors", "winner"}));
        const QJsonArray groups = o.value(QStringLiteral("groups")).toArray();
        // Side 2 has two groups only; the 0 fills up the array and is never read, as the loop
        // stops at the number of names.
        const int quantities[2][3] = {{20, 10, 3}, {12, 5, 0}};
        for (int s = 0; s < 2; ++s) {
            const QStringList& names = s == 0 ? side1 : side2;
            const QJsonArray side = groups.at(s).toArray();
            QCOMPARE(side.size(), names.size());
            // Adds up the survivors of the side's groups, which must equal the side's total in the
            // outer object.
            int survivors = 0;
            for (int g = 0; g < names.size(); ++g) {
                const QJsonObject group = side.at(g).toObject();
                QCOMPARE(group.keys(), (QStringList{"quantity", "survivors", "unit"}));
                QCOMPARE(group.value(QStringLiteral("unit")).toString(), names.at(g));
                QCOMPARE(group.value(QStringLiteral("quantity")).toInt(), quantities[s][g]);
                survivors += group.value(QStringLiteral("survivors")).toInt();
            }
            QCOMPARE(o.value(QStringLiteral("survivors")).toArray().at(s).toInt(), survivors);
        }
        const QJsonArray damage = o.value(QStringLiteral("hitDamage")).toArray();
        // Three groups against two make six pairs, and each is run as its own one-group battle.
        // For Heron Rider (g 2) against Pebble Hurler (h 1), side 1's value is at [0][2][1] and
        // side 2's at [1][1][2], because the second index is always the hitting side's own group.
        for (int g = 0; g < side1.size(); ++g)
            for (int h = 0; h < side2.size(); ++h) {
                const QJsonObject pair =
                    json(sim({"--civ1", "ardani", "--unit1", side1.at(g), "--civ2", "belmori",
                              "--unit2", side2.at(h), "--json", "--report", path("p.txt")}));
                const QJsonArray one = pair.value(QStringLiteral("hitDamage")).toArray();
                QCOMPARE(float(damage.at(0).toArray().at(g).toArray().at(h).toDouble()),
                         float(one.at(0).toDouble()));
                QCOMPARE(float(damage.at(1).toArray().at(h).toArray().at(g).toDouble()),
                         float(one.at(1).toDouble()));
            }
    }

    // The summary names every group; "-" prints the report instead.
    void summaryAndReportTargets() {
        // The list is shared by both runs, so only the report target differs between them.
        const QStringList battle = {"--civ1", "ardani",  "--army1", "20 Pikeman, 10 Bowman",
                                    "--civ2", "belmori", "--army2", "12 Goat Rider"};
        const simtest::Run summary = sim(battle + QStringList{"--report", path("s.txt")});
        QCOMPARE(summary.status, 0);
        const QList<QByteArray> lines = summary.out.split('\n');
        // Splitting at line ends leaves an empty piece after the last one, so five pieces stand
        // for four printed lines.
        QCOMPARE(lines.size(), 5);
        // Only the start is fixed: the groups appear in the order given, and the survivors that
        // follow are left open.
        QVERIFY2(lines.at(0).startsWith("Side 1: 20 Pikeman, 10 Bowman (ardani), survivors "),
                 lines.at(0));
        QVERIFY2(lines.at(1).startsWith("Side 2: 12 Goat Rider (belmori), survivors "),
                 lines.at(1));
        QCOMPARE(lines.at(3), "Report: " + path("s.txt").toUtf8());
        // With "-" the whole of standard output has to equal the report in the file, so no summary
        // may be mixed in. Date and time are cut from both, as the two runs happen at different
        // moments.
        const simtest::Run toOut = sim(battle + QStringList{"--report", "-"});
        QCOMPARE(toOut.status, 0);
        QCOMPARE(testsupport::withoutDateAndTime(toOut.out),
                 testsupport::withoutDateAndTime(testsupport::readFile(path("s.txt"))));
    }

    // Every usage error of the army options, and what is named.
    void usageErrors_data() {
        // A message may contain "*" for text that is left open, such as a list of units or the
        // system's own reason, and "@tmp" for the test's folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");

        const QStringList side2 = {"--civ2", "belmori", "--unit2", "goat rider"};
        // Puts the groups under test beside a sound side 2, so the fault can come only from side
        // 1. The lambda holds "side2" by reference and must not outlive this method.
        const auto army1 = [&side2](const QString& groups) {
            return QStringList{"--civ1", "ardani", "--army1", groups} + side2;
        };
        // The brackets matter: inside them "<<" appends to the argument list, outside them it
        // starts the row's next column.
        QTest::newRow("army with unit")
            << (army1("20 Pikeman") << "--unit1"
                                    << "Bowman")
            << 2
            << QByteArray("kelvador-sim: --army1 and --unit1 cannot be given together: the groups "
                          "name their units and quantities");
        QTest::newRow("army with qty")
            << QStringList{"--civ1",  "ardani",  "--unit1",      "Bowman", "--civ2",
                           "belmori", "--army2", "3 Goat Rider", "--qty2", "5"}
            << 2
            << QByteArray("kelvador-sim: --army2 and --qty2 cannot be given together: the groups "
                          "name their units and quantities");
        QTest::newRow("army without civ")
            << (QStringList{"--army1", "20 Pikeman"} + side2) << 2
            << QByteArray("kelvador-sim: --civ1 is needed with --army1 (see --help)");
        // The message quotes the one group at fault and not the whole option text.
        QTest::newRow("unknown unit")
            << army1("20 Pikeman, 3 Archer") << 2
            << QByteArray("kelvador-sim: --army1 \"3 Archer\": Ardani has no such unit; its units "
                          "are: *");
        // The blanks around the group are cut before it is quoted, so " 101 Pikeman " appears
        // without them.
        QTest::newRow("quantity") << army1(" 101 Pikeman ") << 2
                                  << QByteArray("kelvador-sim: --army1 \"101 Pikeman\": a group "
                                                "starts with its quantity, a whole number from 1 "
                                                "to 100");
        // Nine different units, so the count is the only fault, and the group quoted is the ninth.
        QTest::newRow("nine groups")
            << army1("1 Pikeman,1 Bowman,1 Reed Scout,1 Ford Herald,1 Axeman,1 Skirmisher,"
                     "1 Marsh Lancer,1 Heron Barge,1 Prow Ram")
            << 2
            << QByteArray("kelvador-sim: --army1 \"1 Prow Ram\" is group 9; an army has at most 8 "
                          "groups");
        // Case is ignored when looking for a repeated unit, and the message points back to the
        // group that had it first.
        QTest::newRow("twice") << army1("2 Pikeman, 3 Bowman, 1 PIKEMAN") << 2
                               << QByteArray("kelvador-sim: --army1 \"1 PIKEMAN\": its unit is "
                                             "already in group 1; a unit leads one group only");
        // An empty text counts as one empty group, not as an army without groups.
        QTest::newRow("empty text")
            << army1("") << 2 << QByteArray("kelvador-sim: --army1 group 1 is empty");
        // A doubled comma is an error between groups, while in a list of techs it is allowed, as a
        // row of saveSetupRoundTrip_data() shows.
        QTest::newRow("empty group") << army1("2 Pikeman,,3 Bowman") << 2
                                     << QByteArray("kelvador-sim: --army1 group 2 is empty");
        QTest::newRow("tech no group is offered") << (army1("2 Pikeman, 3 Bowman") << "--techs1"
                                                                                   << "Nothing")
                                                  << 2 << QByteArray("kelvador-sim: *Nothing*");
        // These options take a value except "no-range", so the others get "x" as a filler. Giving
        // "no-range" one would add a stray argument and another possible error.
        for (const char* option : {"civ1", "unit1", "qty2", "army2", "techs1", "no-range"}) {
            QStringList arguments = {"--setup", "@tmp/good.json", QStringLiteral("--") + option};
            if (QLatin1String(option) != QLatin1String("no-range"))
                arguments << "x";
            QTest::addRow("setup with --%s", option)
                << arguments << 2
                << "kelvador-sim: --setup and --" + QByteArray(option) +
                       " cannot be given together: the set-up file holds both sides and the range";
        }
        QTest::newRow("setup missing")
            << QStringList{"--setup", "@tmp/none.json"} << 2
            << QByteArray("kelvador-sim: @tmp/none.json: it cannot be read: *");
        QTest::newRow("setup not JSON")
            << QStringList{"--setup", "@tmp/broken.json"} << 2
            << QByteArray("kelvador-sim: @tmp/broken.json: it is not valid JSON (line 1: *)");
        QTest::newRow("setup unknown key")
            << QStringList{"--setup", "@tmp/extra.json"} << 2
            << QByteArray("kelvador-sim: @tmp/extra.json: unknown key \"seed\"");
        // Here the civilization is quoted as the file spells it, together with the side and the
        // path, so the user can find the entry.
        QTest::newRow("setup unknown civilization")
            << QStringList{"--setup", "@tmp/nociv.json"} << 2
            << QByteArray("kelvador-sim: unknown civilization \"nowhere\" for side 2 in "
                          "@tmp/nociv.json; the civilizations are: *");
        QTest::newRow("setup unknown unit")
            << QStringList{"--setup", "@tmp/nounit.json"} << 2
            << QByteArray("kelvador-sim: @tmp/nounit.json: side 1, group 2: Ardani has no unit "
                          "\"Archer\"; its units are: *");
        QTest::newRow("setup unit twice")
            << QStringList{"--setup", "@tmp/twice.json"} << 2
            << QByteArray("kelvador-sim: @tmp/twice.json: side 2, group 2: its unit is already in "
                          "group 1; a unit leads one group only");
        QTest::newRow("setup tech no group is offered")
            << QStringList{"--setup", "@tmp/badtech.json"} << 2
            << QByteArray("kelvador-sim: @tmp/badtech.json: the upgrades of side 1 * do not "
                          "list a tech named \"Nothing\"; *");
    }

    // Nothing is written on a usage error: no report, no set-up file.
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        // The folder is shared by all rows, so files left by an earlier one are removed first.
        // Otherwise the checks at the end would say nothing about this run.
        QFile::remove(path("u.txt"));
        QFile::remove(path("u.json"));
        // Both outputs are asked for in every row, including those that already use --setup, so
        // that each error is shown to come before either file is made.
        const simtest::Run run =
            sim(arguments + QStringList{"--report", path("u.txt"), "--save-setup", path("u.json")});
        QCOMPARE(run.status, status);
        const QByteArray pattern = message.replace("@tmp", m_dir.path().toUtf8());
        // The error output may have several lines; one of them must match the pattern as a whole
        // line.
        const QList<QByteArray> lines = run.err.split('\n');
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&pattern](const QByteArray& l) { return matches(l, pattern); }),
                 run.err);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(path("u.txt")));
        QVERIFY(!QFile::exists(path("u.json")));
    }

    // --save-setup writes what the options describe; --setup of that file
    // fights the same battle.
    void saveSetupRoundTrip_data() {
        // An empty "saved" means the file's bytes are not compared for that row, only what a
        // battle fought from it gives.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("saved");
        // False where a quantity text shows in the first report but the file
        // holds the whole number it stands for.
        QTest::addColumn<bool>("sameReport");

        // Names are saved in the data's spelling whatever was typed: "BELMORI" becomes "belmori"
        // and "pikeman" becomes "Pikeman". The empty entry between the two commas is dropped, and
        // the empty --techs2 is saved as an empty list.
        QTest::newRow("armies with techs and no range")
            << QStringList{"--civ1",    "Ardani",
                           "--army1",   "20 pikeman, 10 Bowman",
                           "--techs1",  "SharpEdge,,LongString",
                           "--civ2",    "BELMORI",
                           "--army2",   "12 Goat Rider, 5 Pebble Hurler",
                           "--techs2",  "",
                           "--no-range"}
            << QByteArray("{\"range\":false,\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":"
                          "\"Pikeman\",\"quantity\":20},{\"unit\":\"Bowman\",\"quantity\":10}],"
                          "\"techs\":[\"SharpEdge\",\"LongString\"]},{\"civ\":\"belmori\","
                          "\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12},{\"unit\":"
                          "\"Pebble Hurler\",\"quantity\":5}],\"techs\":[]}]}\n")
            << true;
        // 30.5 is saved as 30 and 015 as 15. The first report shows the texts as typed, so the
        // reports may differ although rounds, winner and survivors must not.
        QTest::newRow("one-group battle, quantity texts")
            << QStringList{"--civ1", "ardani",  "--unit1", "bowman",    "--qty1", "30.5",
                           "--civ2", "belmori", "--unit2", "hammerman", "--qty2", "015"}
            << QByteArray("{\"range\":true,\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":"
                          "\"Bowman\",\"quantity\":30}]},{\"civ\":\"belmori\",\"groups\":[{"
                          "\"unit\":\"Hammerman\",\"quantity\":15}]}]}\n")
            << false;
        // Side 2 was given no --techs2, so its part of the file has no "techs" key, unlike the
        // empty list in the first row.
        QTest::newRow("one-group battle, techs on one side")
            << QStringList{"--civ1", "ardani",  "--unit1",  "Pikeman",
                           "--qty1", "40",      "--techs1", "SharpEdge,BelmoriGrudge",
                           "--civ2", "belmori", "--unit2",  "Stonebeast",
                           "--qty2", "9"}
            << QByteArray(
                   "{\"range\":true,\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":"
                   "\"Pikeman\",\"quantity\":40}],\"techs\":[\"SharpEdge\",\"BelmoriGrudge\"]},"
                   "{\"civ\":\"belmori\",\"groups\":[{\"unit\":\"Stonebeast\",\"quantity\":9}]}]}"
                   "\n")
            << true;
        QTest::newRow("one side by groups")
            << QStringList{"--civ1", "ardani",  "--army1",  "3 Heron Rider, 4 Axeman",
                           "--civ2", "belmori", "--unit2",  "Cliff Harrier",
                           "--qty2", "2",       "--techs2", ""}
            << QByteArray() << true;
    }

    // The steps build on each other: the first run writes "rt.json", the later ones fight from it,
    // and the last saves it once more under another name.
    void saveSetupRoundTrip() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, saved);
        QFETCH(bool, sameReport);
        QByteArray first;
        const simtest::Run run =
            fought(arguments + QStringList{"--save-setup", path("rt.json")}, "first.txt", &first);
        QCOMPARE(run.status, 0);
        // Kept in memory for the final comparison, after the file has also served as input.
        const QByteArray file = testsupport::readFile(path("rt.json"));
        if (!saved.isEmpty())
            QCOMPARE(file, saved);
        QByteArray again;
        QCOMPARE(fought({"--setup", path("rt.json")}, "again.txt", &again).status, 0);
        if (sameReport)
            QCOMPARE(again, first);
        const QJsonObject one = json(sim(arguments + QStringList{"--json", "--report", path("j")}));
        const QJsonObject two =
            json(sim({"--setup", path("rt.json"), "--json", "--report", path("j")}));
        // Guards the loop below, since two empty results would agree on every key.
        QVERIFY(!one.isEmpty());
        for (const char* key : {"rounds", "winner", "survivors"})
            QCOMPARE(two.value(QLatin1String(key)), one.value(QLatin1String(key)));
        // Saved again from the file, the set-up is the same.
        QCOMPARE(sim({"--setup", path("rt.json"), "--save-setup", path("rt2.json"), "--report",
                      path("again.txt")})
                     .status,
                 0);
        // Byte for byte the same, so saving a loaded set-up changes nothing, however often it is
        // repeated.
        QCOMPARE(testsupport::readFile(path("rt2.json")), file);
    }

    // A set-up file that cannot be written ends the run before the battle:
    // the old report stays.
    void saveSetupCannotBeWritten_data() {
        // The two rows fail at different moments: one when the file is created, the other when its
        // bytes are written.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("message");

        // The folder "nowhere" is never made, so there is no place to create the file in.
        QTest::newRow("cannot be created")
            << "@tmp/nowhere/s.json"
            << QByteArray("kelvador-sim: Cannot create the set-up file @tmp/nowhere/s.json: *");
        // On Linux this device can be opened like a file but refuses every write as if the disk
        // were full, which reaches the error after a successful open.
        QTest::newRow("cannot be written")
            << "/dev/full"
            << QByteArray("kelvador-sim: Cannot write the set-up file /dev/full: No space left "
                          "on device");
    }

    void saveSetupCannotBeWritten() {
        QFETCH(QString, target);
        QFETCH(QByteArray, message);
        // Written anew for each row, so the text found afterwards is known to have come through
        // this run untouched.
        testsupport::writeFile(path("old.txt"), "an older report\n");
        const simtest::Run run = sim(
            {"--setup", path("good.json"), "--save-setup", target, "--report", path("old.txt")});
        // Status 1 sets a failure to write apart from a usage error, which ends with 2.
        QCOMPARE(run.status, 1);
        // The whole error output is matched here, not one line of it, so the message must be the
        // only thing printed there.
        QVERIFY2(matches(run.err.trimmed(), message.replace("@tmp", m_dir.path().toUtf8())),
                 run.err);
        QCOMPARE(testsupport::readFile(path("old.txt")), QByteArray("an older report\n"));
        QVERIFY(run.out.isEmpty());
    }
};

// Creates a core application object but no GUI one, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSimArmies)
#include "tst_simarmies.moc"
