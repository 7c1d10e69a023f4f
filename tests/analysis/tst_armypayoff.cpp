/*
 * Tests the army payoff table against two independent sources. Both data sets are loaded once in
 * initTestCase and only read after that; query then turns names into an ArmyPayoffQuery that
 * ComputeArmyPayoff answers with rows. breakEven builds the same battles from nothing, with and
 * without a row's techs, so that each figure of a row can be worked out a second time. For an army
 * of one group the rows are also held against ComputePayoff, which takes unit records instead of
 * an army. The remaining tests cover ScaledArmy's rounding and the errors for a faulty side 2.
 */
#include "ArmySupport.h"
#include "TestSupport.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmyPayoff.h"
#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/Payoff.h"
#include "matchup/Matchup.h"

#include <QTest>

#include <utility>

// The payoff of a tech against an army: every break-even is one that army
// battles built and scanned on their own find, the smallest paying fight the
// first scale of the army at which they give a net above 0, and an army of
// one group gives the group form's rows.
class TestArmyPayoff : public QObject {
    Q_OBJECT

    Matchup m_shipped;
    // Filled by initTestCase and handed to each call beside the catalog; nothing changes it
    // afterwards, so the tests do not depend on their order.
    TechCatalog m_techs;

    // Dereferences the pointer Matchup gives out, so it may be called only once initTestCase has
    // loaded the data.
    const Catalog& catalog() const { return *m_shipped.catalog(); }

    int civ(const QString& name) const { return testsupport::CivNamed(catalog(), name); }
    int unit(int c, const QString& name) const {
        return testsupport::UnitNamed(catalog(), c, name);
    }
    Army army(const QString& civName, const Groups& groups) const {
        return testsupport::ArmyNamed(catalog(), civName, groups);
    }

    // Fills in only what the rows vary. The weights and the range setting keep the query's
    // defaults, and breakEven reads them from the same query, so the table and its cross-check
    // cannot drift apart on them.
    ArmyPayoffQuery query(const QString& civ1, const QString& unit1, const Army& enemy,
                          const QString& techs2) const {
        ArmyPayoffQuery q;
        q.Civ1 = civ(civ1);
        q.Unit1 = unit(q.Civ1, unit1);
        q.Army2 = enemy;
        q.Techs2 = ParseTechSet(techs2);
        q.Separator = QStringLiteral(".");
        return q;
    }

    // Side 1's break-even against the army at scale n (0: as it is), built
    // from nothing, and side 1's tech costs under the weights.
    std::pair<PayoffQuantity, double> breakEven(const ArmyPayoffQuery& q, const TechSet& set1,
                                                int n) const {
        // Side 1 goes in as one group of one unit. The answer is the quantity that
        // FindArmyBreakEven reports, not this 1.
        Army mine;
        mine.Civ = q.Civ1;
        mine.Groups = {{q.Unit1, 1}};
        // Only n above 0 goes through ScaledArmy, where n becomes the size of the largest group; 0
        // passes the army on with the quantities the query has.
        const ArmyBuild b = BuildArmyBattle(catalog(), m_techs, mine, set1,
                                            n > 0 ? ScaledArmy(q.Army2, n) : q.Army2, q.Techs2,
                                            q.SimRange, q.Separator, QDateTime());
        // A helper that returns a value cannot use QVERIFY, which leaves the function with a bare
        // return, so a failed build aborts the whole run with its message.
        if (b.error != ArmyBuild::None)
            qFatal("%s", qPrintable(b.message));
        BreakEvenResult r;
        QString message;
        if (!FindArmyBreakEven(b.setup, b.plan, q.Weights, &r, &message))
            qFatal("%s", qPrintable(message));
        // The quantity is forced to 0 when no break-even was found, so that comparing two results
        // never depends on what the search left in that field. The cost is read from the built
        // setup's side 1 and put under the query's weights, which makes it independent of the
        // row's own TechCost.
        return {{r.found, r.noFight, r.found ? r.quantity : 0},
                TechValue(b.setup.Sides[0].TechCost, q.Weights)};
    }

