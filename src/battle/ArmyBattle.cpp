/*
 * Fights a battle between two sides of up to eight groups each and, when a device is given, writes
 * the report while it goes. PlanArmyBattle checks the set-up and works out bonus, reach and damage
 * for each pair of opposing groups; FightArmies checks that the plan still fits and hands both to
 * Engine. Run fills a Ranks per side, then goes through the reach notes, the approach and the
 * close fight, and counts the survivors. Units fall from the highest number down, so one index per
 * group tells who is hit next. A volley lowers hit points at once, while the number of attackers
 * changes only when snapshot is called.
 */
#include "ArmyBattle.h"

#include "BattleRules.h"
#include "HitDamage.h"
#include "Report.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cmath>
#include <memory>

namespace {

// This limit sizes the fixed hit-point array: 8 groups of 100 units make 800 floats a side. The
// planning and the fit check in FightArmies both hold quantities to it before Run fills that
// array.
constexpr int MaxGroupUnits = 100;
constexpr int MaxSideUnits = MaxArmyGroups * MaxGroupUnits;

// A negative index would turn into a huge one here, so a target or last value of -1 has to be
// ruled out before it is used as an index.
size_t at(int i) {
    return static_cast<size_t>(i);
}

// What changes in a battle, for one side: every unit's hit points, group after
// group, and per group its highest-numbered living unit and next volley's hits.
struct Ranks {
    // Points into the set-up, which has to outlive the battle. Run sets it before group() is first
    // called.
    const ArmySide* side = nullptr;
    int groups = 0;
    int livingGroups = 0; // groups with a living unit
    // Where each group's units start in hp. Quantities of 3, 5 and 2 give offsets 0, 3 and 8, with
    // no gaps between the groups.
    std::array<int, MaxArmyGroups> offset{};
    std::array<int, MaxArmyGroups> last{}; // -1: none living
    // Kept apart from last so that units felled during a round still strike in that round;
    // snapshot brings the two together again.
    std::array<int, MaxArmyGroups> attackers{};
    std::array<float, MaxSideUnits> hp{};

    const ArmyGroup& group(int g) const { return side->Groups[at(g)]; }
    bool living() const { return livingGroups > 0; }
    // Counts by hit points and not as last + 1. The two differ for units that start at 0 or less:
    // last still treats them as targets, but they are not survivors.
    int alive(int g) const {
        int n = 0;
        const float* h = hp.data() + offset[at(g)];
        for (int k = 0; k < group(g).Quantity; ++k)
            n += h[k] > 0 ? 1 : 0;
        return n;
    }
    // Because units fall from the highest number down, the living ones are numbers 0 to last, so
    // last + 1 is their count. A fallen group has last -1 and gets 0 attackers.
    void snapshot() {
        for (int g = 0; g < groups; ++g)
            attackers[at(g)] = last[at(g)] + 1;
    }
};

struct Volley {
    int hits = 0;
    bool lowered = false; // some unit's hit points went down
};

// Two groups read as "10 Archer, 5 Knight" with quantities and as "Archer, Knight" without.
QString sideText(const ArmySide& side, bool withQuantities) {
    QStringList parts;
    for (const ArmyGroup& g : side.Groups)
        parts << (withQuantities ? g.QtyText + QLatin1Char(' ') + g.Unit.Name : g.Unit.Name);
    return parts.join(QStringLiteral(", "));
}

// Keeps references to all four arguments, so they must outlive it. The round and line counters
// start at zero only on construction, so one object serves one Run.
class Engine {
public:
    Engine(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan, ReportWriter& writer,
           const ArmyBattleOptions& options)
        : setup_(setup), plan_(plan), writer_(writer), options_(options) {}

    ArmyResult Run();

private:
    // Takes a callable instead of finished lines, so that without a device none of the text is
    // built.
    template <class Lines> void report(Lines&& lines) {
        if (writer_.HasDevice())
            write(lines());
    }
    void write(const QStringList& lines) {
        for (const QString& line : lines)
            writer_.WriteReportLine(line);
    }
    void write(const QString& line) { writer_.WriteReportLine(line); }

