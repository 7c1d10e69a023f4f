#pragma once

#include "battle/Battle.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

// Every unit of a side starts as the same copy, and every hit of the other side
// takes off the same damage from the highest-numbered living unit, excess lost.
// So all units of a side go through one and the same sequence of hit points:
// h(0) = EffHP, h(i + 1) = HitPointsAfterHit(h(i), damage). HitSequence keeps
// its first values one by one and the rest in a few stretches of equal steps
// (one float grid at a time), so that a unit needing millions of hits costs
// no more memory than one needing a hundred.
class HitSequence {
public:
    static constexpr qint64 Never = std::numeric_limits<qint64>::max();

    HitSequence(float hitPoints, float damage);

    // The number of hits that fells a fresh unit (the first i >= 1 with
    // h(i) <= 0); Never when the hit points get stuck, rise or are NaN.
    qint64 Felling() const { return felling_; }
    // Hits number 0 .. Lowering() - 1 lower the hit points (h(i + 1) < h(i));
    // no later hit does. Lowering() <= Felling().
    qint64 Lowering() const { return lowering_; }
    // h(i), for 0 <= i <= Felling().
    float At(qint64 i) const;
    // h(0), a fresh unit's hit points.
    float Fresh() const { return prefix_[0]; }
    // Felling() of a fresh unit whose every hit lowers its hit points
    // (Lowering() == Felling() < Never), worked out without keeping the
    // sequence; 0 for any other unit.
    static qint64 SteadyFelling(float hitPoints, float damage);
    // SteadyFelling of two units, worked out side by side.
    static std::pair<qint64, qint64> SteadyFellings(float hitPoints1, float damage1,
                                                    float hitPoints2, float damage2);
    // The stretches after the first hits (for tests of its size).
    qsizetype Stretches() const { return stretches_.size(); }

private:
    static constexpr qint64 Prefix = 64;
    // h(start + t) = value - t * step for the hits up to the next stretch;
    // every such value is a float, and the arithmetic is exact in double.
    struct Stretch {
        qint64 start;
        float value; // as the hit left it, NaN payload and sign of 0 included
        double step;
    };

    qint64 felling_ = Never;
    qint64 lowering_ = -1;
    std::array<float, Prefix> prefix_; // h(0) .. h(known_ - 1)
    qint64 known_ = 0;
    QVarLengthArray<Stretch, 8> stretches_; // from h(Prefix) on
};

// Division by one divisor many times over: every volley of a counted battle
// divides by the hits that fell a unit. For a divisor d and a dividend n both below 2^32, n / d is
// the high half of n * ceil(2^64 / d), exactly: with m = ceil(2^64 / d) =
// (2^64 + e) / d for some 0 <= e < d, n * m / 2^64 = n / d + n * e / (d * 2^64),
// and the second term is below 1 / d, too little to reach the next whole
// number. d = 1 would need m = 2^64, so it keeps n instead. Larger dividends
// or divisors are divided.
class FastDivisor {
public:
    explicit FastDivisor(qint64 d)
        : d_(d), small_(d > 0 && d <= UINT32_MAX),
          magic_(d > 1 && d <= UINT32_MAX ? UINT64_MAX / static_cast<quint64>(d) + 1 : 0),
          keep_(d == 1 ? ~quint64(0) : 0) {}

    qint64 divide(qint64 n) const {
        if (small_ && n <= UINT32_MAX) {
            const auto u = static_cast<quint64>(n);
            const auto high =
                static_cast<quint64>((static_cast<unsigned __int128>(u) * magic_) >> 64);
            return static_cast<qint64>(high + (u & keep_));
        }
        return n / d_;
    }

private:
    qint64 d_;
    bool small_;
    quint64 magic_;
    quint64 keep_;
};

// Fights a planned battle without a report by counting hits. Gives exactly
// what FightBattle gives without a report (every field of the result, the
// attack lines up to the listing limit included) and calls onRound with the
// same tallies; a round costs the same whatever the quantities.
BattleResult CountBattle(const BattleSetup& setup, const BattlePlan& plan,
                         const std::function<void(const RoundTally&)>& onRound = {},
                         qint64 listingLimit = ReportListingLimit);