    // Turns a row back into the tech set it stands for, so that breakEven can fight with exactly
    // those techs. A row for all techs carries no list of names; any other row gives a list of
    // one.
    static TechSet setOf(const PayoffRow& row) {
        TechSet set;
        set.kind = row.All ? TechSet::All : TechSet::Listed;
        if (!row.All)
            set.names = {row.Tech};
        return set;
    }

private slots:
    // Qt Test runs this before the other slots. Both loads must succeed, since the helpers look up
    // names in the catalog and would have nothing to search without it.
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(m_shipped.load(data).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
    }

    // The make-up of the army is kept as well as whole numbers allow.
    void scaledArmy_data() {
        // Each row gives the group sizes, the size the largest group is to have, and the sizes
        // expected. A group becomes its quantity times largest divided by the biggest quantity,
        // rounded, with 1 as the least.
        QTest::addColumn<QList<int>>("quantities");
        QTest::addColumn<int>("largest");
        QTest::addColumn<QList<int>>("scaled");
        QTest::newRow("its own size") << QList<int>{20, 10, 3} << 20 << QList<int>{20, 10, 3};
        // The factor is 10/20, so 20 and 10 become 10 and 5, and 3 becomes 1.5, which rounds up to
        // 2.
        QTest::newRow("halved") << QList<int>{20, 10, 3} << 10 << QList<int>{10, 5, 2};
        QTest::newRow("a half rounds up") << QList<int>{4, 3} << 2 << QList<int>{2, 2};
        QTest::newRow("below a half rounds down") << QList<int>{6, 1} << 2 << QList<int>{2, 1};
        // 1 times 10/50 is 0.2 and would round to 0, but a group must not vanish from the army, so
        // 1 is expected.
        QTest::newRow("never below one") << QList<int>{50, 1} << 10 << QList<int>{10, 1};
        QTest::newRow("one of each") << QList<int>{50, 2, 30} << 1 << QList<int>{1, 1, 1};
        // The scale follows the biggest group wherever it stands: 7 becomes 14, so the 2 before it
        // becomes 4.
        QTest::newRow("the largest group behind") << QList<int>{2, 7} << 14 << QList<int>{4, 14};
        QTest::newRow("up to a hundred") << QList<int>{4, 3} << 100 << QList<int>{100, 75};
        QTest::newRow("equal groups") << QList<int>{5, 5} << 3 << QList<int>{3, 3};
        QTest::newRow("one group") << QList<int>{20} << 7 << QList<int>{7};
    }
    void scaledArmy() {
        QFETCH(QList<int>, quantities);
        QFETCH(int, largest);
        QFETCH(QList<int>, scaled);
        Army a;
        a.Civ = 3;
        // The civilization and unit numbers are arbitrary but distinct, so a group that was
        // swapped or given another unit would show. No catalog is needed, since the expected
        // result changes quantities alone.
        for (int k = 0; k < quantities.size(); ++k)
            a.Groups.push_back({k + 2, quantities.at(k)});
        const Army s = ScaledArmy(a, largest);
        QCOMPARE(s.Civ, a.Civ);
        QList<int> got;
        // Order matters here: group k of the scaled army must still be the unit of group k. A
        // dropped group shows in the last comparison, where the lists then differ in length.
        for (size_t k = 0; k < s.Groups.size(); ++k) {
            QCOMPARE(s.Groups[k].Unit, a.Groups[k].Unit);
            got.append(s.Groups[k].Quantity);
        }
        QCOMPARE(got, scaled);
    }