    QStringList statsLines(int x) const;
    QStringList endLines(const ArmyResult& result) const;
    bool reachRules();
    bool approach();
    void fight();
    void beginRound();
    // The target of group g of side x: the front-most enemy group with a living
    // unit that g can reach, else the front-most with a living unit.
    int target(int x, int g) const {
        // The result is -1 only when the enemy has no living group, which volley rules out before
        // it calls. If groups 1 and 2 live and only 2 can be reached, first becomes 1 but the loop
        // goes on and returns 2.
        const Ranks& y = ranks_[at(1 - x)];
        int first = -1;
        for (int h = 0; h < y.groups; ++h) {
            if (y.last[at(h)] < 0)
                continue;
            if (plan_.Reach[at(x)][at(g)][at(h)])
                return h;
            if (first < 0)
                first = h;
        }
        // With no reachable group left the hits still go to the front-most living one. The plan
        // holds damage 0 for that pair, and the hits are counted and listed like others.
        return first;
    }
    template <bool Listed> Volley volley(int x, const std::array<int, MaxArmyGroups>& counts);
    Volley volley(int x, const std::array<int, MaxArmyGroups>& counts);
    void roundDone(bool approach);
    AttackLineWriter& lines(int x, int g, int h) {
        // The pairs lie in one flat vector with eight slots per attacking group: group 2 against
        // enemy group 3 is slot 2 * 8 + 3 = 19.
        return *lines_[at(x)][at(g * MaxArmyGroups + h)];
    }

