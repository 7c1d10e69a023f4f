/*
 * Fights randomly drawn armies and compares what the set-up and the engine give with results
 * worked out separately. For each battle the test draws two armies and two tech sets, predicts
 * whether the build must refuse a tech name, recomputes each side's records and costs, and then
 * runs engine and reference on the same set-up. One generator per data row feeds the draws in a
 * fixed order, so adding, dropping or moving a draw changes the battles after it. The helpers that
 * check report failures through Qt Test, and the calling loop has to ask for them.
 */
#include "ArmyReference.h"
#include "TestSupport.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/TechSet.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"
#include "rules/TechRules.h"

#include <QTest>

#include <bit>
#include <cstdint>
#include <map>
#include <random>

// Army battles of the shipped units, built by the army set-up and fought by
// the engine, against the plain reference of ArmyReference.h: every field of
// the result and the living units of every group after every round. The
// set-up's records and tech costs are held against the tech dialog's own
// rules, pair by pair. Under the sanitizers every SampleStride()-th battle.
class TestArmyReference : public QObject {
    Q_OBJECT

    Catalog m_catalog;
    TechCatalog m_techs;
    // Set by initTestCase and used as a divisor in drawArmy, so it must be above zero before an
    // army is drawn.
    int m_civs = 0;

    // Stricter than ==, which takes 0.0 and -0.0 as equal, and unlike == it accepts two NaNs with
    // the same bits.
    static bool sameBits(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }

    // An army of distinct units drawn from one civilization.
    Army drawArmy(std::mt19937& random, int groups) const {
        Army army;
        army.Civ = static_cast<int>(random() % static_cast<unsigned>(m_civs));
        const int units = m_catalog.UnitCount[static_cast<size_t>(army.Civ)];
        // The start of a shuffle: the list holds each unit index once, and the loop below settles
        // one position per group.
        std::vector<int> order(static_cast<size_t>(units));
        for (int u = 0; u < units; ++u)
            order[static_cast<size_t>(u)] = u;
        // Stopping at the number of units keeps units - g above zero in the remainder. A small
        // civilization can therefore give fewer groups than asked for.
        for (int g = 0; g < groups && g < units; ++g) {
            // Picks only from positions not yet settled, so no unit comes twice. With 10 units and
            // g = 3 the pick is 3 + (0 to 6), that is 3 to 9.
            const auto pick = static_cast<size_t>(g) + random() % static_cast<unsigned>(units - g);
            std::swap(order[static_cast<size_t>(g)], order[pick]);
            // Small groups often, so that whole groups fall and targets move on.
            const int quantity = random() % 3 == 0 ? 1 + static_cast<int>(random() % 5)
                                                   : 1 + static_cast<int>(random() % 100);
            army.Groups.push_back({order[static_cast<size_t>(g)], quantity});
        }
        return army;
    }

    // None, all, an empty list, or a few of the names the side is offered.
    TechSet drawTechs(std::mt19937& random, const Army& army, const Army& enemy) const {
        // Each of the four kinds has about the same chance. The first three return at once and use
        // no further draws.
        switch (random() % 4) {
        case 0:
            return {};
        case 1:
            return {TechSet::All, {}};
        case 2:
            return {TechSet::Listed, {}};
        default:
            break;
        }
        // Each offered tech has about an even chance of being listed, under either its Name or its
        // DisplayName, so both spellings are tried. The list may stay empty. The extra name from
        // the whole catalog can be one this army is not offered, which makes the build refuse it.
        TechSet set{TechSet::Listed, {}};
        for (const TechRecord& tech : ArmyOfferedTechs(m_catalog, m_techs, army, enemy))
            if (random() % 2 == 0 && !set.names.contains(tech.Name))
                set.names << (random() % 2 == 0 ? tech.Name : tech.DisplayName);
        // Now and then any tech of the catalog: most are not offered here.
        if (random() % 8 == 0)
            set.names << m_techs.Techs[random() % static_cast<unsigned>(m_techs.TechCount)].Name;
        return set;
    }

