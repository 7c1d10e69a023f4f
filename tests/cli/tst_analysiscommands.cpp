/*
 * Starts the built simulator as a child process for each check and reads back its exit status,
 * standard output and standard error. The test slots put together argument lists, two helpers turn
 * the JSON of the counters and single-battle commands into Qt objects, and the other slots read
 * the CSV or table text directly. Many expected values are not stored here but come from a second
 * command run on the same input, so two commands must agree. Literal counts and names rest on a
 * small fixture of four units in one civilization. The slots share only a temporary directory for
 * the battle report, so they can run in any order.
 */
#include "SimProcess.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// kelvador-sim counters and sweep as a user runs them: every figure they print
// is checked against the break-even and single-battle commands.
class TestAnalysisCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    using Run = simtest::Run;

    // The fixture holds the Bowman, Axeman, Crag Hawk and Reed Skiff of Westmarch. Row counts of
    // 4, the rank orders and the tech names in the tests rest on it, so a unit added there changes
    // many expectations here.
    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }
    // The full data in the folder of the built program. Only the army-of-one-group test reads it,
    // and that test compares two runs with each other instead of with literal figures.
    static QString shipped() { return QStringLiteral(KELVADOR_PROGRAM_DIR "/data"); }

    // Runs with the default options, so both streams are captured. A crash or a run longer than 60
    // seconds gives status -1, which fails a check for 0 as well as one for 2.
    static Run sim(const QStringList& arguments) { return simtest::sim(arguments); }

    // Adds the command, the fixture and --json itself, so callers pass only what describes the
    // enemy and the filters. Callers that need the table or the exit status call sim() directly.
    static QJsonArray counters(const QStringList& arguments) {
        const Run run = sim(QStringList{"counters", "--data", dataDir(), "--json"} + arguments);
        // QVERIFY cannot be used here, because it leaves the function with a plain return and this
        // one returns a value. The error text is logged instead, and the caller's check of the row
        // count then fails.
        if (run.status != 0)
            qWarning("%s", run.err.constData());
        // Output that is not a JSON array gives an empty array here, so callers compare the size
        // before they index or loop; a loop over no rows would check nothing.
        return QJsonDocument::fromJson(run.out).array();
    }

    // The single battle of the fixture's units, as JSON.
    QJsonObject battle(const QString& unit1, int qty1, const QString& unit2, int qty2,
                       const QStringList& more = {}) const {
        // The report path lies in the temporary directory, so the battle's report file stays out
        // of the working directory. The extra options come last, after both sides are complete.
        const Run run = sim(
            QStringList{"--data", dataDir(), "--civ1", "westmarch", "--unit1", unit1, "--qty1",
                        QString::number(qty1), "--civ2", "westmarch", "--unit2", unit2, "--qty2",
                        QString::number(qty2), "--json", "--report", m_dir.filePath("battle.txt")} +
            more);
        // The exit status is not looked at. Output that cannot be parsed becomes an empty object,
        // and its missing keys then differ from the values a caller compares them with.
        return QJsonDocument::fromJson(run.out).object();
    }