    const ArmyBattleSetup& setup_;
    const ArmyBattlePlan& plan_;
    ReportWriter& writer_;
    const ArmyBattleOptions& options_;
    std::array<Ranks, 2> ranks_;
    // Only with a report: the attack-line pieces of every pair of groups.
    std::array<std::vector<std::unique_ptr<AttackLineWriter>>, 2> lines_;
    // Stays 0 until the first beginRound, which is how the tally made before the fighting gets its
    // round 0.
    qint64 round_ = 0;
    // Grows by the hits of each volley while listing_ holds, with or without a report, so the
    // result does not depend on whether one is written.
    qint64 attackLines_ = 0;
    // Goes from true to false at most once, in beginRound, and is never set back.
    bool listing_ = true;
};

// Listed is a template argument so that the loop over hits carries no test for the report. The hit
// number k runs on when the target group changes. If each hit fells one unit, 5 attackers against
// a front group of 2 take its last from 1 to 0 to -1 with hits 1 and 2, and hits 3 to 5 go to the
// group that target names next.
template <bool Listed> Volley Engine::volley(int x, const std::array<int, MaxArmyGroups>& counts) {
    Volley v;
    const Ranks& a = ranks_[at(x)];
    Ranks& y = ranks_[at(1 - x)];
    // The groups fire one after another and each sees the losses the earlier ones caused, so a
    // later group picks its target from what is left. The loop ends as soon as the enemy side has
    // nobody living.
    for (int g = 0; g < a.groups && y.living(); ++g) {
        const int count = counts[at(g)];
        if (count <= 0)
            continue;
        // Cannot be -1 here: y.living() was true, and livingGroups counts exactly the groups whose
        // last is 0 or more.
        int t = target(x, g);
        // The target group's state is held here and stored back when it changes.
        float* units = y.hp.data() + y.offset[at(t)];
        int last = y.last[at(t)];
        float damage = plan_.Damage[at(x)][at(g)][at(t)];
        for (int k = 1; k <= count; ++k) {
            float& hp = units[last];
            const float before = hp;
            const float after = HitPointsAfterHit(before, damage);
            hp = after;
            // Judged by the stored hit points and not by the damage, since the guards need to know
            // whether anything really changed.
            if (after < before)
                v.lowered = true;
            // Has to come before last is lowered below, as the line names the unit just hit,
            // numbered from 1.
            if constexpr (Listed)
                lines(x, g, t).Write(writer_, k, last + 1, after);
            // The && lowers last only when the unit fell. A unit left above 0 keeps its place and
            // takes the next hit, even one from another group or a later round.
            if (after <= 0 && --last < 0) {
                // Must be stored before target is called again, since target reads y.last and
                // would otherwise pick the group that has just fallen.
                y.last[at(t)] = -1;
                // With the last group gone the remaining attackers have nobody to hit. Only the k
                // hits made by this group are added, on top of those of the groups before it.
                if (--y.livingGroups == 0) {
                    v.hits += k;
                    return v;
                }
                // All four held values belong to the target group and have to change together; the
                // damage too, as it differs from pair to pair.
                t = target(x, g);
                units = y.hp.data() + y.offset[at(t)];
                last = y.last[at(t)];
                damage = plan_.Damage[at(x)][at(g)][at(t)];
            }
        }
        // Stores the position in whichever group is the target at the end, which may not be the
        // one the group began with.
        y.last[at(t)] = last;
        v.hits += count;
    }
    return v;
}

Volley Engine::volley(int x, const std::array<int, MaxArmyGroups>& counts) {
    if (!listing_)
        return volley<false>(x, counts);
    // lines_ is filled only when there is a device. Without one the plain loop runs, but its hits
    // are still added below, so the listing limit is reached in the same round either way.
    const Volley v = lines_[0].empty() ? volley<false>(x, counts) : volley<true>(x, counts);
    attackLines_ += v.hits;
    return v;
}

void Engine::beginRound() {
    // The limit is tested between rounds, so a round is listed whole or not at all and the count
    // may pass the limit. With a limit of 1000 and 990 lines so far, a round of 200 hits is still
    // listed; the next one, at 1190, is not. The notice names round_ + 1 because the counter moves
    // only afterwards.
    if (listing_ && attackLines_ >= options_.ListingLimit) {
        listing_ = false;
        report([&] { return UnlistedLines(round_ + 1); });
    }
    ++round_;
    if (listing_ && writer_.HasDevice()) {
        writer_.WriteUtf8Line({});
        writer_.WriteUtf8Line({"Round #", IntText(round_).toLatin1()});
        writer_.WriteUtf8Line({});
    }
}

void Engine::roundDone(bool approach) {
    // Counting the living walks through every unit of both sides, so it is skipped when nobody
    // listens.
    if (!options_.OnRound)
        return;
    ArmyRoundTally t;
    t.Round = round_;
    t.Approach = approach;
    for (int x = 0; x < 2; ++x) {
        t.Groups[at(x)] = ranks_[at(x)].groups;
        for (int g = 0; g < ranks_[at(x)].groups; ++g)
            t.Alive[at(x)][at(g)] = ranks_[at(x)].alive(g);
    }
    options_.OnRound(t);
}

// The notes of the reach rules in the one-group order: per rule and direction
// the attacked side's groups are the outer loop, the attacker's the inner.
// True when no group of either side deals damage.
bool Engine::reachRules() {
    struct Rule {
        NoDamageRule::Kind kind;
        int attacker; // side index
    };
    // The order in which the notes appear. Flying and at-sea notes begin with side 2 (index 1) as
    // the attacker, the reach notes with side 1.
    static constexpr Rule order[] = {
        {NoDamageRule::Flying, 1}, {NoDamageRule::Flying, 0},    {NoDamageRule::AtSea, 1},
        {NoDamageRule::AtSea, 0},  {NoDamageRule::WontReach, 0}, {NoDamageRule::WontReach, 1},
    };
    // This block only writes notes. The plan's damage already has the reach rules in it, so
    // skipping the block without a report does not change the battle.
    if (writer_.HasDevice()) {
        for (const Rule& rule : order) {
            const ArmySide& attacker = setup_.Sides[at(rule.attacker)];
            const ArmySide& attacked = setup_.Sides[at(1 - rule.attacker)];
            for (const ArmyGroup& h : attacked.Groups) {
                for (const ArmyGroup& g : attacker.Groups) {
                    // The rules are found with side 1's group as the first unit.
                    const UnitRecord& first = rule.attacker == 0 ? g.Unit : h.Unit;
                    const UnitRecord& second = rule.attacker == 0 ? h.Unit : g.Unit;
                    // r.side counts from 1 in argument order and names the side that deals no
                    // damage. With side 1's unit passed first, attacker index 0 matches r.side 1
                    // and index 1 matches r.side 2.
                    bool applies = false;
                    for (const NoDamageRule& r : FindNoDamageRules(first, second))
                        applies = applies || (r.kind == rule.kind && r.side == rule.attacker + 1);
                    if (!applies)
                        continue;
                    switch (rule.kind) {
                    case NoDamageRule::Flying:
                        write(FlyingNote(g.Unit.Name, h.Unit.Name));
                        break;
                    case NoDamageRule::AtSea:
                        write(AtSeaNote(g.Unit.Name, h.Unit.Name));
                        break;
                    case NoDamageRule::WontReach:
                        write(WontReachNote(g.Unit.Name, h.Unit.Name));
                        break;
                    }
                }
            }
        }
    }
    // A single pair with damage, in either direction, is enough for the battle to go on.
    for (int x = 0; x < 2; ++x)
        for (int g = 0; g < plan_.Groups[at(x)]; ++g)
            for (int h = 0; h < plan_.Groups[at(1 - x)]; ++h)
                if (plan_.Damage[at(x)][at(g)][at(h)] != 0)
                    return false;
    report([] { return NeitherLine(); });
    return true;
}

// The side needs at least one group, since front() is read before the loop. The planning makes
// sure of that.
float reachOf(const ArmySide& side) {
    float reach = side.Groups.front().Unit.EffRange;
    for (const ArmyGroup& g : side.Groups)
        if (g.Unit.EffRange > reach)
            reach = g.Unit.EffRange;
    return reach;
}

// The long-range side's groups that outrange the other side shoot while the
// other side closes the gap at its slowest living group's pace. True when the
// guard ended the battle during it.
bool Engine::approach() {
    // False means only that the battle is not over. The fight then starts with the attackers Run
    // has set, which are the full quantities.
    if (!setup_.SimRange)
        return false;
    const float reach1 = reachOf(setup_.Sides[0]);
    const float reach2 = reachOf(setup_.Sides[1]);
    // The difference of two floats is exact in double; the distance is its float.
    float distance =
        static_cast<float>(std::fabs(static_cast<double>(reach1) - static_cast<double>(reach2)));
    // Written as a negation so that a distance that is not a number also skips the approach, as
    // equal ranges do.
    if (!(distance > 0))
        return false;
    const int l = reach1 > reach2 ? 0 : 1;
    const float shortReach = l == 0 ? reach2 : reach1;
    Ranks& longRange = ranks_[at(l)];
    Ranks& shortRange = ranks_[at(1 - l)];
    // Groups that do not outrange the enemy stay at 0, which volley passes over.
    std::array<int, MaxArmyGroups> firing{};
    QStringList firingNames;
    for (int g = 0; g < longRange.groups; ++g) {
        // Strictly greater: with ranges 9 and 5 against an enemy whose longest is 5, only the
        // first group shoots and the distance starts at 4.
        if (longRange.group(g).Unit.EffRange > shortReach) {
            // The long-range side takes no losses here: every unit shoots.
            firing[at(g)] = longRange.group(g).Quantity;
            firingNames << longRange.group(g).Unit.Name;
        }
    }
    const QString nameL = firingNames.join(QStringLiteral(", "));
    // Used only in report lines, so it is left empty without a device.
    const QString nameS = writer_.HasDevice() ? sideText(*shortRange.side, false) : QString();
    report([&] { return AnnouncementLine(nameL, nameS); });
    bool over = false;
    // A failed writer also ends the loop, since the outcome is then an error whatever the battle
    // would have given.
    while (distance > 0 && shortRange.living() && !writer_.Failed()) {
        beginRound();
        // Copied before the volley, because afterwards a side that was wiped out no longer shows
        // which groups were marching.
        const std::array<int, MaxArmyGroups> before = shortRange.last;
        const Volley v = volley(l, firing);
        // Written before the march below, so the line shows the distance at which the volley was
        // fired.
        if (listing_)
            report([&] { return DistanceLine(nameS, distance, nameL); });
        // An army marches at its slowest pace: the slowest group still living,
        // or, when the volley felled them all, that was living before it.
        const bool anyLiving = shortRange.living();
        // Lets the first counted group set the speed whatever its value; compared with the
        // starting 0, no positive speed would ever be taken.
        bool found = false;
        float speed = 0;
        for (int g = 0; g < shortRange.groups; ++g) {
            const bool counts = anyLiving ? shortRange.last[at(g)] >= 0 : before[at(g)] >= 0;
            const float s = shortRange.group(g).Unit.EffSpeed;
            // With living groups of speeds 1.2 and 0.8 the army moves 0.8 a round. Once the slower
            // group has fallen it moves 1.2, from the round in which that group fell.
            if (counts && (!found || s < speed)) {
                speed = s;
                found = true;
            }
        }
        const float next = static_cast<float>(distance - speed);
        // False for a speed of 0 and also for one too small to change the float, which a test of
        // the speed alone would miss.
        const bool closer = next < distance;
        distance = next;
        roundDone(true);
        // If no hit points fell and the gap did not shrink, the same round could repeat without
        // end. Either one alone is progress, so both must be missing to stop.
        if (!v.lowered && !closer) {
            report([&] { return GuardLine(round_); });
            over = true;
            break;
        }
    }
    // Only a side that survived the shooting arrives. One that was wiped out also returns false
    // here, and fight then plays no round.
    if (!over && shortRange.living() && listing_)
        report([&] { return ArrivalLines(nameS, nameL); });
    // The volleys above lower last but not attackers. Without this the short-range side would
    // enter the fight striking with units it lost on the way.
    longRange.snapshot();
    shortRange.snapshot();
    return over;
}

// The first unit of a group is the last to fall, so testing it alone covers the whole group. This
// is not the same as !living(): a group that starts at 0 hit points or less counts as fallen here
// while its last is still 0 or more.
bool frontFallen(const Ranks& r) {
    for (int g = 0; g < r.groups; ++g)
        if (!(r.hp[at(r.offset[at(g)])] <= 0))
            return false;
    return true;
}

void Engine::fight() {
    // The approach may have wiped out a side already; then no close round is counted.
    bool over = !ranks_[0].living() || !ranks_[1].living();
    while (!over && !writer_.Failed()) {
        beginRound();
        const Volley v1 = volley(0, ranks_[0].attackers);
        // Side 2 strikes with the units it had at the start of the round.
        const Volley v2 = volley(1, ranks_[1].attackers);
        // Done after both volleys. If ten units face ten and side 1 fells four, side 2 still makes
        // up to ten hits this round and up to six in the next.
        ranks_[0].snapshot();
        ranks_[1].snapshot();
        roundDone(false);
        // Tested before the guard, so a round that ends in defeat never gets the guard line as
        // well.
        if (frontFallen(ranks_[0]) || frontFallen(ranks_[1])) {
            over = true;
        } else if (!v1.lowered && !v2.lowered) {
            // Neither side lost hit points, so later rounds would bring nothing new and the loop
            // would not end by itself.
            report([&] { return GuardLine(round_); });
            over = true;
        }
    }
}

// Makes one stats block per group, from the bonuses in the plan. The enemy needs at least one
// group, as the first bonus is read after the inner loop.
QStringList Engine::statsLines(int x) const {
    const ArmySide& side = setup_.Sides[at(x)];
    const ArmySide& enemy = setup_.Sides[at(1 - x)];
    QStringList lines;
    for (size_t g = 0; g < side.Groups.size(); ++g) {
        const ArmyGroup& group = side.Groups[g];
        QList<float> bonus;
        QStringList names;
        QStringList against;
        bool same = true;
        for (size_t h = 0; h < enemy.Groups.size(); ++h) {
            const float b = plan_.Bonus[at(x)][g][h];
            // Bonuses of 1, 1 and 1 leave same true and print as one number; 1 and 3 make it false
            // and are printed with the enemy names.
            same = same && (bonus.isEmpty() || b == bonus.front());
            bonus << b;
            names << enemy.Groups[h].Unit.Name;
            // True only if a record exists for h, so Against[h] can be read without a further
            // check.
            if (group.differsAgainst(h))
                against << AgainstLine(enemy.Groups[h].Unit.Name, group.Against[h].CurrentTech);
        }
        // One multiplier for all the enemy groups is written as one number.
        const QString bonusText = same ? FloatText(bonus.front()) : BonusAgainstText(bonus, names);
        lines << GroupStatsBlockLines(group.Unit, bonusText, group.CurrentTech, against);
    }
    return lines;
}

QStringList Engine::endLines(const ArmyResult& result) const {
    QStringList lines = EndBlockLines();
    if (result.winner == 0)
        lines << DrawLine(round_);
    else
        lines << WinnerLine(sideText(setup_.Sides[at(result.winner - 1)], false),
                            result.survivors[at(result.winner - 1)], round_);
    // The table of survivors per group appears once either side has more than one group; with one
    // each, the winner line already says it all.
    if (result.groups[0] > 1 || result.groups[1] > 1) {
        lines << SurvivorTitleLines();
        for (int x = 0; x < 2; ++x) {
            if (x == 1)
                lines << SeparatorLine();
            const ArmySide& side = setup_.Sides[at(x)];
            for (size_t g = 0; g < side.Groups.size(); ++g)
                lines << GroupSurvivorLine(side.Groups[g].Unit.Name, side.Groups[g].QtyText,
                                           result.groupSurvivors[at(x)][g]);
        }
    }
    lines << CostTitleLines();
    for (int x = 0; x < 2; ++x) {
        if (x == 1)
            lines << SeparatorLine() << QString();
        const ArmySide& side = setup_.Sides[at(x)];
        // One object per side is passed along through the cost lines of all its groups and then to
        // the closing lines, so the side's tech costs come in once and not per group.
        ResourceTotals totals;
        for (const ArmyGroup& g : side.Groups)
            lines << UnitCostLines(g.Unit, g.QtyText, static_cast<double>(g.Quantity), &totals);
        lines << TechTotalCostLines(side.TechCost, totals);
    }
    return lines;
}

// The order of the steps is the order of the report: header and stats, reach notes, rounds, end
// block. Ranks are filled first because every later step reads them.
ArmyResult Engine::Run() {
    for (int x = 0; x < 2; ++x) {
        Ranks& r = ranks_[at(x)];
        r.side = &setup_.Sides[at(x)];
        r.groups = plan_.Groups[at(x)];
        // Every group starts as living because its quantity is at least 1, even if its units have
        // no hit points.
        r.livingGroups = r.groups;
        int offset = 0;
        for (int g = 0; g < r.groups; ++g) {
            const ArmyGroup& group = r.group(g);
            r.offset[at(g)] = offset;
            r.last[at(g)] = group.Quantity - 1;
            r.attackers[at(g)] = group.Quantity;
            // Hit points come from the group's own record, whichever enemy group it faces.
            std::fill_n(r.hp.begin() + offset, group.Quantity, group.Unit.EffHP);
            offset += group.Quantity;
        }
    }

    report([&] {
        return ReportHeaderLinesOf(setup_.Now, sideText(setup_.Sides[0], true),
                                   sideText(setup_.Sides[1], true)) +
               statsLines(0) + statsLines(1);
    });

    bool over = reachRules();
    if (writer_.HasDevice()) {
        for (int x = 0; x < 2; ++x) {
            const ArmySide& side = setup_.Sides[at(x)];
            const ArmySide& enemy = setup_.Sides[at(1 - x)];
            // Room for all 64 pairs, but only those of existing groups get a writer; the others
            // stay null and volley never asks for them.
            lines_[at(x)].resize(MaxArmyGroups * MaxArmyGroups);
            for (size_t g = 0; g < side.Groups.size(); ++g)
                for (size_t h = 0; h < enemy.Groups.size(); ++h)
                    lines_[at(x)][g * MaxArmyGroups + h] = std::make_unique<AttackLineWriter>(
                        side.Groups[g].Unit.Name, side.Groups[g].Quantity,
                        plan_.Damage[at(x)][g][h], enemy.Groups[h].Unit.Name,
                        enemy.Groups[h].Quantity);
        }
    }
    // round_ is still 0, so the callback sees the starting numbers before any hit.
    roundDone(false);
    // Nothing follows the neither line: a battle without damage has no approach.
    if (!over)
        over = approach();
    if (!over)
        fight();

    ArmyResult result;
    for (int x = 0; x < 2; ++x) {
        result.groups[at(x)] = ranks_[at(x)].groups;
        for (int g = 0; g < ranks_[at(x)].groups; ++g) {
            // Survivors are counted by hit points, so a draw or a win does not depend on units
            // that stood at 0 from the start.
            const int alive = ranks_[at(x)].alive(g);
            result.groupSurvivors[at(x)][at(g)] = alive;
            result.survivors[at(x)] += alive;
        }
    }
    // The two zeros stand where the one-group battle passes each side's hit damage. Here damage
    // differs per pair, so the whole table is copied to hitDamage below and only rounds and winner
    // are taken from this result.
    const BattleResult end =
        EndResult(result.survivors[0], result.survivors[1], round_, 0, 0, attackLines_);
    result.rounds = end.rounds;
    result.winner = end.winner;
    result.attackLines = attackLines_;
    result.hitDamage = plan_.Damage;
    report([&] { return endLines(result); });
    // Comes before the return because FightArmies asks the writer for failure right afterwards.
    writer_.Flush();
    return result;
}

// A null device or one that is not a file gets the general wording, since the cast then gives
// null.
QString deviceName(QIODevice* device) {
    const auto* file = qobject_cast<QFileDevice*>(device);
    if (file && !file->fileName().isEmpty())
        return QStringLiteral("the battle report file ") +
               QDir::toNativeSeparators(file->fileName());
    return QStringLiteral("the battle report");
}

QString badBonusMessage(const UnitRecord& unit) {
    return QStringLiteral("The bonus of %1 has a multiplier that is not a number: \"%2\"")
        .arg(unit.Name, unit.Bonus);
}

} // namespace

