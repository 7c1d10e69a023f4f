#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/Counters.h"
#include "analysis/compute/Sweep.h"
#include "platform/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Counters and the sweep answer with the same battles a user fights in the
// window: every row is checked against the window's own path (units picked,
// techs ticked in the dialog and SET, then break-even or a single battle).
class TestCounters : public QObject {
    Q_OBJECT

    Matchup m_shipped; // picked again for every window below
    TechCatalog m_techs;

    MatrixUnit unitOf(const QString& civ, const QString& unit) const {
        const int c = static_cast<int>(m_shipped.catalog()->CivEntries.indexOf(civ));
        const int u = static_cast<int>(FillUnitList(*m_shipped.catalog(), 1, c).indexOf(unit));
        if (c < 0 || u < 0)
            qFatal("no unit %s of %s", qPrintable(unit), qPrintable(civ));
        return {c, u};
    }

    const UnitRecord& record(const MatrixUnit& u) const { return record(*m_shipped.catalog(), u); }
    static const UnitRecord& record(const Catalog& catalog, const MatrixUnit& u) {
        return catalog.Units[u.Civ][static_cast<size_t>(u.Unit)];
    }

    CounterQuery query(const QString& civ2, const QString& unit2, int quantity2,
                       const QString& techs1, const QString& techs2) const {
        CounterQuery q;
        q.Unit2 = unitOf(civ2, unit2);
        q.Quantity2 = quantity2;
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        return q;
    }

    // The window with a candidate on side 1 and the enemy on side 2, each
    // side's boxes ticked as the tech set would tick them.
    Matchup& window(const MatrixUnit& u1, const CounterQuery& q) {
        if (!windowpath::pickWithTechs(m_shipped, u1, q.Unit2, m_techs, q.Techs1, q.Techs2))
            qFatal("cannot pick");
        m_shipped.setQuantity(Side::One, QStringLiteral("1"));
        m_shipped.setQuantity(Side::Two, QString::number(q.Quantity2));
        return m_shipped;
    }

private slots:
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(m_shipped.load(data).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
    }

    // Each row is the break-even of its candidate, fought as the window fights
    // it, with each side's techs judged against the other unit.
    void countersAreTheBreakEvenOfEachCandidate_data() {
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<QString>("civs1");
        QTest::newRow("riders, bare") << "Belmori"
                                      << "Goat Rider" << 20 << "none"
                                      << "none"
                                      << "Ardani";
        QTest::newRow("riders, all techs on both sides") << "Belmori"
                                                         << "Goat Rider" << 20 << "all"
                                                         << "all"
                                                         << "Ardani";
        QTest::newRow("a flyer, all techs") << "Belmori"
                                            << "Cliff Harrier" << 5 << "all"
                                            << "none"
                                            << "Corvalen";
        QTest::newRow("spears with a list") << "Ardani"
                                            << "Pikeman" << 15 << "Sharp Edge,IronShoes,LongString"
                                            << "SpearWall"
                                            << "Belmori";
    }
    void countersAreTheBreakEvenOfEachCandidate() {
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(QString, civs1);
        CounterQuery q = query(civ2, unit2, quantity2, techs1, techs2);
        q.Civs1 = {static_cast<int>(m_shipped.catalog()->CivEntries.indexOf(civs1))};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        QCOMPARE(int(rows.size()), int(m_shipped.catalog()->UnitCount[q.Civs1.front()]));
        for (const CounterRow& row : rows) {
            const Matchup& state = window(row.Unit, q);
            BattleSetup setup;
            QString message;
            QVERIFY(state.setup(QDateTime(), &setup, &message));
            BreakEvenResult expected;
            QVERIFY(FindBreakEven(setup, 1, q.Weights, &expected, &message));
            const QString who = record(row.Unit).Name;
            QVERIFY2(row.Ok, qPrintable(who));
            QCOMPARE(row.Found, expected.found);
            QCOMPARE(row.Quantity, expected.quantity);
            QCOMPARE(row.Battle.survivors1, expected.battle.survivors1);
            QCOMPARE(row.Battle.survivors2, expected.battle.survivors2);
            QCOMPARE(row.Battle.rounds, expected.battle.rounds);
            QCOMPARE(row.Battle.winner, expected.battle.winner);
            QCOMPARE(row.Value1, expected.value1);
            QCOMPARE(row.Value2, expected.value2);
            QCOMPARE(row.Techs1, windowpath::appliedTechNames(state, Side::One));
            QCOMPARE(row.Techs2, windowpath::appliedTechNames(state, Side::Two));
            // The value counts the techs.
            QCOMPARE(row.Value1, row.Quantity * UnitValue(record(row.Unit), q.Weights) +
                                     TechValue(setup.Side1.TechCost, q.Weights));
        }
    }