private slots:
    // Each row is what break-even says for that candidate, techs included.
    void countersAreBreakEvens_data() {
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("axemen, bare") << "axeman"
                                      << ""
                                      << "";
        // Side 1's tech is offered to all four candidates, though the Axeman, for one, does not
        // list Fletching. Counters accepts that and names in each row the techs which that
        // candidate really took.
        QTest::newRow("upgraded axemen") << "axeman"
                                         << "Fletching"
                                         << "Sharper Axes";
        QTest::newRow("a flyer") << "crag hawk"
                                 << ""
                                 << "";
    }
    void countersAreBreakEvens() {
        QFETCH(QString, unit2);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QStringList techArgs;
        // An empty column leaves the option out altogether, so the bare rows test the command
        // without any tech option and not with an empty list.
        if (!techs1.isEmpty())
            techArgs << "--techs1" << techs1;
        if (!techs2.isEmpty())
            techArgs << "--techs2" << techs2;
        const QJsonArray rows = counters(
            QStringList{"--civ2", "westmarch", "--unit2", unit2, "--qty2", "3"} + techArgs);
        // One row for each unit of the fixture, the enemy's own type included: axemen are also a
        // candidate against axemen.
        QCOMPARE(rows.size(), 4);
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            const QString unit = row["unit"].toString();
            QStringList beArgs{"break-even", "--data", dataDir(), "--civ1",    "westmarch",
                               "--unit1",    unit,     "--civ2",  "westmarch", "--unit2",
                               unit2,        "--qty2", "3",       "--json"};
            // Break-even ticks by name and wants them listed: only what the unit lists.
            const QStringList applied = [&row] {
                QStringList names;
                for (const QJsonValue& t : row["techs"].toArray())
                    names << t.toString();
                return names;
            }();
            // A candidate whose row names no tech is run without --techs1. Passing on the column's
            // Fletching for such a unit would make break-even exit with 2, since it refuses a tech
            // the unit does not list.
            if (!applied.isEmpty())
                beArgs << "--techs1" << applied.join(',');
            if (!techs2.isEmpty())
                beArgs << "--techs2" << techs2;
            const Run be = sim(beArgs);
            QCOMPARE(be.status, 0);
            const QJsonObject expected = QJsonDocument::fromJson(be.out).object();
            // These compare JSON values, not numbers, so a quantity of null must be null in both
            // outputs. Converting with toInt first would make null and 0 look alike.
            QCOMPARE(row["quantity"], expected["quantity"]);
            QCOMPARE(row["survivors"], expected["survivors"]);
            QCOMPARE(row["rounds"], expected["rounds"]);
            // Break-even gives the values as a pair, side 1 first, while a row carries only the
            // candidate's own. The ratio is the candidate's value over the enemy's, so 450 against
            // 300 would be 1.5.
            QCOMPARE(row["value"], expected["value"].toArray()[0]);
            QCOMPARE(row["ratio"].toDouble(), expected["value"].toArray()[0].toDouble() /
                                                  expected["value"].toArray()[1].toDouble());
            // Where break-even finds no fight, the row says so.
            QCOMPARE(row["note"] == QJsonValue("no fight"), expected["outcome"] == "no fight");
            // Pins one row to a known tech list. The comparisons above take the techs from the row
            // itself, so they would also agree if counters dropped Fletching for the Bowman and
            // reported no tech.
            if (unit == QLatin1String("Bowman") && techs1 == QLatin1String("Fletching"))
                QCOMPARE(applied, QStringList{"Fletching"});
        }
    }

    void countersRankCheapestFirstAndMarkTheUnwinnable() {
        const QJsonArray rows =
            counters({"--civ2", "westmarch", "--unit2", "crag hawk", "--qty2", "3"});
        QCOMPARE(rows.size(), 4);
        // Starts at 0, below the value of any army, so the first winner passes. Later rows may
        // cost the same as the one before, but not less.
        double last = 0;
        bool unwinnable = false;
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            // A null quantity means that no tried number of this unit wins. From the first such
            // row on, the flag makes any later winner fail, which is how the loop proves that the
            // unwinnable rows stand together at the end.
            if (row["quantity"].isNull()) {
                unwinnable = true;
                continue;
            }
            QVERIFY2(!unwinnable, "a winner after an unwinnable row");
            QVERIFY(row["value"].toDouble() >= last);
            last = row["value"].toDouble();
        }
        // Without an unwinnable row the order check in the loop would hold without testing
        // anything, so the fixture must supply at least one.
        QVERIFY(unwinnable);
        // The axemen cannot reach the flyer: marked "none" in the table, last.
        const Run text = sim({"counters", "--data", dataDir(), "--civ2", "westmarch", "--unit2",
                              "crag hawk", "--qty2", "3"});
        QCOMPARE(text.status, 0);
        const QList<QByteArray> lines = text.out.trimmed().split('\n');
        // The header and one line for each of the four candidates, so lines[k] is rank k.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith("Civilization  Unit "));
        QVERIFY2(lines[3].contains(" Axeman ") && lines[3].contains(" none "), lines[3]);
        QVERIFY(!lines[1].contains(" none "));
    }

    // Against axemen the skiff cannot fight at all (a melee ship and a land
    // melee unit cannot reach each other) and the hawk cannot be hurt: the
    // hawk ranks as the counter it is, flagged; the skiff follows the
    // counters, noted, though 4 skiffs are named the winners of their battle.
    void countersNoteNoFightAndUnhurt() {
        const QJsonArray rows =
            counters({"--civ2", "westmarch", "--unit2", "axeman", "--qty2", "3"});
        QCOMPARE(rows.size(), 4);
        QStringList order;
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            // The note is left out when there is nothing to say. When the key is there it must
            // hold a string, never null.
            QVERIFY(!row.contains("note") || row["note"].isString());
            // Joins unit and note into one text, such as "Reed Skiff [no fight]", so that a single
            // list comparison checks the ranking and the notes together.
            order << row["unit"].toString() +
                         (row.contains("note") ? " [" + row["note"].toString() + "]" : QString());
        }
        QCOMPARE(order, (QStringList{"Crag Hawk [cannot be hurt]", "Bowman", "Axeman",
                                     "Reed Skiff [no fight]"}));
        // The two noted rows differ in kind: the hawk wins and so has a quantity, while the skiff
        // has none because there is no battle to win.
        QVERIFY(rows[0].toObject()["quantity"].isDouble());
        QVERIFY(rows[3].toObject()["quantity"].isNull());
        QCOMPARE(battle("reed skiff", 4, "axeman", 3)["winner"].toInt(), 1);
        // A missing key also reads as 0, so this check alone would not show that a battle took
        // place. The winner of 1 on the line above does, as a missing key could not give it.
        QCOMPARE(battle("reed skiff", 4, "axeman", 3)["rounds"].toInt(), 0);

        const Run text = sim({"counters", "--data", dataDir(), "--civ2", "westmarch", "--unit2",
                              "axeman", "--qty2", "3"});
        QCOMPARE(text.status, 0);
        const QList<QByteArray> lines = text.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[0].endsWith("  Techs  Note"), lines[0]);
        QVERIFY2(lines[1].startsWith("Westmarch     Crag Hawk ") &&
                     lines[1].endsWith("  cannot be hurt"),
                 lines[1]);
        // The Bowman took no tech and has no note. Both columns then hold a dash instead of
        // staying blank, so the line still ends under the header's last column.
        QVERIFY2(lines[2].endsWith("  -      -"), lines[2]);
        QVERIFY2(lines[4].contains(" none ") && lines[4].endsWith("  no fight"), lines[4]);
    }

    // An enemy of value 0 (the weights count favor only; axemen cost none)
    // makes no ratio: left out of the JSON, "-" in the table, never null.
    void countersWithoutARatio() {
        const QStringList base{"counters", "--data", dataDir(),   "--civ2", "westmarch",
                               "--unit2",  "axeman", "--weights", "0,0,0,1"};
        // The base list is const and << appends in place, so each variant is made from a copy. The
        // same pattern keeps the shared argument lists unchanged throughout these tests.
        const Run json = sim(QStringList(base) << "--json");
        QCOMPARE(json.status, 0);
        // Searches the raw bytes for the key, so a ratio written as null would fail here too. The
        // loop below then allows null for the quantity and for no other key.
        QVERIFY2(!json.out.contains("\"ratio\""), json.out);
        const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(rows.size(), 4);
        for (const QJsonValue& v : rows)
            for (const QString& key : v.toObject().keys())
                QVERIFY2(!v.toObject()[key].isNull() || key == QLatin1String("quantity"),
                         qPrintable(key));
        const Run text = sim(base);
        QCOMPARE(text.status, 0);
        const QList<QByteArray> lines = text.out.trimmed().split('\n');
        // The Ratio column is found through its header: the end is the start of the word plus its
        // 5 letters. Each line cut at that position must end in the dash, which holds only while
        // the column is aligned to the right.
        const qsizetype ratioEnd = lines[0].indexOf("Ratio") + 5;
        for (qsizetype k = 1; k < lines.size(); ++k)
            QVERIFY2(lines[k].left(ratioEnd).endsWith("  -"), lines[k]);
    }

    void countersFilterAndCut() {
        QJsonArray rows =
            counters({"--civ2", "westmarch", "--unit2", "axeman", "--kind1", "air,sea"});
        QCOMPARE(rows.size(), 2);
        for (const QJsonValue& v : rows)
            QVERIFY(v.toObject()["unit"] == "Crag Hawk" || v.toObject()["unit"] == "Reed Skiff");
        // Type names match without regard to case, and a list keeps a unit that matches any of its
        // entries. The type and age filters are applied together.
        rows = counters({"--civ2", "westmarch", "--unit2", "axeman", "--type1", "INFANTRY,archer",
                         "--age", "1"});
        QCOMPARE(rows.size(), 2);
        // --top keeps the head of the ranking.
        const QJsonArray ranking =
            counters({"--civ2", "westmarch", "--unit2", "axeman", "--age", "2"});
        // The ranking must be longer than the --top value or the cut would not show: 3 rows are
        // cut to 2, and those two must equal the first two of the uncut list, field by field.
        QCOMPARE(ranking.size(), 3);
        rows = counters({"--civ2", "westmarch", "--unit2", "axeman", "--age", "2", "--top", "2"});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], ranking[0]);
        QCOMPARE(rows[1], ranking[1]);
    }

    void countersErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QStringList base{"counters",  "--data",  dataDir(), "--civ2",
                               "westmarch", "--unit2", "axeman"};
        QTest::newRow("no enemy") << QStringList{"counters", "--data", dataDir()}
                                  << QByteArray("--civ2 and --unit2 are needed");
        QTest::newRow("unknown unit") << QStringList{"counters",  "--data",  dataDir(), "--civ2",
                                                     "westmarch", "--unit2", "dragon"}
                                      << QByteArray("Westmarch has no unit \"dragon\"");
        // A name that no tech bears is refused even for side 1, where counters otherwise lets a
        // candidate skip techs it does not list. A typing error is thus reported and not silently
        // ignored.
        QTest::newRow("unknown tech") << (QStringList(base) << "--techs1"
                                                            << "Fletchin")
                                      << QByteArray("--techs1: no tech is named \"Fletchin\"");
        // Fletching exists, so this is a different error from an unknown name: side 2 is a fixed
        // unit, and a tech it cannot take has no candidate left to apply to.
        QTest::newRow("enemy tech it does not list")
            << (QStringList(base) << "--techs2"
                                  << "Fletching")
            << QByteArray("the upgrades of side 2 (Axeman) do not list a tech named \"Fletching\"");
        // One bad entry refuses the whole list, though land by itself is valid.
        QTest::newRow("kind") << (QStringList(base) << "--kind1"
                                                    << "land,water")
                              << QByteArray("--kind1 takes land, sea or air");
        // Zero is a number but is refused like text that is none, so an age filter starts at 1.
        QTest::newRow("age") << (QStringList(base) << "--age"
                                                   << "0")
                             << QByteArray("--age needs a whole number");
        QTest::newRow("top") << (QStringList(base) << "--top"
                                                   << "x")
                             << QByteArray("--top needs a whole number");
        QTest::newRow("unknown candidate civilization")
            << (QStringList(base) << "--civ1"
                                  << "eastmarch")
            << QByteArray("the civilizations are: Westmarch");
    }
    void countersErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = sim(arguments);
        // A usage error has three parts that scripts can rely on: status 2, exactly one line on
        // standard error, and nothing on standard output that could be taken for a result.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), run.err);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.out.isEmpty());
    }

    // Every row of the curve is the single battle at that quantity.
    void sweepRowsAreSingleBattles() {
        const QStringList base{"sweep",   "--data", dataDir(), "--civ1",    "westmarch",
                               "--unit1", "bowman", "--civ2",  "westmarch", "--unit2",
                               "axeman",  "--qty2", "4",       "--techs2",  "SharperAxes"};
        const Run csv = sim(base);
        QCOMPARE(csv.status, 0);
        const QList<QByteArray> lines = csv.out.trimmed().split('\n');
        // The header and the quantities 1 to 100. CSV line q is therefore quantity q, while the
        // JSON lines have no header and quantity q is objects[q - 1].
        QCOMPARE(lines.size(), 101);
        QCOMPARE(lines[0], QByteArray("qty1,winner,survivors1,survivors2,rounds,value1,value2,"
                                      "lost1,lost2,outcome"));
        const Run jsonl = sim(QStringList(base) << "--json");
        QCOMPARE(jsonl.status, 0);
        const QList<QByteArray> objects = jsonl.out.trimmed().split('\n');
        QCOMPARE(objects.size(), 100);
        // The sweep writes to standard error when neither side can damage the other. Here both
        // can, so the stream must stay empty.
        QVERIFY(csv.err.isEmpty());
        // Each quantity needs its own run of the single battle. The list takes both ends, the
        // small counts around the 4 enemies, where the result is most likely to turn, and a few
        // larger ones.
        for (const int q : {1, 2, 3, 4, 5, 6, 10, 57, 100}) {
            const QJsonObject expected =
                battle("bowman", q, "axeman", 4, {"--techs2", "SharperAxes"});
            const QJsonObject row = QJsonDocument::fromJson(objects[q - 1]).object();
            // QJsonObject returns its keys sorted, so this list must be in alphabetical order and
            // not in that of the CSV columns.
            QCOMPARE(row.keys(),
                     (QStringList{"lost1", "lost2", "outcome", "qty1", "rounds", "survivors1",
                                  "survivors2", "value1", "value2", "winner"}));
            QCOMPARE(row["qty1"].toInt(), q);
            // The single battle gives survivors, value and lost as pairs with side 1 first; the
            // sweep spreads each pair over two keys that end in 1 and 2.
            QCOMPARE(row["winner"], expected["winner"]);
            QCOMPARE(row["survivors1"], expected["survivors"].toArray()[0]);
            QCOMPARE(row["survivors2"], expected["survivors"].toArray()[1]);
            QCOMPARE(row["rounds"], expected["rounds"]);
            QCOMPARE(row["value1"], expected["value"].toArray()[0]);
            QCOMPARE(row["value2"], expected["value"].toArray()[1]);
            QCOMPARE(row["lost1"], expected["lost"].toArray()[0]);
            QCOMPARE(row["lost2"], expected["lost"].toArray()[1]);
            // Both sides hurt each other: the outcome is the winner.
            const int winner = row["winner"].toInt();
            // Winner 0 becomes "draw", and 1 or 2 becomes the same digit as a string. This holds
            // only where a fight takes place, because a battle without one can still name a
            // winner.
            QCOMPARE(row["outcome"].toString(),
                     winner == 0 ? QStringLiteral("draw") : QString::number(winner));
            // Splitting at commas is enough, as no field of a sweep row holds one. Field 1 is the
            // winner, 5 is value1 and 9 the outcome, and numbers are compared as numbers so that
            // their notation does not matter.
            const QList<QByteArray> fields = lines[q].split(',');
            QCOMPARE(fields.size(), 10);
            QCOMPARE(fields[1].toInt(), winner);
            QCOMPARE(fields[5].toDouble(), row["value1"].toDouble());
            QCOMPARE(fields[9], row["outcome"].toString().toUtf8());
        }
    }

    // A melee ship and a land melee unit cannot reach each other: break-even
    // and the sweep say there is no fight, where the battle itself names the
    // larger group the winner after 0 rounds.
    void breakEvenAndSweepOfANoFight() {
        // The order of this list matters: its first nine entries end with --unit2, and the last
        // part of the test takes just those and puts another enemy unit behind them.
        const QStringList sides{"--data",  dataDir(),    "--civ1", "westmarch",
                                "--unit1", "reed skiff", "--civ2", "westmarch",
                                "--unit2", "axeman",     "--qty2", "3"};
        const Run text = sim(QStringList{"break-even"} + sides);
        // No fight is a valid answer and not an error, so the status is 0 and the sentence goes to
        // standard output.
        QCOMPARE(text.status, 0);
        QCOMPARE(
            text.out,
            QByteArray("Reed Skiff against 3 Axeman: no fight: neither can damage the other\n"));
        const Run json = sim(QStringList{"break-even"} + sides + QStringList{"--json"});
        QCOMPARE(json.status, 0);
        const QJsonObject found = QJsonDocument::fromJson(json.out).object();
        QVERIFY(found["quantity"].isNull());
        QCOMPARE(found["outcome"].toString(), QStringLiteral("no fight"));
        QCOMPARE(found["rounds"].toInt(), 0);
        // With no winning quantity the figures are those of the largest one, 100, and with no
        // damage on either side all 100 and all 3 survive.
        QCOMPARE(found["survivors"].toArray(), (QJsonArray{100, 3}));

        const Run sweep = sim(QStringList{"sweep"} + sides);
        QCOMPARE(sweep.status, 0);
        const QList<QByteArray> lines = sweep.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 101);
        for (int q = 1; q <= 100; ++q) {
            QVERIFY2(lines[q].endsWith(",no fight"), lines[q]);
            // The winner column still follows the larger group: 2 skiffs against 3 axemen give 2,
            // 3 give 0 and 4 give 1. Only the outcome column tells that nothing was fought.
            QCOMPARE(lines[q].split(',')[1].toInt(), q > 3 ? 1 : q < 3 ? 2 : 0);
        }
        // The sentence appears once for the whole sweep and not for each of the 100 rows, and on
        // standard error, which leaves the CSV clean for a reader.
        QCOMPARE(sweep.err, QByteArray("kelvador-sim: Reed Skiff against 3 Axeman: no fight: "
                                       "neither can damage the other\n"));

        // Against bowmen, who can hurt it, the skiff fights and loses at every quantity.
        const Run bowmen = sim(QStringList{"break-even"} + sides.mid(0, 9) +
                               QStringList{"bowman", "--qty2", "3", "--json"});
        const QJsonObject lost = QJsonDocument::fromJson(bowmen.out).object();
        // A lost battle and no fight both leave the quantity null, so the outcome has to tell them
        // apart: here "2", above "no fight".
        QVERIFY(lost["quantity"].isNull());
        QCOMPARE(lost["outcome"].toString(), QStringLiteral("2"));
    }

    // all ticks every box the dialog lists, none ticks nothing.
    void sweepTechSets() {
        const QStringList base{"sweep",   "--data", dataDir(), "--civ1",    "westmarch",
                               "--unit1", "bowman", "--civ2",  "westmarch", "--unit2",
                               "axeman",  "--qty2", "4"};
        // The output without any tech option serves twice: none must reproduce it, and all must
        // differ from it.
        const QByteArray bare = sim(base).out;
        QCOMPARE(sim(QStringList(base) << "--techs1"
                                       << "none")
                     .out,
                 bare);
        // Against a Bowman the Axeman's Thick Hide (only against archers) applies.
        const Run all = sim(QStringList(base) << "--techs1"
                                              << "all"
                                              << "--techs2"
                                              << "ALL");
        QCOMPARE(all.status, 0);
        QCOMPARE(all.out, sim(QStringList(base) << "--techs1"
                                                << "Fletching"
                                                << "--techs2"
                                                << "SharperAxes,Thick Hide")
                              .out);
        // If the tech options had no effect, both runs above would give the same rows. This shows
        // that the ticked techs change the battles.
        QVERIFY(all.out != bare);
        // Against another Axeman it is not even listed.
        const QStringList mirror{"sweep",     "--data",  dataDir(), "--civ1",
                                 "westmarch", "--unit1", "axeman",  "--civ2",
                                 "westmarch", "--unit2", "axeman",  "--techs1"};
        // What a unit lists depends on its enemy. Against the Bowman the Axeman has SharperAxes
        // and Thick Hide, against an Axeman only the first, so all means a shorter set here.
        QCOMPARE(sim(QStringList(mirror) << "all").out,
                 sim(QStringList(mirror) << "SharperAxes").out);
        // Named outright, the tech is refused instead of skipped, as it is not in the list for
        // this pairing.
        QCOMPARE(sim(QStringList(mirror) << "ThickHide").status, 2);
        // Break-even takes the same sets.
        QStringList breakEven = base.mid(1);
        // The first entry is the command, so the rest of the sweep's arguments can be used again
        // for break-even.
        breakEven.prepend("break-even");
        QCOMPARE(sim(QStringList(breakEven) << "--techs1"
                                            << "all")
                     .out,
                 sim(QStringList(breakEven) << "--techs1"
                                            << "fletching")
                     .out);
        QCOMPARE(sim(QStringList(breakEven) << "--techs1"
                                            << "NONE")
                     .out,
                 sim(breakEven).out);
    }

    // The matrix with tech sets and filters: the CSV gains the techs of each
    // side at the end; the summary has a row per row unit and column unit.
    void matrixTechsAndFilters() {
        const QStringList base{"matrix", "--data", dataDir(), "--budget", "300"};
        const Run csv = sim(QStringList(base) << "--techs1"
                                              << "all"
                                              << "--kind1"
                                              << "land"
                                              << "--type2"
                                              << "Infantry,ARCHER");
        QCOMPARE(csv.status, 0);
        const QList<QByteArray> lines = csv.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 2 * 2); // Bowman, Axeman against the same
        QVERIFY(lines[0].endsWith(",lost1,lost2,techs1,techs2,outcome"));
        // The Bowman pays 105 for Fletching: 2 of 90 are left of 300.
        QVERIFY2(lines[1].startsWith("0,Westmarch,Bowman,2,Westmarch,Bowman,3,"), lines[1]);
        // Cutting at the last comma removes the outcome. What remains ends with techs1 and then an
        // empty techs2, because only side 1 was given techs, hence the comma at the end of the
        // expected text.
        QVERIFY2(lines[1].left(lines[1].lastIndexOf(',')).endsWith(",Fletching,"), lines[1]);
        QVERIFY2(lines[4].left(lines[4].lastIndexOf(',')).endsWith(",SharperAxes,"), lines[4]);
        // Several techs are joined with a hyphen, which keeps them in one CSV field. Thick Hide
        // shows up in this line only, since it is listed against the Bowman and not against the
        // Axeman.
        QVERIFY2(lines[3].left(lines[3].lastIndexOf(',')).endsWith(",SharperAxes-ThickHide,"),
                 lines[3]);

        const Run summary = sim(QStringList(base) << "--format"
                                                  << "summary");
        QCOMPARE(summary.status, 0);
        const QList<QByteArray> rows = summary.out.trimmed().split('\n');
        // No filter is given here, so all four units appear once as row unit and once as column
        // unit: after the header, rows 1 to 4 are side 1 and rows 5 to 8 side 2.
        QCOMPARE(rows.size(), 1 + 4 + 4);
        QCOMPARE(rows[0], QByteArray("side,civ,unit,cells,wins,draws,losses,share,bothDamageCells,"
                                     "bothDamageShare,meanValueRatio,noFight,notFought"));
        QVERIFY2(rows[1].startsWith("1,Westmarch,Bowman,4,"), rows[1]);
        QVERIFY2(rows[5].startsWith("2,Westmarch,Bowman,4,"), rows[5]);
        // Every cell counts once; the share is over the won, drawn and lost
        // ones. The axemen and the skiff cannot reach each other: one no fight
        // each, on either side.
        for (qsizetype k = 1; k < rows.size(); ++k) {
            const QList<QByteArray> f = rows[k].split(',');
            QCOMPARE(f.size(), 13);
            const int cells = f[3].toInt(), wins = f[4].toInt(), draws = f[5].toInt(),
                      losses = f[6].toInt(), noFight = f[11].toInt(), notFought = f[12].toInt();
            QCOMPARE(wins + draws + losses + noFight + notFought, cells);
            // Cells without a fight count in the total but not in the share. The Axeman has 4
            // cells of which 1 is no fight, so its wins are divided by at most 3.
            QCOMPARE(f[7].toDouble(), double(wins) / (wins + draws + losses));
            const bool unreachable = f[2] == "Axeman" || f[2] == "Reed Skiff";
            QCOMPARE(noFight, unreachable ? 1 : 0);
        }

        const Run bad = sim(QStringList(base) << "--kind2"
                                              << "water");
        QCOMPARE(bad.status, 2);
        QVERIFY2(bad.err.contains("--kind2 takes land, sea or air"), bad.err);
        const Run unknown = sim(QStringList(base) << "--techs2"
                                                  << "Sharper Axe");
        // Names match without regard to spaces and case, but a near miss such as a lacking last
        // letter is refused and not completed.
        QCOMPARE(unknown.status, 2);
        QVERIFY2(unknown.err.contains("--techs2: no tech is named \"Sharper Axe\""), unknown.err);
    }

    void sweepErrors() {
        const Run run =
            sim({"sweep", "--data", dataDir(), "--civ1", "westmarch", "--unit1", "bowman", "--civ2",
                 "westmarch", "--unit2", "axeman", "--techs1", "SharperAxes"});
        // SharperAxes is a real tech, only not one of the Bowman's. Sweep has a single fixed unit
        // on side 1 and so refuses it, where counters would leave it out for a candidate that does
        // not list it.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("do not list a tech named \"SharperAxes\""), run.err);
        QVERIFY(run.out.isEmpty());
    }

    // An army of one group is the group: the same bytes on both streams and
    // the same exit status, whatever the command and its options.
    void oneGroupArmyIsTheGroup_data() {
        QTest::addColumn<QStringList>("arguments");
        // These lists stop short of the enemy unit and quantity. The test adds them twice, once as
        // a unit with --qty2 and once as an army.
        const QStringList counters{"counters", "--data", shipped(), "--civ2", "belmori"};
        const QStringList scan{"--data",  shipped(), "--civ1", "ardani",
                               "--unit1", "pikeman", "--civ2", "belmori"};
        QTest::newRow("counters") << counters;
        QTest::newRow("counters, json, all techs") << (QStringList(counters) << "--json"
                                                                             << "--techs1"
                                                                             << "all"
                                                                             << "--techs2"
                                                                             << "all");
        QTest::newRow("counters, listed techs, no range, a filter")
            << (QStringList(counters) << "--techs1"
                                      << "Sharp Edge,IronShoes"
                                      << "--techs2"
                                      << "IronShoes"
                                      << "--no-range"
                                      << "--kind1"
                                      << "land"
                                      << "--top"
                                      << "12");
        QTest::newRow("break-even") << (QStringList{"break-even"} + scan);
        QTest::newRow("break-even, json, all techs")
            << (QStringList{"break-even"} + scan << "--json"
                                                 << "--techs1"
                                                 << "all"
                                                 << "--techs2"
                                                 << "all");
        QTest::newRow("sweep") << (QStringList{"sweep"} + scan);
        QTest::newRow("sweep, json, listed techs, no range")
            << (QStringList{"sweep"} + scan << "--json"
                                            << "--techs1"
                                            << "SharpEdge"
                                            << "--no-range");
    }
    void oneGroupArmyIsTheGroup() {
        QFETCH(QStringList, arguments);
        // The two runs also spell the unit differently, in lower case here and capitalized in the
        // army, so equal output requires both to end up at the same catalog entry.
        const Run group = sim(QStringList(arguments) << "--unit2"
                                                     << "goat rider"
                                                     << "--qty2"
                                                     << "20");
        const Run army = sim(QStringList(arguments) << "--army2"
                                                    << "20 Goat Rider");
        QCOMPARE(group.status, 0);
        // Two empty outputs would be equal as well, so the first run must have printed something
        // before the streams are compared.
        QVERIFY(!group.out.isEmpty());
        QCOMPARE(army.status, group.status);
        QCOMPARE(army.out, group.out);
        QCOMPARE(army.err, group.err);
    }

    // Against an army each counters row is what break-even says for that
    // candidate, and break-even names the army.
    void countersAgainstAnArmyAreBreakEvens_data() {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("axemen behind bowmen") << "2 Bowman, 3 axeman"
                                              << "";
        // The techs belong to different groups, SharperAxes to the axemen and Fletching to the
        // bowmen. One list serves the whole army, and a tech is accepted when one of the groups
        // can take it.
        QTest::newRow("a flyer in front, upgraded") << "2 Crag Hawk, 3 Axeman, 2 Bowman"
                                                    << "SharperAxes,Fletching";
    }
    void countersAgainstAnArmyAreBreakEvens() {
        QFETCH(QString, groups);
        QFETCH(QString, techs2);
        QStringList enemy{"--civ2", "westmarch", "--army2", groups};
        if (!techs2.isEmpty())
            enemy << "--techs2" << techs2;
        const QJsonArray rows = counters(enemy);
        QCOMPARE(rows.size(), 4);
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            const QStringList be{
                "break-even",          "--data", dataDir(), "--civ1", "westmarch", "--unit1",
                row["unit"].toString()};
            // The + binds tighter than <<, so --json goes onto the joined temporary list. Both
            // named lists stay as they were and are used again for the text output below.
            const Run json = sim(be + enemy << "--json");
            QCOMPARE(json.status, 0);
            const QJsonObject expected = QJsonDocument::fromJson(json.out).object();
            QCOMPARE(row["quantity"], expected["quantity"]);
            QCOMPARE(row["survivors"], expected["survivors"]);
            QCOMPARE(row["rounds"], expected["rounds"]);
            QCOMPARE(row["value"], expected["value"].toArray()[0]);
            QCOMPARE(row["ratio"].toDouble(), expected["value"].toArray()[0].toDouble() /
                                                  expected["value"].toArray()[1].toDouble());
            const Run text = sim(be + enemy);
            QCOMPARE(text.status, 0);
            // The army as the catalog spells its units, front to back.
            const QByteArray named = QString(groups).replace("axeman", "Axeman").toUtf8();
            // The wording depends on the outcome, so three forms are accepted. In each of them the
            // complete army must follow, with all its groups and quantities in the order given.
            QVERIFY2(text.out.contains(" beats " + named + "\n") ||
                         text.out.contains(" beat " + named + ": ") ||
                         text.out.contains(" against " + named + ": no fight"),
                     text.out);
        }
    }

    void armyUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QStringList enemy{"--data", dataDir(), "--civ2", "westmarch"};
        const QStringList side1{"--civ1", "westmarch", "--unit1", "bowman"};
        for (const QString command : {"counters", "break-even", "sweep"}) {
            // Counters tries all units as side 1 and therefore gets no side 1 options; the other
            // two commands need a fixed unit there. The error cases below are then the same for
            // all three.
            const QStringList base =
                QStringList{command} + enemy + (command == "counters" ? QStringList() : side1);
            const QByteArray name = command.toUtf8();
            QTest::newRow(name + ", with --unit2")
                << (QStringList(base) << "--army2"
                                      << "3 Axeman"
                                      << "--unit2"
                                      << "axeman")
                << QByteArray("--army2 and --unit2 cannot be given together");
            // Here --qty2 comes before --army2, so the conflict must be found whatever the order
            // of the options.
            QTest::newRow(name + ", with --qty2") << (QStringList(base) << "--qty2"
                                                                        << "3"
                                                                        << "--army2"
                                                                        << "3 Axeman")
                                                  << QByteArray("--army2 and --qty2 cannot be "
                                                                "given together");
            QTest::newRow(name + ", --army1")
                << (QStringList(base) << "--army1"
                                      << "3 Bowman"
                                      << "--army2"
                                      << "3 Axeman")
                << QByteArray("--army1 cannot be given here: side 1 is one group");
            QTest::newRow(name + ", unknown unit") << (QStringList(base) << "--army2"
                                                                         << "3 Axeman, 2 Dragon")
                                                   << QByteArray("\"2 Dragon\"");
            // An empty group has no text to quote, so the message gives its position, counted from
            // 1: the blank between the two commas is group 2.
            QTest::newRow(name + ", empty group") << (QStringList(base) << "--army2"
                                                                        << "3 Axeman, ,1 Bowman")
                                                  << QByteArray("group 2");
            // The repeated unit is recognized despite its lower case, and the message quotes the
            // second mention as it was typed.
            QTest::newRow(name + ", a unit twice") << (QStringList(base) << "--army2"
                                                                         << "3 Axeman, 2 axeman")
                                                   << QByteArray("\"2 axeman\"");
            QTest::newRow(name + ", quantity") << (QStringList(base) << "--army2"
                                                                     << "101 Axeman")
                                               << QByteArray("\"101 Axeman\"");
            // Written out without the base list, because that already contains --civ2, the option
            // whose absence is tested.
            QTest::newRow(name + ", no --civ2")
                << (QStringList{command, "--data", dataDir(), "--army2", "3 Axeman"} +
                    (command == "counters" ? QStringList() : side1))
                << QByteArray("--civ2 is needed with --army2");
        }
        QTest::newRow("counters, a tech no group lists")
            << (QStringList{"counters"} + enemy << "--army2"
                                                << "3 Axeman, 2 Bowman"
                                                << "--techs2"
                                                << "ThickHide,TarredHull")
            << QByteArray("--techs2: no tech is named \"TarredHull\"");
        // Fletching exists but neither group lists it. The message names all groups of the army
        // and what they could take, and says "none" when that list is empty.
        QTest::newRow("counters, a tech of no group's upgrades")
            << (QStringList{"counters"} + enemy << "--army2"
                                                << "3 Reed Skiff, 2 Crag Hawk"
                                                << "--techs2"
                                                << "Fletching")
            << QByteArray("the upgrades of side 2 (Reed Skiff, Crag Hawk) do not list a tech "
                          "named \"Fletching\"; they can take: none");
        QTest::newRow("break-even, a tech side 1 is not offered")
            << (QStringList{"break-even"} + enemy + side1 << "--army2"
                                                          << "3 Axeman"
                                                          << "--techs1"
                                                          << "SharperAxes")
            << QByteArray("do not list a tech named \"SharperAxes\"");
    }
    void armyUsageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = sim(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), run.err);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.out.isEmpty());
    }
};

// Creates a QCoreApplication without a GUI, so the test needs no display. The class with Q_OBJECT
// is defined in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestAnalysisCommands)
#include "tst_analysiscommands.moc"