// Works on a local plan and copies it out only at the end, so a failure leaves the caller's plan
// as it was and sets just the message. Group counts are checked first because the later loops
// index arrays of eight.
bool PlanArmyBattle(const ArmyBattleSetup& setup, ArmyBattlePlan* plan, QString* message) {
    ArmyBattlePlan p;
    for (int x = 0; x < 2; ++x) {
        const ArmySide& side = setup.Sides[at(x)];
        const int groups = static_cast<int>(side.Groups.size());
        if (groups < 1 || groups > MaxArmyGroups) {
            *message = QStringLiteral("Side %1 has %2 groups; an army has 1 to %3")
                           .arg(x + 1)
                           .arg(groups)
                           .arg(MaxArmyGroups);
            return false;
        }
        p.Groups[at(x)] = groups;
    }
    // A second pass, since a group's records are compared with the other side's group count, which
    // must be known to be valid by then.
    for (int x = 0; x < 2; ++x) {
        const ArmySide& side = setup.Sides[at(x)];
        for (size_t g = 0; g < side.Groups.size(); ++g) {
            const ArmyGroup& group = side.Groups[g];
            if (group.Quantity < 1 || group.Quantity > MaxGroupUnits) {
                *message =
                    side.Groups.size() == 1
                        ? QStringLiteral("The quantity of side %1 is not between 1 and 100: %2")
                              .arg(x + 1)
                              .arg(group.Quantity)
                        : QStringLiteral(
                              "The quantity of group %1 (%2) of side %3 is not between 1 and "
                              "100: %4")
                              .arg(g + 1)
                              .arg(group.Unit.Name)
                              .arg(x + 1)
                              .arg(group.Quantity);
                return false;
            }
            // An empty list means the group's own record everywhere. A list of another length is
            // refused, because against() would quietly use the own record for the missing entries.
            if (!group.Against.empty() &&
                group.Against.size() != setup.Sides[at(1 - x)].Groups.size()) {
                *message = QStringLiteral("Group %1 (%2) of side %3 has %4 records for %5 "
                                          "enemy groups")
                               .arg(g + 1)
                               .arg(group.Unit.Name)
                               .arg(x + 1)
                               .arg(group.Against.size())
                               .arg(setup.Sides[at(1 - x)].Groups.size());
                return false;
            }
        }
    }
    for (int x = 0; x < 2; ++x) {
        const ArmySide& side = setup.Sides[at(x)];
        const ArmySide& enemy = setup.Sides[at(1 - x)];
        for (size_t g = 0; g < side.Groups.size(); ++g) {
            for (size_t h = 0; h < enemy.Groups.size(); ++h) {
                // Both units are taken as they stand against each other, so the indices swap: for
                // g = 0 and h = 2, a is group 0's record against 2 and b is enemy group 2's record
                // against 0.
                const UnitRecord& a = side.Groups[g].against(h);
                const UnitRecord& b = enemy.Groups[h].against(g);
                float bonus = 1;
                // Done for each pair before reach is looked at, so a malformed bonus is reported
                // even where the group could never hit.
                if (!BonusMultiplier(a, b, setup.Separator, &bonus)) {
                    *message = badBonusMessage(a);
                    return false;
                }
                // Reach is judged on the groups' own records: the flags and
                // base ranges, which no tech changes.
                bool reach = true;
                // The attacker is passed first here, so r.side 1 means the attacker for both
                // values of x, unlike in reachRules, where it means the battle's side 1.
                for (const NoDamageRule& r :
                     FindNoDamageRules(side.Groups[g].Unit, enemy.Groups[h].Unit))
                    reach = reach && r.side != 1;
                p.Bonus[at(x)][g][h] = bonus;
                p.Reach[at(x)][g][h] = reach;
                p.Damage[at(x)][g][h] = reach ? HitDamageWith(bonus, a, b) : 0.0f;
            }
        }
    }
    *plan = p;
    return true;
}