    // Winners by value, cheapest first; then every candidate that no quantity
    // up to 100 makes win, marked; a flyer is out of reach of melee units.
    void rankedCheapestFirstWithTheUnwinnableLast() {
        const CounterQuery q = query("Belmori", "Cliff Harrier", 5, "none", "none");
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        QCOMPARE(rows.size(), size_t(195));
        size_t winners = 0;
        while (winners < rows.size() && rows[winners].Found)
            ++winners;
        QVERIFY(winners > 0);
        QVERIFY(winners < rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            QVERIFY(rows[k].Ok);
            if (k < winners) {
                QCOMPARE(rows[k].Battle.winner, 1);
                if (k > 0)
                    QVERIFY(rows[k - 1].Value1 <= rows[k].Value1);
                continue;
            }
            // Marked, at 100, and 100 really does not win.
            QVERIFY(!rows[k].Found);
            QCOMPARE(rows[k].Quantity, 100);
            Matchup& state = window(rows[k].Unit, q);
            state.setQuantity(Side::One, QStringLiteral("100"));
            QVERIFY(windowpath::single(state).winner != 1);
            // In catalog order among themselves.
            if (k > winners)
                QVERIFY(std::make_pair(rows[k - 1].Unit.Civ, rows[k - 1].Unit.Unit) <
                        std::make_pair(rows[k].Unit.Civ, rows[k].Unit.Unit));
        }
        // Every land melee candidate is among the unwinnable.
        for (size_t k = 0; k < winners; ++k) {
            const UnitRecord& u = record(rows[k].Unit);
            QVERIFY2(u.Range > 0 || u.Flying == 1 || u.AtSea == 1, qPrintable(u.Name));
        }
    }

    // Winners by value, equal values in catalog order, then the unwinnable in
    // catalog order, then the candidates whose battle cannot be fought.
    void rankingOfASmallCatalog() {
        using testsupport::Fighter;
        const auto unit = [](const Fighter& f, qint16 food) {
            UnitRecord u = testsupport::unit(f);
            u.CostFood = food;
            return u;
        };
        Catalog catalog;
        catalog.CivEntries = {"Norsa", "Suthra"};
        catalog.Units[0] = {
            unit({.name = "Feeble", .pierce = 0.01f, .hp = 1}, 10),
            unit({.name = "Broken", .bonus = "lots*soldier"}, 1),
            unit({.name = "Dear", .pierce = 500, .hp = 5000}, 1000),
            unit({.name = "Fair", .pierce = 20, .hp = 200}, 100),
            unit({.name = "Twin fair", .pierce = 20, .hp = 200}, 100),
            unit({.name = "Harmless", .pierce = 0}, 5),
        };
        catalog.Units[1] = {unit({.name = "Target", .pierce = 10, .hp = 300}, 50)};
        catalog.UnitCount = {6, 1};
        CounterQuery q;
        q.Unit2 = {1, 0};
        q.Quantity2 = 3;
        q.Civs1 = {0};
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        const std::vector<CounterRow> rows = FindCounters(catalog, TechCatalog(), q);
        QStringList order;
        for (const CounterRow& r : rows)
            order << record(catalog, r.Unit).Name + (r.Ok ? r.Found ? "" : " (none)" : " (error)");
        QCOMPARE(order, (QStringList{"Fair", "Twin fair", "Dear", "Feeble (none)",
                                     "Harmless (none)", "Broken (error)"}));
        QVERIFY(!rows.back().Message.isEmpty());
        QCOMPARE(rows[0].Value1, rows[1].Value1);
        QVERIFY(CounterTable(catalog, rows).contains(QStringLiteral("  error  ")));
    }

