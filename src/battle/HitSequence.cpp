#include "HitSequence.h"

#include "BattleRules.h"

#include <QtNumeric>

#include <algorithm>
#include <bit>
#include <cstdint>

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