    // Each row's break-evens and cost are those of army battles built with
    // and without its tech; pays-from is the first scale whose net is above 0.
    void rowsAreArmyBreakEvens_data() {
        // The rows vary who can reach whom and which techs the army has. Each one costs many
        // searches, since the test scans scales of the army for each row of the table.
        QTest::addColumn<QString>("civ1");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("infantry against riders and hurlers")
            << "Ardani"
            << "Pikeman"
            << "Belmori" << Groups{{"Goat Rider", 20}, {"Pebble Hurler", 10}} << "none";
        QTest::newRow("archers against shields and riders with techs")
            << "Ardani"
            << "Bowman"
            << "Belmori" << Groups{{"Shieldbearer", 12}, {"Goat Rider", 6}} << "all";
        QTest::newRow("cavalry against archers behind spears")
            << "Belmori"
            << "Ridge Ironhorn"
            << "Ardani" << Groups{{"Pikeman", 6}, {"Heron Bolter", 8}} << "none";
        QTest::newRow("a flyer among riders")
            << "Ardani"
            << "Pikeman"
            << "Belmori" << Groups{{"Cliff Harrier", 5}, {"Goat Rider", 12}} << "none";
    }
    void rowsAreArmyBreakEvens() {
        QFETCH(QString, civ1);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(Groups, groups);
        QFETCH(QString, techs2);
        const ArmyPayoffQuery q = query(civ1, unit1, army(civ2, groups), techs2);
        std::vector<PayoffRow> rows;
        QString message;
        QCOMPARE(ComputeArmyPayoff(catalog(), m_techs, q, &rows, &message), ArmyBuild::None);
        // One row is expected for each tech name on offer and one more besides. The cast is there
        // because std::vector counts in size_t and Qt's lists in qsizetype, and QCOMPARE wants
        // both sides of one type.
        QCOMPARE(qsizetype(rows.size()), ArmyPayoffTechNames(catalog(), m_techs, q).size() + 1);
        // Side 1 without techs does not depend on the row, so this break-even is worked out once
        // and each row must repeat it.
        const PayoffQuantity without = breakEven(q, TechSet(), 0).first;
        const double unitValue = UnitValue(catalog().At(q.Civ1, q.Unit1), q.Weights);
        for (const PayoffRow& row : rows) {
            QVERIFY2(row.Ok, qPrintable(row.Message));
            const auto [with, cost] = breakEven(q, setOf(row), 0);
            QCOMPARE(row.Without, without);
            QCOMPARE(row.With, with);
            QCOMPARE(row.TechCost, cost);
            QCOMPARE(row.UnitValue, unitValue);
            // 0 stands for no paying scale from 1 to 100 and is also what the row must then hold.
            // The loop condition ends the scan at the first hit, which makes the result the
            // smallest scale and not just some paying one.
            int paysFrom = 0;
            for (int n = 1; n <= 100 && paysFrom == 0; ++n) {
                const PayoffQuantity w0 = breakEven(q, TechSet(), n).first;
                const PayoffQuantity w1 = breakEven(q, setOf(row), n).first;
                // Both break-evens must exist, as there is no saving to count otherwise. With
                // break-evens of 12 and 9, a unit value of 60 and a cost of 150, the net is 3 * 60
                // - 150 = 30 and the scale pays; at a cost of 180 the net is exactly 0 and it does
                // not.
                if (w0.Found && w1.Found && (w0.Quantity - w1.Quantity) * unitValue - cost > 0)
                    paysFrom = n;
            }
            QCOMPARE(row.PaysFrom, paysFrom);
        }
    }

