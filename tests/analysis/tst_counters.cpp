/*
 * Runs the counter search and the quantity sweep on the shipped data and checks their results
 * against the same battles set up through a Matchup, as the window does. One Matchup and one
 * TechCatalog are loaded first and shared by the tests; query() builds the search input,
 * FindCounters or SweepQuantities answers it, and window() then picks the same two units and techs
 * again for an independent fight. Because that Matchup is picked anew each time, a reference to it
 * shows only the latest pick. Other tests use small hand-made units or rows to pin down ranking,
 * notes, table, JSON and CSV text.
 */
#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/Counters.h"
#include "analysis/compute/Sweep.h"
#include "analysis/types/Outcome.h"
#include "platform/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <clocale>

// Test data columns pass through QVariant, so CounterRow has to be a known meta type before
// rowTextsInBothStyles_data can use it as a column.
Q_DECLARE_METATYPE(CounterRow)

// Counters and the sweep answer with the same battles a user fights in the
// window: every row is checked against the window's own path (units picked,
// techs ticked in the dialog and SET, then break-even or a single battle).
class TestCounters : public QObject {
    Q_OBJECT

    Matchup m_shipped; // picked again for every window below
    // Loaded once and given both to FindCounters and to the window's picks, so a difference in the
    // results cannot come from different tech data.
    TechCatalog m_techs;

    // Turns names into the index pair the search works with. The position in the filled unit list
    // is used directly as an index into the catalog's Units by record(), so both must be in the
    // same order. An unknown name gives -1 and ends the run, so no caller receives a negative
    // index.
    MatrixUnit unitOf(const QString& civ, const QString& unit) const {
        const int c = static_cast<int>(m_shipped.catalog()->CivEntries.indexOf(civ));
        const int u = static_cast<int>(FillUnitList(*m_shipped.catalog(), 1, c).indexOf(unit));
        if (c < 0 || u < 0)
            qFatal("no unit %s of %s", qPrintable(unit), qPrintable(civ));
        return {c, u};
    }

    // Two forms: this one reads the shipped catalog, the static one takes a catalog for tests that
    // build their own. Both return a reference into the catalog, which must outlive it.
    const UnitRecord& record(const MatrixUnit& u) const { return record(*m_shipped.catalog(), u); }
    static const UnitRecord& record(const Catalog& catalog, const MatrixUnit& u) {
        return catalog.Units[u.Civ][static_cast<size_t>(u.Unit)];
    }

    // Leaves Civs1 and Filter1 untouched, so a test that wants fewer candidates narrows the
    // returned query itself. The separator is the one the tech catalog is loaded with, and two
    // jobs make the ordinary tests run the search on more than one thread.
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
        // Failing to pick ends the whole run, since a QVERIFY in a helper would only return from
        // the helper and let the test go on with the former pick.
        if (!windowpath::pickWithTechs(m_shipped, u1, q.Unit2, m_techs, q.Techs1, q.Techs2))
            qFatal("cannot pick");
        // A starting value only: tests that fight a single battle set side 1's quantity again
        // after this call, and must do so after every call, because it goes back to 1 here.
        m_shipped.setQuantity(Side::One, QStringLiteral("1"));
        m_shipped.setQuantity(Side::Two, QString::number(q.Quantity2));
        return m_shipped;
    }

