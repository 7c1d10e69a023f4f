#include "CountedBattle.h"

#include "BattleRules.h"
#include "FastDivisor.h"
#include "HitSequence.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// A side as hits see it: its living units are 1 .. last + 1, all fresh but the
// last one, which has taken `taken` hits.
struct CountedArmy {
    // Its units go through the hit points its enemy's damage gives them.
    CountedArmy(const Combatant& side, float damage, float enemyDamage)
        : hits(side.Unit.EffHP, enemyDamage), felling(hits.Felling()), last(side.Quantity - 1),
          attackers(side.Quantity), damage(damage) {}

    HitSequence hits;    // of one of its units under the other side's damage
    FastDivisor felling; // by hits.Felling()
    int last;            // highest-numbered living unit, the next target; -1: none
    qint64 taken = 0;
    int attackers;
    float damage;

    float fresh() const { return hits.Fresh(); }
    float target() const { return hits.At(taken); }
    // Unit 1 has hit points of 0 or less: it has fallen, or it is fresh and
    // began so. A unit that has taken hits and still stands has hit points
    // above 0 (or NaN), or it would have fallen.
    bool firstDown() const { return last < 0 || ((last > 0 || taken == 0) && fresh() <= 0); }
    int alive() const {
        if (last < 0)
            return 0;
        return (fresh() > 0 ? last : 0) + (target() > 0 ? 1 : 0);
    }
    // The sum the stepwise engine makes unit by unit: `last` fresh units of H
    // give the partial sums H, 2 H, ..., last * H, each exact in double (at
    // most 24 + 7 bits), so the sum so far is last * H exactly; the target's
    // hit points are then added with the one rounding the stepwise sum makes
    // too, and the fallen units add +0.
    double hitPoints() const {
        if (last < 0)
            return 0;
        const float h = fresh();
        const double units = last > 0 && h > 0 ? last * static_cast<double>(h) : 0.0;
        const float t = target();
        return units + (t > 0 ? static_cast<double>(t) : 0.0);
    }
};

struct Volley {
    int hits = 0;
    bool lowered = false;
};

// `count` hits on y, unit after unit, stopping when y has no unit left. The
// hits fell the target after its `felling - taken` and then a fresh unit
// after every `felling`: of the taken + count hits of the whole run, each
// `felling` fell one unit. Worked out without branches on how many fall:
// battles differ too much for those to be foreseen.
Q_ALWAYS_INLINE Volley volley(CountedArmy& y, int count) {
    Volley v;
    if (y.last < 0 || count <= 0)
        return v;
    const qint64 felling = y.hits.Felling();
    const qint64 lowering = y.hits.Lowering();
    const qint64 taken = y.taken; // below felling
    const qint64 total = taken + count;
    const qint64 alive = y.last + 1;
    const qint64 falls = y.felling.divide(total);
    const bool allDown = falls >= alive;
    const qint64 felled = allDown ? alive : falls;
    const qint64 used = felled * felling; // at most total
    // Once all have fallen the hits left are not struck.
    v.hits = allDown ? static_cast<int>(used - taken) : count;
    y.taken = allDown ? 0 : total - used;
    y.last -= static_cast<int>(felled);
    // The first hit on a fresh unit lowers its hit points when any does.
    v.lowered = taken < lowering || (count > felling - taken && alive > 1 && lowering > 0);
    return v;
}

// The stepwise engine's run, step for step, with volleys counted instead of
// fought hit by hit.
class Counter {
public:
    Counter(const BattleSetup& setup, const BattlePlan& plan,
            const std::function<void(const RoundTally&)>& onRound, qint64 listingLimit)
        : Counter(setup, plan, onRound, listingLimit, HitDamagesAfterRules(setup, plan)) {}

    BattleResult Run();

private:
    Counter(const BattleSetup& setup, const BattlePlan& plan,
            const std::function<void(const RoundTally&)>& onRound, qint64 listingLimit,
            const std::pair<float, float>& damage)
        : setup_(setup), plan_(plan), onRound_(onRound), listingLimit_(listingLimit),
          army1_(setup.Side1, damage.first, damage.second),
          army2_(setup.Side2, damage.second, damage.first) {}

    bool approach();
    void quietRounds();
    void fight();
    void beginRound() {
        if (listing_ && attackLines_ >= listingLimit_)
            listing_ = false;
        ++round_;
    }
    Volley volley(CountedArmy& y, int count) {
        const Volley v = ::volley(y, count);
        if (listing_)
            attackLines_ += v.hits;
        return v;
    }
    void roundDone(bool approach) const;