    void theRankingIsTheSameOnAnyNumberOfThreads() {
        CounterQuery q = query("Ardani", "Bowman", 12, "all", "none");
        q.Civs1 = {0, 3, 7};
        q.Jobs = 1;
        const std::vector<CounterRow> one = FindCounters(*m_shipped.catalog(), m_techs, q);
        q.Jobs = 3;
        const std::vector<CounterRow> three = FindCounters(*m_shipped.catalog(), m_techs, q);
        QCOMPARE(one.size(), three.size());
        for (size_t k = 0; k < one.size(); ++k) {
            QCOMPARE(one[k].Unit.Civ, three[k].Unit.Civ);
            QCOMPARE(one[k].Unit.Unit, three[k].Unit.Unit);
            QCOMPARE(one[k].Quantity, three[k].Quantity);
            QCOMPARE(one[k].Value1, three[k].Value1);
        }
    }

    void candidatesAreTheFilteredUnits() {
        CounterQuery q = query("Belmori", "Goat Rider", 20, "none", "none");
        q.Filter1.MaxAge = 2;
        q.Filter1.Kinds = UnitFilter::Land;
        q.Filter1.Types = {QStringLiteral("infantry"), QStringLiteral("Archer")};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        const std::vector<MatrixUnit> expected = MatrixUnits(*m_shipped.catalog(), {}, q.Filter1);
        QCOMPARE(rows.size(), expected.size());
        QVERIFY(rows.size() > 10);
        for (const CounterRow& row : rows) {
            const UnitRecord& u = record(row.Unit);
            QVERIFY(u.Age <= 2 && u.Flying == 0 && u.AtSea == 0);
            QVERIFY(u.UnitType == QLatin1String("Infantry") ||
                    u.UnitType == QLatin1String("Archer"));
        }
    }

    void jsonHoldsTheRows() {
        const CounterQuery q = query("Belmori", "Cliff Harrier", 5, "all", "none");
        CounterQuery small = q;
        small.Civs1 = {0};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, small);
        QJsonParseError error;
        const QJsonDocument doc =
            QJsonDocument::fromJson(CounterJson(*m_shipped.catalog(), rows).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray array = doc.array();
        QCOMPARE(array.size(), qsizetype(rows.size()));
        bool sawNull = false;
        for (qsizetype k = 0; k < array.size(); ++k) {
            const QJsonObject o = array.at(k).toObject();
            const CounterRow& r = rows[static_cast<size_t>(k)];
            QCOMPARE(o.keys(), (QStringList{"civ", "quantity", "ratio", "rounds", "survivors",
                                            "techs", "unit", "value"}));
            QCOMPARE(o.value("civ").toString(), QStringLiteral("Ardani"));
            QCOMPARE(o.value("unit").toString(), record(r.Unit).Name);
            if (r.Found)
                QCOMPARE(o.value("quantity").toInt(), r.Quantity);
            else
                QVERIFY(o.value("quantity").isNull());
            sawNull = sawNull || !r.Found;
            QCOMPARE(o.value("value").toDouble(), r.Value1);
            QCOMPARE(o.value("ratio").toDouble(), r.Value1 / r.Value2);
            QCOMPARE(o.value("survivors").toArray(),
                     (QJsonArray{r.Battle.survivors1, r.Battle.survivors2}));
            QCOMPARE(o.value("rounds").toInt(), r.Battle.rounds);
            QStringList techs;
            for (const QJsonValue& t : o.value("techs").toArray())
                techs.append(t.toString());
            QCOMPARE(techs, r.Techs1);
        }
        QVERIFY(sawNull);
        QCOMPARE(CounterJson(*m_shipped.catalog(), {}), QStringLiteral("[]\n"));
    }

