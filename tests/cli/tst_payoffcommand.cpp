/*
 * Checks the payoff command's tables against other runs of the simulator. For each row, break-even
 * is run once without techs and once with the row's tech, and quantities, savings, cost and net
 * are worked out again from those two answers. An enemy can be a single unit or an army, and an
 * army of one group has to give the same output as that unit with its quantity. The remaining
 * tests cover the output formats, a unit without techs, refused command lines, and the form with a
 * budget that covers a whole civilization.
 */
#include "SimProcess.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

// kelvador-sim payoff as a user runs it: every quantity it prints is what
// break-even says without and with the tech.
class TestPayoffCommand : public QObject {
    Q_OBJECT

    using Run = simtest::Run;

    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }

    // The first 8 entries end with side 2's civilization, and the enemy's unit and quantity come
    // after them. oneGroupArmyIsTheGroup_data cuts the list at that point, so the order has to
    // stay.
    static QStringList matchup(const QString& unit1, const QString& unit2, int qty2) {
        return {"--data", dataDir(),   "--civ1",  "westmarch", "--unit1", unit1,
                "--civ2", "westmarch", "--unit2", unit2,       "--qty2",  QString::number(qty2)};
    }

    // The same matchup with an army in place of side 2's unit and quantity. The groups are one
    // argument, such as "4 Bowman, 3 Axeman".
    static QStringList armyMatchup(const QString& unit1, const QString& groups) {
        return {"--data", dataDir(), "--civ1",    "westmarch", "--unit1",
                unit1,    "--civ2",  "westmarch", "--army2",   groups};
    }

    // The army at the scale where its largest group has n units, each other
    // group in proportion to the nearest whole number (halves up), at least 1.
    static QString scaled(const QString& groups, int n) {
        // "4 Bowman, 3 Axeman" at n = 2 gives 4 * 2 / 4 = 2 and 3 * 2 / 4 = 1.5, rounded up to 2,
        // so "2 Bowman, 2 Axeman". "2 Crag Hawk, 6 Axeman" at n = 1 gives 0.33 hawks, which rounds
        // to 0 and is raised to 1.
        QList<std::pair<int, QString>> picks;
        int most = 0;
        for (const QString& group : groups.split(',')) {
            const QString g = group.trimmed();
            // The number is what stands before the first space and the name is everything after
            // it, so a name of two words such as Crag Hawk stays whole.
            const int quantity = g.section(' ', 0, 0).toInt();
            picks.append({quantity, g.section(' ', 1)});
            most = std::max(most, quantity);
        }
        QStringList out;
        for (const auto& [quantity, unit] : picks) {
            // The cast comes first so that the division keeps its fraction. In whole numbers 3 * 2
            // / 4 would already be 1 and nothing would be left to round.
            const double exact = double(quantity) * n / most;
            out << QString::number(std::max(1, int(std::floor(exact + 0.5)))) + ' ' + unit;
        }
        return out.join(", ");
    }

    // break-even --json against an army: the quantity (null when none wins)
    // and side 1's value there.
    static std::pair<QJsonValue, double> armyBreakEven(const QStringList& base,
                                                       const QStringList& techs) {
        // The techs come last and may be empty, which is the run without any.
        const Run be = simtest::sim(QStringList{"break-even", "--json"} + base + techs);
        // Ends the whole test program. QVERIFY cannot be used here, as it leaves the function with
        // a plain return and this one has to return a value.
        if (be.status != 0)
            qFatal("%s", be.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(be.out).object();
        // The quantity stays a JSON value so that null, no quantity wins, is not mistaken for 0.
        // Side 1's value is the first entry of the array.
        return {o.value("quantity"), o.value("value").toArray().at(0).toDouble()};
    }

    static const QStringList& keys() {
        // Serves as the list of JSON keys and, joined with commas, as the CSV header. It is built
        // once, on the first call.
        static const QStringList k{"tech",        "quantity_without", "quantity_with",
                                   "units_saved", "value_saved",      "tech_cost",
                                   "net",         "pays_from"};
        return k;
    }

private slots:
    // The options in "more" go to payoff and to break-even alike, so both answer the same
    // question.
    void rowsAreBreakEvens_data() {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("qty2");
        QTest::addColumn<QStringList>("more");
        QTest::newRow("axemen against bowmen") << "axeman"
                                               << "bowman" << 4 << QStringList();
        QTest::newRow("against bowmen with their techs")
            << "axeman"
            << "bowman" << 4 << QStringList{"--techs2", "all"};
        QTest::newRow("bowmen against many axemen, no range")
            << "bowman"
            << "axeman" << 30 << QStringList{"--no-range", "--weights", "1,2,0.5,1"};
        // Axemen cannot reach a flyer, so this is the case in which the quantities are null.
        QTest::newRow("against a flyer") << "axeman"
                                         << "crag hawk" << 3 << QStringList();
    }
    // Takes the rows from the JSON and checks each against break-even, then reads the same rows as
    // CSV and as text and compares those with the JSON.
    void rowsAreBreakEvens() {
        QFETCH(QString, unit1);
        QFETCH(QString, unit2);
        QFETCH(int, qty2);
        QFETCH(QStringList, more);
        const QStringList base = matchup(unit1, unit2, qty2) + more;
        const Run run = simtest::sim(QStringList{"payoff", "--json"} + base);
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.isEmpty());
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        // Without rows the loop below would check nothing and still pass.
        QVERIFY(rows.size() >= 2);
        // Runs break-even on the same matchup with the given techs added and returns the quantity,
        // or null. A failed run ends the program, since a null from it would look like an answer.
        const auto breakEven = [&](const QStringList& techs) {
            const Run be = simtest::sim(QStringList{"break-even", "--json"} + base + techs);
            if (be.status != 0)
                qFatal("%s", be.err.constData());
            return QJsonDocument::fromJson(be.out).object().value("quantity");
        };
        // The quantity without techs does not depend on the row, so one run serves the whole
        // table.
        const QJsonValue without = breakEven({});
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            // Exactly the keys, in this order.
            QCOMPARE(QJsonDocument::fromJson(run.out).array().size(), rows.size());
            QStringList order;
            for (const QString& k : keys())
                if (row.contains(k))
                    order.append(k);
            // Each of the expected keys is there, and the size check below rules out any others.
            QCOMPARE(order, keys());
            QCOMPARE(row.size(), keys().size());
            const QString tech = row.value("tech").toString();
            QCOMPARE(row.value("quantity_without"), without);
            // The row's tech name is used as the option's value just as it stands, which also
            // works for the row named "all".
            QCOMPARE(row.value("quantity_with"), breakEven({"--techs1", tech}));
            // A saving needs both quantities. If either is null, units_saved and net must be null
            // as well, and if neither is, both must have a value. With 7 units without the tech
            // and 5 with it, 2 are saved.
            const bool both = !without.isNull() && !row.value("quantity_with").isNull();
            QCOMPARE(row.value("net").isNull(), !both);
            QCOMPARE(row.value("units_saved").isNull(), !both);
            if (both)
                QCOMPARE(row.value("units_saved").toInt(),
                         without.toInt() - row.value("quantity_with").toInt());
        }
        // The same rows as CSV, under the same names; the text table aligned.
        const Run csv = simtest::sim(QStringList{"payoff", "--format", "csv"} + base);
        QCOMPARE(csv.status, 0);
        const QList<QByteArray> lines = csv.out.trimmed().split('\n');
        // One line more than there are rows, for the header.
        QCOMPARE(lines.size(), rows.size() + 1);
        // Compared as text, so this fixes the order of the columns as well as their names.
        QCOMPARE(QString::fromUtf8(lines[0]), keys().join(','));
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QList<QByteArray> fields = lines[k + 1].split(',');
            const QJsonObject row = rows[k].toObject();
            QCOMPARE(fields.size(), keys().size());
            for (qsizetype f = 0; f < fields.size(); ++f) {
                const QJsonValue v = row.value(keys().at(f));
                // A null is an empty field and a string is written as it is. Numbers must look as
                // QString::number writes them, with at most 6 significant digits and no trailing
                // zeros, so 3.0 is "3".
                QCOMPARE(QString::fromUtf8(fields[f]), v.isNull() ? QString()
                                                       : v.isString()
                                                           ? v.toString()
                                                           : QString::number(v.toDouble()));
            }
        }
        const Run text = simtest::sim(QStringList{"payoff"} + base);
        QCOMPARE(text.status, 0);
        const QList<QByteArray> table = text.out.split('\n');
        // Only the two ends of the header are fixed. The widths of the columns between them may
        // change with the data.
        QVERIFY(table[0].startsWith("Tech  ") && table[0].endsWith("  Pays from"));
        // Padded columns make each row as long as the header, counted in bytes.
        for (qsizetype k = 1; k <= rows.size(); ++k)
            QCOMPARE(table[k].size(), table[0].size());
    }

    // Against an army every figure is what break-even --army2 says without
    // and with the tech: the tech ticked wherever a group's upgrades list it,
    // its cost the side's tech costs as the army counts them. The paying
    // fight is the first scale of the army at which the net is above 0.
    void armyRowsAreArmyBreakEvens_data() {
        // "somePay" tells whether at least one row must name a scale of the army at which its tech
        // pays.
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<bool>("somePay");
        // Thick Hide applies against the bowmen only, yet is paid in full.
        QTest::newRow("axemen against bowmen and axemen")
            << "axeman"
            << "4 Bowman, 3 Axeman" << QStringList() << true;
        QTest::newRow("against an army with its techs")
            << "axeman"
            << "4 Bowman, 3 Axeman" << QStringList{"--techs2", "all"} << true;
        QTest::newRow("bowmen against a flyer and axemen, no range")
            << "bowman"
            << "2 Crag Hawk, 6 Axeman" << QStringList{"--no-range", "--weights", "1,2,0.5,1"}
            << true;
        // Axemen cannot reach the hawks: no quantity wins, with or without.
        QTest::newRow("a flyer in front") << "axeman"
                                          << "3 Crag Hawk, 4 Bowman" << QStringList() << false;
    }
    // Works backwards from break-even's value of side 1: a unit's value comes from the run without
    // techs, the cost of the tech from the run with it, and the net from both. It then fights
    // scaled armies to confirm the scale given in pays_from.
    void armyRowsAreArmyBreakEvens() {
        QFETCH(QString, unit1);
        QFETCH(QString, groups);
        QFETCH(QStringList, more);
        QFETCH(bool, somePay);
        const QStringList base = armyMatchup(unit1, groups) + more;
        const Run run = simtest::sim(QStringList{"payoff", "--json"} + base);
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.isEmpty());
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        QVERIFY(rows.size() >= 2);
        // The value of one unit is side 1's value divided by its quantity. When no quantity wins,
        // the value belongs to 100 units, so 100 is the divisor. A value of 350 at 7 units makes
        // 50 each.
        const auto [without, value1] = armyBreakEven(base, {});
        // No tech: side 1's value is its units alone.
        const double unitValue = value1 / (without.isNull() ? 100 : without.toInt());
        bool paid = false;
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            QCOMPARE(row.keys().size(), keys().size());
            const QString tech = row.value("tech").toString();
            const QStringList techs1{"--techs1", tech};
            const auto [with, valueWith] = armyBreakEven(base, techs1);
            QCOMPARE(row.value("quantity_without"), without);
            QCOMPARE(row.value("quantity_with"), with);
            // What is left of the value once the units are taken out is the tech. With 50 a unit,
            // 4 units and a value of 300, that is 300 - 4 * 50 = 100.
            const double cost = valueWith - (with.isNull() ? 100 : with.toInt()) * unitValue;
            // QCOMPARE allows doubles a tiny relative difference, so the rounding in the steps
            // above does no harm.
            QCOMPARE(row.value("tech_cost").toDouble(), cost);
            const bool both = !without.isNull() && !with.isNull();
            QCOMPARE(row.value("net").isNull(), !both);
            if (both) {
                QCOMPARE(row.value("units_saved").toInt(), without.toInt() - with.toInt());
                // The value of the units saved less the cost of the tech. With 7 units without, 4
                // with, 50 a unit and a cost of 100, the net is 3 * 50 - 100 = 50.
                QCOMPARE(row.value("net").toDouble(),
                         (without.toInt() - with.toInt()) * unitValue - cost);
            }
            // The net at scale n of the army, when both break-evens exist.
            const auto netAt = [&](int n) -> std::optional<double> {
                // Only the army changes with n. The options stay the same, and the unit value and
                // tech cost found above are used again. Each call runs break-even twice.
                const QStringList at = armyMatchup(unit1, scaled(groups, n)) + more;
                const QJsonValue w0 = armyBreakEven(at, {}).first;
                const QJsonValue w1 = armyBreakEven(at, techs1).first;
                // A net needs both quantities. The empty result keeps "cannot be told" apart from
                // a net of 0.
                if (w0.isNull() || w1.isNull())
                    return std::nullopt;
                return (w0.toInt() - w1.toInt()) * unitValue - cost;
            };
            // The row names no scale at which the tech pays, so there is none to fight.
            const QJsonValue from = row.value("pays_from");
            if (from.isNull())
                continue;
            paid = true;
            const int n = from.toInt();
            // The scale is the size of the largest group, and a group has from 1 to 100 units.
            QVERIFY(n >= 1 && n <= 100);
            const std::optional<double> net = netAt(n);
            // The optional is tested before it is read, so a scale without both break-evens fails
            // here.
            QVERIFY(net && *net > 0);
            // The scale just below must not pay, or this would not be the first. Having no net
            // there counts as not paying. At n = 1 there is no smaller scale to try.
            if (n > 1) {
                const std::optional<double> before = netAt(n - 1);
                QVERIFY(!before || *before <= 0);
            }
        }
        // Keeps a table whose pays_from is null in each row from passing where one ought to pay,
        // since the loop skips such rows.
        QCOMPARE(paid, somePay);
    }

    // An army of one group is that group: the same table, byte for byte, in
    // every format, with the same messages and status.
    void oneGroupArmyIsTheGroup_data() {
        // Both columns hold complete arguments for the same fight, first with --army2 and then
        // with --unit2 and --qty2.
        QTest::addColumn<QStringList>("army");
        QTest::addColumn<QStringList>("group");
        const QString shipped = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        const QStringList riders{"--data",  shipped,   "--civ1", "ardani",
                                 "--unit1", "pikeman", "--civ2", "belmori"};
        // Keeps the first 8 entries, up to side 2's civilization, so that either way of naming the
        // enemy can be added.
        const QStringList bowmen = matchup("axeman", "bowman", 4).mid(0, 8);
        // The entries of "formats" and "names" belong together by position, and the loop counts to
        // 3, so a new format needs a change in all three places.
        const QStringList formats[] = {{}, {"--json"}, {"--format", "csv"}};
        const char* names[] = {"text", "json", "csv"};
        for (int f = 0; f < 3; ++f) {
            // The unit is written "Goat Rider" in one command and "goat rider" in the other, so
            // the output must not repeat the spelling that was typed.
            QTest::addRow("20 goat riders, %s", names[f])
                << (riders + QStringList{"--army2", "20 Goat Rider"} + formats[f])
                << (riders + QStringList{"--unit2", "goat rider", "--qty2", "20"} + formats[f]);
            QTest::addRow("bowmen with their techs, %s", names[f])
                << (bowmen + QStringList{"--army2", "4 bowman", "--techs2", "all"} + formats[f])
                << (bowmen + QStringList{"--unit2", "Bowman", "--qty2", "4", "--techs2", "all"} +
                    formats[f]);
        }
        QTest::newRow("a unit with no techs")
            << (matchup("reed skiff", "axeman", 5).mid(0, 8) + QStringList{"--army2", "5 Axeman"})
            << matchup("reed skiff", "axeman", 5);
    }
    void oneGroupArmyIsTheGroup() {
        QFETCH(QStringList, army);
        QFETCH(QStringList, group);
        const Run a = simtest::sim(QStringList{"payoff"} + army);
        const Run g = simtest::sim(QStringList{"payoff"} + group);
        // The plain form has to work and print something first. Otherwise two runs that fail in
        // the same way would count as equal.
        QCOMPARE(g.status, 0);
        QVERIFY(!g.out.isEmpty());
        QCOMPARE(a.status, g.status);
        QCOMPARE(a.out, g.out);
        QCOMPARE(a.err, g.err);
    }

    // The reed skiff's upgrades list nothing: an empty table, said once, and
    // not an error.
    void aUnitWithNoTechs_data() {
        // The output is compared in full. An empty table still has its header line in text and
        // CSV, while the JSON is an empty array.
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("text") << QStringList()
                              << QByteArray("Tech  Without  With  Units saved  Value saved  Tech "
                                            "cost  Net  Pays from\n");
        QTest::newRow("json") << QStringList{"--json"} << QByteArray("[]\n");
        QTest::newRow("csv") << QStringList{"--format", "csv"}
                             << QByteArray("tech,quantity_without,quantity_with,units_saved,"
                                           "value_saved,tech_cost,net,pays_from\n");
    }
    void aUnitWithNoTechs() {
        QFETCH(QStringList, format);
        QFETCH(QByteArray, out);
        const Run run =
            simtest::sim(QStringList{"payoff"} + matchup("reed skiff", "axeman", 5) + format);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, out);
        // The notice goes to standard error, so a program that reads the JSON or CSV from standard
        // output does not meet it.
        QCOMPARE(run.err, QByteArray("kelvador-sim: payoff: Reed Skiff can take no tech against "
                                     "Axeman: the table is empty\n"));
    }

    void errors_data() {
        // The message is a part of the error line that has to appear in it, not the whole line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // A command line that works as it stands. Most cases below add one thing to a copy of it,
        // so the error can only come from the addition.
        const QStringList one = QStringList{"payoff"} + matchup("axeman", "bowman", 4);
        QTest::newRow("neither form")
            << QStringList{"payoff", "--data", dataDir(), "--civ1", "westmarch"}
            << QByteArray("--civ1 and --unit1 are needed");
        // The copy is needed because << appends to the list itself, and the original has to stay
        // usable for the next case.
        QTest::newRow("budget and a unit") << (QStringList(one) << "--budget"
                                                                << "3000")
                                           << QByteArray("leave out --unit1, --unit2, --qty2");
        QTest::newRow("a filter without budget") << (QStringList(one) << "--kind2"
                                                                      << "land")
                                                 << QByteArray("only --budget takes --kind2");
        QTest::newRow("json and csv") << (QStringList(one) << "--json"
                                                           << "--format"
                                                           << "csv")
                                      << QByteArray("--json and --format exclude each other");
        QTest::newRow("format") << (QStringList(one) << "--format"
                                                     << "xml")
                                << QByteArray("--format is text or csv");
        // The matchup already names side 2's civilization, so this is the second time, and it is
        // refused even though the name is the same.
        QTest::newRow("two enemy civilizations") << (QStringList(one) << "--civ2"
                                                                      << "westmarch")
                                                 << QByteArray("--civ2 is given once");
        // SharperAxes is a tech of the axeman, and the enemy here is a bowman.
        QTest::newRow("enemy tech it does not list")
            << (QStringList(one) << "--techs2"
                                 << "SharperAxes")
            << QByteArray("do not list a tech named \"SharperAxes\"");
        const QStringList army =
            QStringList{"payoff"} + armyMatchup("axeman", "4 Bowman, 3 Axeman");
        QTest::newRow("army and a unit") << (QStringList(army) << "--unit2"
                                                               << "bowman")
                                         << QByteArray("--army2 and --unit2 cannot be given");
        QTest::newRow("army and a quantity") << (QStringList(army) << "--qty2"
                                                                   << "4")
                                             << QByteArray("--army2 and --qty2 cannot be given");
        QTest::newRow("an army for side 1") << (QStringList(one) << "--army1"
                                                                 << "3 Axeman")
                                            << QByteArray("--army1 cannot be given here");
        // Written out in full because armyMatchup would put in the --civ2 that has to be absent.
        QTest::newRow("army without its civilization")
            << QStringList{"payoff",  "--data", dataDir(), "--civ1",  "westmarch",
                           "--unit1", "axeman", "--army2", "4 Bowman"}
            << QByteArray("--civ2 is needed with --army2");
        QTest::newRow("army and budget")
            << QStringList{"payoff", "--data", dataDir(),   "--civ1",  "westmarch", "--budget",
                           "500",    "--civ2", "westmarch", "--army2", "4 Bowman"}
            << QByteArray("leave out --army2");
        // The two spellings differ only in the capital letter and mean the same unit.
        QTest::newRow("a unit twice in the army")
            << QStringList{"payoff"} + armyMatchup("axeman", "4 Bowman, 2 bowman")
            << QByteArray("its unit is already in group 1");
        QTest::newRow("a group of no units")
            << QStringList{"payoff"} + armyMatchup("axeman", "4 Bowman, 0 Axeman")
            << QByteArray("a whole number from 1 to 100");
        // The axemen in the army have Thick Hide, but it applies against archers only and they
        // face an axeman here, so it is not on offer.
        QTest::newRow("army tech it does not list") << (QStringList(army) << "--techs2"
                                                                          << "ThickHide")
                                                    << QByteArray("do not list a tech named");
        QTest::newRow("budget") << QStringList{"payoff",    "--data",   dataDir(), "--civ1",
                                               "westmarch", "--budget", "lots"}
                                << QByteArray("--budget needs a number");
        // 0 is a number but no usable count of threads, so it is refused like a word would be.
        QTest::newRow("jobs") << QStringList{"payoff",   "--data", dataDir(), "--civ1", "westmarch",
                                             "--budget", "500",    "--jobs",  "0"}
                              << QByteArray("--jobs needs a whole number");
    }
    // A refused command line ends with status 2 and exactly one line on standard error, and
    // nothing is printed that could be taken for a table.
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = simtest::sim(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), run.err);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.out.isEmpty());
    }

    // The whole civilization: one row per unit and tech it can take, the same
    // on any number of threads.
    void wholeCivilization() {
        const QStringList base{"payoff",    "--data",   dataDir(), "--civ1",
                               "westmarch", "--budget", "600",     "--json"};
        // The run on one thread is the reference for the run on three below.
        const Run run = simtest::sim(QStringList(base) << "--jobs"
                                                       << "1");
        QCOMPARE(run.status, 0);
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        QStringList seen;
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            // Rows of this form have 9 keys, not the 8 of a single matchup, since each one sums up
            // several matchups of a unit.
            QCOMPARE(row.keys().size(), 9);
            seen.append(row.value("unit").toString() + '/' + row.value("tech").toString());
            // Thick Hide applies against archers only: the bowman.
            QCOMPARE(row.value("matchups").toInt(),
                     row.value("tech").toString() == "ThickHide" ? 1 : 4);
            QVERIFY(row.value("pays").toInt() <= row.value("matchups").toInt());
            // The best enemy is null exactly when the tech pays in no matchup.
            QCOMPARE(row.value("best_unit").isNull(), row.value("pays").toInt() == 0);
        }
        // Fixes the order too: the rows of a unit stay together, with its single techs first and
        // "all" last. The Reed Skiff can take no tech and has no row.
        QCOMPARE(seen, (QStringList{"Bowman/Fletching", "Bowman/all", "Axeman/SharperAxes",
                                    "Axeman/ThickHide", "Axeman/all"}));
        const Run three = simtest::sim(QStringList(base) << "--jobs"
                                                         << "3");
        // Compared as bytes, so the order in which threads finish must not show in the output.
        QCOMPARE(three.out, run.out);
        // --type1 and --kind1 pick the civilization's units, as in the matrix.
        const Run archers = simtest::sim(QStringList(base) << "--type1"
                                                           << "archer");
        QCOMPARE(archers.status, 0);
        QStringList units;
        for (const QJsonValue& v : QJsonDocument::fromJson(archers.out).array())
            units.append(v.toObject().value("unit").toString());
        // There is one name per row and not per unit. The bowman has two rows, Fletching and
        // "all", so it appears twice.
        QCOMPARE(units, (QStringList{"Bowman", "Bowman"}));
        const Run ships = simtest::sim(QStringList(base) << "--kind1"
                                                         << "sea");
        QCOMPARE(ships.status, 0);
        // A filter that leaves no rows gives an empty array and status 0, not an error. The status
        // is checked as well because output that does not parse would also count 0 rows.
        QCOMPARE(QJsonDocument::fromJson(ships.out).array().size(), 0);
    }
};

// Which application object is created depends on the Qt modules the test is built with. As the
// class is defined in this source file, its generated code has to be included after it.
QTEST_MAIN(TestPayoffCommand)
#include "tst_payoffcommand.moc"