    // One group: the army's rows are the group form's, field by field.
    void oneGroupIsTheGroupForm_data() {
        QTest::addColumn<QString>("civ1");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("infantry against riders") << "Ardani"
                                                 << "Pikeman"
                                                 << "Belmori"
                                                 << "Goat Rider" << 20 << "none";
        QTest::newRow("archers against shields with techs")
            << "Ardani"
            << "Bowman"
            << "Belmori"
            << "Shieldbearer" << 15 << "ThickHide,ShieldWall";
        QTest::newRow("cavalry against archers, a restricted tech") << "Belmori"
                                                                    << "Ridge Ironhorn"
                                                                    << "Ardani"
                                                                    << "Heron Bolter" << 8 << "";
        // A row with no fight is worth keeping: the two forms must agree on the flags of a missing
        // break-even too, not only on quantities.
        QTest::newRow("a melee unit against a flyer: no fight") << "Ardani"
                                                                << "Pikeman"
                                                                << "Belmori"
                                                                << "Cliff Harrier" << 5 << "all";
    }
    void oneGroupIsTheGroupForm() {
        QFETCH(QString, civ1);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(QString, techs2);
        const ArmyPayoffQuery a = query(civ1, unit1, army(civ2, {{unit2, quantity2}}), techs2);
        std::vector<PayoffRow> armyRows;
        QString message;
        QCOMPARE(ComputeArmyPayoff(catalog(), m_techs, a, &armyRows, &message), ArmyBuild::None);

        // The group form is asked the same question by another road: unit records instead of
        // indexes, and an enemy made by MakePayoffEnemy from the army's techs, its one unit and
        // the quantity. The weights stay at their defaults in both queries; a row that sets them
        // in one must set them in the other.
        PayoffQuery g;
        g.Unit1 = catalog().At(a.Civ1, a.Unit1);
        const UnitRecord& enemy = catalog().At(a.Army2.Civ, a.Army2.Groups.front().Unit);
        QVERIFY(MakePayoffEnemy(a.Techs2, enemy, g.Unit1, m_techs, quantity2, &g.Enemy, &message));
        g.Separator = a.Separator;
        const std::vector<PayoffRow> groupRows = ComputePayoff(m_techs, g);
        // Without this, two empty tables would agree and the loop below would check nothing. The
        // sizes are compared next because the loop runs over the group's rows and indexes the
        // army's with the same k.
        QVERIFY(!groupRows.empty());
        QCOMPARE(armyRows.size(), groupRows.size());
        for (size_t k = 0; k < groupRows.size(); ++k) {
            const PayoffRow& x = armyRows[k];
            const PayoffRow& y = groupRows[k];
            QCOMPARE(x.Tech, y.Tech);
            QCOMPARE(x.All, y.All);
            QCOMPARE(x.Ok, y.Ok);
            QCOMPARE(x.Without, y.Without);
            QCOMPARE(x.With, y.With);
            QCOMPARE(x.UnitValue, y.UnitValue);
            QCOMPARE(x.TechCost, y.TechCost);
            QCOMPARE(x.PaysFrom, y.PaysFrom);
        }
    }

    // Side 2's faults end the table before any row; one tech of side 1 that
    // no group lists is no row at all.
    void faultsOfTheArmy_data() {
        // The expected error travels as an int, so the test casts the result of ComputeArmyPayoff
        // before comparing.
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<int>("error");
        QTest::newRow("a unit twice")
            << Groups{{"Goat Rider", 3}, {"Goat Rider", 4}} << "none" << int(ArmyBuild::BadArmy);
        // 101 is the first quantity past the limit, while the group beside it is in range, so one
        // bad group is enough to refuse the army.
        QTest::newRow("a quantity above 100") << Groups{{"Goat Rider", 3}, {"Pebble Hurler", 101}}
                                              << "none" << int(ArmyBuild::BadArmy);
        QTest::newRow("a tech the army is not offered")
            << Groups{{"Goat Rider", 3}, {"Pebble Hurler", 4}} << "TarredHull"
            << int(ArmyBuild::UnknownTech);
    }
    void faultsOfTheArmy() {
        QFETCH(Groups, groups);
        QFETCH(QString, techs2);
        QFETCH(int, error);
        const ArmyPayoffQuery q = query("Ardani", "Pikeman", army("Belmori", groups), techs2);
        // Starts with one row on purpose: the list is empty afterwards only if the call clears it
        // on failure, so a caller cannot show rows of an earlier query.
        std::vector<PayoffRow> rows{PayoffRow()};
        QString message;
        QCOMPARE(int(ComputeArmyPayoff(catalog(), m_techs, q, &rows, &message)), error);
        QVERIFY(rows.empty());
        // The message has to say which side is at fault. Faults of the groups and faults of the
        // techs word it differently, so either opening is accepted.
        QVERIFY(message.startsWith(QStringLiteral("side 2")) ||
                message.startsWith(QStringLiteral("the upgrades of side 2")));
    }
};

QTEST_MAIN(TestArmyPayoff)
#include "tst_armypayoff.moc"