    void tableHasAHeaderAndOneAlignedLinePerRow() {
        CounterQuery q = query("Belmori", "Cliff Harrier", 5, "SharpEdge", "none");
        q.Civs1 = {0};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        const QStringList lines =
            CounterTable(*m_shipped.catalog(), rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), qsizetype(rows.size()) + 1);
        QVERIFY(lines.front().startsWith(QStringLiteral("Civilization  Unit ")));
        const qsizetype valueEnd = lines.front().indexOf(QStringLiteral("Value")) + 5;
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const CounterRow& r = rows[static_cast<size_t>(k - 1)];
            QVERIFY(lines[k].startsWith(QStringLiteral("Ardani        ") + record(r.Unit).Name));
            // Numbers end under the end of their header.
            QVERIFY2(lines[k].mid(0, valueEnd).endsWith(JsonNumber(r.Value1)),
                     qPrintable(lines[k]));
            QCOMPARE(lines[k].contains(QStringLiteral(" none ")), !r.Found);
            QCOMPARE(lines[k].endsWith(QStringLiteral("SharpEdge")),
                     r.Techs1 == QStringList{"SharpEdge"});
        }
    }

    // Every row of the curve is the single battle at that quantity; the techs
    // turn 12 Pikemen against 20 Goat Riders from a loss into a win with 7 left.
    void sweepRowsAreSingleBattles_data() {
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<int>("winnerAt12");
        QTest::addColumn<int>("leftAt12");
        QTest::newRow("bare") << "none" << 2 << 0;
        QTest::newRow("sharp edge and spear wall") << "SharpEdge,SpearWall" << 1 << 7;
    }
    void sweepRowsAreSingleBattles() {
        QFETCH(QString, techs1);
        QFETCH(int, winnerAt12);
        QFETCH(int, leftAt12);
        const CounterQuery q = query("Belmori", "Goat Rider", 20, techs1, "none");
        Matchup& state = window(unitOf("Ardani", "Pikeman"), q);
        BattleSetup setup;
        QString message;
        QVERIFY(state.setup(QDateTime(), &setup, &message));
        std::vector<SweepRow> rows;
        QVERIFY(SweepQuantities(setup, q.Weights, &rows, &message));
        QCOMPARE(rows.size(), size_t(100));
        for (int n = 1; n <= 100; ++n) {
            const SweepRow& row = rows[static_cast<size_t>(n - 1)];
            state.setQuantity(Side::One, QString::number(n));
            const BattleResult expected = windowpath::single(state);
            QCOMPARE(row.Quantity1, n);
            QCOMPARE(row.Battle.winner, expected.winner);
            QCOMPARE(row.Battle.survivors1, expected.survivors1);
            QCOMPARE(row.Battle.survivors2, expected.survivors2);
            QCOMPARE(row.Battle.rounds, expected.rounds);
            Combatant side1 = setup.Side1;
            side1.Quantity = n;
            QCOMPARE(row.Value1, SideValue(side1, q.Weights));
            QCOMPARE(row.Value2, SideValue(setup.Side2, q.Weights));
            QCOMPARE(row.Lost1, ValueLost(side1, expected.survivors1, q.Weights));
            QCOMPARE(row.Lost2, ValueLost(setup.Side2, expected.survivors2, q.Weights));
        }
        QCOMPARE(rows[11].Battle.winner, winnerAt12);
        QCOMPARE(rows[11].Battle.survivors1, leftAt12);
        // The break-even is the sweep's first win.
        BreakEvenResult found;
        QVERIFY(FindBreakEven(setup, 1, q.Weights, &found, &message));
        const auto first = std::find_if(rows.begin(), rows.end(),
                                        [](const SweepRow& r) { return r.Battle.winner == 1; });
        QCOMPARE(found.found, first != rows.end());
        if (found.found)
            QCOMPARE(found.quantity, first->Quantity1);
    }

    void sweepWritesItsColumns() {
        SweepRow row;
        row.Quantity1 = 12;
        row.Battle.winner = 1;
        row.Battle.survivors1 = 7;
        row.Battle.survivors2 = 0;
        row.Battle.rounds = 23;
        row.Value1 = 1000;
        row.Value2 = 1300.5;
        row.Lost1 = 275;
        row.Lost2 = 1300.5;
        QCOMPARE(
            SweepCsvHeader(),
            QByteArray("qty1,winner,survivors1,survivors2,rounds,value1,value2,lost1,lost2\n"));
        QCOMPARE(SweepCsvRow(row), QByteArray("12,1,7,0,23,1000,1300.5,275,1300.5\n"));
        QCOMPARE(SweepJsonLine(row),
                 QByteArray("{\"qty1\":12,\"winner\":1,\"survivors1\":7,\"survivors2\":0,"
                            "\"rounds\":23,\"value1\":1000,\"value2\":1300.5,\"lost1\":275,"
                            "\"lost2\":1300.5}\n"));
    }

    void aBonusThatIsNotANumberFailsTheSweep() {
        BattleSetup setup;
        setup.Side1.Unit = testsupport::unit({.name = "A", .bonus = "lots*soldier"});
        setup.Side2.Unit = testsupport::unit({.name = "B"});
        setup.Separator = QStringLiteral(".");
        std::vector<SweepRow> rows;
        QString message;
        QVERIFY(!SweepQuantities(setup, ValueWeights(), &rows, &message));
        QVERIFY(!message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCounters)
#include "tst_counters.moc"
