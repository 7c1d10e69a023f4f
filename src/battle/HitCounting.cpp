#include "HitCounting.h"

#include "BattleRules.h"

#include <QtNumeric>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Between lo and hi the floats lie ulp apart. A hit whose exact result stays
// there is rounded on that grid, so it takes off the same number of ulps from
// every float of the grid, save that a result exactly between two floats
// rounds to the even one: after one such hit every value is even and the step
// is the same from then on. So when two hits in a row take the same step, every
// hit does until the exact result leaves the grid. All the double arithmetic
// below is exact: the values are multiples of ulp below 2 hi, and a damage that
// moves them at all is at least ulp / 2 (and below hi).
bool sameStepRun(float from, float damage, qint64* steps, double* step) {
    if (!(from > 0) || !qIsFinite(from) || !qIsFinite(damage) || damage == 0)
        return false;
    // The denormals and the lowest normal floats share one grid; above them
    // each power of two starts a grid (the float's biased exponent says which).
    const int biased = static_cast<int>(std::bit_cast<quint32>(from) >> 23); // from > 0
    double lo = 0;
    double hi = 0x1p-125;
    double ulp = 0x1p-149;
    if (biased > 1) {
        auto power = [](int exponent) {
            return std::bit_cast<double>(static_cast<quint64>(exponent + 1023) << 52);
        };
        lo = power(biased - 127);
        hi = 2 * lo;
        ulp = power(biased - 150);
    }
    const double d = damage;
    // Healing hits stop one ulp short of hi: the next float up is coarser.
    auto onGrid = [&](double h) {
        const double exact = h - d;
        return d > 0 ? exact >= lo : exact <= hi - ulp;
    };
    const double v = from;
    if (!onGrid(v))
        return false;
    const float w = HitPointsAfterHit(from, damage);
    if (!onGrid(w))
        return false;
    const float x = HitPointsAfterHit(w, damage);
    const double first = v - static_cast<double>(w);
    if (first == 0 || first != static_cast<double>(w) - static_cast<double>(x))
        return false;
    // The last t from which a hit stays on the grid; t = 1 does.
    const double room = d > 0 ? (v - d - lo) / first : (hi - ulp - (v - d)) / -first;
    // (room >= 0: the truncation is the floor)
    qint64 t = std::max<qint64>(1, static_cast<qint64>(room));
    auto from_t = [&](qint64 k) { return v - static_cast<double>(k) * first; };
    while (t > 1 && !onGrid(from_t(t)))
        --t;
    while (onGrid(from_t(t + 1)))
        ++t;
    *steps = t + 1;
    *step = first;
    return true;
}

} // namespace

HitSequence::HitSequence(float hitPoints, float damage) {
    // The first hits one by one (most units fall within them), then stretches.
    auto record = [this](qint64 index, float value) {
        if (index < Prefix)
            prefix_[static_cast<size_t>(known_++)] = value;
        else
            stretches_.append({index, value, 0});
    };
    qint64 i = 0;
    float h = hitPoints;
    record(0, h);
    // Most units: every hit lowers the hit points, to above 0, until one
    // fells the unit (the loop below takes that one and anything unusual).
    for (float now = h; i + 1 < Prefix;) {
        const float next = now - damage;
        if (!(next < now && next > 0))
            break;
        prefix_[static_cast<size_t>(++i)] = next;
        now = h = next;
    }
    known_ = i + 1;
    for (;;) {
        if (i > 0 && h <= 0) {
            felling_ = i;
            break;
        }
        qint64 steps = 0;
        double step = 0;
        if (i >= Prefix && sameStepRun(h, damage, &steps, &step)) {
            stretches_.last().step = step;
            if (step < 0 && lowering_ < 0) // healing hits
                lowering_ = i;
            i += steps;
            h = static_cast<float>(static_cast<double>(h) - static_cast<double>(steps) * step);
            record(i, h);
            continue;
        }
        const float next = HitPointsAfterHit(h, damage);
        if (!(next < h) && lowering_ < 0)
            lowering_ = i;
        if (next <= 0) {
            record(i + 1, next);
            felling_ = i + 1;
            break;
        }
        // The same value again (bit for bit: a NaN may first lose its payload)
        // is the same value for ever: the last one recorded stands for every
        // later hit.
        if (std::bit_cast<quint32>(next) == std::bit_cast<quint32>(h))
            break;
        ++i;
        h = next;
        record(i, h);
    }
    // Once a hit fails to lower the hit points no later one does: a hit that
    // takes off nothing leaves the same value, a healing hit raises it for good,
    // and a NaN stays NaN. Only the felling hit can follow a rise (from below 0).
    if (lowering_ < 0)
        lowering_ = felling_;
}