private slots:
    // Qt Test calls this before the other slots and runs none of them if it fails, so they can
    // rely on both catalogs being complete.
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
        // Each data row names one candidate civilization, which keeps the number of battles small
        // and lets the result be counted against that civilization's units.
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
        // The names in a list may be written with spaces, as "Sharp Edge" here, where other tests
        // write "SharpEdge".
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
        // One row for every unit of the civilization: candidates that lose, or cannot fight at
        // all, are still listed and not dropped.
        QCOMPARE(int(rows.size()), int(m_shipped.catalog()->UnitCount[q.Civs1.front()]));
        for (const CounterRow& row : rows) {
            // The window is picked again for each row, because a row's techs depend on its own
            // unit and on the enemy it faces.
            const Matchup& state = window(row.Unit, q);
            BattleSetup setup;
            QString message;
            QVERIFY(state.setup(QDateTime(), &setup, &message));
            BreakEvenResult expected;
            // The 1 asks for the quantity of side 1. The weights must be the query's own, or the
            // values compared below would be on another scale.
            QVERIFY(FindBreakEven(setup, 1, q.Weights, &expected, &message));
            const QString who = record(row.Unit).Name;
            QVERIFY2(row.Ok, qPrintable(who));
            // The comparison also covers candidates without a winning quantity: their quantity,
            // values and battle must agree with the break-even's too, not only the flag.
            QCOMPARE(row.Found, expected.found);
            QCOMPARE(row.Quantity, expected.quantity);
            QCOMPARE(row.Battle.survivors1, expected.battle.survivors1);
            QCOMPARE(row.Battle.survivors2, expected.battle.survivors2);
            QCOMPARE(row.Battle.rounds, expected.battle.rounds);
            QCOMPARE(row.Battle.winner, expected.battle.winner);
            // Value1 is rebuilt by hand a few lines down: the unit's value times the quantity,
            // plus the techs once for the whole side. With units worth 50 and techs worth 62.5, 13
            // units would come to 13 * 50 + 62.5 = 712.5.
            QCOMPARE(row.Value1, expected.value1);
            QCOMPARE(row.Value2, expected.value2);
            QCOMPARE(row.Techs1, windowpath::appliedTechNames(state, Side::One));
            QCOMPARE(row.Techs2, windowpath::appliedTechNames(state, Side::Two));
            // The value counts the techs.
            QCOMPARE(row.Value1, row.Quantity * UnitValue(record(row.Unit), q.Weights) +
                                     TechValue(setup.Side1.TechCost, q.Weights));
        }
    }

    // An age filter limits the candidates' techs as it limits the candidates:
    // a tech first studied in a later age is never ticked, by "all" or by a
    // list; the rest fight exactly as ticked by hand. The enemy keeps its set.
    void anAgeFilterLimitsTheCandidatesTechs_data() {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<int>("maxAge");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Crawler, Classic") << "Crawler"
                                          << "all" << 2 << QStringList{"FavorOfDeep"};
        // One age more than the row above adds StoneSkin and FrenzyRite, so those two are the
        // techs the Classic limit has to hold back.
        QTest::newRow("Crawler, Heroic")
            << "Crawler"
            << "all" << 3 << QStringList{"FavorOfDeep", "StoneSkin", "FrenzyRite"};
        // A limit of 0 means no limit, not "nothing allowed": the expected list equals the Heroic
        // one.
        QTest::newRow("Crawler, any age")
            << "Crawler"
            << "all" << 0 << QStringList{"FavorOfDeep", "StoneSkin", "FrenzyRite"};
        QTest::newRow("Axeman, Classic")
            << "Axeman"
            << "all" << 2 << QStringList{"SharpEdge", "ThickHide", "BronzeScale", "BelmoriGrudge"};
        QTest::newRow("Pikeman, Archaic")
            << "Pikeman"
            << "all" << 1 << QStringList{"SharpEdge", "ThickHide", "DrillYard"};
        // Compared with the Archaic row, age 2 adds SpearWall, ShieldWall and BelmoriGrudge. They
        // stand between and after the earlier techs, and the lists are compared with their order,
        // so a new tech must be entered at the place where the search reports it.
        QTest::newRow("Pikeman, Classic")
            << "Pikeman"
            << "all" << 2 << QStringList{"SharpEdge", "ThickHide",  "SpearWall",
                                         "DrillYard", "ShieldWall", "BelmoriGrudge"};
        // The list is matched without regard to case, since "sharpedge" yields SharpEdge. Tempered
        // Blade is named too, but the age limit removes it and the row still succeeds.
        QTest::newRow("Axeman, a list in Classic")
            << "Axeman"
            << "Tempered Blade,sharpedge" << 2 << QStringList{"SharpEdge"};
        QTest::newRow("Marsh Lancer, Classic") << "Marsh Lancer"
                                               << "all" << 2 << QStringList{"IronShoes", "Barding"};
    }
    void anAgeFilterLimitsTheCandidatesTechs() {
        QFETCH(QString, unit1);
        QFETCH(QString, techs1);
        QFETCH(int, maxAge);
        QFETCH(QStringList, expected);
        CounterQuery q = query("Belmori", "Goat Rider", 20, techs1, "all");
        // Index 0 has to be Ardani, the civilization the candidate is looked up in; otherwise the
        // search below finds no row for it.
        q.Civs1 = {0};
        q.Filter1.MaxAge = maxAge;
        const MatrixUnit candidate = unitOf("Ardani", unit1);
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        // The rows come ranked, not in catalog order, so the candidate is looked for by its index
        // pair. The age filter could also have removed it, hence the check before the iterator is
        // used.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const CounterRow& r) {
            return r.Unit.Civ == candidate.Civ && r.Unit.Unit == candidate.Unit;
        });
        QVERIFY(row != rows.end());
        QVERIFY(row->Ok);
        QCOMPARE(row->Techs1, expected);

        // The control query drops the age filter and ticks the expected techs by name. If the
        // filter does nothing to a candidate but limit its techs, both ways must give the same
        // quantity, values and battle.
        CounterQuery byHand = q;
        byHand.Filter1 = UnitFilter();
        byHand.Techs1 = ParseTechSet(expected.join(QLatin1Char(',')));
        const Matchup& state = window(candidate, byHand);
        BattleSetup setup;
        QString message;
        QVERIFY(state.setup(QDateTime(), &setup, &message));
        BreakEvenResult found;
        QVERIFY(FindBreakEven(setup, 1, q.Weights, &found, &message));
        QCOMPARE(row->Quantity, found.quantity);
        QCOMPARE(row->Value1, found.value1);
        QCOMPARE(row->Value2, found.value2);
        QCOMPARE(row->Battle.survivors1, found.battle.survivors1);
        QCOMPARE(row->Battle.rounds, found.battle.rounds);
        QCOMPARE(row->Techs2, windowpath::appliedTechNames(state, Side::Two));

        // Against the same group as an army, fought by the rules of armies, the same techs.
        CounterQuery asArmy = q;
        const MatrixUnit enemy = unitOf("Belmori", "Goat Rider");
        // The same 20 riders, now as an army with a single group. The query was copied with its
        // age limit, so FightCounter must apply the limit to the techs here too, although it is
        // handed the candidate directly and has no list to filter.
        asArmy.Army2 = Army{enemy.Civ, {{enemy.Unit, 20}}, std::nullopt};
        const CounterRow armyRow = FightCounter(*m_shipped.catalog(), m_techs, asArmy, candidate);
        QVERIFY(armyRow.Ok);
        QCOMPARE(armyRow.Techs1, expected);
        QCOMPARE(armyRow.Quantity, row->Quantity);
        QCOMPARE(armyRow.Value1, row->Value1);
    }

    // Winners by value, cheapest first; then the candidates that cannot fight
    // the flyer at all, and every candidate that no quantity up to 100 makes
    // win, each marked. A flyer is out of reach of melee units, and a melee
    // flyer cannot reach a ship.
    void rankedCheapestFirstThenNoFightThenUnwinnable() {
        // No civilization is named and no filter set, so the candidates come from the whole
        // shipped catalog; the 195 below is its number of units and changes with the data.
        const CounterQuery q = query("Belmori", "Cliff Harrier", 5, "none", "none");
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        QCOMPARE(rows.size(), size_t(195));
        // Splits the rows into three runs: winners in [0, winners), no fights in [winners,
        // noFights) and the unwinnable after that. Each loop stops at the first row that does not
        // fit, so a row placed too late is not counted here but fails the flag checks in the loop
        // below.
        size_t winners = 0;
        while (winners < rows.size() && rows[winners].Found)
            ++winners;
        size_t noFights = winners;
        while (noFights < rows.size() && rows[noFights].NoFight)
            ++noFights;
        // All three groups must have members, or the checks for an empty group would pass without
        // testing anything.
        QVERIFY(winners > 0);
        QVERIFY(noFights > winners);
        QVERIFY(noFights < rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            const CounterRow& row = rows[k];
            QVERIFY(row.Ok);
            // Sets side 1 back to a quantity of 1, so each branch below sets the row's own
            // quantity before it fights.
            Matchup& state = window(row.Unit, q);
            if (k < winners) {
                QCOMPARE(row.Battle.winner, 1);
                QVERIFY(!row.NoFight);
                if (k > 0)
                    QVERIFY(rows[k - 1].Value1 <= row.Value1);
                // Flagged exactly when the enemy's hits do it no damage.
                state.setQuantity(Side::One, QString::number(row.Quantity));
                // The battle is fought again through the window, so CannotBeHurt() is checked
                // against a fresh result and not against the numbers it was derived from.
                const BattleResult fought = windowpath::single(state);
                QCOMPARE(row.CannotBeHurt(), fought.hitDamage2 == 0.0f);
                QCOMPARE(CounterNote(row),
                         row.CannotBeHurt() ? QStringLiteral("cannot be hurt") : QString());
                continue;
            }
            // Marked, at 100, and 100 does not really win: a battle in which
            // neither side can hurt the other names the larger group its
            // winner after 0 rounds, and that is no fight.
            QVERIFY(!row.Found);
            // The index alone decides what is expected: before noFights a row must carry the mark,
            // from there on it must not.
            QCOMPARE(row.NoFight, k < noFights);
            QCOMPARE(CounterNote(row), row.NoFight ? QStringLiteral("no fight") : QString());
            QCOMPARE(row.Quantity, 100);
            state.setQuantity(Side::One, QStringLiteral("100"));
            const BattleResult fought = windowpath::single(state);
            QCOMPARE(IsNoFight(fought), row.NoFight);
            // An unwinnable candidate may lose or draw, so only a win is ruled out. In a no fight,
            // 100 against 5 makes side 1 the larger group and therefore the named winner, which is
            // why the winner alone cannot tell the two apart.
            if (row.NoFight)
                QVERIFY(fought.winner == 1 && fought.rounds == 0);
            else
                QVERIFY(fought.winner != 1);
            // In catalog order inside each group.
            if (k > winners && k != noFights)
                QVERIFY(std::make_pair(rows[k - 1].Unit.Civ, rows[k - 1].Unit.Unit) <
                        std::make_pair(row.Unit.Civ, row.Unit.Unit));
        }
        // Every land melee candidate is among the unwinnable.
        for (size_t k = 0; k < winners; ++k) {
            // Checked from the other end: whatever did win must have range, fly or be at sea.
            const UnitRecord& u = record(rows[k].Unit);
            QVERIFY2(u.Range > 0 || u.Flying == 1 || u.AtSea == 1, qPrintable(u.Name));
        }
    }

    // Winners by value, equal values in catalog order, one that cannot be
    // hurt among them; then the one that cannot fight, the unwinnable in
    // catalog order, then the candidates whose battle cannot be fought.
    void rankingOfASmallCatalog() {
        using testsupport::Fighter;
        // Adds a food cost to a test fighter, which is how this test steers the value that the
        // ranking sorts by.
        const auto unit = [](const Fighter& f, qint16 food) {
            UnitRecord u = testsupport::unit(f);
            u.CostFood = food;
            return u;
        };
        Catalog catalog;
        catalog.CivEntries = {"Norsa", "Suthra"};
        // The units stand in a different order from the expected ranking, so a search that merely
        // kept catalog order would fail. The bonus of Broken has a multiplier that is not a
        // number, which makes its battle impossible to fight.
        catalog.Units[0] = {
            unit({.name = "Feeble", .pierce = 0.01f, .hp = 1}, 10),
            unit({.name = "Broken", .bonus = "lots*soldier"}, 1),
            unit({.name = "Dear", .pierce = 500, .hp = 5000}, 1000),
            unit({.name = "Raft", .hack = 50, .pierce = 0, .hp = 1000, .atSea = 1}, 1),
            unit({.name = "Fair", .pierce = 20, .hp = 200}, 100),
            unit({.name = "Twin fair", .pierce = 20, .hp = 200}, 100),
            unit({.name = "Harmless", .pierce = 0}, 5),
            unit({.name = "Kite", .pierce = 5, .flying = 1}, 20),
        };
        catalog.Units[1] = {unit({.name = "Target", .pierce = 10, .hp = 300}, 50)};
        // Set by hand beside the unit lists, so it must follow them: eight units in the first
        // civilization, one in the second.
        catalog.UnitCount = {8, 1};
        CounterQuery q;
        q.Unit2 = {1, 0};
        q.Quantity2 = 3;
        // Keeps the second civilization, and so Target itself, out of the candidates.
        q.Civs1 = {0};
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        const std::vector<CounterRow> rows = FindCounters(catalog, TechCatalog(), q);
        QStringList order;
        for (const CounterRow& r : rows) {
            const QString note = CounterNote(r);
            // Ok is looked at first, because Found says nothing useful about a battle that could
            // not be fought. A loser is written as "Feeble (none)", a failure as "Broken (error)",
            // and a note follows in brackets.
            order << record(catalog, r.Unit).Name + (r.Ok ? r.Found ? "" : " (none)" : " (error)") +
                         (note.isEmpty() ? QString() : " [" + note + "]");
        }
        // Harmless can do no damage but gets no "no fight" note, because Target can still hurt it;
        // only Raft and Target leave each other untouched.
        QCOMPARE(order, (QStringList{"Kite [cannot be hurt]", "Fair", "Twin fair", "Dear",
                                     "Raft (none) [no fight]", "Feeble (none)", "Harmless (none)",
                                     "Broken (error)"}));
        QVERIFY(!rows.back().Message.isEmpty());
        // Proves that Fair and Twin fair really tie, so their order above is decided by the
        // catalog and not by value.
        QCOMPARE(rows[1].Value1, rows[2].Value1);
        // The table says the same in its last column; a failed row's message stands there.
        const QStringList lines = CounterTable(catalog, rows).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), qsizetype(rows.size()) + 1);
        QVERIFY(lines[0].endsWith(QStringLiteral("  Techs  Note")));
        QVERIFY(lines[1].endsWith(QStringLiteral("  cannot be hurt")));
        // Fair's line splits into civilization, unit and six number columns, which makes eight
        // words, so what is left from position 8 is Techs and Note, both empty. This works only
        // because both names are single words; "Twin fair" would shift everything by one.
        QCOMPARE(lines[2].split(' ', Qt::SkipEmptyParts).mid(8), (QStringList{"-", "-"}));
        QVERIFY(lines[5].contains(QStringLiteral(" none ")) &&
                lines[5].endsWith(QStringLiteral("  no fight")));
        QVERIFY(lines[8].contains(QStringLiteral("  error  ")) &&
                lines[8].endsWith("  " + rows.back().Message));
    }

    // Only the number of threads differs between the two runs. Rows may be finished in another
    // order with three threads, and that must not show in the ranking or in the numbers.
    void theRankingIsTheSameOnAnyNumberOfThreads() {
        CounterQuery q = query("Ardani", "Bowman", 12, "all", "none");
        q.Civs1 = {0, 3, 7};
        q.Jobs = 1;
        const std::vector<CounterRow> one = FindCounters(*m_shipped.catalog(), m_techs, q);
        q.Jobs = 3;
        const std::vector<CounterRow> three = FindCounters(*m_shipped.catalog(), m_techs, q);
        // Has to come before the loop, which uses the length of the first result to index both.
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
        // The types are given in mixed case on purpose: "infantry" must still match units whose
        // type is "Infantry".
        q.Filter1.Types = {QStringLiteral("infantry"), QStringLiteral("Archer")};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        // The filter is applied on its own, without fighting. Only the sizes are compared, because
        // FindCounters returns its rows ranked and not in this order.
        const std::vector<MatrixUnit> expected = MatrixUnits(*m_shipped.catalog(), {}, q.Filter1);
        QCOMPARE(rows.size(), expected.size());
        // Guards against a filter that lets hardly anything through, with which the loop below
        // would prove little.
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
        QSet<QString> notes;
        for (qsizetype k = 0; k < array.size(); ++k) {
            const QJsonObject o = array.at(k).toObject();
            const CounterRow& r = rows[static_cast<size_t>(k)];
            // A note only on a noted row, never null.
            const QString note = CounterNote(r);
            // QJsonObject returns its keys sorted, so this list is alphabetical and "note" belongs
            // at position 1, between "civ" and "quantity".
            QStringList keys{"civ",       "quantity", "ratio", "rounds",
                             "survivors", "techs",    "unit",  "value"};
            if (!note.isEmpty())
                keys.insert(1, "note");
            QCOMPARE(o.keys(), keys);
            // A missing key reads as an empty string here, which equals the empty note of a row
            // without one; the key list above is what proves that the key is absent.
            QCOMPARE(o.value("note").toString(), note);
            notes.insert(note);
            QCOMPARE(o.value("civ").toString(), QStringLiteral("Ardani"));
            QCOMPARE(o.value("unit").toString(), record(r.Unit).Name);
            // A row without a winning quantity still holds the last one tried, 100, but the JSON
            // writes null so that a reader cannot take it for an answer.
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
        // The data must have produced all three cases, no note, no fight and cannot be hurt;
        // otherwise some of the checks in the loop never ran.
        QCOMPARE(notes, (QSet<QString>{QString(), "no fight", "cannot be hurt"}));
        QCOMPARE(CounterJson(*m_shipped.catalog(), {}), QStringLiteral("[]\n"));
        // An enemy without value makes no ratio: the key is left out, nothing is null.
        std::vector<CounterRow> free{rows.front()};
        // The first row is a winner and so has a real quantity. That leaves a ratio divided by
        // zero as the likely source of a null, which is why the whole text can simply be searched
        // for the word.
        free.front().Value2 = 0;
        const QString text = CounterJson(*m_shipped.catalog(), free);
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).array().at(0).toObject();
        QVERIFY(!o.contains("ratio"));
        QVERIFY2(!text.contains(QStringLiteral("null")), qPrintable(text));
        QCOMPARE(o.value("value").toDouble(), free.front().Value1);
    }

    void tableHasAHeaderAndOneAlignedLinePerRow() {
        // With a single tech ticked, the Techs column holds either that name or a dash, depending
        // on whether the tech applies to the unit.
        CounterQuery q = query("Belmori", "Cliff Harrier", 5, "SharpEdge", "none");
        q.Civs1 = {0};
        const std::vector<CounterRow> rows = FindCounters(*m_shipped.catalog(), m_techs, q);
        const QStringList lines =
            CounterTable(*m_shipped.catalog(), rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), qsizetype(rows.size()) + 1);
        QVERIFY(lines.front().startsWith(QStringLiteral("Civilization  Unit ")));
        // The position just after the five letters of "Value". Numbers are aligned to the right,
        // so each line cut off here must end in its value, whatever the number's length.
        const qsizetype valueEnd = lines.front().indexOf(QStringLiteral("Value")) + 5;
        const qsizetype techsStart = lines.front().indexOf(QStringLiteral("Techs"));
        const qsizetype noteStart = lines.front().indexOf(QStringLiteral("Note"));
        // The column is as wide as its longest entry: "SharpEdge" has 9 letters and 2 spaces
        // separate the columns, so "Techs" is followed by 6 spaces.
        QVERIFY(lines.front().endsWith(QStringLiteral("Techs      Note")));
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const CounterRow& r = rows[static_cast<size_t>(k - 1)];
            // "Civilization" has 12 letters, so "Ardani" is filled up to 12 and followed by the 2
            // separating spaces before the unit's name begins.
            QVERIFY(lines[k].startsWith(QStringLiteral("Ardani        ") + record(r.Unit).Name));
            // Numbers end under the end of their header.
            QVERIFY2(lines[k].mid(0, valueEnd).endsWith(JsonNumber(r.Value1)),
                     qPrintable(lines[k]));
            QCOMPARE(lines[k].contains(QStringLiteral(" none ")), !r.Found);
            QCOMPARE(lines[k].mid(techsStart, noteStart - techsStart).trimmed(),
                     r.Techs1 == QStringList{"SharpEdge"} ? QStringLiteral("SharpEdge")
                                                          : QStringLiteral("-"));
            const QString note = CounterNote(r);
            QCOMPARE(lines[k].mid(noteStart), note.isEmpty() ? QStringLiteral("-") : note);
        }
    }

    // One row's texts, for the command line (plain) and the window (the
    // user's locale): the same words and rounding, only the decimal separator
    // differs. Run in a locale whose separator is ",".
    void rowTextsInBothStyles_data() {
        QTest::addColumn<CounterRow>("row");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QStringList>("texts");
        // The base row that the others are copied from. Its ratio is 712.5 / 1300 = 0.548, written
        // as 0.55, and survivors2 is not set and so stays 0. The unit is filled in by the test
        // itself.
        CounterRow won;
        won.Ok = won.Found = true;
        won.Quantity = 13;
        won.Value1 = 712.5;
        won.Value2 = 1300;
        won.Battle = {.rounds = 41, .survivors1 = 2, .winner = 1, .hitDamage1 = 3, .hitDamage2 = 1};
        won.Techs1 = QStringList{"SharpEdge", "SpearWall"};
        const QStringList name{"Ardani", "Pikeman"};
        QTest::newRow("a counter, plain")
            << won << true
            << name +
                   QStringList{"13", "712.5", "0.55", "2", "0", "41", "SharpEdge-SpearWall", "-"};
        QTest::newRow("a counter, as the locale writes")
            << won << false
            << name +
                   QStringList{"13", "712,5", "0,55", "2", "0", "41", "SharpEdge-SpearWall", "-"};
        // Side 1 still does damage while the enemy does none, and that pair is what gives the
        // note.
        CounterRow unhurt = won;
        unhurt.Battle.hitDamage2 = 0;
        unhurt.Techs1.clear();
        QTest::newRow("cannot be hurt")
            << unhurt << true
            << name + QStringList{"13", "712.5", "0.55", "2", "0", "41", "-", "cannot be hurt"};
        CounterRow free = won;
        free.Value2 = 0;
        QTest::newRow("an enemy without value: no ratio")
            << free << false
            << name + QStringList{"13", "712,5", "-", "2", "0", "41", "SharpEdge-SpearWall", "-"};
        // Neither damage is set here, so nobody can hurt anybody. The quantity is 100 but the text
        // must say "none", while the value and the ratio, 5500 / 1300 = 4.23, are still shown.
        CounterRow noFight = won;
        noFight.Found = false;
        noFight.NoFight = true;
        noFight.Quantity = 100;
        noFight.Value1 = 5500;
        noFight.Battle = {.rounds = 0, .survivors1 = 100, .survivors2 = 20, .winner = 1};
        QTest::newRow("no fight")
            << noFight << true
            << name +
                   QStringList{"none",    "5500", "4.23", "100", "20", "0", "SharpEdge-SpearWall",
                               "no fight"};
        // The same losing row, but with damage on both sides: "none" stays and the note goes.
        CounterRow lost = noFight;
        lost.NoFight = false;
        lost.Battle = {
            .rounds = 1, .survivors2 = 20, .winner = 2, .hitDamage1 = 1, .hitDamage2 = 9};
        QTest::newRow("no quantity wins")
            << lost << false
            << name +
                   QStringList{"none", "5500", "4,23", "0", "20", "1", "SharpEdge-SpearWall", "-"};
        // A row that was never fought: its number columns stay empty instead of showing zeros, and
        // the message takes the place of the note.
        CounterRow failed;
        failed.Message = QStringLiteral("a bonus multiplier is not a number");
        QTest::newRow("failed") << failed << true
                                << name + QStringList{"error", "", "",  "",
                                                      "",      "", "-", failed.Message};
    }
    void rowTextsInBothStyles() {
        QFETCH(CounterRow, row);
        QFETCH(bool, plain);
        QFETCH(QStringList, texts);
        // Called with a null pointer, setlocale only reports the current locale. The text is
        // copied because the next call may overwrite the string it points to.
        const QByteArray was = std::setlocale(LC_ALL, nullptr);
        // On failure setlocale changes nothing, so the test can be skipped here without restoring
        // anything.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("the de_DE.UTF-8 locale is not installed");
        row.Unit = unitOf("Ardani", "Pikeman");
        const QStringList got = CounterRowTexts(*m_shipped.catalog(), row,
                                                plain ? NumberStyle::Plain : NumberStyle::Locale);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the German locale in force for the tests that follow.
        std::setlocale(LC_ALL, was.constData());
        QCOMPARE(got, texts);
        QCOMPARE(got.size(), CounterHeader().size());
        // The texts, the header and the column enum must grow together; a column added to one of
        // them only is caught here.
        QCOMPARE(CounterHeader().size(), qsizetype(CounterColumn::Count));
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
        // Taken before the loop changes the window's quantity. The sweep goes through its own
        // quantities, so the 1 that window() set for side 1 has no effect on its rows.
        QVERIFY(state.setup(QDateTime(), &setup, &message));
        std::vector<SweepRow> rows;
        // Fills one row for each quantity from 1 to 100, so quantity n is found at index n - 1.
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
            // A copy is changed, so the setup stays as it was for the FindBreakEven call after the
            // loop.
            Combatant side1 = setup.Side1;
            side1.Quantity = n;
            QCOMPARE(row.Value1, SideValue(side1, q.Weights));
            QCOMPARE(row.Value2, SideValue(setup.Side2, q.Weights));
            QCOMPARE(row.Lost1, ValueLost(side1, expected.survivors1, q.Weights));
            QCOMPARE(row.Lost2, ValueLost(setup.Side2, expected.survivors2, q.Weights));
        }
        // Index 11 is quantity 12, the one the data rows describe.
        QCOMPARE(rows[11].Battle.winner, winnerAt12);
        QCOMPARE(rows[11].Battle.survivors1, leftAt12);
        // The break-even is the sweep's first win.
        BreakEvenResult found;
        QVERIFY(FindBreakEven(setup, 1, q.Weights, &found, &message));
        // Relies on the rows being in rising order of quantity, so that the first win is also the
        // smallest winning quantity.
        const auto first = std::find_if(rows.begin(), rows.end(),
                                        [](const SweepRow& r) { return r.Battle.winner == 1; });
        // The two must also agree when no quantity wins; in that case there is no first row to
        // compare with.
        QCOMPARE(found.found, first != rows.end());
        if (found.found)
            QCOMPARE(found.quantity, first->Quantity1);
    }

    // The winner column keeps the battle's own winner; the outcome says
    // whether there was a fight at all.
    void sweepWritesItsColumns_data() {
        // The outcome depends on both damages as well as on the winner: with one side at 0 the win
        // still counts as "1", and only with both at 0 does it become "no fight".
        QTest::addColumn<int>("winner");
        QTest::addColumn<float>("damage1");
        QTest::addColumn<float>("damage2");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("won") << 1 << 2.5f << 4.0f << "1";
        QTest::newRow("lost") << 2 << 2.5f << 4.0f << "2";
        QTest::newRow("a draw") << 0 << 2.5f << 4.0f << "draw";
        QTest::newRow("cannot be hurt") << 1 << 2.5f << 0.0f << "1";
        QTest::newRow("no fight, the larger group named") << 1 << 0.0f << 0.0f << "no fight";
    }
    void sweepWritesItsColumns() {
        QFETCH(int, winner);
        QFETCH(float, damage1);
        QFETCH(float, damage2);
        QFETCH(QString, outcome);
        // Filled by hand without a battle, so that each column has a known number. A whole value
        // such as 1000 must be written without decimals, and 1300.5 with a point.
        SweepRow row;
        row.Quantity1 = 12;
        row.Battle.winner = winner;
        row.Battle.survivors1 = 7;
        row.Battle.survivors2 = 0;
        row.Battle.rounds = 23;
        row.Battle.hitDamage1 = damage1;
        row.Battle.hitDamage2 = damage2;
        row.Value1 = 1000;
        row.Value2 = 1300.5;
        row.Lost1 = 275;
        row.Lost2 = 1300.5;
        QCOMPARE(SweepCsvHeader(), QByteArray("qty1,winner,survivors1,survivors2,rounds,value1,"
                                              "value2,lost1,lost2,outcome\n"));
        QCOMPARE(SweepCsvRow(row), "12," + QByteArray::number(winner) +
                                       ",7,0,23,1000,1300.5,275,1300.5," + outcome.toUtf8() + "\n");
        // The winner is written as a JSON number, but the outcome always as a string, because it
        // can also be "draw" or "no fight".
        QCOMPARE(SweepJsonLine(row),
                 "{\"qty1\":12,\"winner\":" + QByteArray::number(winner) +
                     ",\"survivors1\":7,\"survivors2\":0,\"rounds\":23,\"value1\":1000,"
                     "\"value2\":1300.5,\"lost1\":275,\"lost2\":1300.5,\"outcome\":\"" +
                     outcome.toUtf8() + "\"}\n");
    }

    // Units that cannot hurt each other: every row of the curve is no fight,
    // though the battle names the larger group its winner.
    void sweepOfANoFightIsNoFightThroughout() {
        const CounterQuery q = query("Ardani", "Prow Ram", 4, "none", "none");
        Matchup& state = window(unitOf("Ardani", "Pikeman"), q);
        BattleSetup setup;
        QString message;
        QVERIFY(state.setup(QDateTime(), &setup, &message));
        std::vector<SweepRow> rows;
        QVERIFY(SweepQuantities(setup, q.Weights, &rows, &message));
        QCOMPARE(rows.size(), size_t(100));
        for (const SweepRow& row : rows) {
            QCOMPARE(OutcomeOf(row.Battle), Outcome::NoFight);
            // The named winner follows size alone: against 4 rams, 5 Pikemen are named winner, 3
            // give side 2, and 4 against 4 gives 0. The outcome must not change along with it.
            QCOMPARE(row.Battle.winner, row.Quantity1 > 4 ? 1 : row.Quantity1 < 4 ? 2 : 0);
            QVERIFY(SweepCsvRow(row).endsWith(",no fight\n"));
        }
        // Only the enemy's quantity appears in the sentence, since the result holds for every
        // quantity of side 1.
        QCOMPARE(NoFightSentence(setup, 1, NumberStyle::Plain),
                 QStringLiteral("Pikeman against 4 Prow Ram: no fight: neither can damage the "
                                "other"));
    }

    // The same broken bonus as in the small catalog, with a different result: the ranking keeps
    // such a unit as an error row, while the sweep has only this one pairing and so fails as a
    // whole with a message.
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

// Starts a QCoreApplication without any GUI, so the tests need no display. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCounters)
#include "tst_counters.moc"
