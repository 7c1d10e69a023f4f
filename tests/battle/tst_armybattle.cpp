/*
 * Tests the army battle, in which up to eight groups a side fight, from the planning of a set-up
 * to the written report. The helpers turn one-line texts into groups and set-ups, fight them into
 * a memory buffer and look for runs of lines in the report. The first tests give hand-made units
 * to PlanArmyBattle and FightArmies; the later ones build their set-ups with BuildArmyBattle from
 * the test catalogs, which initTestCase must have loaded. The last test fights one group a side in
 * both engines and wants the same report and result. Sides and groups are counted from 0 in the
 * arrays but from 1 in messages and reports.
 */
#include "ArmyCompare.h"
#include "TestSupport.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "battle/ArmyBattle.h"
#include "battle/HitDamage.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QBuffer>
#include <QTest>

namespace {

// One fixed moment for all set-ups here, so that two reports of the same battle cannot differ
// because the clock moved on between them.
const QDateTime Now(QDate(2026, 3, 4), QTime(5, 6, 7));

// "Name hp damage range speed flags quantity": hack damage only and no armour,
// so a hit deals exactly its damage; flags "-", "F" (flying), "S" (at sea) or
// "S2" (AtSea 2: neither at sea nor on land).
ArmyGroup group(const QString& line) {
    // Split at single spaces into exactly seven fields, so a unit's name cannot hold a space, and
    // a doubled space would shift the fields.
    const QStringList f = line.split(QLatin1Char(' '));
    Q_ASSERT(f.size() == 7);
    UnitRecord u;
    u.Name = f[0];
    // Base and effective statistics start out equal, as no tech is applied here. toFloat also
    // reads "nan", "inf" and negative numbers, which the rows with unusual records at the end
    // depend on.
    u.HP = u.EffHP = f[1].toFloat();
    u.HackDmg = u.EffHackDmg = f[2].toFloat();
    // The whole-number range and the effective range are read apart. "inf" is no integer, so toInt
    // gives 0: the "infinite range" row has Range 0 beside an infinite EffRange.
    u.Range = static_cast<qint16>(f[3].toInt());
    u.EffRange = f[3].toFloat();
    u.Speed = u.EffSpeed = f[4].toFloat();
    u.Flying = f[5] == QLatin1String("F") ? 1 : 0;
    u.AtSea = f[5] == QLatin1String("S") ? 1 : f[5] == QLatin1String("S2") ? 2 : 0;
    u.Bonus = QStringLiteral("none");
    ArmyGroup g;
    g.Unit = u;
    // Not checked here: quantities such as 0 and 101 must get through to the planning, whose
    // refusal planErrors looks for.
    g.Quantity = f[6].toInt();
    g.QtyText = f[6];
    return g;
}

// Builds a set-up without techs or records against single enemy groups. The order of the lines is
// the order of the groups, front first, so it decides who is hit first. With range true the
// longer-ranged side may fire while the other approaches.
ArmyBattleSetup armies(const QStringList& side1, const QStringList& side2, bool range) {
    ArmyBattleSetup s;
    for (const QString& line : side1)
        s.Sides[0].Groups.push_back(group(line));
    for (const QString& line : side2)
        s.Sides[1].Groups.push_back(group(line));
    s.SimRange = range;
    s.Separator = QStringLiteral(".");
    s.Now = Now;
    return s;
}

// What one battle gave: the outcome, and its report cut into lines without their line ends.
struct Fought {
    ArmyOutcome outcome;
    QStringList lines;
};

// Fights with the report going into a memory buffer. The set-up is planned inside FightArmies, so
// a set-up that cannot be planned comes back with outcome.ok false.
Fought fight(const ArmyBattleSetup& setup, qint64 limit = ReportListingLimit) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ArmyBattleOptions options;
    options.Report = &buffer;
    options.ListingLimit = limit;
    Fought f;
    f.outcome = FightArmies(setup, options);
    // Report lines end in CR LF. Splitting at the pair keeps a stray CR out of the lines, which
    // would otherwise fail to match the expected ones.
    f.lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"));
    return f;
}

// Where the lines of block stand one after the other in lines; -1: nowhere.
qsizetype blockAt(const QStringList& lines, const QStringList& block) {
    // The bound keeps the whole block inside the list, so a report shorter than the block gives -1
    // instead of comparing a cut-off piece. An empty block would match at 0.
    for (qsizetype i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return i;
    return -1;
}

} // namespace

// Both catalogs are loaded once and shared by all tests, so a test that needs another tech list or
// a further tech changes a copy of its own and leaves the members as loaded.
class TestArmyBattle : public QObject {
    Q_OBJECT

    Catalog m_catalog; // tech-selection: Pikeman and Guard against Bowman and Stonebeast
    TechCatalog m_techs;

