#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

#include <array>
#include <cfloat>
#include <limits>
#include <utility>

// The counting engine stands in for the stepwise one bit for bit only where
// every float operation rounds once, to IEEE single precision, with nothing
// kept in wider registers between steps.
static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE 754 single precision");
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");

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