    // Whether every name of the list is offered to some group against some
    // enemy group.
    bool namesOffered(const TechSet& set, const Army& army, const Army& enemy) const {
        // Only a list can hold an unknown name, so the other kinds pass. An empty list passes too,
        // as the loop below has nothing to reject.
        if (set.kind != TechSet::Listed)
            return true;
        for (const QString& name : set.names) {
            bool offered = false;
            // One pair of groups that offers the tech is enough for a name; one name without such
            // a pair makes the whole list fail.
            for (size_t g = 0; g < army.Groups.size(); ++g) {
                for (size_t h = 0; h < enemy.Groups.size(); ++h) {
                    const UnitRecord& e = base(enemy, h);
                    for (const TechRecord& tech :
                         ListTechs(m_techs, base(army, g).TechList, e.Name, e.UnitType, e.Civ))
                        offered = offered || TechNamedBy(tech, name);
                }
            }
            if (!offered)
                return false;
        }
        return true;
    }

    // The record as the catalog holds it, before techs. The checks start from it and never from
    // the records the set-up has already changed.
    const UnitRecord& base(const Army& army, size_t g) const {
        return m_catalog.At(army.Civ, army.Groups[g].Unit);
    }

    // The records of one side's groups and its tech costs by the dialog's rules.
    void checkSide(const ArmySide& side, const Army& army, const TechSet& set, const Army& enemy) {
        std::map<qint16, int> boxes; // per tech line, the most boxes one SET applied
        // The first record met for each tech index; emplace leaves an existing entry alone. The
        // costs below are taken from it.
        std::map<qint16, TechRecord> line;
        for (size_t g = 0; g < army.Groups.size(); ++g) {
            const ArmyGroup& group = side.Groups[g];
            const UnitRecord& unit = base(army, g);
            // Against each enemy group: its own dialog and SET.
            for (size_t h = 0; h < enemy.Groups.size(); ++h) {
                const UnitTechs pair = ApplyTechSet(set, unit, base(enemy, h), m_techs);
                QVERIFY(pair.ok);
                // An empty Against means that one record serves against all enemy groups, so each
                // pair's result must then equal group.Unit. Otherwise entry h belongs to enemy
                // group h.
                const UnitRecord& record =
                    group.Against.empty() ? group.Unit : group.Against[h].Unit;
                QCOMPARE(record, pair.unit);
                if (!group.Against.empty())
                    QCOMPARE(group.Against[h].CurrentTech, pair.currentTech);
                // Counts the boxes of this one pair, starting afresh for each enemy group. Only
                // the largest count goes into boxes, across the side's groups as well: if one
                // group applies 2 boxes of a line and another 3, the side pays for 3 and not 5.
                std::map<qint16, int> applied;
                for (const TechRecord& tech : pair.applied) {
                    ++applied[tech.Index];
                    line.emplace(tech.Index, tech);
                }
                for (const auto& [index, n] : applied)
                    boxes[index] = std::max(boxes[index], n);
            }
            // Its own record: the techs listed against every enemy group.
            const UnitRecord& first = base(enemy, 0);
            // Starts from the list against the first enemy group and keeps its order, dropping
            // techs missing against a later one. With a single enemy group nothing is dropped,
            // since the inner loop starts at 1.
            std::vector<TechRecord> everywhere;
            for (const TechRecord& tech :
                 ListTechs(m_techs, unit.TechList, first.Name, first.UnitType, first.Civ)) {
                bool listed = true;
                for (size_t h = 1; h < enemy.Groups.size() && listed; ++h) {
                    const UnitRecord& e = base(enemy, h);
                    const auto there = ListTechs(m_techs, unit.TechList, e.Name, e.UnitType, e.Civ);
                    // Looks for the whole record, not just its index, so two techs of the same
                    // line are not mistaken for each other.
                    listed = std::find(there.begin(), there.end(), tech) != there.end();
                }
                if (listed)
                    everywhere.push_back(tech);
            }
            const UnitTechs own = ApplyShownTechs(set, unit, everywhere, first);
            QCOMPARE(group.Unit, own.unit);
            // Its upgrades text: a SET was made where some dialog offered one,
            // even with no box listed against every enemy group.
            bool offered = false;
            for (size_t h = 0; h < enemy.Groups.size(); ++h) {
                const UnitRecord& e = base(enemy, h);
                offered = offered ||
                          !ListTechs(m_techs, unit.TechList, e.Name, e.UnitType, e.Civ).empty();
            }
            // Tells two empty texts apart. If a set was given and some enemy group offered techs,
            // but the group's own upgrades text is empty, the set-up must say "None"; if no set
            // was made, the text stays empty.
            const bool setMade = set.kind != TechSet::None && offered;
            QCOMPARE(group.CurrentTech, own.currentTech.isEmpty() && setMade
                                            ? QStringLiteral("None")
                                            : own.currentTech);
        }
        // Each line costs its price times the boxes counted above: 2 boxes at 100 gold add 200.
        // The sum covers the whole side, so it is compared once, after the last group.
        TechCosts costs;
        for (const auto& [index, n] : boxes) {
            const TechRecord& tech = line.at(index);
            costs.Food += tech.CostFood * n;
            costs.Wood += tech.CostWood * n;
            costs.Gold += tech.CostGold * n;
            costs.Favor += tech.CostFavor * n;
        }
        QCOMPARE(side.TechCost, costs);
    }