namespace {

// Hits taken one by one before stretches are tried: stepping is quicker for
// as many as most units need.
constexpr qint64 SteadySteps = 256;

// SteadyFelling of a unit that stands at h > 0 after i hits that lowered it.
qint64 steadyFellingFrom(float h, float damage, qint64 i) {
    for (;;) {
        qint64 steps = 0;
        double step = 0;
        if (i >= SteadySteps && sameStepRun(h, damage, &steps, &step)) {
            i += steps; // damage > 0: every hit of the stretch lowers
            h = static_cast<float>(static_cast<double>(h) - static_cast<double>(steps) * step);
            if (h <= 0)
                return i;
            continue;
        }
        const float next = h - damage;
        if (!(next < h))
            return 0;
        ++i;
        if (next <= 0)
            return i;
        h = next;
    }
}

} // namespace

// The hits one by one, then stretches: the constructor's values, none kept.
qint64 HitSequence::SteadyFelling(float hitPoints, float damage) {
    return hitPoints > 0 && damage > 0 ? steadyFellingFrom(hitPoints, damage, 0) : 0;
}

std::pair<qint64, qint64> HitSequence::SteadyFellings(float hitPoints1, float damage1,
                                                      float hitPoints2, float damage2) {
    if (!(hitPoints1 > 0 && damage1 > 0 && hitPoints2 > 0 && damage2 > 0))
        return {SteadyFelling(hitPoints1, damage1), SteadyFelling(hitPoints2, damage2)};
    // Each chain of subtractions waits on its own last result: side by side,
    // the two overlap.
    float a = hitPoints1;
    float b = hitPoints2;
    qint64 i = 0;
    for (; i < SteadySteps; ++i) {
        const float nextA = a - damage1;
        const float nextB = b - damage2;
        if (!((nextA < a) & (nextA > 0) & (nextB < b) & (nextB > 0)))
            break;
        a = nextA;
        b = nextB;
    }
    return {steadyFellingFrom(a, damage1, i), steadyFellingFrom(b, damage2, i)};
}

float HitSequence::At(qint64 i) const {
    if (i < known_)
        return prefix_[static_cast<size_t>(i)];
    if (stretches_.isEmpty()) // stuck within the first hits
        return prefix_[static_cast<size_t>(known_ - 1)];
    const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), i,
                                        [](qint64 n, const Stretch& s) { return n < s.start; });
    const Stretch& s = *(after - 1);
    if (s.step == 0)
        return s.value;
    return static_cast<float>(static_cast<double>(s.value) -
                              static_cast<double>(i - s.start) * s.step);
}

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

// a / b for 0 <= a, 0 < b; the 32-bit division is the much quicker one.
qint64 quotient(qint64 a, qint64 b) {
    if (a <= UINT32_MAX && b <= UINT32_MAX)
        return static_cast<quint32>(a) / static_cast<quint32>(b);
    return a / b;
}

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
        rounds = quotient(felling - 1 - y.taken, count);
    if (y.taken < lowering && lowering < felling)
        rounds = std::min(rounds, quotient(lowering - y.taken + count - 1, count));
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
            rounds = quotient(listingLimit_ - 1 - attackLines_, hits) + 1;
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

