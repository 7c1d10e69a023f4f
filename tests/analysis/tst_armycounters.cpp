/*
 * Recomputes the answers of the counter search, the quantity sweep and the break-even search by
 * slower, simpler means and compares the two. initTestCase loads the unit and tech catalogs once,
 * and the tests then only read them. A table row holds names and tech texts; army() and query()
 * turn them into the input of FindCounters, while candidate(), build() and FightArmies supply the
 * battle each answer is held against. Sides are numbered 1 and 2 in the fields of a row, but 0 and
 * 1 in the indices of an army setup or result.
 */
#include "ArmySupport.h"
#include "TestSupport.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/Counters.h"
#include "analysis/types/Outcome.h"
#include "matchup/Matchup.h"

#include <QTest>

#include <utility>

// Counters, break-even and the sweep against an army of several groups: every
// figure is checked against army battles built and fought one by one, every
// value against the army's value as the model counts it (its units' values
// and its tech costs), and a one-group army against the analyses of a group.
class TestArmyCounters : public QObject {
    Q_OBJECT

    Matchup m_shipped;
    // Loaded by a call of its own, apart from the unit catalog in m_shipped; both must be filled
    // before a query runs or a battle is built.
    TechCatalog m_techs;

    const Catalog& catalog() const { return *m_shipped.catalog(); }

    int civ(const QString& name) const { return testsupport::CivNamed(catalog(), name); }
    int unit(int c, const QString& name) const {
        return testsupport::UnitNamed(catalog(), c, name);
    }
    Army army(const QString& civName, const Groups& groups) const {
        return testsupport::ArmyNamed(catalog(), civName, groups);
    }

    // Limits side 1 to the units of one civilization, so that the number of rows can be held
    // against that civilization's unit count. Weights and SimRange keep the defaults of
    // CounterQuery; a test that wants another range setting changes it afterwards.
    CounterQuery query(const Army& enemy, const QString& techs1, const QString& techs2,
                       const QString& civ1) const {
        CounterQuery q;
        q.Army2 = enemy;
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Civs1 = {civ(civ1)};
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        return q;
    }

    // The set a row's techs stand for: the names it applied, ticked by name
    // (a listed name that a candidate is not offered ticks nothing).
    static TechSet setOf(const TechSet& given, const QStringList& applied) {
        TechSet set = given;
        // Only a listed set is narrowed; the other kinds pass through unchanged. Given "Sharp
        // Edge,IronShoes,TarredHull" and a row that applied only IronShoes, the result lists
        // IronShoes alone.
        if (set.kind == TechSet::Listed)
            set.names = applied;
        return set;
    }

    // One army battle, built from nothing at these quantities.
    ArmyBuild build(const Army& mine, const TechSet& set1, const Army& enemy, const TechSet& set2,
                    bool simRange = true) const {
        // The date is a null QDateTime, since the tests compare figures and texts and read no
        // time. The separator is the same "." that the queries use.
        return BuildArmyBattle(catalog(), m_techs, mine, set1, enemy, set2, simRange,
                               QStringLiteral("."), QDateTime());
    }

    // An army's value as the model counts it: each group's quantity times its
    // unit's value, plus the side's tech costs once.
    double modelValue(const Army& a, const TechCosts& costs, const ValueWeights& w) const {
        // With 20 units worth 50 each, 10 worth 40 each and tech costs worth 150, this gives 1000
        // + 400 + 150 = 1550. The unit values come from the catalog record, so techs change the
        // total only through their costs.
        double value = 0;
        for (const ArmyPick& pick : a.Groups)
            value += pick.Quantity * UnitValue(catalog().At(a.Civ, pick.Unit), w);
        return value + TechValue(costs, w);
    }
    // Here side is 0 or 1, and the groups of the result must stand in the order of a.Groups. Tech
    // costs are left out, because only fallen units count as lost: 20 units worth 50 each with 5
    // survivors give 15 × 50 = 750.
    double modelLost(const Army& a, const ArmyResult& r, int side, const ValueWeights& w) const {
        double lost = 0;
        for (size_t g = 0; g < a.Groups.size(); ++g)
            lost += (a.Groups[g].Quantity - r.groupSurvivors[size_t(side)][g]) *
                    UnitValue(catalog().At(a.Civ, a.Groups[g].Unit), w);
        return lost;
    }