    const BattleSetup& setup_;
    const BattlePlan& plan_;
    const std::function<void(const RoundTally&)>& onRound_;
    const qint64 listingLimit_;
    CountedArmy army1_;
    CountedArmy army2_;
    qint64 round_ = 0;
    qint64 attackLines_ = 0;
    bool listing_ = true;
};

void Counter::roundDone(bool approach) const {
    if (!onRound_)
        return;
    RoundTally t;
    t.Round = round_;
    t.Approach = approach;
    t.Alive1 = army1_.alive();
    t.Alive2 = army2_.alive();
    t.HitPoints1 = army1_.hitPoints();
    t.HitPoints2 = army2_.hitPoints();
    onRound_(t);
}

bool Counter::approach() {
    float distance = setup_.SimRange ? plan_.Distance : 0.0f;
    if (!(distance > 0))
        return false;
    const bool oneIsLong = setup_.Side1.Unit.EffRange > setup_.Side2.Unit.EffRange;
    CountedArmy& longRange = oneIsLong ? army1_ : army2_;
    CountedArmy& shortRange = oneIsLong ? army2_ : army1_;
    const float speed = (oneIsLong ? setup_.Side2 : setup_.Side1).Unit.EffSpeed;
    bool over = false;
    while (distance > 0 && shortRange.last >= 0) {
        beginRound();
        const Volley v = volley(shortRange, longRange.attackers);
        const float next = static_cast<float>(distance - speed);
        const bool closer = next < distance;
        distance = next;
        roundDone(true);
        if (!v.lowered && !closer) {
            over = true;
            break;
        }
    }
    army1_.attackers = army1_.last + 1;
    army2_.attackers = army2_.last + 1;
    return over;
}

// Rounds from now in which a volley of `count` hits on y fells no unit and
// lowers hit points, or does not, as in the first of them.
qint64 sameRounds(const CountedArmy& y, qint64 count) {
    const qint64 felling = y.hits.Felling();
    const qint64 lowering = y.hits.Lowering();
    qint64 rounds = HitSequence::Never;
    if (felling != HitSequence::Never)
        rounds = (felling - 1 - y.taken) / count;
    if (y.taken < lowering && lowering < felling)
        rounds = std::min(rounds, (lowering - y.taken + count - 1) / count);
    return rounds;
}

// Without tallies to report, rounds in which no unit falls are taken in one
// go: each is like the one before, the same hits on the same two targets.
void Counter::quietRounds() {
    const int n1 = army1_.attackers;
    const int n2 = army2_.attackers;
    if (army2_.taken + n1 >= army2_.hits.Felling() || army1_.taken + n2 >= army1_.hits.Felling())
        return; // a unit falls in the next round
    if (!(army2_.taken < army2_.hits.Lowering() || army1_.taken < army1_.hits.Lowering()))
        return; // the guard ends the battle in the next round
    if ((army1_.last > 0 && army1_.fresh() <= 0) || (army2_.last > 0 && army2_.fresh() <= 0))
        return; // unit 1 began at 0 or less: the next round is the last
    qint64 rounds = std::min(sameRounds(army2_, n1), sameRounds(army1_, n2));
    if (rounds == HitSequence::Never)
        return; // (some hits lower hit points, so some unit falls or they stop)
    const qint64 hits = n1 + n2;
    if (listing_) {
        if (attackLines_ >= listingLimit_)
            return; // the next round stops the listing
        // Each of them begins below the limit.
        if (attackLines_ + (rounds - 1) * hits >= listingLimit_)
            rounds = (listingLimit_ - 1 - attackLines_) / hits + 1;
        attackLines_ += rounds * hits;
    }
    round_ += rounds;
    army2_.taken += rounds * n1;
    army1_.taken += rounds * n2;
}

void Counter::fight() {
    bool over = army1_.last < 0 || army2_.last < 0;
    while (!over) {
        if (!onRound_)
            quietRounds();
        beginRound();
        const Volley v1 = volley(army2_, army1_.attackers);
        const Volley v2 = volley(army1_, army2_.attackers);
        army1_.attackers = army1_.last + 1;
        army2_.attackers = army2_.last + 1;
        roundDone(false);
        over = army1_.firstDown() || army2_.firstDown() || (!v1.lowered && !v2.lowered);
    }
}

BattleResult Counter::Run() {
    bool over = army1_.damage == 0 && army2_.damage == 0;
    roundDone(false);
    if (!over)
        over = approach();
    if (!over)
        fight();

    return EndResult(army1_.alive(), army2_.alive(), round_, army1_.damage, army2_.damage,
                     attackLines_);
}

} // namespace

BattleResult FightCountedBattle(const BattleSetup& setup, const BattlePlan& plan,
                                const std::function<void(const RoundTally&)>& onRound,
                                qint64 listingLimit) {
    return Counter(setup, plan, onRound, listingLimit).Run();
}