ArmyOutcome FightArmies(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                        const ArmyBattleOptions& options) {
    ArmyOutcome outcome;
    // A plan of other groups, or a quantity changed to one outside 1 to 100
    // after planning, would take the battle outside its units.
    for (size_t x = 0; x < 2; ++x) {
        const std::vector<ArmyGroup>& groups = setup.Sides[x].Groups;
        // All quantities are checked again because the set-up may have changed since the planning,
        // and Run writes as many hit points as they say.
        bool fits = plan.Groups[x] == static_cast<int>(groups.size());
        for (const ArmyGroup& g : groups)
            fits = fits && g.Quantity >= 1 && g.Quantity <= MaxGroupUnits;
        if (!fits) {
            outcome.message = QStringLiteral("The plan of the army battle does not fit side %1's "
                                             "groups")
                                  .arg(x + 1);
            return outcome;
        }
    }
    ReportWriter writer(options.Report);
    Engine engine(setup, plan, writer, options);
    // The result is kept even if writing failed, but it may be of a battle cut short, as the round
    // loops stop on a failed writer; ok then stays false.
    outcome.result = engine.Run();
    if (writer.Failed()) {
        outcome.message = QStringLiteral("Cannot write %1: %2")
                              .arg(deviceName(options.Report), writer.ErrorString());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

ArmyOutcome FightArmies(const ArmyBattleSetup& setup, const ArmyBattleOptions& options) {
    ArmyBattlePlan plan;
    ArmyOutcome outcome;
    if (!PlanArmyBattle(setup, &plan, &outcome.message))
        return outcome;
    return FightArmies(setup, plan, options);
}

ArmyOutcome FightArmiesToFile(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                              const QString& reportPath) {
    ArmyOutcome outcome;
    QFile file;
    if (!OpenReportFile(&file, reportPath, &outcome.message))
        return outcome;
    ArmyBattleOptions options;
    options.Report = &file;
    outcome = FightArmies(setup, plan, options);
    QString closing;
    // The close stands first in the condition so that it runs even after a failed battle. Its
    // message goes to a separate string and is used only if the battle was fine, so the earlier
    // cause is not overwritten.
    if (!CloseReportFile(&file, reportPath, &closing) && outcome.ok) {
        outcome.ok = false;
        outcome.message = closing;
    }
    return outcome;
}

// Against stays empty, so each group fights with its own record, and the tech cost moves from the
// combatant to the side.
ArmyBattleSetup ArmySetupOf(const BattleSetup& setup) {
    ArmyBattleSetup a;
    const Combatant* sides[] = {&setup.Side1, &setup.Side2};
    for (size_t x = 0; x < 2; ++x) {
        ArmyGroup g;
        g.Unit = sides[x]->Unit;
        g.Quantity = sides[x]->Quantity;
        g.QtyText = sides[x]->QtyText;
        g.CurrentTech = sides[x]->CurrentTech;
        a.Sides[x].Groups.push_back(g);
        a.Sides[x].TechCost = sides[x]->TechCost;
    }
    a.SimRange = setup.SimRange;
    a.Separator = setup.Separator;
    a.Now = setup.Now;
    return a;
}