    // Side 1 of every battle in these tests is such an army of a single group, so only the enemy
    // ever has several.
    static Army candidate(const MatrixUnit& u, int quantity) {
        Army a;
        a.Civ = u.Civ;
        a.Groups = {{u.Unit, quantity}};
        return a;
    }

    // Reads the damage from each group of side (0 or 1) to each group of the other side, and one
    // entry other than exactly 0 is enough for false. For one candidate against two groups, side 0
    // covers [0][0][0] and [0][0][1], side 1 covers [1][0][0] and [1][1][0].
    static bool noDamage(const ArmyResult& r, int side) {
        for (int g = 0; g < r.groups[size_t(side)]; ++g)
            for (int h = 0; h < r.groups[size_t(1 - side)]; ++h)
                if (r.hitDamage[size_t(side)][size_t(g)][size_t(h)] != 0.0f)
                    return false;
        return true;
    }

    // Shared by two _data functions, so both tests run over the same armies. The rows hold names
    // only, which the tests look up in the catalog; that is why this can be static. Groups is
    // spelled out in each row because a bare braced list cannot be an operand of <<.
    static void armyRows() {
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<QString>("civ1");
        QTest::newRow("riders and hurlers, bare")
            << "Belmori" << Groups{{"Goat Rider", 20}, {"Pebble Hurler", 10}} << "none"
            << "none"
            << "Ardani";
        QTest::newRow("a flyer in front of riders")
            << "Belmori" << Groups{{"Cliff Harrier", 5}, {"Goat Rider", 12}} << "none"
            << "none"
            << "Corvalen";
        QTest::newRow("three groups, all techs on both sides")
            << "Belmori" << Groups{{"Shieldbearer", 10}, {"Goat Rider", 10}, {"Stonebeast", 6}}
            << "all"
            << "all"
            << "Gaudrin";
        // The only row of this table with listed techs, and so the only one here where setOf has
        // names to narrow.
        QTest::newRow("ships and spears, listed techs")
            << "Ardani" << Groups{{"Pikeman", 15}, {"Heron Barge", 4}}
            << "Sharp Edge,IronShoes,TarredHull"
            << "SpearWall,TarredHull"
            << "Belmori";
    }

private slots:
    // Qt Test runs this once before the other tests, and a failed check here keeps them from
    // running, so they need not test whether the catalogs are loaded.
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(m_shipped.load(data).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
    }

