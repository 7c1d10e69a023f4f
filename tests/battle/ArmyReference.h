#pragma once

// A plain reference of the army battle, written from the battle rules alone
// and kept as simple as they read: every unit's hit points in a vector, every
// hit looking for its target afresh. The army engine is checked against it.

#include "battle/ArmyBattle.h"
#include "battle/BattleRules.h"
#include "battle/HitDamage.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace armyreference {

struct Tally {
    qint64 round = 0;
    bool approach = false;
    std::array<int, 2> groups{};
    ArmyGroups<int> alive{}; // units above 0 hit points per group, as the one-group tally
    bool operator==(const Tally&) const = default;
};

struct Fought {
    bool ok = false;      // false: the set-up cannot be fought, or the battle is too long
    bool tooLong = false; // the battle took more hits and rounds than the caller allowed
    ArmyResult result;
    std::vector<Tally> tallies; // round 0, then after every round
};

inline bool melee(const UnitRecord& u) {
    return u.Range <= 0;
}
inline bool flies(const UnitRecord& u) {
    return u.Flying == 1;
}
inline bool atSea(const UnitRecord& u) {
    return u.AtSea == 1;
}
inline bool notAtSea(const UnitRecord& u) {
    return u.AtSea == 0;
}

// A melee unit cannot hit a flyer, nor a ship from land; a melee ship cannot
// reach land.
inline bool canReach(const UnitRecord& g, const UnitRecord& h) {
    if (flies(h) && melee(g))
        return false;
    if (atSea(h) && melee(g) && notAtSea(g))
        return false;
    if (atSea(g) && melee(g) && notAtSea(h))
        return false;
    return true;
}

class Battle {
public:
    // maxWork above 0 gives up once the rounds and hits together pass it.
    Battle(const ArmyBattleSetup& setup, qint64 listingLimit, qint64 maxWork)
        : setup_(setup), limit_(listingLimit), maxWork_(maxWork) {}

    Fought Run() {
        Fought out;
        if (!valid())
            return out;
        ArmyResult& r = out.result;
        // Every pair's damage first, reachable or not.
        bool anyDamage = false;
        for (size_t x = 0; x < 2; ++x) {
            const size_t y = 1 - x;
            r.groups[x] = static_cast<int>(groups(x));
            for (size_t g = 0; g < groups(x); ++g) {
                for (size_t h = 0; h < groups(y); ++h) {
                    const UnitRecord& mine = record(x, g, h);
                    const UnitRecord& theirs = record(y, h, g);
                    float bonus = 1;
                    if (!BonusMultiplier(mine, theirs, setup_.Separator, &bonus))
                        return out;
                    const bool reach = canReach(own(x, g), own(y, h));
                    reach_[x][g][h] = reach;
                    damage_[x][g][h] = reach ? HitDamageWith(bonus, mine, theirs) : 0.0f;
                    r.hitDamage[x][g][h] = damage_[x][g][h];
                    if (damage_[x][g][h] != 0)
                        anyDamage = true;
                }
            }
        }
        for (size_t x = 0; x < 2; ++x) {
            for (size_t g = 0; g < groups(x); ++g) {
                const int q = setup_.Sides[x].Groups[g].Quantity;
                hp_[x][g].assign(static_cast<size_t>(q), own(x, g).EffHP);
                living_[x][g] = q;
                count_[x][g] = q;
            }
        }
        tally(out, false);
        bool over = !anyDamage;
        if (!over && setup_.SimRange)
            over = approach(out);
        if (tooLong())
            return giveUp(out);
        if (!over && (!anyLiving(0) || !anyLiving(1)))
            over = true;
        while (!over) {
            if (tooLong())
                return giveUp(out);
            beginRound();
            const auto counts = count_;
            const bool lowered1 = volley(0, counts[0], nullptr);
            const bool lowered2 = volley(1, counts[1], nullptr);
            count_ = living_;
            tally(out, false);
            if (frontFallen(0) || frontFallen(1))
                over = true;
            else if (!lowered1 && !lowered2)
                over = true;
        }
        for (size_t x = 0; x < 2; ++x) {
            for (size_t g = 0; g < groups(x); ++g) {
                const int left = above0(x, g);
                r.groupSurvivors[x][g] = left;
                r.survivors[x] += left;
            }
        }
        r.rounds = static_cast<int>(round_);
        r.winner = r.survivors[0] > r.survivors[1] ? 1 : r.survivors[1] > r.survivors[0] ? 2 : 0;
        r.attackLines = attackLines_;
        out.ok = true;
        return out;
    }

private:
    size_t groups(size_t x) const { return setup_.Sides[x].Groups.size(); }
    const UnitRecord& own(size_t x, size_t g) const { return setup_.Sides[x].Groups[g].Unit; }
    const UnitRecord& record(size_t x, size_t g, size_t h) const {
        const ArmyGroup& group = setup_.Sides[x].Groups[g];
        return group.Against.empty() ? group.Unit : group.Against[h].Unit;
    }

    bool valid() const {
        for (size_t x = 0; x < 2; ++x) {
            if (groups(x) < 1 || groups(x) > static_cast<size_t>(MaxArmyGroups))
                return false;
            for (const ArmyGroup& g : setup_.Sides[x].Groups) {
                if (g.Quantity < 1 || g.Quantity > 100)
                    return false;
                if (!g.Against.empty() && g.Against.size() != groups(1 - x))
                    return false;
            }
        }
        return true;
    }

