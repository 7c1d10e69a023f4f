/*
 * Checks the parsing of tech sets, their effect on a unit, and what the techs do to a side's value
 * and quantity. Most expectations are not written out but produced by a second path: a window
 * state is picked, its boxes are ticked and SET is applied, and the outcome is compared with
 * ApplyTechSet on the bare catalog units. Some tests add literal names and numbers, so that both
 * paths agreeing on a wrong answer would still fail. The later tests follow the techs into the
 * budget rule and the sides of a matrix cell, which must match the plain matrix when no tech is
 * taken.
 */
#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/MatrixTechs.h"
#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "rules/Value.h"

#include <QSet>
#include <QTest>

// A tech set must give every unit exactly what the tech dialog gives it when
// the same boxes are ticked and SET is pressed: the checks below drive the
// dialog's own functions on a window state and compare.
class TestTechSet : public QObject {
    Q_OBJECT

    static inline const QString ShippedDir = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
    // Two small civilizations with restricted and repeated techs.
    static inline const QString FixtureDir = QStringLiteral(KELVADOR_TEST_DATA "/tech-selection");

    // After loading, this state serves only for its catalog. Tests that pick units take a fresh
    // window from base(), so no ticks pass from one test to another.
    Matchup m_shipped;
    TechCatalog m_shippedTechs;
    TechCatalog m_fixtureTechs;

    // A window as it starts, loaded afresh: no unit remembers ticks of an
    // earlier SET.
    static std::unique_ptr<Matchup> started(const QString& dir) {
        auto window = std::make_unique<Matchup>();
        // QVERIFY and QCOMPARE return without a value when they fail, which does not fit a
        // function that returns a pointer; qFatal ends the whole run instead.
        if (window->load(dir).kind != LoadOutcome::Complete)
            qFatal("cannot load %s", qPrintable(dir));
        return window;
    }
    // Turns the "data" column into a window. Any word but "fixture" means the shipped data, and
    // techs() must follow the same rule, or the units would be paired with the other directory's
    // techs.
    static std::unique_ptr<Matchup> base(const QString& data) {
        return started(data == QLatin1String("fixture") ? FixtureDir : ShippedDir);
    }
    const TechCatalog& techs(const QString& data) const {
        return data == QLatin1String("fixture") ? m_fixtureTechs : m_shippedTechs;
    }

    // The set's result for side 1 of a matchup against the dialog's, field by field.
    static void compareWithDialog(const UnitTechs& got, const Matchup& window) {
        // Only side 1 is compared, so callers must apply the techs there. A failing check leaves
        // just this helper, not the test that called it; a caller that loops has to ask
        // currentTestFailed() itself.
        const MatchupSide& side = window.side(Side::One);
        QVERIFY(got.ok);
        // The whole record is compared, so a difference in any statistic that its comparison
        // covers counts, not only in those a tech is expected to change.
        QCOMPARE(got.unit, side.Unit);
        QCOMPARE(got.currentTech, side.TechText);
        QCOMPARE(got.names, windowpath::appliedTechNames(window, Side::One));
        QCOMPARE(got.costs.Food, side.TechCost.Food);
        QCOMPARE(got.costs.Wood, side.TechCost.Wood);
        QCOMPARE(got.costs.Gold, side.TechCost.Gold);
        QCOMPARE(got.costs.Favor, side.TechCost.Favor);
    }