    // Text for the failure message only. It leaves out the hit damage, which checkFight reports by
    // itself before it uses this text.
    static QString resultText(const ArmyResult& r) {
        QString text = QStringLiteral("rounds %1, winner %2, survivors %3/%4, attack lines %5")
                           .arg(r.rounds)
                           .arg(r.winner)
                           .arg(r.survivors[0])
                           .arg(r.survivors[1])
                           .arg(r.attackLines);
        for (int x = 0; x < 2; ++x) {
            text += QStringLiteral("; side %1:").arg(x + 1);
            for (int g = 0; g < r.groups[x]; ++g)
                text += QStringLiteral(" %1").arg(r.groupSurvivors[x][g]);
        }
        return text;
    }

    static void checkFight(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan, qint64 limit,
                           const QString& name) {
        // The reference fights first and must succeed; otherwise there is nothing to hold the
        // engine against. Both get the same listing limit.
        const armyreference::Fought want = armyreference::Fight(setup, limit);
        QVERIFY2(want.ok, qPrintable(name));
        std::vector<armyreference::Tally> tallies;
        ArmyBattleOptions options;
        options.ListingLimit = limit;
        // Copies each engine tally into the reference's type so that the two can be compared with
        // ==. Slots beyond a side's group count stay zero. The lambda captures by reference, which
        // holds because the fight ends before this function does.
        options.OnRound = [&](const ArmyRoundTally& t) {
            armyreference::Tally r{t.Round, t.Approach, t.Groups, {}};
            for (int x = 0; x < 2; ++x)
                for (int g = 0; g < t.Groups[x]; ++g)
                    r.alive[x][g] = t.Alive[x][g];
            tallies.push_back(r);
        };
        const ArmyOutcome got = FightArmies(setup, plan, options);
        QVERIFY2(got.ok, qPrintable(name + QStringLiteral(": ") + got.message));
        const ArmyResult& a = got.result;
        const ArmyResult& b = want.result;
        // Compared ahead of the whole result so that a difference names the pair of groups it
        // comes from. All slots are compared, including those of groups the armies do not have.
        for (int x = 0; x < 2; ++x)
            for (int g = 0; g < MaxArmyGroups; ++g)
                for (int h = 0; h < MaxArmyGroups; ++h)
                    QVERIFY2(sameBits(a.hitDamage[x][g][h], b.hitDamage[x][g][h]),
                             qPrintable(QStringLiteral("%1: hit damage of side %2 group %3 on "
                                                       "group %4: engine %5, reference %6")
                                            .arg(name)
                                            .arg(x + 1)
                                            .arg(g + 1)
                                            .arg(h + 1)
                                            .arg(double(a.hitDamage[x][g][h]))
                                            .arg(double(b.hitDamage[x][g][h]))));
        QVERIFY2(a == b, qPrintable(QStringLiteral("%1:\n  engine    %2\n  reference %3")
                                        .arg(name, resultText(a), resultText(b))));
        // The sizes must match first: a failed comparison returns here, so the loop below cannot
        // index past the end of the reference's tallies.
        QCOMPARE(tallies.size(), want.tallies.size());
        for (size_t i = 0; i < tallies.size(); ++i)
            QVERIFY2(tallies[i] == want.tallies[i],
                     qPrintable(QStringLiteral("%1: tally %2 (round %3) differs")
                                    .arg(name)
                                    .arg(i)
                                    .arg(want.tallies[i].round)));
    }

private slots:
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(LoadCatalog(m_catalog, data, QStringLiteral(".")).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
        // Counts up to the first civilization without units, so each index below m_civs has at
        // least one unit to draw.
        while (m_civs < Catalog::MaxCivs && m_catalog.UnitCount[static_cast<size_t>(m_civs)] > 0)
            ++m_civs;
        QVERIFY(m_civs > 1);
    }

