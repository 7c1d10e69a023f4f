// The hit-counting tiers against the stepwise engine and against each other
// over random battles. Against the stepwise engine every field of the result
// and every round's tally must agree bit for bit; the steady battle, the
// counted battle with and without tallies and CountBattle must give the same
// result, and CountBattle must take the steady battle exactly when it takes
// the set-up. Tier against tier costs rounds, not hits, so it also runs for
// battles far too long to fight step by step.
// The input is read as a run of bytes (missing bytes read as 0): flags, the
// quantities, then per side hit points, damage, ranges and speed, each float
// in one of several forms (raw bits, small numbers, special values, powers of
// two, a fraction of the enemy's hit points or halves of its float spacing) so
// that rounding edges, zero, negative, infinite and NaN values all come up.

#include "FuzzSupport.h"

#include "battle/Battle.h"
#include "battle/HitCounting.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    float nextFloat(float relativeTo) {
        const uint8_t mode = next();
        const uint8_t a = next();
        const uint8_t b = next();
        switch (mode % 6) {
        case 0: { // any bits
            const uint32_t bits = static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
                                  static_cast<uint32_t>(next()) << 16 |
                                  static_cast<uint32_t>(next()) << 24;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 1: // what units have: small, a quarter at a time, some negative
            return static_cast<float>(static_cast<int8_t>(a)) + static_cast<float>(b % 4) / 4.0f;
        case 2: {
            static const float special[] = {0.0f,
                                            -0.0f,
                                            1.0f,
                                            -1.0f,
                                            std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::max(),
                                            std::numeric_limits<float>::min(),
                                            std::numeric_limits<float>::denorm_min(),
                                            16777216.0f,
                                            0.1f};
            return (b & 1 ? -1.0f : 1.0f) * special[a % (sizeof special / sizeof *special)];
        }
        case 3: // (1 + m / 256) * 2^e, from denormal to huge
            return std::ldexp(1.0f + static_cast<float>(a) / 256.0f, static_cast<int>(b) - 150);
        case 4: // a share of another value: steps near the float's own spacing
            return relativeTo * (a & 1 ? -1.0f : 1.0f) *
                   std::ldexp(1.0f + static_cast<float>(a >> 1) / 128.0f, -(b % 32));
        default: { // halves of another value's spacing: exact ties and stuck floats
            const float x = std::fabs(relativeTo);
            const float spacing = std::nextafter(x, std::numeric_limits<float>::infinity()) - x;
            return (b & 1 ? -0.5f : 0.5f) * static_cast<float>(a % 16) * spacing;
        }
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Fought {
    BattleResult result;
    std::vector<RoundTally> tallies;
};

template <typename T> bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The hits that lower a unit's hit points before it falls or its hit points
// stop going down (no later hit lowers them then), by plain stepping; a huge
// number when there are more than `cap`.
double loweringHits(float hp, float damage, int cap) {
    float h = hp;
    for (int i = 0; i < cap; ++i) {
        const float after = h - damage < 0 ? 0.0f : h - damage;
        if (!(after < h))
            return i;
        if (after <= 0)
            return i + 1;
        h = after;
    }
    return 1e300;
}

// Every field of two results, floats bit for bit.
void checkSame(const BattleResult& a, const BattleResult& b, const char* first,
               const char* second) {
    FUZZ_CHECK(a.rounds == b.rounds && a.survivors1 == b.survivors1 &&
                   a.survivors2 == b.survivors2 && a.winner == b.winner &&
                   sameBits(a.hitDamage1, b.hitDamage1) && sameBits(a.hitDamage2, b.hitDamage2) &&
                   a.attackLines == b.attackLines,
               "%s: rounds %d, survivors %d/%d, winner %d, attack lines %lld\n"
               "%s: rounds %d, survivors %d/%d, winner %d, attack lines %lld",
               first, a.rounds, a.survivors1, a.survivors2, a.winner, a.attackLines, second,
               b.rounds, b.survivors1, b.survivors2, b.winner, b.attackLines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const uint8_t flags = in.next();
    BattleSetup setup;
    setup.SimRange = flags & 1;
    const qint64 listingLimit = flags & 2 ? in.next() : ReportListingLimit;
    Combatant* sides[] = {&setup.Side1, &setup.Side2};
    for (Combatant* side : sides) {
        side->Quantity = 1 + in.next() % 100;
        side->Unit.Bonus = QStringLiteral("none");
        side->Unit.Flying = in.next() % 3;
        side->Unit.AtSea = in.next() % 3;
        side->Unit.Range = static_cast<int8_t>(in.next());
    }
    float hp[2];
    float damage[2];
    for (int k = 0; k < 2; ++k) {
        UnitRecord& u = sides[k]->Unit;
        hp[k] = u.EffHP = in.nextFloat(100.0f);
        u.EffRange = in.nextFloat(static_cast<float>(u.Range));
        u.EffSpeed = in.nextFloat(u.EffRange);
    }
    damage[0] = in.nextFloat(hp[1]);
    damage[1] = in.nextFloat(hp[0]);

    BattlePlan plan;
    QString message;
    FUZZ_CHECK(PlanBattle(setup, &plan, &message), "%s", qPrintable(message));
    plan.Damage1 = damage[0];
    plan.Damage2 = damage[1];

    // Keep every input quick: the battle goes on only while some hit lowers
    // hit points or the short-range side closes in, so its rounds are bounded
    // by the lowering hits all units can take plus the approach's steps.
    const int q1 = setup.Side1.Quantity;
    const int q2 = setup.Side2.Quantity;
    const double lowering1 = q1 * loweringHits(hp[0], damage[1], 2000000);
    const double lowering2 = q2 * loweringHits(hp[1], damage[0], 2000000);
    const bool oneIsLong = setup.Side1.Unit.EffRange > setup.Side2.Unit.EffRange;
    const float speed = (oneIsLong ? setup.Side2 : setup.Side1).Unit.EffSpeed;
    double approach = 0;
    if (setup.SimRange && plan.Distance > 0) {
        // A step that closes in takes off at least half the speed until the
        // float stops moving (an endless gap never closes); every other round
        // of the approach takes a lowering hit off the short-range side.
        if (speed > 0 && !std::isinf(plan.Distance))
            approach = std::min(
                2.0 * static_cast<double>(plan.Distance) / static_cast<double>(speed), 1e300);
        else if (speed > 0)
            approach = 1e300;
        approach += oneIsLong ? lowering2 : lowering1;
    }
    const double rounds = approach + lowering1 + lowering2 + 1;

    // Tier against tier. Without tallies the counted battle takes quiet rounds
    // in one go and the steady battle works on rooms: only the approach is
    // fought round by round, so no cap on the fight's hits.
    constexpr double TierRounds = 4e6;
    if (!(approach <= TierRounds))
        return 0;
    BattleTier tier = BattleTier::Stepwise;
    const BattleResult quiet = CountBattle(setup, plan, {}, listingLimit, &tier);
    const BattleResult counted = FightCountedBattle(setup, plan, {}, listingLimit);
    const std::optional<BattleResult> steady = FightSteadyBattle(setup, plan, listingLimit);
    checkSame(counted, quiet, "counted without tallies", "CountBattle");
    if (steady)
        checkSame(*steady, counted, "steady", "counted without tallies");
    FUZZ_CHECK(tier == (steady ? BattleTier::Steady : BattleTier::Counted), "tier %d, steady %d",
               static_cast<int>(tier), steady ? 1 : 0);

    // With tallies the counted battle goes round by round: rounds, not hits.
    // Inputs whose stepwise battle could take more than about two million
    // hits are not fought step by step: units with millions of hit points per
    // damage point would otherwise make one input run for minutes or hours.
    constexpr double Work = 2e6;
    if (!(rounds * (q1 + q2) <= Work)) {
        if (!(rounds <= TierRounds))
            return 0;
        RoundTally last;
        qint64 tallies = 0;
        BattleTier talliedTier = BattleTier::Stepwise;
        const BattleResult tallied = CountBattle(
            setup, plan,
            [&](const RoundTally& t) {
                FUZZ_CHECK(t.Round == tallies, "tally %lld: round %lld", tallies, t.Round);
                last = t;
                ++tallies;
            },
            listingLimit, &talliedTier);
        FUZZ_CHECK(talliedTier == BattleTier::Counted);
        checkSame(tallied, quiet, "counted with tallies", "CountBattle");
        FUZZ_CHECK(last.Round == tallied.rounds && last.Alive1 == tallied.survivors1 &&
                       last.Alive2 == tallied.survivors2,
                   "last tally: round %lld, alive %d/%d", last.Round, last.Alive1, last.Alive2);
        return 0;
    }

    Fought step;
    BattleOptions options;
    options.ListingLimit = listingLimit;
    options.OnRound = [&step](const RoundTally& t) { step.tallies.push_back(t); };
    const BattleOutcome outcome = FightBattle(setup, plan, options);
    FUZZ_CHECK(outcome.ok, "%s", qPrintable(outcome.message));
    step.result = outcome.result;

    Fought count;
    count.result = CountBattle(
        setup, plan, [&count](const RoundTally& t) { count.tallies.push_back(t); }, listingLimit);

    checkSame(count.result, quiet, "counted with tallies", "CountBattle");
    checkSame(step.result, count.result, "stepwise", "counted");
    FUZZ_CHECK(step.tallies.size() == count.tallies.size(), "%zu tallies, counted %zu",
               step.tallies.size(), count.tallies.size());
    for (size_t k = 0; k < step.tallies.size(); ++k) {
        const RoundTally& s = step.tallies[k];
        const RoundTally& c = count.tallies[k];
        FUZZ_CHECK(s.Round == c.Round && s.Approach == c.Approach, "tally %zu", k);
        FUZZ_CHECK(s.Alive1 == c.Alive1 && s.Alive2 == c.Alive2,
                   "tally %zu: alive %d/%d, counted %d/%d", k, s.Alive1, s.Alive2, c.Alive1,
                   c.Alive2);
        FUZZ_CHECK(sameBits(s.HitPoints1, c.HitPoints1) && sameBits(s.HitPoints2, c.HitPoints2),
                   "tally %zu: hit points %.17g/%.17g, counted %.17g/%.17g", k, s.HitPoints1,
                   s.HitPoints2, c.HitPoints1, c.HitPoints2);
    }
    return 0;
}