    // Gives the unit as the catalog holds it, which is the starting point ApplyTechSet needs; the
    // side's own Unit already carries the techs after a SET.
    static const UnitRecord& catalogUnit(const Matchup& state, int civ, int unit) {
        return state.catalog()->Units[civ][static_cast<size_t>(unit)];
    }

private slots:
    void initTestCase() {
        QCOMPARE(m_shipped.load(ShippedDir).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_shippedTechs, ShippedDir, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
        QCOMPARE(LoadTechCatalog(m_fixtureTechs, FixtureDir, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    // The words none and all are keywords only when they are the whole text, in either case and
    // with blanks around them. Anything else becomes a list of names, split at commas.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << "none" << int(TechSet::None) << QStringList();
        QTest::newRow("NONE") << "NONE" << int(TechSet::None) << QStringList();
        QTest::newRow("all") << "all" << int(TechSet::All) << QStringList();
        QTest::newRow("All with blanks") << " All " << int(TechSet::All) << QStringList();
        QTest::newRow("one name") << "SharpEdge" << int(TechSet::Listed)
                                  << QStringList{"SharpEdge"};
        QTest::newRow("names and display names") << "SharpEdge, Spear Wall" << int(TechSet::Listed)
                                                 << QStringList{"SharpEdge", "Spear Wall"};
        // The text splits into five elements, three of them empty, which leaves two names.
        QTest::newRow("empty elements dropped")
            << ",SharpEdge,,x," << int(TechSet::Listed) << QStringList{"SharpEdge", "x"};
        // SET with nothing ticked, as --techs1 "" is for a single battle.
        QTest::newRow("empty text") << "" << int(TechSet::Listed) << QStringList();
        // Inside a list the word is an ordinary name, so this does not tick every box.
        QTest::newRow("all among names")
            << "all,SharpEdge" << int(TechSet::Listed) << QStringList{"all", "SharpEdge"};
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        const TechSet set = ParseTechSet(text);
        QCOMPARE(int(set.kind), kind);
        QCOMPARE(set.names, names);
    }

    void unknownNamesAreThoseNoTechCarries() {
        // A name is known if it equals a tech's Name or display name as a whole, whatever the
        // case: "Old Grudge" is a display name, while "Grudge" is only part of one and "Sharp Edg"
        // lacks a letter.
        const TechSet set = ParseTechSet("sharpedge, SPEAR WALL, Sharp Edg, Old Grudge, Grudge");
        QCOMPARE(UnknownTechNames(set, m_shippedTechs), (QStringList{"Sharp Edg", "Grudge"}));
        // The keyword leaves the list of names empty, so there is nothing to report.
        QVERIFY(UnknownTechNames(ParseTechSet("all"), m_shippedTechs).isEmpty());
    }

    // Every listed box ticked, including restricted techs against an enemy that
    // matches them and one that does not (they are then not even listed).
    void allEqualsEveryBoxTickedInTheDialog_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("civ1");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QString>("currentTech");
        // The two expected columns differ on purpose: the applied list holds Names and the text
        // holds display names, so BelmoriGrudge appears there as Old Grudge.
        QTest::newRow("spear wall and grudge match a belmori rider")
            << "shipped"
            << "Ardani"
            << "Pikeman"
            << "Belmori"
            << "Goat Rider" << QStringList{"SharpEdge", "ThickHide",  "SpearWall",
                                           "DrillYard", "ShieldWall", "BelmoriGrudge"}
            << "Sharp Edge, Thick Hide, Spear Wall, Drill Yard, Shield Wall, Old Grudge";
        // The same Pikeman against another enemy: SpearWall and BelmoriGrudge drop out, and the
        // other four techs keep their order.
        QTest::newRow("neither matches an ardani bowman")
            << "shipped"
            << "Ardani"
            << "Pikeman"
            << "Ardani"
            << "Bowman" << QStringList{"SharpEdge", "ThickHide", "DrillYard", "ShieldWall"}
            << "Sharp Edge, Thick Hide, Drill Yard, Shield Wall";
        QTest::newRow("restriction by name and by type, either case")
            << "fixture"
            << "Ardani"
            << "Pikeman"
            << "Belmori"
            << "Stonebeast"
            << QStringList{"SharpEdge", "ThickHide", "CrawlerBane", "SwiftMarch", "BeastHide"}
            << "Sharp Edge, Thick Hide, Crawler Bane, Swift March, Beast Hide";
        QTest::newRow("restrictions that do not match")
            << "fixture"
            << "Ardani"
            << "Pikeman"
            << "Belmori"
            << "Bowman" << QStringList{"SharpEdge", "ThickHide", "SwiftMarch"}
            << "Sharp Edge, Thick Hide, Swift March";
        // Repeats in a unit's list are not merged: each one is a box of its own, and the tech
        // takes effect once for each.
        QTest::newRow("a name listed twice is applied twice")
            << "fixture"
            << "Ardani"
            << "Guard"
            << "Belmori"
            << "Bowman" << QStringList{"ThickHide", "ThickHide"} << "Thick Hide, Thick Hide";
        // With no box to tick there is no SET at all, so the text stays empty. That differs from a
        // SET with nothing ticked, which gives the text "None".
        QTest::newRow("no techs: no SET") << "fixture"
                                          << "Ardani"
                                          << "Spearman"
                                          << "Belmori"
                                          << "Bowman" << QStringList() << QString();
        QTest::newRow("nothing in the catalog: no SET") << "fixture"
                                                        << "Ardani"
                                                        << "Scout"
                                                        << "Belmori"
                                                        << "Bowman" << QStringList() << QString();
    }
    // Picks both units by name, ticks every box for side 1 and compares that side with the result
    // of the set "all", then with the literal columns.
    void allEqualsEveryBoxTickedInTheDialog() {
        QFETCH(QString, data);
        QFETCH(QString, civ1);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(QStringList, applied);
        QFETCH(QString, currentTech);
        const std::unique_ptr<Matchup> started = base(data);
        Matchup& window = *started;
        QVERIFY(windowpath::pick(window, Side::One, civ1, unit1));
        QVERIFY(windowpath::pick(window, Side::Two, civ2, unit2));
        const MatchupSide& p1 = window.side(Side::One);
        const MatchupSide& p2 = window.side(Side::Two);
        // The indexes are valid only after the picks above. These copies are the units without
        // techs, which ApplyTechSet starts from.
        const UnitRecord bare1 = catalogUnit(window, p1.CivIndex, p1.UnitIndex);
        const UnitRecord bare2 = catalogUnit(window, p2.CivIndex, p2.UnitIndex);
        // Both units must be picked by now, because the enemy decides which restricted techs are
        // listed. Side 2 gets no techs, so bare2 is still the enemy that the dialog sees.
        windowpath::setTechs(window, Side::One, techs(data), windowpath::everyBox);

        const UnitTechs got = ApplyTechSet(ParseTechSet("all"), bare1, bare2, techs(data));
        compareWithDialog(got, window);
        QCOMPARE(got.names, applied);
        QCOMPARE(got.currentTech, currentTech);
        // Guards against two paths that agree because neither did anything: at least one effective
        // statistic must differ from the unit's base value.
        if (!applied.isEmpty())
            QVERIFY(got.unit.EffHP != bare1.HP || got.unit.EffHackDmg != bare1.HackDmg ||
                    got.unit.EffPierceDmg != bare1.PierceDmg ||
                    got.unit.EffPierceArm != bare1.PierceArm || got.unit.EffSpeed != bare1.Speed);
    }

    // The same over the shipped data: every unit against the first unit of
    // each unit type of each civilization, which meets every restriction that
    // names a type or a civilization both ways. none is the plain pick.
    void allAndNoneEqualTheDialogOnEveryShippedUnit() {
        const Catalog& catalog = *m_shipped.catalog();
        std::vector<MatrixUnit> enemies;
        QSet<QString> seen;
        // An empty civilization list asks for the units of all civilizations.
        for (const MatrixUnit& u : MatrixUnits(catalog, {})) {
            const UnitRecord& r = catalogUnit(m_shipped, u.Civ, u.Unit);
            // The first unit met for each pair of civilization and type becomes an enemy. Two
            // civilizations with three types each would give six enemies, however many units they
            // have, which keeps the number of matchups down.
            if (!seen.contains(r.Civ + QLatin1Char('/') + r.UnitType)) {
                seen.insert(r.Civ + QLatin1Char('/') + r.UnitType);
                enemies.push_back(u);
            }
        }
        // Count how often a restricted tech of a side 1 unit did or did not apply. If one stayed
        // near zero, the comparison would have tested only half of the restriction rule.
        int restrictedApplied = 0;
        int restrictedLeftOut = 0;
        for (const MatrixUnit& u2 : enemies) {
            // Every unit meets this enemy once, in a window as it starts: no
            // side 1 unit remembers the ticks of an earlier SET.
            const std::unique_ptr<Matchup> started = base(QStringLiteral("shipped"));
            Matchup& window = *started;
            for (const MatrixUnit& u1 : MatrixUnits(catalog, {})) {
                // A unit index counts within its civilization, so the civilizations are picked
                // before the units, and both units before any tech is set.
                window.pickCiv(Side::One, u1.Civ);
                window.pickCiv(Side::Two, u2.Civ);
                QVERIFY(window.pickUnit(Side::One, u1.Unit) && window.pickUnit(Side::Two, u2.Unit));
                const UnitRecord& bare1 = catalogUnit(window, u1.Civ, u1.Unit);
                const UnitRecord& bare2 = catalogUnit(window, u2.Civ, u2.Unit);

                // This has to come before the SET below, while the side still shows the plain pick
                // that a set of none must equal.
                compareWithDialog(ApplyTechSet(TechSet(), bare1, bare2, m_shippedTechs), window);
                // The checks ran inside compareWithDialog, whose early return does not end this
                // loop; without this the test would run on and report failures for later pairs
                // too.
                if (QTest::currentTestFailed())
                    return;
                const std::vector<TechRecord> listed =
                    windowpath::setTechs(window, Side::One, m_shippedTechs, windowpath::everyBox);
                const UnitTechs got =
                    ApplyTechSet(ParseTechSet("all"), bare1, bare2, m_shippedTechs);
                compareWithDialog(got, window);
                // The helper's message does not say which units were compared, so the pair is
                // logged before the test ends.
                if (QTest::currentTestFailed())
                    qWarning("%s against %s", qPrintable(bare1.Name), qPrintable(bare2.Name));
                if (QTest::currentTestFailed())
                    return;
                // TechList holds tech Names joined by "-". Each is looked up in the tech catalog,
                // and techs without an EnemyType are skipped, as they have no restriction to meet.
                for (const QString& name : bare1.TechList.split(QLatin1Char('-'))) {
                    for (const TechRecord& t : m_shippedTechs.Techs) {
                        if (t.Name != name || t.EnemyType.isEmpty())
                            continue;
                        (got.names.contains(name) ? restrictedApplied : restrictedLeftOut) += 1;
                    }
                }
                // Every listed box was ticked, so equal counts mean that a restricted tech which
                // does not match was missing from the dialog, not merely left unticked.
                QCOMPARE(qsizetype(listed.size()), got.names.size());
            }
        }
        // Restricted techs were met both ways.
        QVERIFY(restrictedApplied > 50);
        // The limits are well below an exact count on purpose of the check: it needs many cases of
        // both kinds, not a certain number.
        QVERIFY(restrictedLeftOut > 50);
    }

    // A list ticks each box whose Name or display name it holds, in either
    // case; one name ticks every box it matches; names the unit does not list
    // add nothing.
    void listedEqualsThoseBoxesTickedInTheDialog_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QString>("currentTech");
        // The list names SpearWall first, yet SharpEdge comes first in the result: the order is
        // that of the unit's boxes, not that of the text.
        QTest::newRow("names and display names in any case")
            << "shipped"
            << "Pikeman"
            << "Belmori"
            << "Goat Rider"
            << "spear wall,SHARPEDGE" << QStringList{"SharpEdge", "SpearWall"}
            << "Sharp Edge, Spear Wall";
        QTest::newRow("a restricted tech against another enemy is not listed")
            << "shipped"
            << "Pikeman"
            << "Ardani"
            << "Bowman"
            << "SharpEdge,SpearWall" << QStringList{"SharpEdge"} << "Sharp Edge";
        // The unit has boxes but none is ticked, so SET still happens and leaves the text "None".
        QTest::newRow("names of other units add nothing")
            << "shipped"
            << "Pikeman"
            << "Belmori"
            << "Goat Rider"
            << "IronShoes,Long String" << QStringList() << "None";
        QTest::newRow("one name, two boxes")
            << "fixture"
            << "Guard"
            << "Belmori"
            << "Bowman"
            << "thick hide" << QStringList{"ThickHide", "ThickHide"} << "Thick Hide, Thick Hide";
        // Naming a tech does not give it to a unit that has none: as with "all", there is no SET
        // and the text is empty.
        QTest::newRow("a unit without techs has no SET")
            << "fixture"
            << "Spearman"
            << "Belmori"
            << "Bowman"
            << "ThickHide" << QStringList() << QString();
    }
    // Works like the test for "all", but ticks only the boxes that the list matches. Side 1 is an
    // Ardani unit in each row, so its civilization has no column.
    void listedEqualsThoseBoxesTickedInTheDialog() {
        QFETCH(QString, data);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(QString, list);
        QFETCH(QStringList, applied);
        QFETCH(QString, currentTech);
        const std::unique_ptr<Matchup> started = base(data);
        Matchup& window = *started;
        QVERIFY(windowpath::pick(window, Side::One, "Ardani", unit1));
        QVERIFY(windowpath::pick(window, Side::Two, civ2, unit2));
        const MatchupSide& p1 = window.side(Side::One);
        const MatchupSide& p2 = window.side(Side::Two);
        const UnitRecord bare1 = catalogUnit(window, p1.CivIndex, p1.UnitIndex);
        const UnitRecord bare2 = catalogUnit(window, p2.CivIndex, p2.UnitIndex);
        const TechSet set = ParseTechSet(list);
        // The dialog path is asked box by box whether to tick, while ApplyTechSet below gets the
        // whole set; the two must choose the same techs.
        windowpath::setTechs(window, Side::One, techs(data),
                             [&set](const TechRecord& t) { return windowpath::ticks(set, t); });
        const UnitTechs got = ApplyTechSet(set, bare1, bare2, techs(data));
        compareWithDialog(got, window);
        QCOMPARE(got.names, applied);
        QCOMPARE(got.currentTech, currentTech);
    }

    // A tech that takes a statistic beyond the float range cannot be fought
    // with: the window keeps its old unit, an analysis reports the matchup.
    void anOverflowingTechIsReported() {
        TechCatalog catalog;
        catalog.Techs[0].Name = QStringLiteral("Colossal");
        catalog.Techs[0].DisplayName = QStringLiteral("Colossal");
        // Multiplied by the giant's hack damage of 10 this gives 3e39, beyond the largest float of
        // about 3.4e38.
        catalog.Techs[0].HackDmgMultiplier = 3e38f;
        catalog.TechCount = 1;
        UnitRecord giant = testsupport::unit({.name = "Giant", .hack = 10});
        giant.TechList = QStringLiteral("Colossal");
        const UnitRecord dwarf = testsupport::unit({.name = "Dwarf"});
        // The giant lists the tech here too, but an empty set does not apply it, so the same pair
        // of units is fine.
        const MatchupTechs bare = ApplyTechSets({}, giant, {}, dwarf, catalog);
        QVERIFY(bare.Ok);
        // The giant is now side 2, so the failure must be reported for that side alone while the
        // matchup as a whole is not Ok.
        const MatchupTechs m = ApplyTechSets({}, dwarf, ParseTechSet("all"), giant, catalog);
        QVERIFY(!m.Ok);
        QVERIFY(m.Side1.ok && !m.Side2.ok);
        QCOMPARE(m.Side2.overflowTech, QStringLiteral("Colossal"));
        QCOMPARE(m.Message,
                 QStringLiteral("The tech Colossal takes the statistics of Giant against "
                                "Dwarf out of range"));
    }

    // A side's value charges its techs with the unit costs' weights: 12
    // Pikemen (35 food, 20 wood) with Sharp Edge (100 food, 50 gold) and Spear
    // Wall (80 food, 60 wood), gold weighed double: 12 × 55 + 180 + 60 + 100.
    void sideValueChargesTheTechs() {
        // Units are taken by index, so the names are checked first: reordered data then fails
        // there and not in the arithmetic.
        const UnitRecord& pikeman = catalogUnit(m_shipped, 0, 0);
        const UnitRecord& rider = catalogUnit(m_shipped, 1, 2);
        QCOMPARE(pikeman.Name, QStringLiteral("Pikeman"));
        QCOMPARE(rider.Name, QStringLiteral("Goat Rider"));
        const UnitTechs t =
            ApplyTechSet(ParseTechSet("SharpEdge,SpearWall"), pikeman, rider, m_shippedTechs);
        ValueWeights w;
        // The third weight is the one for gold, which turns the 50 gold of Sharp Edge into 100.
        QVERIFY(ParseWeights("1,1,2,1", &w));
        QCOMPARE(SideValue(TechCombatant(t, 12), w), 1000.0);
        // Without techs 12 × 55 = 660 remains. The difference of 340 is charged once for the side,
        // not for each of the 12 units.
        QCOMPARE(SideValue(TechCombatant(ApplyTechSet({}, pikeman, rider, m_shippedTechs), 12), w),
                 660.0);
    }

    // The techs are taken off the budget, the rest is divided by the unit value and rounded down,
    // and the result is kept between 1 and 100.
    void budgetQuantityWithTechs_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<double>("techValue");
        QTest::addColumn<int>("quantity");
        QTest::newRow("no techs") << 1000.0 << 100.0 << 0.0 << 10;
        // 850 is left, enough for 8.5 units, so 8 are bought.
        QTest::newRow("techs first") << 1000.0 << 100.0 << 150.0 << 8;
        QTest::newRow("techs exactly leave room") << 1000.0 << 100.0 << 200.0 << 8;
        QTest::newRow("techs cost the budget") << 1000.0 << 100.0 << 1000.0 << 1;
        QTest::newRow("techs cost more") << 1000.0 << 100.0 << 1500.0 << 1;
        // A free unit gets the full 100 only if some budget is left after the techs, as in the
        // next row; with nothing left it is a single unit.
        QTest::newRow("techs cost it, free unit") << 1000.0 << 0.0 << 1000.0 << 1;
        QTest::newRow("free unit") << 1000.0 << 0.0 << 500.0 << 100;
        // 19850 would buy 198 units, but the upper limit holds.
        QTest::newRow("still 100") << 20000.0 << 100.0 << 150.0 << 100;
        // The remaining 50 does not pay for one unit, yet a side is never empty.
        QTest::newRow("less than one unit left") << 1000.0 << 100.0 << 950.0 << 1;
    }
    void budgetQuantityWithTechs() {
        QFETCH(double, budget);
        QFETCH(double, unitValue);
        QFETCH(double, techValue);
        QFETCH(int, quantity);
        QCOMPARE(BudgetQuantityWithTechs(budget, unitValue, techValue), quantity);
        // Tech costs never buy more units than none.
        QVERIFY(BudgetQuantityWithTechs(budget, unitValue, techValue) <=
                BudgetQuantity(budget, unitValue));
    }