    // Looks a unit up by its exact name within one civilization. An unknown name gives -1, which
    // buildErrors hands on on purpose; where the result is used as an array index, the name must
    // exist.
    int unitIndex(int civ, const QString& name) const {
        for (int u = 0; u < m_catalog.UnitCount[static_cast<size_t>(civ)]; ++u)
            if (m_catalog.At(civ, u).Name == name)
                return u;
        return -1;
    }
    // Names become catalog indices, in the order given. No tech selection (std::nullopt) is
    // different from an empty list; a plain {} passed for techs means no selection.
    Army army(int civ, const QList<QPair<QString, int>>& groups,
              std::optional<QStringList> techs) const {
        Army a;
        a.Civ = civ;
        for (const auto& [name, quantity] : groups)
            a.Groups.push_back({unitIndex(civ, name), quantity});
        a.Techs = std::move(techs);
        return a;
    }

private slots:
    // Qt Test calls this before the first test and runs none of them if it fails, so the tests
    // below can count on both catalogs being there.
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_TEST_DATA "/tech-selection");
        QCOMPARE(LoadCatalog(m_catalog, data, QStringLiteral(".")).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
    }

    // One row per rule of the army battle: the lines it must write, one after
    // the other, and the result it ends in.
    void rules_data() {
        QTest::addColumn<QStringList>("side1");
        QTest::addColumn<QStringList>("side2");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QStringList>("block");
        // Counts the rounds of the approach too. In the next column 1 and 2 name the side with
        // more units left, and 0 is a draw.
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("winner");

        // Equal ranges, so no approach. Wall goes 10, 5, 0 and falls in round 2, yet still hits in
        // that round; Archer loses 2 a round down to 96. Back alone then takes it to 95, and
        // itself falls in round 4.
        QTest::newRow("the front group takes the hits until it falls")
            << QStringList{"Archer 100 5 6 4 - 1"}
            << QStringList{"Wall 10 1 6 4 - 1", "Back 10 1 6 4 - 1"} << true
            << QStringList{"\tArcher #1 deals 5.00 damage to Wall #1 (0 hitpoints left)",
                           "\tWall #1 deals 1.00 damage to Archer #1 (97 hitpoints left)",
                           "\tBack #1 deals 1.00 damage to Archer #1 (96 hitpoints left)",
                           "",
                           "Round #3",
                           "",
                           "\tArcher #1 deals 5.00 damage to Back #1 (5 hitpoints left)",
                           "\tBack #1 deals 1.00 damage to Archer #1 (95 hitpoints left)"}
            << 4 << 1;
        // Foot falls in round 2, when Sword is at 96. Hawk alone then takes 1 a round from it, so
        // Sword reaches 0 after 2 + 96 = 98 rounds.
        QTest::newRow("melee groups skip a flyer for the group behind it")
            << QStringList{"Sword 100 5 0 4 - 1"}
            << QStringList{"Hawk 10 1 0 4 F 1", "Foot 10 1 0 4 - 1"} << true
            << QStringList{"\tSword #1 deals 5.00 damage to Foot #1 (5 hitpoints left)",
                           "\tHawk #1 deals 1.00 damage to Sword #1 (99 hitpoints left)",
                           "\tFoot #1 deals 1.00 damage to Sword #1 (98 hitpoints left)"}
            << 98 << 2;
        // The same battle seen one step later: after Foot's fall Sword still makes its hit,
        // written with damage 0 against Hawk. Hawk's own hits keep lowering hit points, so the
        // battle goes on to round 98.
        QTest::newRow("with nothing reachable left a hit deals 0 to the front group")
            << QStringList{"Sword 100 5 0 4 - 1"}
            << QStringList{"Hawk 10 1 0 4 F 1", "Foot 10 1 0 4 - 1"} << true
            << QStringList{"Round #3", "",
                           "\tSword #1 deals 0.00 damage to Hawk #1 (10 hitpoints left)",
                           "\tHawk #1 deals 1.00 damage to Sword #1 (95 hitpoints left)"}
            << 98 << 2;
        // Front is at 0 before its side's turn but still hits, as it was alive when the round
        // began. The 90 points of damage beyond Front's hit points do not pass on to Rear, which
        // falls to a second hit in round 2.
        QTest::newRow("a volley hits with the counts at the start of the round")
            << QStringList{"Big 10 100 0 4 - 1"}
            << QStringList{"Front 10 3 0 4 - 1", "Rear 10 2 0 4 - 1"} << true
            << QStringList{"\tBig #1 deals 100.00 damage to Front #1 (0 hitpoints left)",
                           "\tFront #1 deals 3.00 damage to Big #1 (7 hitpoints left)",
                           "\tRear #1 deals 2.00 damage to Big #1 (5 hitpoints left)"}
            << 2 << 1;
        // The gap is 10 - 4 = 6 and Foot covers 2 a round: three rounds, each writing the distance
        // before that round's step. Mid's range of 4 is not above Foot's 4, so it waits. Foot then
        // needs 10 rounds for Long and 10 for Mid: 3 + 10 + 10 = 23.
        QTest::newRow("a group within the enemy's reach waits during the approach")
            << QStringList{"Long 10 2 10 4 - 1", "Mid 10 2 4 4 - 1"}
            << QStringList{"Foot 100 1 4 2 - 1"} << true
            << QStringList{"Long have longer range than Foot so the Long will attack the Foot "
                           "until the Foot reaches the Long",
                           "",
                           "Round #1",
                           "",
                           "\tLong #1 deals 2.00 damage to Foot #1 (98 hitpoints left)",
                           "\t\tFoot are now 6 yards away from Long",
                           "",
                           "Round #2",
                           "",
                           "\tLong #1 deals 2.00 damage to Foot #1 (96 hitpoints left)",
                           "\t\tFoot are now 4 yards away from Long",
                           "",
                           "Round #3",
                           "",
                           "\tLong #1 deals 2.00 damage to Foot #1 (94 hitpoints left)",
                           "\t\tFoot are now 2 yards away from Long",
                           "",
                           "Foot has now reached Long and will now start to deal damage",
                           "",
                           "",
                           "Round #4",
                           "",
                           "\tLong #1 deals 2.00 damage to Foot #1 (92 hitpoints left)",
                           "\tMid #1 deals 2.00 damage to Foot #1 (90 hitpoints left)",
                           "\tFoot #1 deals 1.00 damage to Long #1 (9 hitpoints left)"}
            << 23 << 2;
        // Slow's 2 sets the pace though Fast could do 8, so the distance goes from 20 to 18. Long
        // takes 5 a round from 2000 hit points in all, approach included, which makes 400 rounds.
        QTest::newRow("the army marches at its slowest living group's pace")
            << QStringList{"Long 1000 5 20 4 - 1"}
            << QStringList{"Slow 1000 0 0 2 - 1", "Fast 1000 0 0 8 - 1"} << true
            << QStringList{"\t\tSlow, Fast are now 20 yards away from Long",
                           "",
                           "Round #2",
                           "",
                           "\tLong #1 deals 5.00 damage to Slow #1 (990 hitpoints left)",
                           "\t\tSlow, Fast are now 18 yards away from Long"}
            << 400 << 1;
        // Slow falls to the first volley, before the army moves, so round 1 already marches at 8
        // and round 2 reports 20 - 8 = 12. One round for Slow and 1000 / 5 = 200 for Fast make
        // 201.
        QTest::newRow("once the slow group falls the army marches at the next pace")
            << QStringList{"Long 1000 5 20 4 - 1"}
            << QStringList{"Slow 5 0 0 2 - 1", "Fast 1000 0 0 8 - 1"} << true
            << QStringList{"\tLong #1 deals 5.00 damage to Slow #1 (0 hitpoints left)",
                           "\t\tSlow, Fast are now 20 yards away from Long",
                           "",
                           "Round #2",
                           "",
                           "\tLong #1 deals 5.00 damage to Fast #1 (995 hitpoints left)",
                           "\t\tSlow, Fast are now 12 yards away from Long"}
            << 201 << 1;
        // Round 1 fells Foot, whose last hit leaves Sword at 99. In round 2 Sword cannot reach
        // Hawk and Hawk deals 0, so nothing changes and the battle stops with one unit each, a
        // draw.
        QTest::newRow("the guard ends a stalemate once the reachable groups fell")
            << QStringList{"Sword 100 5 0 4 - 1"}
            << QStringList{"Foot 5 1 0 4 - 1", "Hawk 10 0 0 4 F 1"} << true
            << QStringList{"\tSword #1 deals 0.00 damage to Hawk #1 (10 hitpoints left)",
                           "\tHawk #1 deals 0.00 damage to Sword #1 (99 hitpoints left)",
                           "No unit lost hitpoints in round #2, battle terminated"}
            << 2 << 0;
        // Melee takes 2 a round from Hawk and Ship and falls in round 5. Boat, the one unit that
        // reaches Ship, fells it in round 10 and has 5 hit points left. In round 11 Boat and Hawk
        // cannot hurt each other, which ends it at one unit each.
        QTest::newRow("notes rule by rule, the attacked groups outside")
            << QStringList{"Melee 10 1 0 4 - 1", "Boat 10 1 0 4 S 1"}
            << QStringList{"Hawk 10 1 0 4 F 1", "Ship 10 1 5 4 S 1"} << false
            << QStringList{"Melee won't deal any damage to Hawk because Hawk is flying.",
                           "Boat won't deal any damage to Hawk because Hawk is flying.",
                           "Hawk won't deal any damage to Boat because Boat is at sea.",
                           "Melee won't deal any damage to Ship because Ship is at sea.",
                           "Boat won't reach Hawk because Boat is at sea while Hawk isn't.",
                           "",
                           "Round #1"}
            << 11 << 0;
        // Melee has damage but cannot reach the flyer, and the others have none, so no round is
        // fought. The winner still comes from the units standing: 1 + 2 = 3 against 1.
        QTest::newRow("no damage between any two groups ends before the first round")
            << QStringList{"Melee 10 1 0 4 - 1", "Blunt 10 0 3 4 - 2"}
            << QStringList{"Hawk 10 0 0 4 F 1"} << true
            << QStringList{"Melee won't deal any damage to Hawk because Hawk is flying.",
                           "Neither units deal damage, battle terminated",
                           "",
                           "* END OF BATTLE *",
                           "",
                           "The winner was Melee, Blunt with 3 units left after 0 rounds"}
            << 0 << 1;
    }
    void rules() {
        QFETCH(QStringList, side1);
        QFETCH(QStringList, side2);
        QFETCH(bool, range);
        QFETCH(QStringList, block);
        QFETCH(int, rounds);
        QFETCH(int, winner);
        const Fought f = fight(armies(side1, side2, range));
        QVERIFY(f.outcome.ok);
        // On failure the whole report is printed, since a missing block says nothing about what
        // was written in its place.
        QVERIFY2(blockAt(f.lines, block) >= 0, qPrintable(f.lines.join(QLatin1Char('\n'))));
        QCOMPARE(f.outcome.result.rounds, rounds);
        QCOMPARE(f.outcome.result.winner, winner);
        // Without a report the battle is the same.
        QCOMPARE(FightArmies(armies(side1, side2, range)).result, f.outcome.result);
    }

    // Survivors per group, the winner by all survivors, and the tally the
    // window charts: living units per group after each round.
    void survivorsAndTally() {
        // No approach here. Side 2 has 1 Pike and 4 Slings after round 1, 2 Slings after round 2
        // and nothing after round 3, while all 5 units of side 1 live: the battle ends 5 to 0 for
        // side 1.
        const ArmyBattleSetup setup = armies({"Sword 30 10 0 4 - 3", "Bow 10 2 5 4 - 2"},
                                             {"Pike 20 5 0 4 - 2", "Sling 10 1 5 4 - 4"}, false);
        std::vector<ArmyRoundTally> tallies;
        ArmyBattleOptions options;
        options.OnRound = [&](const ArmyRoundTally& t) { tallies.push_back(t); };
        const ArmyResult r = FightArmies(setup, options).result;
        QCOMPARE(r.groups, (std::array<int, 2>{2, 2}));
        QCOMPARE(r.survivors[0], r.groupSurvivors[0][0] + r.groupSurvivors[0][1]);
        QCOMPARE(r.survivors[1], r.groupSurvivors[1][0] + r.groupSurvivors[1][1]);
        // Has no case for a draw, so it suits this set-up, which ends 5 to 0; with equal survivors
        // the expected value would have to be 0.
        QCOMPARE(r.winner, r.survivors[0] > r.survivors[1] ? 1 : 2);
        // One tally for the start, numbered 0, and one after each round: four for the three rounds
        // of this battle.
        QCOMPARE(qsizetype(tallies.size()), qsizetype(r.rounds) + 1);
        QCOMPARE(tallies.front().Round, 0);
        QCOMPARE(tallies.front().Alive[0][0], 3);
        QCOMPARE(tallies.front().Alive[1][1], 4);
        QCOMPARE(tallies.back().Alive[0][1], r.groupSurvivors[0][1]);
        QCOMPARE(tallies.back().Alive[1][0], r.groupSurvivors[1][0]);
        // Round 1: Sword (3 × 10) fells Pike #2 and takes Pike #1 to 10; Bow's 2 × 2
        // leave Pike #1 at 6. Pike then hits back with both units.
        QCOMPARE(tallies[1].Alive[1][0], 1);
        QCOMPARE(tallies[1].Alive[1][1], 4);
    }

    // The set-up's own checks, and a bad bonus, fail before any fight.
    void planErrors_data() {
        QTest::addColumn<QStringList>("side1");
        QTest::addColumn<QStringList>("side2");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("message");
        // The limit is tested just outside both ends, with 0 groups here and 9 in the next row.
        QTest::newRow("no group") << QStringList{} << QStringList{"B 1 1 0 1 - 1"} << ""
                                  << "Side 1 has 0 groups; an army has 1 to 8";
        QTest::newRow("nine groups")
            << QStringList{"A 1 1 0 1 - 1"}
            << QStringList{"B1 1 1 0 1 - 1", "B2 1 1 0 1 - 1", "B3 1 1 0 1 - 1",
                           "B4 1 1 0 1 - 1", "B5 1 1 0 1 - 1", "B6 1 1 0 1 - 1",
                           "B7 1 1 0 1 - 1", "B8 1 1 0 1 - 1", "B9 1 1 0 1 - 1"}
            << ""
            << "Side 2 has 9 groups; an army has 1 to 8";
        // With a single group on the side the message names the side alone; the next row has two
        // groups there, and its message adds the group's number and unit.
        QTest::newRow("one group's quantity as in a one-group battle")
            << QStringList{"A 1 1 0 1 - 101"} << QStringList{"B 1 1 0 1 - 1"} << ""
            << "The quantity of side 1 is not between 1 and 100: 101";
        QTest::newRow("a group's quantity names the group")
            << QStringList{"A 1 1 0 1 - 1"} << QStringList{"B 1 1 0 1 - 1", "C 1 1 0 1 - 0"} << ""
            << "The quantity of group 2 (C) of side 2 is not between 1 and 100: 0";
        QTest::newRow("a bonus that is not a number")
            << QStringList{"A 1 1 0 1 - 1"} << QStringList{"B 1 1 0 1 - 1", "C 1 1 0 1 - 1"}
            << "2*b, x*c"
            << "The bonus of A has a multiplier that is not a number: \"2*b, x*c\"";
    }
    void planErrors() {
        QFETCH(QStringList, side1);
        QFETCH(QStringList, side2);
        QFETCH(QString, bonus);
        QFETCH(QString, message);
        ArmyBattleSetup setup = armies(side1, side2, true);
        // An empty column keeps the helper's "none". A row that sets a bonus needs a group on side
        // 1, or Groups[0] would not exist; the "no group" row therefore leaves it empty.
        if (!bonus.isEmpty())
            setup.Sides[0].Groups[0].Unit.Bonus = bonus;
        ArmyBattlePlan plan;
        QString got;
        QVERIFY(!PlanArmyBattle(setup, &plan, &got));
        QCOMPARE(got, message);
        // Planning alone and fighting without a ready plan must refuse with the same text, so a
        // caller may use either one to learn what is wrong.
        const ArmyOutcome outcome = FightArmies(setup);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.message, message);
    }

    // A plan is made for its set-up's groups: fought with other groups, or a
    // quantity changed beyond 100 after planning, the battle is refused.
    void planMustFitTheSetup() {
        // 100 is the largest quantity allowed, so raising it by one further down is enough to
        // leave the range. The plan is made once and then kept while the set-up under it changes.
        ArmyBattleSetup setup = armies({"A 10 1 0 1 - 100"}, {"B 10 1 0 1 - 2"}, true);
        ArmyBattlePlan plan;
        QString message;
        QVERIFY(PlanArmyBattle(setup, &plan, &message));
        setup.Sides[1].Groups.push_back(group("C 10 1 0 1 - 1"));
        QVERIFY(!FightArmies(setup, plan).ok);
        // Back to the groups the plan was made for, so that the next refusal can come from the
        // quantity alone.
        setup.Sides[1].Groups.pop_back();
        setup.Sides[0].Groups[0].Quantity = 101;
        const ArmyOutcome outcome = FightArmies(setup, plan);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.message,
                 QStringLiteral("The plan of the army battle does not fit side 1's groups"));
        // Any quantity from 1 to 100 fits the same plan.
        setup.Sides[0].Groups[0].Quantity = 1;
        QVERIFY(FightArmies(setup, plan).ok);
    }

    // A restricted tech applies against the enemy groups it admits only: the
    // group's own record leaves it out, its record against that group has it,
    // and its costs are charged once for the side.
    void restrictedTechAgainstOneGroup() {
        // The names are typed loosely on purpose: "crawler bane" in lower case and "BeastHide"
        // without its space must still find their techs, which the records then show by their
        // display names.
        const Army mine =
            army(0, {{"Pikeman", 2}}, QStringList{"Sharp Edge", "crawler bane", "BeastHide"});
        const Army theirs = army(1, {{"Bowman", 2}, {"Stonebeast", 1}}, std::nullopt);
        const ArmyBuild b =
            BuildArmyBattle(m_catalog, m_techs, mine, theirs, true, QStringLiteral("."), Now);
        QCOMPARE(b.error, ArmyBuild::None);
        const ArmyGroup& pike = b.setup.Sides[0].Groups[0];
        QCOMPARE(pike.CurrentTech, QStringLiteral("Sharp Edge"));
        QCOMPARE(pike.Against[0].CurrentTech, QStringLiteral("Sharp Edge"));
        QCOMPARE(pike.Against[1].CurrentTech,
                 QStringLiteral("Sharp Edge, Crawler Bane, Beast Hide"));
        QVERIFY(!pike.differsAgainst(0));
        QVERIFY(pike.differsAgainst(1));
        // Beast Hide's hit points count against the Stonebeast only, where they
        // cannot show: the group's units start with its own record's.
        QCOMPARE(pike.Unit.EffHP, 120.0f);
        QCOMPARE(pike.Against[1].Unit.EffHP, 130.0f);
        // Sharp Edge alone: 6 × 1.15 = 6.9. The 2 that count against the Stonebeast are added
        // before multiplying; added afterwards they would give 8.9 and not the 9.2 below.
        QCOMPARE(pike.Unit.EffHackDmg, 6.9f);
        QCOMPARE(pike.Against[1].Unit.EffHackDmg, 9.2f); // (6 + 2) × 1.15
        // Sharp Edge 100F 50G once though two SETs applied it, Crawler Bane
        // 150G 10Fv, Beast Hide 5Fv.
        QCOMPARE(b.setup.Sides[0].TechCost, (TechCosts{100, 0, 200, 15}));
        // No techs were selected for side 2, so it is charged nothing.
        QCOMPARE(b.setup.Sides[1].TechCost, TechCosts{});
        // The damage against the Stonebeast is that of the record against it.
        const UnitRecord& beast = b.setup.Sides[1].Groups[1].Unit;
        // Indexed by side, own group and enemy group. The plan has to take the record against that
        // very enemy, while the entry for the Bowman below comes from the group's own record.
        QCOMPARE(b.plan.Damage[0][0][1], HitDamageWith(1, pike.Against[1].Unit, beast));
        QCOMPARE(b.plan.Damage[0][0][0],
                 HitDamageWith(1, pike.Unit, b.setup.Sides[1].Groups[0].Unit));
        const Fought f = fight(b.setup);
        // The line for the Stonebeast follows directly on the group's own upgrades: the Bowman
        // gets no line, because the record against it does not differ.
        QVERIFY(blockAt(f.lines,
                        {"\tUpgrades      : Sharp Edge",
                         "\tAgainst Stonebeast : Sharp Edge, Crawler Bane, Beast Hide", ""}) >= 0);
    }

    // A group offered restricted techs only has no box against every enemy
    // group; it has had a SET all the same, of nothing, as a dialog with boxes
    // none of which is ticked.
    void restrictedTechsOnly() {
        // A copy, so that Spearman's new tech list does not reach the other tests.
        Catalog catalog = m_catalog;
        catalog.Units[0][static_cast<size_t>(unitIndex(0, "Spearman"))].TechList =
            QStringLiteral("CrawlerBane");
        const ArmyBuild b = BuildArmyBattle(
            catalog, m_techs, army(0, {{"Spearman", 1}}, QStringList{"Crawler Bane"}),
            army(1, {{"Bowman", 2}, {"Stonebeast", 1}}, {}), true, QStringLiteral("."), Now);
        QCOMPARE(b.error, ArmyBuild::None);
        const ArmyGroup& spear = b.setup.Sides[0].Groups[0];
        // "None" says that a selection was made and came out empty; the empty string below says
        // that there was nothing to select from.
        QCOMPARE(spear.CurrentTech, QStringLiteral("None"));
        QCOMPARE(spear.Against[0].CurrentTech, QString()); // its dialog lists nothing there
        QCOMPARE(spear.Against[1].CurrentTech, QStringLiteral("Crawler Bane"));
        // The full price of Crawler Bane, 150 gold and 10 favor, although it counts against one of
        // the two enemy groups only.
        QCOMPARE(b.setup.Sides[0].TechCost, (TechCosts{0, 0, 150, 10}));
    }

    // A tech line is charged for the most boxes one SET applied: the Guard's
    // list names Thick Hide twice, the Pikeman's once.
    void techCostsOncePerSide_data() {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("favor");
        // Thick Hide costs 20 favor a box. The side pays for the largest number of boxes in one
        // SET, not for their sum: with Pikeman (1) and Guard (2) that is 2 × 20 = 40, not 60.
        QTest::newRow("one box, two enemy groups") << QStringList{"Pikeman"} << 20;
        QTest::newRow("two boxes in one SET") << QStringList{"Guard"} << 40;
        QTest::newRow("two groups take it") << QStringList{"Pikeman", "Guard"} << 40;
    }
    void techCostsOncePerSide() {
        QFETCH(QStringList, groups);
        QFETCH(int, favor);
        QList<QPair<QString, int>> picks;
        // Every group gets 3 units; the count of the fallen further down relies on this number.
        for (const QString& name : groups)
            picks.append({name, 3});
        const ArmyBuild b =
            BuildArmyBattle(m_catalog, m_techs, army(0, picks, QStringList{"thick hide"}),
                            army(1, {{"Bowman", 2}, {"Stonebeast", 1}}, std::nullopt), true,
                            QStringLiteral("."), Now);
        QCOMPARE(b.error, ArmyBuild::None);
        QCOMPARE(b.setup.Sides[0].TechCost, (TechCosts{0, 0, 0, favor}));
        // Each group's value, then the techs once.
        const ValueWeights w;
        double units = 0;
        for (const ArmyGroup& g : b.setup.Sides[0].Groups)
            units += g.Quantity * UnitValue(g.Unit, w);
        // The favor is added one for one, so the sum holds for default weights and for a tech that
        // costs nothing but favor, as the check above has made sure.
        QCOMPARE(ArmyValue(b.setup.Sides[0], w), units + favor);
        const ArmyOutcome o = FightArmies(b.setup, b.plan);
        double lost = 0;
        for (size_t g = 0; g < b.setup.Sides[0].Groups.size(); ++g)
            lost +=
                (3 - o.result.groupSurvivors[0][g]) * UnitValue(b.setup.Sides[0].Groups[g].Unit, w);
        // Only fallen units count as lost, each at the value of its group's own record; the techs
        // stay out, though ArmyValue includes them.
        QCOMPARE(ArmyValueLost(b.setup.Sides[0], o.result, 0, w), lost);
    }

    void buildErrors_data() {
        QTest::addColumn<QStringList>("groups1"); // "Name quantity"
        QTest::addColumn<QStringList>("techs1");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("no group") << QStringList{} << QStringList{} << int(ArmyBuild::BadArmy)
                                  << "side 1 has no group";
        QTest::newRow("a unit twice")
            << QStringList{"Pikeman 3", "Guard 1", "Pikeman 2"} << QStringList{}
            << int(ArmyBuild::BadArmy) << "side 1: Pikeman is in group 1 and in group 3";
        QTest::newRow("a quantity outside 1..100")
            << QStringList{"Pikeman 3", "Guard 101"} << QStringList{} << int(ArmyBuild::BadArmy)
            << "side 1: the quantity of group 2 (Guard) is not between 1 and 100: 101";
        // unitIndex finds no "Nobody" and gives -1, which the message repeats. An index like this
        // must be refused before it is used to read the catalog.
        QTest::newRow("a unit the catalog does not hold")
            << QStringList{"Pikeman 3", "Nobody 1"} << QStringList{} << int(ArmyBuild::BadArmy)
            << "side 1: group 2 names no unit of the catalog (civilization 0, unit -1)";
        // Spearman is not offered Thick Hide but Guard is, so that name passes and only "Volley"
        // is refused: one group able to take a tech is enough. Guard's list has the tech twice,
        // and so does the message.
        QTest::newRow("a tech no group is offered")
            << QStringList{"Spearman 3", "Guard 1"} << QStringList{"Thick Hide", "Volley"}
            << int(ArmyBuild::UnknownTech)
            << "the upgrades of side 1 (Spearman, Guard) do not list a tech named \"Volley\"; "
               "against Bowman, Stonebeast they can take: ThickHide (Thick Hide), ThickHide "
               "(Thick Hide)";
        QTest::newRow("a tech one group is not offered, as for one group")
            << QStringList{"Spearman 3"} << QStringList{"Sharp Edge"} << int(ArmyBuild::UnknownTech)
            << "the upgrades of side 1 (Spearman) do not list a tech named \"Sharp Edge\"; "
               "against Bowman, Stonebeast it can take: none";
    }
    void buildErrors() {
        QFETCH(QStringList, groups1);
        QFETCH(QStringList, techs1);
        QFETCH(int, error);
        QFETCH(QString, message);
        QList<QPair<QString, int>> picks;
        // The name runs up to the first space and the quantity is the rest, so names here are
        // single words.
        for (const QString& g : groups1)
            picks.append(
                {g.section(QLatin1Char(' '), 0, 0), g.section(QLatin1Char(' '), 1).toInt()});
        // An empty column becomes "no selection" and not an empty list, so the rows about groups
        // and quantities bring no tech names into play.
        const Army mine =
            army(0, picks, techs1.isEmpty() ? std::nullopt : std::optional<QStringList>(techs1));
        const ArmyBuild b = BuildArmyBattle(m_catalog, m_techs, mine,
                                            army(1, {{"Bowman", 2}, {"Stonebeast", 1}}, {}), true,
                                            QStringLiteral("."), Now);
        QCOMPARE(int(b.error), error);
        // Counted from 1. The rows put their mistake in side 1 throughout; side 2 is the same
        // valid army each time.
        QCOMPARE(b.side, 1);
        QCOMPARE(b.message, message);
    }

    // A tech that takes a group's statistics out of the float range stops the
    // set-up, naming the tech, the group's unit and the enemy group's.
    void overflowingTech() {
        Catalog catalog = m_catalog;
        TechCatalog techs = m_techs;
        // Takes the slot after the last tech and raises the count with it; without the higher
        // count the new tech would lie outside the catalog's used part.
        TechRecord& colossal = techs.Techs[static_cast<size_t>(techs.TechCount++)];
        colossal.Name = colossal.DisplayName = QStringLiteral("Colossal");
        // Still a valid float, whose largest value is about 3.4e38, but a hack damage of 2 would
        // already become 6e38 and overflow.
        colossal.HackDmgMultiplier = 3e38f;
        catalog.Units[0][static_cast<size_t>(unitIndex(0, "Spearman"))].TechList =
            QStringLiteral("Colossal");
        const ArmyBuild b = BuildArmyBattle(
            catalog, techs, army(0, {{"Pikeman", 1}, {"Spearman", 1}}, QStringList{"colossal"}),
            army(1, {{"Bowman", 2}, {"Stonebeast", 1}}, {}), true, QStringLiteral("."), Now);
        // Pikeman stands first but does not list the tech, so the message must name Spearman, the
        // second group, and Bowman, the first enemy it is worked out against.
        QCOMPARE(b.error, ArmyBuild::Overflow);
        QCOMPARE(b.side, 1);
        QCOMPARE(b.message,
                 QStringLiteral("The tech Colossal takes the statistics of Spearman against Bowman "
                                "out of range"));
    }

    // The boxes of every tech some group is offered against some enemy group,
    // each tech line once.
    void offeredTechs() {
        QStringList names;
        for (const TechRecord& t :
             ArmyOfferedTechs(m_catalog, m_techs, army(0, {{"Guard", 1}, {"Pikeman", 1}}, {}),
                              army(1, {{"Bowman", 1}, {"Stonebeast", 1}}, {})))
            names << t.Name;
        // The order counts as well as the names. Thick Hide stands three times in the two units'
        // lists and once here, and the techs restricted to the Stonebeast are included.
        QCOMPARE(names,
                 (QStringList{"ThickHide", "SharpEdge", "SwiftMarch", "CrawlerBane", "BeastHide"}));
    }

    // A several-group report, checked byte for byte against a file read by
    // hand: the battle line, every group's stats, the approach of a long-range
    // group, the survivors per group and the costs per group.
    void goldenReport() {
        // Side 1 takes every tech through a tech set of its own, handed over beside the army,
        // which is why that army carries no selection. Side 2's set is made from its list of
        // names.
        const TechSet all{TechSet::All, {}};
        const Army bowmen = army(1, {{"Stonebeast", 1}, {"Bowman", 2}}, QStringList{"Sharp Edge"});
        const ArmyBuild b =
            BuildArmyBattle(m_catalog, m_techs, army(0, {{"Pikeman", 3}, {"Guard", 2}}, {}), all,
                            bowmen, ArmyTechSet(bowmen), true, QStringLiteral("."), Now);
        QCOMPARE(b.error, ArmyBuild::None);
        const QByteArray expected =
            testsupport::readFile(QStringLiteral(KELVADOR_TEST_DATA "/army-report/expected.txt"));
        // Stops with a clear failure when the expected file is missing or empty, before any
        // comparison of contents.
        QVERIFY(!expected.isEmpty());
        const QByteArray report = armycompare::armyReport(b.setup);

        // The date and time lines are the user's formats.
        const qsizetype body = report.indexOf("\r\n\r\n");
        // Both texts are compared from their first blank line on, which leaves out the heading
        // with the date and time but keeps every byte after it, line ends included.
        QCOMPARE(report.mid(body), expected.mid(expected.indexOf("\r\n\r\n")));
    }

    // One group a side: the report of the one-group engine, here with a listing
    // limit reached mid-battle and an approach.
    void oneGroupReportIsTheOneGroupReport_data() {
        QTest::addColumn<QString>("side1");
        QTest::addColumn<QString>("side2");
        QTest::addColumn<qint64>("limit");
        // The gap of 16 closes by 5 a round: 11, 6, 1, -4. In these four rounds the Bows make 12
        // hits of 5, just enough to fell one Axe of 60, so one Axe arrives.
        QTest::newRow("approach") << "Bow 40 5 16 4 - 3"
                                  << "Axe 60 8 0 5 - 2" << qint64(1000);
        // Thirty Bows make 30 hits in the first round alone, so the limit of 7 is passed in the
        // middle of a volley.
        QTest::newRow("limit") << "Bow 40 5 16 4 - 30"
                               << "Axe 60 8 0 5 - 20" << qint64(7);
        QTest::newRow("flyer") << "Hawk 40 5 0 4 F 3"
                               << "Axe 60 8 0 5 - 2" << qint64(1000);
        // Records no shipped unit has.
        QTest::newRow("hit points 0 at the start") << "Zero 0 5 0 4 - 3"
                                                   << "Axe 60 8 0 5 - 2" << qint64(1000);
        QTest::newRow("negative hit points and damage") << "Neg -5 -3 2 4 - 3"
                                                        << "Axe 60 8 0 5 - 2" << qint64(1000);
        // Comparisons with a NaN are false, so hit points that become one are neither "0 or less"
        // nor "lower than before". Both engines must draw the same conclusions from that.
        QTest::newRow("damage not a number") << "Nan 40 nan 4 4 - 3"
                                             << "Axe 60 0 0 5 - 2" << qint64(1000);
        // Speed 0 keeps the gap at 16 and damage 0 keeps the hit points, so an approach waiting
        // for either to change would never end. Still's own damage of 8 is what lets the battle
        // start at all.
        QTest::newRow("a short-range side that does not move")
            << "Bow 40 0 16 4 - 3"
            << "Still 60 8 0 0 - 2" << qint64(1000);
        // The gap grows by 2 a round and can never close. The approach ends because the Bows take
        // 3 a round from 120 hit points, which lasts 40 rounds.
        QTest::newRow("a short-range side that moves away") << "Bow 40 1 16 4 - 3"
                                                            << "Back 60 8 0 -2 - 2" << qint64(1000);
        // The value 2 counts neither as sea nor as land, so neither rule between ships and land
        // units applies and the two melee units can hit each other.
        QTest::newRow("AtSea 2 against a melee ship") << "Odd 40 5 0 4 S2 3"
                                                      << "Ram 60 8 0 5 S 2" << qint64(1000);
        QTest::newRow("a ranged ship against land") << "Ship 40 5 6 4 S 3"
                                                    << "Axe 60 8 0 5 - 2" << qint64(1000);
        // Taking 5 from an infinite gap leaves it infinite, so the Axes never arrive; they fall to
        // 15 damage a round, 120 hit points in 8 rounds.
        QTest::newRow("infinite range") << "Far 40 5 inf 4 - 3"
                                        << "Axe 60 8 0 5 - 2" << qint64(1000);
    }
    void oneGroupReportIsTheOneGroupReport() {
        QFETCH(QString, side1);
        QFETCH(QString, side2);
        QFETCH(qint64, limit);
        const ArmyBattleSetup a = armies({side1}, {side2}, true);
        // The same units, quantities and quantity texts, moved by hand into the one-group set-up;
        // the remaining members stay empty, since the helper's groups have no techs either.
        BattleSetup one;
        one.Side1 = {a.Sides[0].Groups[0].Unit,
                     a.Sides[0].Groups[0].Quantity,
                     a.Sides[0].Groups[0].QtyText,
                     QString(),
                     {}};
        one.Side2 = {a.Sides[1].Groups[0].Unit,
                     a.Sides[1].Groups[0].Quantity,
                     a.Sides[1].Groups[0].QtyText,
                     QString(),
                     {}};
        one.Separator = a.Separator;
        one.Now = a.Now;
        // A record that is not a number is not equal to itself: the set-ups
        // are compared by what they fight.
        QCOMPARE(armycompare::armyReport(ArmySetupOf(one)), armycompare::armyReport(a));
        // The limit applies to this report comparison; the results below are compared from fights
        // without a report and with the default limit.
        QCOMPARE(armycompare::armyReport(a, limit), armycompare::oneGroupReport(one, limit));
        QString what;
        QVERIFY2(armycompare::same(FightBattle(one), FightArmies(a), &what), qPrintable(what));
    }
};

// Makes a main without a GUI application, so the tests need no display. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestArmyBattle)
#include "tst_armybattle.moc"