    int above0(size_t x, size_t g) const {
        int n = 0;
        for (const float h : hp_[x][g])
            n += h > 0 ? 1 : 0;
        return n;
    }
    bool anyLiving(size_t x) const {
        for (size_t g = 0; g < groups(x); ++g)
            if (living_[x][g] > 0)
                return true;
        return false;
    }
    // Unit 1 of every group at 0 hit points or less (a NaN is not).
    bool frontFallen(size_t x) const {
        for (size_t g = 0; g < groups(x); ++g)
            if (!(hp_[x][g][0] <= 0))
                return false;
        return true;
    }

    bool tooLong() const { return maxWork_ > 0 && round_ + work_ > maxWork_; }
    static Fought giveUp(Fought& out) {
        Fought none;
        none.tooLong = true;
        out = none;
        return out;
    }

    void beginRound() {
        if (listing_ && attackLines_ >= limit_)
            listing_ = false;
        ++round_;
    }

    void tally(Fought& out, bool approach) const {
        Tally t;
        t.round = round_;
        t.approach = approach;
        for (size_t x = 0; x < 2; ++x) {
            t.groups[x] = static_cast<int>(groups(x));
            for (size_t g = 0; g < groups(x); ++g)
                t.alive[x][g] = above0(x, g);
        }
        out.tallies.push_back(t);
    }

    // Side x fires: its groups front to back, each unit of the count once.
    // Where fires is given, only the groups it marks take part. True when a
    // hit lowered some unit's hit points.
    bool volley(size_t x, const std::array<int, MaxArmyGroups>& counts, const bool* fires) {
        const size_t y = 1 - x;
        bool lowered = false;
        for (size_t g = 0; g < groups(x); ++g) {
            if (fires && !fires[g])
                continue;
            for (int k = 1; k <= counts[g]; ++k) {
                if (!anyLiving(y))
                    return lowered;
                constexpr size_t None = MaxArmyGroups;
                size_t target = None;
                for (size_t h = 0; h < groups(y) && target == None; ++h)
                    if (living_[y][h] > 0 && reach_[x][g][h])
                        target = h;
                float damage = 0;
                if (target != None) {
                    damage = damage_[x][g][target];
                } else {
                    for (size_t h = 0; h < groups(y) && target == None; ++h)
                        if (living_[y][h] > 0)
                            target = h;
                }
                float& hp = hp_[y][target][static_cast<size_t>(living_[y][target] - 1)];
                const float before = hp;
                hp = HitPointsAfterHit(before, damage);
                if (hp < before)
                    lowered = true;
                ++work_;
                if (listing_)
                    ++attackLines_;
                if (hp <= 0)
                    --living_[y][target];
            }
        }
        return lowered;
    }

    // The long-range side fires while the other closes the gap. True when
    // the battle ended in it.
    bool approach(Fought& out) {
        float reach[2];
        for (size_t x = 0; x < 2; ++x) {
            reach[x] = own(x, 0).EffRange;
            for (size_t g = 1; g < groups(x); ++g)
                reach[x] = std::max(reach[x], own(x, g).EffRange);
        }
        float distance = std::fabs(reach[0] - reach[1]);
        if (!(distance > 0))
            return false;
        const size_t longSide = reach[0] > reach[1] ? 0 : 1;
        const size_t shortSide = 1 - longSide;
        bool fires[MaxArmyGroups] = {};
        std::array<int, MaxArmyGroups> all{};
        for (size_t g = 0; g < groups(longSide); ++g) {
            fires[g] = own(longSide, g).EffRange > reach[shortSide];
            all[g] = setup_.Sides[longSide].Groups[g].Quantity;
        }
        while (distance > 0 && anyLiving(shortSide)) {
            if (tooLong())
                return true;
            beginRound();
            const auto before = living_[shortSide];
            const bool lowered = volley(longSide, all, fires);
            // The slowest group still standing sets the pace; when none is,
            // the slowest of those that stood at the start of the round.
            bool found = false;
            float speed = 0;
            for (int pass = 0; pass < 2 && !found; ++pass) {
                for (size_t g = 0; g < groups(shortSide); ++g) {
                    const int n = pass == 0 ? living_[shortSide][g] : before[g];
                    if (n <= 0)
                        continue;
                    const float s = own(shortSide, g).EffSpeed;
                    if (!found || s < speed)
                        speed = s;
                    found = true;
                }
            }
            const float next = distance - speed;
            const bool closer = next < distance;
            distance = next;
            tally(out, true);
            if (!lowered && !closer)
                return true;
        }
        count_ = living_;
        return false;
    }

    const ArmyBattleSetup& setup_;
    qint64 limit_;
    qint64 maxWork_;
    qint64 work_ = 0; // hits made
    ArmyPairs<float> damage_{};
    ArmyPairs<bool> reach_{};
    std::array<std::array<std::vector<float>, MaxArmyGroups>, 2> hp_;
    ArmyGroups<int> living_{};
    ArmyGroups<int> count_{};
    qint64 round_ = 0;
    qint64 attackLines_ = 0;
    bool listing_ = true;
};

inline Fought Fight(const ArmyBattleSetup& setup, qint64 listingLimit = ReportListingLimit,
                    qint64 maxWork = 0) {
    return Battle(setup, listingLimit, maxWork).Run();
}

} // namespace armyreference