    // The seeds are fixed, so a failing battle can be met again by its row and number. The
    // suffixes and the qint64 cast matter, because Qt Test requires each value to have exactly its
    // column's type.
    void shippedArmies_data() {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("maxGroups");
        QTest::addColumn<int>("battles");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("one group a side") << 11u << 1 << 1500 << ReportListingLimit;
        QTest::newRow("up to three groups") << 23u << 3 << 1500 << ReportListingLimit;
        QTest::newRow("up to eight groups") << 37u << 8 << 1500 << ReportListingLimit;
        QTest::newRow("up to eight groups, listing limit 500") << 41u << 8 << 300 << qint64(500);
    }
    void shippedArmies() {
        QFETCH(unsigned, seed);
        QFETCH(int, maxGroups);
        QFETCH(int, battles);
        QFETCH(qint64, limit);
        // The standard fixes the number sequence of mt19937 for a seed. The draws use plain
        // remainders, as the standard distributions may give other values from one library to
        // another.
        std::mt19937 random(seed);
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
        const int stride = testsupport::SampleStride();
        int fought = 0;
        int unknown = 0;
        for (int i = 0; i < battles; ++i) {
            // Every draw happens whether or not the battle is sampled, so the
            // sample fights the same battles as the full run.
            const int groups1 = 1 + static_cast<int>(random() % static_cast<unsigned>(maxGroups));
            const int groups2 = 1 + static_cast<int>(random() % static_cast<unsigned>(maxGroups));
            const Army army1 = drawArmy(random, groups1);
            const Army army2 = drawArmy(random, groups2);
            const TechSet set1 = drawTechs(random, army1, army2);
            const TechSet set2 = drawTechs(random, army2, army1);
            const bool range = random() % 4 != 0;
            if (i % stride != 0)
                continue;
            // The number is the index in the full run, so a battle keeps its name when sampled:
            // with stride 10, "battle 20" is the same fight as with stride 1.
            const QString name = QStringLiteral("battle %1").arg(i);
            const ArmyBuild build = BuildArmyBattle(m_catalog, m_techs, army1, set1, army2, set2,
                                                    range, QStringLiteral("."), now);
            // An overflow counts neither as fought nor as unknown, since the checks below expect
            // either a refused name or a finished build.
            if (build.error == ArmyBuild::Overflow)
                continue;
            const bool offered1 = namesOffered(set1, army1, army2);
            const bool offered2 = namesOffered(set2, army2, army1);
            // The prediction comes from the tech lists alone, not from the build. If both sides
            // hold an unknown name, side 1 must be the one reported.
            if (!offered1 || !offered2) {
                QCOMPARE(build.error, ArmyBuild::UnknownTech);
                QCOMPARE(build.side, offered1 ? 2 : 1);
                ++unknown;
                continue;
            }
            QVERIFY2(build.error == ArmyBuild::None, qPrintable(name + ": " + build.message));
            // Each side is checked with its own army and set, and with the other army as the
            // enemy, because the techs offered depend on who is fought.
            checkSide(build.setup.Sides[0], army1, set1, army2);
            checkSide(build.setup.Sides[1], army2, set2, army1);
            checkFight(build.setup, build.plan, limit, name);
            // A failed check inside a helper returns only from that helper. Without this test the
            // loop would go on to further battles after a failure.
            if (QTest::currentTestFailed())
                return;
            ++fought;
        }
        QVERIFY(fought > 0);
        // Asked only of the full run, because a sample may happen to hold no battle with an
        // unknown name.
        if (stride == 1)
            QVERIFY(unknown > 0);
    }
};

QTEST_GUILESS_MAIN(TestArmyReference)
#include "tst_armyreference.moc"