    // Each row is the first winning quantity of a scan of army battles, each
    // built and fought on its own; its values are the two armies' values.
    void countersAreScansOfArmyBattles_data() { armyRows(); }
    void countersAreScansOfArmyBattles() {
        QFETCH(QString, civ2);
        QFETCH(Groups, groups);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(QString, civ1);
        const Army enemy = army(civ2, groups);
        const CounterQuery q = query(enemy, techs1, techs2, civ1);
        const std::vector<CounterRow> rows = FindCounters(catalog(), m_techs, q);
        // Every unit of the civilization must have a row, whether or not it can win; a candidate
        // silently dropped would show here.
        QCOMPARE(int(rows.size()), int(catalog().UnitCount[q.Civs1.front()]));
        int found = 0;
        int upgraded = 0;
        for (const CounterRow& row : rows) {
            const QString who = catalog().At(row.Unit.Civ, row.Unit.Unit).Name;
            QVERIFY2(row.Ok, qPrintable(who + QStringLiteral(": ") + row.Message));
            const TechSet set1 = setOf(q.Techs1, row.Techs1);
            const TechSet set2 = setOf(q.Techs2, row.Techs2);
            int quantity = 0;
            ArmyResult r;
            ArmyBuild b;
            bool noFight = false;
            // Stops at the first win and leaves b and r holding that battle for the checks below.
            // If no quantity wins, they hold the battle at 100.
            for (int n = 1; n <= 100 && quantity == 0; ++n) {
                b = build(candidate(row.Unit, n), set1, enemy, set2);
                QCOMPARE(b.error, ArmyBuild::None);
                const ArmyOutcome o = FightArmies(b.setup, b.plan);
                QVERIFY(o.ok);
                r = o.result;
                noFight = noDamage(r, 0) && noDamage(r, 1);
                // When neither side can do damage, more units change nothing, so the scan ends
                // early. The battle is fought once more at 100, the quantity such a row reports,
                // and quantity stays 0, so the row must not count as found.
                if (noFight) {
                    b = build(candidate(row.Unit, 100), set1, enemy, set2);
                    r = FightArmies(b.setup, b.plan).result;
                    break;
                }
                if (r.winner == 1)
                    quantity = n;
            }
            QCOMPARE(row.NoFight, noFight);
            QCOMPARE(row.Found, quantity > 0);
            // A first win at 7 must be reported as 7; without a win the row carries 100, the last
            // quantity tried, and the battle and values below belong to that quantity.
            QCOMPARE(row.Quantity, quantity > 0 ? quantity : 100);
            QCOMPARE(row.Battle.rounds, r.rounds);
            QCOMPARE(row.Battle.winner, r.winner);
            QCOMPARE(row.Battle.survivors1, r.survivors[0]);
            QCOMPARE(row.Battle.survivors2, r.survivors[1]);
            QCOMPARE(row.Battle.attackLines, r.attackLines);
            // Asks for a win in which no group of the army damages the candidate while the
            // candidate damages at least one group. The row's single figure hitDamage1 must be
            // above 0 as well, so damage to some group is not enough by itself.
            QCOMPARE(row.CannotBeHurt(),
                     row.Found && noDamage(r, 1) && !noDamage(r, 0) && row.Battle.hitDamage1 > 0);
            // b is still the battle at row.Quantity, so its setup holds the tech costs that belong
            // to this row.
            QCOMPARE(row.Value1, modelValue(candidate(row.Unit, row.Quantity),
                                            b.setup.Sides[0].TechCost, q.Weights));
            QCOMPARE(row.Value2, modelValue(enemy, b.setup.Sides[1].TechCost, q.Weights));
            found += row.Found ? 1 : 0;
            upgraded += row.Techs1.isEmpty() ? 0 : 1;
        }
        // Some candidate beats every army of the table; a tech set is applied
        // to some candidate.
        QVERIFY(found > 0);
        // Checks both directions: with "none" no row may name a tech, and with "all" or a list at
        // least one row must.
        QCOMPARE(upgraded > 0, q.Techs1.kind != TechSet::None);
    }

