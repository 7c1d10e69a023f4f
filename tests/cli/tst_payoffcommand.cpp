#include "SimProcess.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// kelvador-sim payoff as a user runs it: every quantity it prints is what
// break-even says without and with the tech.
class TestPayoffCommand : public QObject {
    Q_OBJECT

    using Run = simtest::Run;

    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }

    static QStringList matchup(const QString& unit1, const QString& unit2, int qty2) {
        return {"--data", dataDir(),   "--civ1",  "westmarch", "--unit1", unit1,
                "--civ2", "westmarch", "--unit2", unit2,       "--qty2",  QString::number(qty2)};
    }

    static const QStringList& keys() {
        static const QStringList k{"tech",        "quantity_without", "quantity_with",
                                   "units_saved", "value_saved",      "tech_cost",
                                   "net",         "pays_from"};
        return k;
    }

private slots:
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
        QTest::newRow("against a flyer") << "axeman"
                                         << "crag hawk" << 3 << QStringList();
    }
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
        QVERIFY(rows.size() >= 2);
        const auto breakEven = [&](const QStringList& techs) {
            const Run be = simtest::sim(QStringList{"break-even", "--json"} + base + techs);
            if (be.status != 0)
                qFatal("%s", be.err.constData());
            return QJsonDocument::fromJson(be.out).object().value("quantity");
        };
        const QJsonValue without = breakEven({});
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            // Exactly the keys, in this order.
            QCOMPARE(QJsonDocument::fromJson(run.out).array().size(), rows.size());
            QStringList order;
            for (const QString& k : keys())
                if (row.contains(k))
                    order.append(k);
            QCOMPARE(order, keys());
            QCOMPARE(row.size(), keys().size());
            const QString tech = row.value("tech").toString();
            QCOMPARE(row.value("quantity_without"), without);
            QCOMPARE(row.value("quantity_with"), breakEven({"--techs1", tech}));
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
        QCOMPARE(lines.size(), rows.size() + 1);
        QCOMPARE(QString::fromUtf8(lines[0]), keys().join(','));
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QList<QByteArray> fields = lines[k + 1].split(',');
            const QJsonObject row = rows[k].toObject();
            QCOMPARE(fields.size(), keys().size());
            for (qsizetype f = 0; f < fields.size(); ++f) {
                const QJsonValue v = row.value(keys().at(f));
                QCOMPARE(QString::fromUtf8(fields[f]), v.isNull() ? QString()
                                                       : v.isString()
                                                           ? v.toString()
                                                           : QString::number(v.toDouble()));
            }
        }
        const Run text = simtest::sim(QStringList{"payoff"} + base);
        QCOMPARE(text.status, 0);
        const QList<QByteArray> table = text.out.split('\n');
        QVERIFY(table[0].startsWith("Tech  ") && table[0].endsWith("  Pays from"));
        for (qsizetype k = 1; k <= rows.size(); ++k)
            QCOMPARE(table[k].size(), table[0].size());
    }

    // The reed skiff's upgrades list nothing: an empty table, said once, and
    // not an error.
    void aUnitWithNoTechs_data() {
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
        QCOMPARE(run.err, QByteArray("kelvador-sim: payoff: Reed Skiff can take no tech against "
                                     "Axeman: the table is empty\n"));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QStringList one = QStringList{"payoff"} + matchup("axeman", "bowman", 4);
        QTest::newRow("neither form")
            << QStringList{"payoff", "--data", dataDir(), "--civ1", "westmarch"}
            << QByteArray("--civ1 and --unit1 are needed");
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
        QTest::newRow("two enemy civilizations") << (QStringList(one) << "--civ2"
                                                                      << "westmarch")
                                                 << QByteArray("--civ2 is given once");
        QTest::newRow("enemy tech it does not list")
            << (QStringList(one) << "--techs2"
                                 << "SharperAxes")
            << QByteArray("do not list a tech named \"SharperAxes\"");
        QTest::newRow("budget") << QStringList{"payoff",    "--data",   dataDir(), "--civ1",
                                               "westmarch", "--budget", "lots"}
                                << QByteArray("--budget needs a number");
        QTest::newRow("jobs") << QStringList{"payoff",   "--data", dataDir(), "--civ1", "westmarch",
                                             "--budget", "500",    "--jobs",  "0"}
                              << QByteArray("--jobs needs a whole number");
    }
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
        const Run run = simtest::sim(QStringList(base) << "--jobs"
                                                       << "1");
        QCOMPARE(run.status, 0);
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        QStringList seen;
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            QCOMPARE(row.keys().size(), 9);
            seen.append(row.value("unit").toString() + '/' + row.value("tech").toString());
            // Thick Hide applies against archers only: the bowman.
            QCOMPARE(row.value("matchups").toInt(),
                     row.value("tech").toString() == "ThickHide" ? 1 : 4);
            QVERIFY(row.value("pays").toInt() <= row.value("matchups").toInt());
            QCOMPARE(row.value("best_unit").isNull(), row.value("pays").toInt() == 0);
        }
        QCOMPARE(seen, (QStringList{"Bowman/Fletching", "Bowman/all", "Axeman/SharperAxes",
                                    "Axeman/ThickHide", "Axeman/all"}));
        const Run three = simtest::sim(QStringList(base) << "--jobs"
                                                         << "3");
        QCOMPARE(three.out, run.out);
    }
};

QTEST_MAIN(TestPayoffCommand)
#include "tst_payoffcommand.moc"