    // A matrix cell with sets none is the matrix's own bare cell.
    void matrixSidesWithoutTechsAreTheBareCell() {
        // Builds each cell twice: FightMatrixCell does it in one call from a query without techs,
        // while MatrixCellSidesWithTechs gives only the sides, which are then fought here.
        // Quantities, results and values must agree.
        MatrixQuery query;
        query.Budget = 1500;
        query.Separator = QStringLiteral(".");
        const Catalog& catalog = *m_shipped.catalog();
        const std::vector<MatrixUnit> rows = MatrixUnits(catalog, {0});
        const std::vector<MatrixUnit> columns = MatrixUnits(catalog, {4});
        for (const MatrixUnit& r : rows) {
            for (const MatrixUnit& c : columns) {
                const MatrixCell cell = FightMatrixCell(catalog, query, 0, r, c);
                const MatrixCellSides sides = MatrixCellSidesWithTechs(
                    catalog, m_shippedTechs, {}, {}, query.Budget, query.Weights, r, c);
                QVERIFY(sides.Ok);
                QCOMPARE(sides.Side1.Quantity, cell.Quantity1);
                QCOMPARE(sides.Side2.Quantity, cell.Quantity2);
                QVERIFY(sides.Techs1.isEmpty() && sides.Techs2.isEmpty());
                BattleSetup setup;
                setup.Side1 = sides.Side1;
                setup.Side2 = sides.Side2;
                // The battle gets the query's separator, so that both paths fight under the same
                // setting.
                setup.Separator = query.Separator;
                const BattleOutcome outcome = FightBattle(setup);
                QCOMPARE(outcome.ok, cell.Ok);
                QCOMPARE(outcome.result.winner, cell.Battle.winner);
                QCOMPARE(outcome.result.survivors1, cell.Battle.survivors1);
                QCOMPARE(outcome.result.survivors2, cell.Battle.survivors2);
                QCOMPARE(outcome.result.rounds, cell.Battle.rounds);
                QCOMPARE(SideValue(setup.Side1, query.Weights), cell.Value1);
                QCOMPARE(SideValue(setup.Side2, query.Weights), cell.Value2);
            }
        }
    }

