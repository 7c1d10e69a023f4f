/*
 * Runs the simulator through simtest::sim with whole argument lists and checks its exit status,
 * standard output and standard error. Each private slot is paired with a _data slot of the same
 * name: Qt Test calls that one first to fill a table, then runs the test once per row, and QFETCH
 * reads the row's columns by name. One table pairs bad arguments with the error text expected for
 * them, another checks the help, and the last compares two ways of choosing every tech. The
 * expected names come from the data directory, so changing units, types or techs there can break
 * rows here.
 */
#include "SimProcess.h"

#include <QTest>

// kelvador-sim on the shipped data when a name or value matches nothing: a
// usage error whose first line lists what there is, as it always did, and a
// line of its own with the closest names (or the civilization a unit is of).
class TestSimHints : public QObject {
    Q_OBJECT

    static QString data() { return QStringLiteral(KELVADOR_PROGRAM_DIR "/data"); }

    // No subcommand comes first, which makes this a single battle. It is a complete command, so a
    // row can append further options with <<.
    static QStringList battle(const QString& civ1, const QString& unit1, const QString& civ2,
                              const QString& unit2) {
        return {"--data", data(),   "--civ1", civ1,      "--unit1",
                unit1,    "--civ2", civ2,     "--unit2", unit2};
    }

private slots:
    // A row streams its values in the order of the columns: arguments, start of the first line,
    // second line. + binds tighter than <<, so a message joined from two pieces is still one
    // value.
    void unknownNames_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("first"); // how the first line begins
        QTest::addColumn<QByteArray>("hint");  // the second line; empty: there is none
        // Left without --unit2 or --army2, which the rows add. They append to a copy,
        // QStringList(counters), because << changes the list on its left.
        const QStringList counters{"counters", "--data", data(), "--civ2", "belmori"};
        // Complete as it stands, so the single option a row appends is the only thing wrong with
        // the command.
        const QStringList matrix{"matrix", "--data", data(),    "--budget", "3000",   "--civ1",
                                 "ardani", "--civ2", "belmori", "--format", "summary"};
        // A QByteArray rather than a plain literal, so that + can join the quoted name to it. The
        // space at the end belongs to the message.
        const QByteArray belmoriUnits = "kelvador-sim: Belmori has no unit ";
        QTest::newRow("a misspelt unit")
            << (QStringList(counters) << "--unit2"
                                      << "goat ridder")
            << belmoriUnits + "\"goat ridder\" (side 2); its units are: Shieldbearer, "
            << QByteArray("kelvador-sim: did you mean Goat Rider?");
        // Four letters of a ten-character name are far from it by spelling, so this hint depends
        // on matching the start of a name, and on ignoring case.
        QTest::newRow("the start of a unit's name") << (QStringList(counters) << "--unit2"
                                                                              << "GOAT")
                                                    << belmoriUnits + "\"GOAT\""
                                                    << QByteArray("kelvador-sim: did you mean "
                                                                  "Goat Rider?");
        // Both sides are wrong here, as Belmori has no Pikeman either, yet only side 1 is
        // reported. The name is right except for its case, so the hint states whose unit it is
        // instead of asking.
        QTest::newRow("a unit of another civilization")
            << battle("ardani", "goat rider", "belmori", "pikeman")
            << QByteArray("kelvador-sim: Ardani has no unit \"goat rider\" (side 1); its units "
                          "are: Pikeman, ")
            << QByteArray("kelvador-sim: Goat Rider is a Belmori unit");
        // Side 2 is valid, so the error is side 1's alone. The suggestion carries its civilization
        // in brackets because Ardani cannot field it.
        QTest::newRow("a misspelt unit of another civilization")
            << battle("ardani", "goat ridr", "belmori", "goat rider")
            << QByteArray("kelvador-sim: Ardani has no unit \"goat ridr\" (side 1)")
            << QByteArray("kelvador-sim: did you mean Goat Rider (Belmori)?");
        // The empty hint makes the test demand that the error be one line long, so a far-fetched
        // suggestion would fail this row.
        QTest::newRow("a unit nothing is close to") << (QStringList(counters) << "--unit2"
                                                                              << "zzyzx")
                                                    << belmoriUnits + "\"zzyzx\"" << QByteArray();
        QTest::newRow("a misspelt civilization")
            << battle("ardani", "pikeman", "Belmory", "goat rider")
            << QByteArray("kelvador-sim: unknown civilization \"Belmory\" for side 2; the "
                          "civilizations are: Ardani, Belmori, ")
            << QByteArray("kelvador-sim: did you mean Belmori?");
        QTest::newRow("a civilization nothing is close to")
            << battle("ardani", "pikeman", "nowhere", "goat rider")
            << QByteArray("kelvador-sim: unknown civilization \"nowhere\"") << QByteArray();
        // A matrix is not tied to one unit, and the message speaks of the tech names as a whole.
        // In a single battle, as in the next row, the name is held against the upgrades of that
        // side's unit.
        QTest::newRow("a misspelt tech")
            << (QStringList(matrix) << "--techs1"
                                    << "Sharp Egde")
            << QByteArray("kelvador-sim: --techs1: no tech is named \"Sharp Egde\" (techs.txt "
                          "holds the Names and display names)")
            << QByteArray("kelvador-sim: did you mean Sharp Edge?");
        // A tech can be given by either of two names, and both are suggested. The closer comes
        // first: "spearwal" lacks one letter of SpearWall, but a letter and a space of Spear Wall.
        QTest::newRow("a tech the upgrades do not list, misspelt")
            << (battle("ardani", "pikeman", "belmori", "goat rider") << "--techs1"
                                                                     << "spearwal")
            << QByteArray("kelvador-sim: the upgrades of side 1 (Pikeman) do not list a tech "
                          "named \"spearwal\"; against Goat Rider it can take: SharpEdge (Sharp "
                          "Edge), ")
            << QByteArray("kelvador-sim: did you mean SpearWall or Spear Wall?");
        // The order is reversed from the row above, since "iron shoe" already has the space: Iron
        // Shoes is one letter away, while IronShoes also needs the space removed.
        QTest::newRow("an enemy tech, misspelt")
            << (QStringList(counters) << "--unit2"
                                      << "goat rider"
                                      << "--techs2"
                                      << "iron shoe")
            << QByteArray("kelvador-sim: --techs2: no tech is named \"iron shoe\"")
            << QByteArray("kelvador-sim: did you mean Iron Shoes or IronShoes?");
        // The one row that spells out the whole list of types, in alphabetical order. A new type
        // in the data that sorts before Siege breaks it, while the other type rows stop at Archer
        // or earlier.
        QTest::newRow("a misspelt type, counters")
            << (QStringList(counters) << "--unit2"
                                      << "goat rider"
                                      << "--type1"
                                      << "cavalary")
            << QByteArray("kelvador-sim: --type1: no unit is of type \"cavalary\"; the types "
                          "are: Archer, Bulwark, Cavalry, Creature, Flyer, Hero, Infantry, Ship, "
                          "Siege")
            << QByteArray("kelvador-sim: did you mean Cavalry?");
        // The list is checked entry by entry: "ship" passes in lower case, and the message quotes
        // "flier" alone, not the whole value.
        QTest::newRow("a misspelt type in a list, matrix")
            << (QStringList(matrix) << "--type2"
                                    << "ship,flier")
            << QByteArray("kelvador-sim: --type2: no unit is of type \"flier\"; the types are: "
                          "Archer, ")
            << QByteArray("kelvador-sim: did you mean Flyer?");
        QTest::newRow("a misspelt type, payoff")
            << QStringList{"payoff",   "--data", data(),    "--civ1",  "ardani",
                           "--budget", "3000",   "--type2", "cavalary"}
            << QByteArray("kelvador-sim: --type2: no unit is of type \"cavalary\"; the types "
                          "are: Archer, ")
            << QByteArray("kelvador-sim: did you mean Cavalry?");
        // diff takes two data directories without an option name. The same one is given twice, so
        // the type is the only thing wrong.
        QTest::newRow("a misspelt type, diff")
            << QStringList{"diff", data(), data(), "--budget", "3000", "--type1", "cavalary"}
            << QByteArray("kelvador-sim: --type1: no unit is of type \"cavalary\"; the types "
                          "are: Archer, ")
            << QByteArray("kelvador-sim: did you mean Cavalry?");
        QTest::newRow("a type nothing is close to")
            << (QStringList(matrix) << "--type1"
                                    << "dragon")
            << QByteArray("kelvador-sim: --type1: no unit is of type \"dragon\"") << QByteArray();
        // A group of an army names its unit as --unitN does.
        QTest::newRow("a misspelt unit in an army")
            << QStringList{"--data",      data(),    "--civ1",
                           "ardani",      "--army1", "20 Pikeman, 5 Bowmen",
                           "--civ2",      "belmori", "--army2",
                           "5 goat rider"}
            << QByteArray("kelvador-sim: --army1 \"5 Bowmen\": Ardani has no such unit")
            << QByteArray("kelvador-sim: did you mean Bowman?");
        // The first group is valid, so the message must quote the second alone, with its count.
        // The hint also has to choose "an" before Ardani, where Goat Rider was "a Belmori unit".
        QTest::newRow("a unit of another civilization in the enemy army")
            << (QStringList(counters) << "--army2"
                                      << "20 Goat Rider, 3 Pikeman")
            << QByteArray("kelvador-sim: --army2 \"3 Pikeman\": Belmori has no such unit")
            << QByteArray("kelvador-sim: Pikeman is an Ardani unit");
        // With an army, the tech is checked against the upgrades of the units in it, here Pikeman
        // alone, and the error reads as it does for a single unit.
        QTest::newRow("a misspelt tech of an army")
            << QStringList{"--data",   data(),     "--civ1", "ardani",  "--army1", "20 Pikeman",
                           "--techs1", "sharpedg", "--civ2", "belmori", "--army2", "5 goat rider"}
            << QByteArray("kelvador-sim: the upgrades of side 1 (Pikeman) do not list a tech "
                          "named \"sharpedg\"")
            << QByteArray("kelvador-sim: did you mean SharpEdge or Sharp Edge?");
        // No name is wrong here: a required option is absent, so there is nothing to suggest and
        // the error is a single line.
        QTest::newRow("a matrix without a budget")
            << QStringList{"matrix", "--data", data(), "--civ1", "ardani"}
            << QByteArray("kelvador-sim: matrix needs --budget: what each group may cost, in "
                          "value (such as --budget 3000; see --help)")
            << QByteArray();
    }
    // A usage error means status 2 and nothing on standard output, so a script reading the output
    // never takes an error for a result.
    void unknownNames() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, hint);
        const simtest::Run run = simtest::sim(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        const QList<QByteArray> lines = run.err.split('\n');
        // Splitting "a\nb\n" at the newlines gives "a", "b" and an empty piece, so an empty last
        // piece shows that the final line was ended.
        QCOMPARE(lines.last(), QByteArray()); // every line ends
        // One more than the number of lines, because of that empty piece: 2 for an error alone, 3
        // for an error with a hint. An extra line fails either way.
        QCOMPARE(lines.size(), hint.isEmpty() ? 2 : 3);
        // Only the beginning is compared, so a row can stop before a long list of names. On
        // failure the line actually printed is shown.
        QVERIFY2(lines.first().startsWith(first), lines.first());
        // The hint is compared whole. lines.at(1) is sure to exist, because a failed count above
        // has already left the function.
        if (!hint.isEmpty())
            QCOMPARE(lines.at(1), hint);
    }

    // Where the types are to be found, in the help of each command that
    // filters by type.
    void helpSaysWhereTheTypesAre_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("counters") << "counters";
        QTest::newRow("matrix") << "matrix";
    }
    void helpSaysWhereTheTypesAre() {
        QFETCH(QString, command);
        const simtest::Run run = simtest::sim({command, "--help"});
        QCOMPARE(run.status, 0);
        // simplified() turns each run of spaces and newlines into one space, so the sentence is
        // found wherever the help wraps it.
        QVERIFY2(run.out.simplified().contains("kelvador-sim units lists every unit with its type"),
                 run.out);
    }

    // --techsN all in a single battle ticks every box the dialog lists: the
    // battle, its report and its notes are those of ticking each by hand.
    void allTechsInABattle_data() {
        // The side picks the option under test, --techs1 or --techs2; the other side goes without
        // techs.
        QTest::addColumn<QStringList>("sides");
        QTest::addColumn<int>("side");
        QTest::newRow("restricted techs among them")
            << battle("ardani", "pikeman", "belmori", "goat rider") << 1;
        QTest::newRow("side 2") << battle("ardani", "axeman", "belmori", "hammerman") << 2;
    }
    void allTechsInABattle() {
        QFETCH(QStringList, sides);
        QFETCH(int, side);
        const QString option = QStringLiteral("--techs%1").arg(side);
        // The message for a name it does not list names every tech it lists.
        const simtest::Run asked = simtest::sim(QStringList(sides) << option << "zzyzx");
        QCOMPARE(asked.status, 2);
        // 10 is the length of "can take: ", so this keeps what follows it to the end of the error.
        // That is only the list, because "zzyzx" is close to nothing and draws no hint line.
        const QByteArray offered = asked.err.mid(asked.err.indexOf("can take: ") + 10).trimmed();
        QStringList names;
        // An entry such as "SharpEdge (Sharp Edge)" is cut at its first space to "SharpEdge",
        // which can go into a comma-separated option. "none" stands for an empty list and is no
        // tech.
        for (const QByteArray& entry : offered.split(','))
            if (entry.trimmed() != "none")
                names.append(QString::fromUtf8(entry.trimmed().split(' ').first()));
        // Without a tech to choose, the two runs below would have nothing to compare.
        QVERIFY(!names.isEmpty());

        // The report is read from standard output below, while the notes are compared through
        // standard error.
        const QStringList report{"--report", "-"};
        // Written in capitals, so the row also needs the word to be accepted in any case.
        const simtest::Run all = simtest::sim(QStringList(sides) << option << "ALL" << report);
        const simtest::Run byHand =
            simtest::sim(QStringList(sides) << option << names.join(',') << report);
        QCOMPARE(all.status, 0);
        QCOMPARE(byHand.status, 0);
        QCOMPARE(all.err, byHand.err);
        // The report's first lines hold the time it was written.
        const auto body = [](const QByteArray& text) { return text.mid(text.indexOf("A battle")); };
        // Everything before "A battle" is dropped from both reports, as two runs may carry
        // different times.
        QCOMPARE(body(all.out), body(byHand.out));
        // Two equal reports could both have left the techs out, so the first tech must also
        // appear. "SharpEdge (Sharp Edge)" is split at the bracket into "Sharp Edge)", and
        // chopped(1) removes the bracket left at the end, giving "Upgrades      : Sharp Edge". The
        // spaces before the colon must match the report's layout.
        QVERIFY(
            all.out.contains("Upgrades      : " +
                             offered.split(',').first().trimmed().split('(').last().chopped(1)));
    }
};

// Supplies a main without a GUI application, so the test needs no display. The moc file is
// included after the class because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same unit.
QTEST_GUILESS_MAIN(TestSimHints)
#include "tst_simhints.moc"