    // Break-even is the first row of the sweep that side 1 wins; every row of
    // the sweep is the army battle at that quantity, built on its own.
    void breakEvenAndSweepAreArmyBattles_data() { armyRows(); }
    void breakEvenAndSweepAreArmyBattles() {
        QFETCH(QString, civ2);
        QFETCH(Groups, groups);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(QString, civ1);
        const Army enemy = army(civ2, groups);
        const ValueWeights w;
        // Both range settings are run, because the counters are searched anew for each and may
        // then rank other units first and last.
        for (const bool simRange : {true, false}) {
            // The cheapest counter and the last row of the ranking.
            CounterQuery q = query(enemy, techs1, techs2, civ1);
            q.SimRange = simRange;
            const std::vector<CounterRow> rows = FindCounters(catalog(), m_techs, q);
            for (const CounterRow& c : {rows.front(), rows.back()}) {
                const TechSet set1 = setOf(q.Techs1, c.Techs1);
                const TechSet set2 = setOf(q.Techs2, c.Techs2);
                // Built with one unit; the sweep and the break-even search both start from this
                // setup and plan and vary side 1's quantity themselves.
                const ArmyBuild scan = build(candidate(c.Unit, 1), set1, enemy, set2, simRange);
                QCOMPARE(scan.error, ArmyBuild::None);
                std::vector<SweepRow> sweep;
                QString message;
                QVERIFY(SweepArmyQuantities(scan.setup, scan.plan, w, &sweep, &message));
                BreakEvenResult be;
                QVERIFY(FindArmyBreakEven(scan.setup, scan.plan, w, &be, &message));
                QCOMPARE(int(sweep.size()), 100);
                int first = 0;
                for (const SweepRow& row : sweep) {
                    const Army mine = candidate(c.Unit, row.Quantity1);
                    const ArmyBuild b = build(mine, set1, enemy, set2, simRange);
                    const ArmyResult r = FightArmies(b.setup, b.plan).result;
                    // The fresh army result is brought into the form the rows use, so one
                    // comparison covers the whole battle record.
                    QCOMPARE(row.Battle, ArmyBattleResult(r));
                    QCOMPARE(row.Value1, modelValue(mine, b.setup.Sides[0].TechCost, w));
                    QCOMPARE(row.Value2, modelValue(enemy, b.setup.Sides[1].TechCost, w));
                    QCOMPARE(row.Lost1, modelLost(mine, r, 0, w));
                    QCOMPARE(row.Lost2, modelLost(enemy, r, 1, w));
                    // Keeps the first win only. Later rows may be lost again or won, and neither
                    // may move the break-even.
                    if (first == 0 && OutcomeOf(row.Battle) == Outcome::Side1)
                        first = row.Quantity1;
                }
                QCOMPARE(be.found, first > 0);
                // Whether there is a fight at all is read from the first row, the battle with one
                // unit.
                QCOMPARE(be.noFight, IsNoFight(sweep.front().Battle));
                // Quantities start at 1 and indices at 0: a break-even of 7 is row 6, and the
                // fallback of 100 is row 99, the last one.
                const SweepRow& at = sweep[size_t(be.quantity - 1)];
                QCOMPARE(be.quantity, first > 0 ? first : 100);
                QCOMPARE(be.battle, at.Battle);
                QCOMPARE(be.value1, at.Value1);
                QCOMPARE(be.value2, at.Value2);
                // The counters row of the candidate is that break-even.
                QCOMPARE(c.Quantity, be.quantity);
                QCOMPARE(c.Battle, be.battle);
            }
        }
    }