    // Techs are paid from the budget first: 1000 buys 18 bare Pikemen (55
    // each), and with every tech against Goat Riders (870 in all) only 2.
    void techCostsLowerTheQuantityAtABudget() {
        const MatrixUnit pikeman{0, 0};
        const MatrixUnit rider{1, 2};
        const MatrixCellSides bare = MatrixCellSidesWithTechs(
            *m_shipped.catalog(), m_shippedTechs, {}, {}, 1000, ValueWeights(), pikeman, rider);
        const MatrixCellSides all =
            MatrixCellSidesWithTechs(*m_shipped.catalog(), m_shippedTechs, ParseTechSet("all"),
                                     ParseTechSet("all"), 1000, ValueWeights(), pikeman, rider);
        // 1000 / 55 is 18.18, rounded down.
        QCOMPARE(bare.Side1.Quantity, 18);
        QCOMPARE(TechValue(all.Side1.TechCost, ValueWeights()), 870.0);
        // After 870 for techs 130 is left, and 130 / 55 is 2.36, so 2 units.
        QCOMPARE(all.Side1.Quantity, 2);
        QCOMPARE(
            TechNamesField(all.Techs1),
            QStringLiteral("SharpEdge-ThickHide-SpearWall-DrillYard-ShieldWall-BelmoriGrudge"));
        // The rider's unit value is 65. Its expected quantity is worked out from the cost of the
        // techs it received, and must then fall below the 15 that 1000 buys without them.
        QCOMPARE(all.Side2.Quantity,
                 BudgetQuantityWithTechs(1000, 65, TechValue(all.Side2.TechCost, ValueWeights())));
        QVERIFY(all.Side2.Quantity < bare.Side2.Quantity);
        QCOMPARE(TechNamesField({}), QString());
    }

    // With a tech value of 0 both budget rules must agree on all 49 pairs, among them a budget of
    // 0, unit values of 0 and below, and budgets just under and exactly at a unit's price (99 and
    // 100 against 100).
    void withoutTechCostsTheBudgetRuleIsUnchanged() {
        for (const double budget : {0.0, 35.0, 99.0, 100.0, 1234.5, 3000.0, 1e6})
            for (const double value : {-5.0, 0.0, 1.0, 35.0, 55.5, 100.0, 3000.0})
                QCOMPARE(BudgetQuantityWithTechs(budget, value, 0.0),
                         BudgetQuantity(budget, value));
    }
};

// This main creates a QCoreApplication only, so the window states are driven without a display.
QTEST_GUILESS_MAIN(TestTechSet)
#include "tst_techset.moc"
