/*
 * Checks the army battle engine on the units and techs loaded from the program's data folder. The
 * loaded catalogs sit in two members that both tests use, so loading has to come first. One test
 * takes the battle of a unit pair from the matrix code, copies its quantities into two one-group
 * armies and compares first the set-ups, then the fights. The other makes larger armies by
 * arithmetic on its loop counters, fights each pairing with and without a report, and checks the
 * report text against the result.
 */
#include "ArmyCompare.h"
#include "TestSupport.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/TechSet.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QBuffer>
#include <QTest>

// Every cell of the shipped matrix fought as two armies of one group each is
// the one-group battle: every field of the result, and on a share of the
// cells the whole report, byte for byte. The armies are built from the
// catalog by the army set-up, so its records and tech costs are proven equal
// to the one-group techs as well. Under the sanitizers the cells whose row and
// column add up to a multiple of SampleStride().
class TestArmyBattleShipped : public QObject {
    Q_OBJECT

    Catalog m_catalog;
    // Held by shared pointer because the matrix query takes one in q.Techs. The army set-up gets
    // the same object through *m_techs, so both ways of building a battle work from one set of
    // techs.
    std::shared_ptr<TechCatalog> m_techs = std::make_shared<TechCatalog>();

private slots:
    // Qt Test runs this slot before the tests and skips them if it fails, so neither meets a
    // half-loaded catalog.
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(LoadCatalog(m_catalog, data, QStringLiteral(".")).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(*m_techs, data, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    void oneGroupArmiesAreOneGroupBattles_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        for (const double budget : {500.0, 3000.0})
            for (const bool range : {true, false})
                QTest::newRow(
                    (QByteArray::number(budget) + (range ? " range" : " no range")).constData())
                    << budget << range << "none"
                    << "none";
        QTest::newRow("3000 range, all against all") << 3000.0 << true << "all"
                                                     << "all";
        QTest::newRow("500 no range, an empty list against all") << 500.0 << false << ""
                                                                 << "all";
    }
    void oneGroupArmiesAreOneGroupBattles() {
        QFETCH(double, budget);
        QFETCH(bool, range);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        MatrixQuery q;
        q.Budget = budget;
        q.SimRange = range;
        q.Separator = QStringLiteral(".");
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Techs = m_techs;
        const std::vector<MatrixUnit> units = MatrixUnits(m_catalog, q.Civs1);
        QVERIFY(units.size() > 100);
        // Both set-ups carry this one fixed time, so their reports can be compared byte for byte.
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
        const size_t stride = static_cast<size_t>(testsupport::SampleStride());
        int battles = 0;
        int reports = 0;
        for (size_t r = 0; r < units.size(); ++r) {
            // Starts at the first column that makes r + c a multiple of the stride. With stride 5,
            // row 7 starts at (5 - 2) % 5 = 3 and goes on to 8 and 13; for row 10 the outer
            // remainder turns 5 into 0, so column 0 is not lost.
            for (size_t c = (stride - r % stride) % stride; c < units.size(); c += stride) {
                BattleSetup setup = MatrixCellSetup(m_catalog, q, units[r], units[c]);
                setup.Now = now;
                // The quantities come from the matrix cell, so both battles start with equal
                // numbers. Each army has one group, which is why only Groups[0] is compared below.
                const Army army1{units[r].Civ, {{units[r].Unit, setup.Side1.Quantity}}, {}};
                const Army army2{units[c].Civ, {{units[c].Unit, setup.Side2.Quantity}}, {}};
                const ArmyBuild build = BuildArmyBattle(m_catalog, *m_techs, army1, q.Techs1, army2,
                                                        q.Techs2, range, q.Separator, now);
                // Fought before the build errors are looked at, because the BadBonus branch needs
                // this outcome and its message.
                const BattleOutcome one = FightBattle(setup);
                if (build.error == ArmyBuild::Overflow) {
                    // The one-group techs overflow as well; the matrix says so.
                    QVERIFY(!ApplyTechSets(q.Techs1, m_catalog.At(units[r].Civ, units[r].Unit),
                                           q.Techs2, m_catalog.At(units[c].Civ, units[c].Unit),
                                           *m_techs)
                                 .Ok);
                    continue;
                }
                // BadBonus is the one other error accepted. The one-group battle must then refuse
                // too, with the same message.
                if (build.error != ArmyBuild::None) {
                    QCOMPARE(build.error, ArmyBuild::BadBonus);
                    QVERIFY(!one.ok);
                    QCOMPARE(build.message, one.message);
                    continue;
                }
                // The set-ups are compared before the fights, so a wrong record or tech cost is
                // reported as such and not as a different battle.
                for (int x = 0; x < 2; ++x) {
                    const Combatant& side = x == 0 ? setup.Side1 : setup.Side2;
                    const ArmyGroup& group = build.setup.Sides[static_cast<size_t>(x)].Groups[0];
                    QCOMPARE(group.Unit, side.Unit);
                    QCOMPARE(group.CurrentTech, side.CurrentTech);
                    QCOMPARE(group.QtyText, side.QtyText);
                    QCOMPARE(build.setup.Sides[static_cast<size_t>(x)].TechCost, side.TechCost);
                }
                QString what;
                QVERIFY2(armycompare::same(one, FightArmies(build.setup, build.plan), &what),
                         qPrintable(QStringLiteral("%1 against %2: %3")
                                        .arg(MatrixUnitName(m_catalog, units[r]),
                                             MatrixUnitName(m_catalog, units[c]), what)));
                battles += one.result.rounds > 0;
                // The whole report on one cell in 97 (of those sampled).
                if ((r * 31 + c) % 97 == 0) {
                    // Row 3 gets here at column 4 (3 * 31 + 4 = 97) and row 4 at column 70 (124 +
                    // 70 = 194), so the reported columns shift from row to row.
                    QCOMPARE(armycompare::armyReport(build.setup),
                             armycompare::oneGroupReport(setup));
                    ++reports;
                }
            }
        }
        // Without these checks a row would pass even if its cells had all been skipped or had
        // ended without a round.
        QVERIFY(battles > 0);
        QVERIFY(reports > 0);
    }

    // Mixed armies of the shipped units: the battle is the same with and
    // without its report, the report lists as many attack lines as the result
    // counts, and its survivors block gives each group's survivors.
    void mixedArmiesWithAndWithoutReport() {
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
        int civs = 0;
        // Counts the civilizations up to the first without units. The bound is tested first so
        // that UnitCount is not read past its limit.
        while (civs < Catalog::MaxCivs && m_catalog.UnitCount[static_cast<size_t>(civs)] > 0)
            ++civs;
        QVERIFY(civs > 1);
        const int stride = testsupport::SampleStride();
        int fought = 0;
        for (int c1 = 0; c1 < civs; ++c1) {
            for (int c2 = 0; c2 < civs; ++c2) {
                for (int groups = 1; groups <= MaxArmyGroups; ++groups) {
                    if ((c1 + c2 + groups) % stride != 0)
                        continue;
                    // Groups from different places of each list, quantities 1 to 100.
                    Army a1{c1, {}, {}};
                    Army a2{c2, {}, {}};
                    const int n1 = m_catalog.UnitCount[static_cast<size_t>(c1)];
                    const int n2 = m_catalog.UnitCount[static_cast<size_t>(c2)];
                    for (int g = 0; g < groups && g < n1 && g < n2; ++g) {
                        // The remainder keeps the unit inside the list and the quantity within 1
                        // to 100. With g = 2, c1 = 1, c2 = 3 and 20 units, this is unit 13 with 1
                        // + 85 = 86 of them.
                        a1.Groups.push_back({(g * 5 + c2) % n1, 1 + (g * 37 + c1 * 11) % 100});
                        a2.Groups.push_back({(g * 3 + c1) % n2, 1 + (g * 53 + c2 * 7) % 100});
                    }
                    // A unit that came round twice is left out.
                    for (Army* a : {&a1, &a2})
                        for (size_t g = a->Groups.size(); g-- > 1;)
                            for (size_t e = 0; e < g; ++e)
                                if (a->Groups[e].Unit == a->Groups[g].Unit) {
                                    // Walking from the back keeps the first group of each unit:
                                    // units 0, 5, 0, 5 become 0, 5. The break is needed because
                                    // index g no longer names the erased group. The two armies can
                                    // end up with different numbers of groups.
                                    a->Groups.erase(a->Groups.begin() + static_cast<qsizetype>(g));
                                    break;
                                }
                    const TechSet all{TechSet::All, {}};
                    const ArmyBuild b =
                        BuildArmyBattle(m_catalog, *m_techs, a1, all, a2, {},
                                        (c1 + groups) % 2 == 0, QStringLiteral("."), now);
                    QCOMPARE(b.error, ArmyBuild::None);
                    // The fight writes its report through a pointer to this buffer, so the buffer
                    // has to be open before the fight and outlive it.
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    ArmyBattleOptions options;
                    options.Report = &buffer;
                    const ArmyOutcome listed = FightArmies(b.setup, b.plan, options);
                    QVERIFY(listed.ok);
                    QCOMPARE(FightArmies(b.setup, b.plan).result, listed.result);
                    const QString report = QString::fromUtf8(buffer.data());
                    // An attack line starts with a tab and contains " deals "; each match adds 1.
                    // The total must equal the count the engine kept itself.
                    qint64 attackLines = 0;
                    for (const QString& line : report.split(QStringLiteral("\r\n")))
                        attackLines += line.startsWith(QLatin1Char('\t')) &&
                                       line.contains(QStringLiteral(" deals "));
                    QCOMPARE(attackLines, listed.result.attackLines);
                    // With one group on each side this check is left out; the test above compares
                    // such reports with the one-group report.
                    if (a1.Groups.size() > 1 || a2.Groups.size() > 1) {
                        for (int x = 0; x < 2; ++x) {
                            const ArmySide& side = b.setup.Sides[static_cast<size_t>(x)];
                            for (size_t g = 0; g < side.Groups.size(); ++g) {
                                // The expected line is built from the result's own survivor count,
                                // so a report that disagrees with the result fails. Only the
                                // line's presence is checked, not its place.
                                const int left =
                                    listed.result.groupSurvivors[static_cast<size_t>(x)][g];
                                QVERIFY(report.contains(GroupSurvivorLine(
                                    side.Groups[g].Unit.Name, side.Groups[g].QtyText, left)));
                            }
                        }
                    }
                    ++fought;
                }
            }
        }
        QVERIFY(fought > 0);
    }
};

QTEST_GUILESS_MAIN(TestArmyBattleShipped)
#include "tst_armybattle_shipped.moc"