// Division by a count of units, 1 to 100, by multiplying.
template <size_t... N> std::array<FastDivisor, sizeof...(N)> divisorsBy(std::index_sequence<N...>) {
    return {FastDivisor(std::max<qint64>(N, 1))...}; // (no count of 0)
}
const std::array<FastDivisor, 101>& unitDivisors() {
    static const std::array<FastDivisor, 101> divisors =
        divisorsBy(std::make_index_sequence<101>());
    return divisors;
}

// A side in the common battle: its units can be felled and every hit lowers
// their hit points, or no hit of the enemy takes anything off. Its state is
// the hits its living units can still take (`room`), the target's share
// first; the living units are that divided by the felling hits, rounded up.
struct SteadySide {
    qint64 felling = 0; // 0: the enemy's hits take nothing off
    qint64 room = 0;
    int alive = 0;
    FastDivisor divisor{1};

    bool untouched() const { return felling == 0; }
    // Living units once `room` is known (room > 0: at least one).
    int aliveNow() const {
        return room > 0 ? static_cast<int>(divisor.divide(room - 1)) + 1 : 0;
    }
};

// The battle most set-ups give (every hit lowers hit points, or one side
// cannot be hurt, and no listing limit in reach), fought as a few sums per
// round: the stepwise engine's run exactly, without its per-unit states.
// Nothing when the battle is of another kind; the Counter then fights it.
std::optional<BattleResult> steadyBattle(const BattleSetup& setup, const BattlePlan& plan,
                                         qint64 listingLimit) {
    const std::pair<float, float> damage = HitDamagesAfterRules(setup, plan);
    const float damage1 = damage.first;
    const float damage2 = damage.second;
    const float hp1 = setup.Side1.Unit.EffHP;
    const float hp2 = setup.Side2.Unit.EffHP;
    if (!(hp1 > 0 && hp2 > 0) || (damage1 == 0 && damage2 == 0))
        return std::nullopt;
    qint64 felling1 = 0;
    qint64 felling2 = 0;
    if (damage1 != 0 && damage2 != 0)
        std::tie(felling1, felling2) = HitSequence::SteadyFellings(hp1, damage2, hp2, damage1);
    else if (damage2 != 0)
        felling1 = HitSequence::SteadyFelling(hp1, damage2);
    else
        felling2 = HitSequence::SteadyFelling(hp2, damage1);
    // A side the enemy's hits take nothing off stays untouched.
    auto sideOf = [](const Combatant& c, qint64 felling, bool untouched, SteadySide* s) {
        if (c.Quantity < 1 || c.Quantity > 100)
            return false;
        s->alive = c.Quantity;
        if (untouched)
            return true;
        if (felling == 0 || felling > UINT32_MAX / 100)
            return false;
        s->felling = felling;
        s->room = felling * c.Quantity; // below 2^32: divided by multiplying
        s->divisor = FastDivisor(felling);
        return true;
    };
    SteadySide s1;
    SteadySide s2;
    if (!sideOf(setup.Side1, felling1, damage2 == 0, &s1) ||
        !sideOf(setup.Side2, felling2, damage1 == 0, &s2))
        return std::nullopt;
    const qint64 room1 = s1.room;
    const qint64 room2 = s2.room;
    // Every hit is listed when the listing cannot reach its limit: the hits
    // that fell units are at most the rooms, and hits on an untouched side
    // come one per living unit of the other side and round.
    qint64 mostLines = room1 + room2;
    if (s1.untouched() || s2.untouched()) {
        const SteadySide& hurt = s1.untouched() ? s2 : s1;
        const int strikers = (s1.untouched() ? s1 : s2).alive;
        mostLines += ((hurt.room - 1) / strikers + 1) * hurt.alive;
    }
    if (mostLines >= listingLimit)
        return std::nullopt;
    qint64 round = 0;
    qint64 lines = 0; // hits on untouched sides, while listed; the rest at the end
    auto result = [&] {
        return EndResult(s1.alive, s2.alive, round, damage1, damage2,
                         lines + room1 - std::max<qint64>(s1.room, 0) + room2 -
                             std::max<qint64>(s2.room, 0));
    };

    // The approach: the long-range side shoots while the other closes in.
    float distance = setup.SimRange ? plan.Distance : 0.0f;
    if (distance > 0) {
        const bool oneIsLong = setup.Side1.Unit.EffRange > setup.Side2.Unit.EffRange;
        SteadySide& shortRange = oneIsLong ? s2 : s1;
        const int shots = (oneIsLong ? s1 : s2).alive;
        const float speed = (oneIsLong ? setup.Side2 : setup.Side1).Unit.EffSpeed;
        if (shortRange.untouched())
            return std::nullopt; // hits that take nothing off, listed for as long as it lasts
        while (distance > 0 && shortRange.room > 0) {
            const float next = static_cast<float>(distance - speed);
            if (next >= distance) {
                // The gap closes no more: the shots go on until the side is gone.
                const qint64 rounds = (shortRange.room - 1) / shots + 1;
                round += rounds;
                shortRange.room -= rounds * shots;
                break;
            }
            ++round;
            shortRange.room -= shots;
            distance = next;
        }
        shortRange.alive = shortRange.aliveNow();
        if (shortRange.alive == 0)
            return result();
    }

    if (s1.untouched() || s2.untouched()) {
        // One side strikes until the other is gone; the other's hits are
        // listed but take nothing off.
        SteadySide& hurt = s1.untouched() ? s2 : s1;
        const int strikers = (s1.untouched() ? s1 : s2).alive;
        const FastDivisor& byStrikers = unitDivisors()[static_cast<size_t>(strikers)];
        for (;;) {
            // Rounds in which the target stands: the same hits every time.
            const qint64 left = hurt.room - (hurt.alive - 1) * hurt.felling;
            if (left > strikers) {
                const qint64 quiet = byStrikers.divide(left - 1);
                round += quiet;
                hurt.room -= quiet * strikers;
                lines += quiet * hurt.alive;
            }
            ++round;
            lines += hurt.alive;
            hurt.room -= strikers;
            hurt.alive = hurt.aliveNow();
            if (hurt.alive == 0)
                return result();
        }
    }

    // Both sides strike and fall; each round takes the hits of the other
    // side's living units off each side's room.
    const auto& byUnits = unitDivisors();
    for (;;) {
        // Rounds in which neither target falls: the same hits every time.
        const qint64 left1 = s1.room - (s1.alive - 1) * s1.felling;
        const qint64 left2 = s2.room - (s2.alive - 1) * s2.felling;
        if (left1 > s2.alive && left2 > s1.alive) {
            const qint64 quiet = std::min(byUnits[static_cast<size_t>(s2.alive)].divide(left1 - 1),
                                          byUnits[static_cast<size_t>(s1.alive)].divide(left2 - 1));
            round += quiet;
            s1.room -= quiet * s2.alive;
            s2.room -= quiet * s1.alive;
        }
        ++round;
        s1.room -= s2.alive;
        s2.room -= s1.alive;
        s1.alive = s1.aliveNow();
        s2.alive = s2.aliveNow();
        if (s1.alive == 0 || s2.alive == 0)
            return result();
    }
}

} // namespace

BattleResult CountBattle(const BattleSetup& setup, const BattlePlan& plan,
                         const std::function<void(const RoundTally&)>& onRound,
                         qint64 listingLimit) {
    if (!onRound)
        if (const std::optional<BattleResult> result = steadyBattle(setup, plan, listingLimit))
            return *result;
    return Counter(setup, plan, onRound, listingLimit).Run();
}