    // An army of one group is the group: every field of every counters row,
    // every break-even and sweep row, the same as against the group.
    void oneGroupArmyIsTheGroup_data() {
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<bool>("simRange");
        QTest::newRow("riders") << "Belmori"
                                << "Goat Rider" << 20 << "none"
                                << "none" << true;
        QTest::newRow("riders, all techs, no range") << "Belmori"
                                                     << "Goat Rider" << 20 << "all"
                                                     << "all" << false;
        QTest::newRow("a flyer, all techs") << "Belmori"
                                            << "Cliff Harrier" << 5 << "all"
                                            << "none" << true;
        QTest::newRow("spears with a list") << "Ardani"
                                            << "Pikeman" << 15 << "Sharp Edge,IronShoes,LongString"
                                            << "SpearWall" << true;
        QTest::newRow("a ship") << "Ardani"
                                << "Heron Barge" << 3 << "all"
                                << "TarredHull" << true;
    }
    void oneGroupArmyIsTheGroup() {
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(bool, simRange);
        CounterQuery group;
        group.Unit2 = {civ(civ2), unit(civ(civ2), unit2)};
        group.Quantity2 = quantity2;
        group.Techs1 = ParseTechSet(techs1);
        group.Techs2 = ParseTechSet(techs2);
        group.SimRange = simRange;
        group.Separator = QStringLiteral(".");
        group.Jobs = 2;
        CounterQuery asArmy = group;
        // The copy keeps Unit2 and Quantity2 and differs from group in Army2 alone, so any
        // difference between the two lists comes from fighting an army.
        asArmy.Army2 = army(civ2, {{unit2, quantity2}});
        const std::vector<CounterRow> expected = FindCounters(catalog(), m_techs, group);
        const std::vector<CounterRow> rows = FindCounters(catalog(), m_techs, asArmy);
        // No civilization is set for side 1 here, unlike in query(), and the list then has 195
        // candidates. The number is tied to the loaded data and has to follow it.
        QCOMPARE(int(expected.size()), 195);
        QCOMPARE(rows.size(), expected.size());
        // Rows are compared by position, so the two rankings must agree in order as well as in
        // content.
        for (size_t k = 0; k < rows.size(); ++k) {
            const CounterRow& a = rows[k];
            const CounterRow& e = expected[k];
            QCOMPARE(a.Unit.Civ, e.Unit.Civ);
            QCOMPARE(a.Unit.Unit, e.Unit.Unit);
            QCOMPARE(a.Ok, e.Ok);
            QCOMPARE(a.Message, e.Message);
            QCOMPARE(a.Found, e.Found);
            QCOMPARE(a.NoFight, e.NoFight);
            QCOMPARE(a.Quantity, e.Quantity);
            QCOMPARE(a.Battle, e.Battle);
            QCOMPARE(a.Value1, e.Value1);
            QCOMPARE(a.Value2, e.Value2);
            QCOMPARE(a.Techs1, e.Techs1);
            QCOMPARE(a.Techs2, e.Techs2);
        }
        // The sweep of the cheapest counter and of the last row, row by row.
        for (const CounterRow& c : {rows.front(), rows.back()}) {
            const UnitRecord& u1 = catalog().At(c.Unit.Civ, c.Unit.Unit);
            const UnitRecord& u2 = catalog().At(group.Unit2.Civ, group.Unit2.Unit);
            // The plain sweep needs the techs applied beforehand, from the sets as given. The army
            // build further down gets the sets narrowed to what the row applied, and both must
            // lead to the same battles.
            const MatchupTechs m = ApplyTechSets(group.Techs1, u1, group.Techs2, u2, m_techs);
            BattleSetup setup;
            setup.Side1 = TechCombatant(m.Side1, 1);
            setup.Side2 = TechCombatant(m.Side2, quantity2);
            setup.SimRange = simRange;
            setup.Separator = QStringLiteral(".");
            // Hides the list of counter rows with the same name up to the end of this loop body;
            // from here expected means the sweep against the plain group.
            std::vector<SweepRow> expected;
            QString message;
            QVERIFY(SweepQuantities(setup, group.Weights, &expected, &message));
            const ArmyBuild b = build(candidate(c.Unit, 1), setOf(group.Techs1, c.Techs1),
                                      *asArmy.Army2, setOf(group.Techs2, c.Techs2), simRange);
            QCOMPARE(b.error, ArmyBuild::None);
            std::vector<SweepRow> sweep;
            QVERIFY(SweepArmyQuantities(b.setup, b.plan, group.Weights, &sweep, &message));
            QCOMPARE(sweep.size(), expected.size());
            for (size_t k = 0; k < sweep.size(); ++k) {
                QCOMPARE(sweep[k].Quantity1, expected[k].Quantity1);
                QCOMPARE(sweep[k].Battle, expected[k].Battle);
                QCOMPARE(sweep[k].Value1, expected[k].Value1);
                QCOMPARE(sweep[k].Value2, expected[k].Value2);
                QCOMPARE(sweep[k].Lost1, expected[k].Lost1);
                QCOMPARE(sweep[k].Lost2, expected[k].Lost2);
            }
        }
    }

    // The words the window and the command line name an army with.
    void armyText_data() {
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<QString>("text");
        QTest::newRow("two groups")
            << "Belmori" << Groups{{"Goat Rider", 20}, {"Pebble Hurler", 10}}
            << "20 Goat Rider, 10 Pebble Hurler (Belmori)";
        QTest::newRow("one group")
            << "Ardani" << Groups{{"Pikeman", 100}} << "100 Pikeman (Ardani)";
    }
    void armyText() {
        QFETCH(QString, civ2);
        QFETCH(Groups, groups);
        QFETCH(QString, text);
        const Army a = army(civ2, groups);
        QCOMPARE(ArmyTitle(catalog(), a), text);
        // Cuts the title at its last " (", so "20 Goat Rider, 10 Pebble Hurler (Belmori)" leaves
        // "20 Goat Rider, 10 Pebble Hurler", the groups without the civilization.
        QCOMPARE(ArmyGroupsText(catalog(), a), text.left(text.lastIndexOf(QStringLiteral(" ("))));
    }
};

// Runs the tests without a GUI application. The moc file is included after it because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestArmyCounters)
#include "tst_armycounters.moc"
