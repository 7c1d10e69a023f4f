#include "SteadyBattle.h"

#include "BattleRules.h"
#include "FastDivisor.h"
#include "HitSequence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <utility>

namespace {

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
    int aliveNow() const { return room > 0 ? static_cast<int>(divisor.divide(room - 1)) + 1 : 0; }
};

} // namespace

std::optional<BattleResult> FightSteadyBattle(const BattleSetup& setup, const BattlePlan& plan,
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
