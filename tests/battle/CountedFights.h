#pragma once

// The hit-counting tiers fought beside the stepwise engine, for the tests
// that hold them against it: results and round tallies compared bit for bit,
// and the first difference written out.

#include "battle/Battle.h"
#include "battle/HitCounting.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace countedfights {

struct Fought {
    BattleResult result;
    std::vector<RoundTally> tallies;
};

inline Fought stepwise(const BattleSetup& setup, const BattlePlan& plan, qint64 listingLimit) {
    Fought f;
    BattleOptions options;
    options.ListingLimit = listingLimit;
    options.OnRound = [&f](const RoundTally& t) { f.tallies.push_back(t); };
    const BattleOutcome outcome = FightBattle(setup, plan, options);
    if (!outcome.ok)
        qFatal("the stepwise fight failed: %s", qPrintable(outcome.message));
    f.result = outcome.result;
    return f;
}

// CountBattle with tallies: always the counted tier.
inline Fought counted(const BattleSetup& setup, const BattlePlan& plan, qint64 listingLimit,
                      BattleTier* tier) {
    Fought f;
    f.result = CountBattle(
        setup, plan, [&f](const RoundTally& t) { f.tallies.push_back(t); }, listingLimit, tier);
    return f;
}

// A fight that gives no tallies (quiet rounds in one go, or the steady
// battle) stands beside the stepwise tallies: only its result is compared.
inline Fought withTalliesOf(const BattleResult& result, const Fought& stepwise) {
    return {result, stepwise.tallies};
}

template <typename T> bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline QString tallyText(const RoundTally& t) {
    return QStringLiteral("round %1%2: alive %3/%4, hit points %5/%6")
        .arg(t.Round)
        .arg(t.Approach ? QStringLiteral(" (approach)") : QString())
        .arg(t.Alive1)
        .arg(t.Alive2)
        .arg(t.HitPoints1, 0, 'g', 17)
        .arg(t.HitPoints2, 0, 'g', 17);
}

inline QString resultText(const BattleResult& r) {
    return QStringLiteral("rounds %1, survivors %2/%3, winner %4, hit damage %5/%6, "
                          "attack lines %7")
        .arg(r.rounds)
        .arg(r.survivors1)
        .arg(r.survivors2)
        .arg(r.winner)
        .arg(static_cast<double>(r.hitDamage1), 0, 'g', 9)
        .arg(static_cast<double>(r.hitDamage2), 0, 'g', 9)
        .arg(r.attackLines);
}

// Empty when both fights agree in everything; otherwise the first difference.
inline QString difference(const Fought& step, const Fought& count) {
    const BattleResult& a = step.result;
    const BattleResult& b = count.result;
    if (a.rounds != b.rounds || a.survivors1 != b.survivors1 || a.survivors2 != b.survivors2 ||
        a.winner != b.winner || !sameBits(a.hitDamage1, b.hitDamage1) ||
        !sameBits(a.hitDamage2, b.hitDamage2) || a.attackLines != b.attackLines)
        return QStringLiteral("stepwise: %1\ncounted:  %2").arg(resultText(a), resultText(b));
    const size_t n = std::min(step.tallies.size(), count.tallies.size());
    for (size_t k = 0; k < n; ++k) {
        const RoundTally& s = step.tallies[k];
        const RoundTally& c = count.tallies[k];
        if (s.Round != c.Round || s.Approach != c.Approach || s.Alive1 != c.Alive1 ||
            s.Alive2 != c.Alive2 || !sameBits(s.HitPoints1, c.HitPoints1) ||
            !sameBits(s.HitPoints2, c.HitPoints2))
            return QStringLiteral("tally %1\nstepwise: %2\ncounted:  %3")
                .arg(k)
                .arg(tallyText(s), tallyText(c));
    }
    if (step.tallies.size() != count.tallies.size())
        return QStringLiteral("%1 tallies stepwise, %2 counted")
            .arg(step.tallies.size())
            .arg(count.tallies.size());
    return {};
}

inline const char* tierName(BattleTier tier) {
    switch (tier) {
    case BattleTier::Steady:
        return "steady";
    case BattleTier::Counted:
        return "counted";
    case BattleTier::Stepwise:
        return "stepwise";
    }
    return "?";
}

// Every tier against one stepwise fight of the battle: the counted battle with
// tallies and without, the steady battle where it takes the set-up, and
// CountBattle, which must take the steady battle whenever that does and say
// so. Empty when all agree; otherwise what differs. The tier CountBattle took
// goes to *tier.
inline QString tiersDifference(const BattleSetup& setup, const BattlePlan& plan,
                               qint64 listingLimit, const Fought& step, BattleTier* tier) {
    BattleTier talliedTier = BattleTier::Stepwise;
    QString diff = difference(step, counted(setup, plan, listingLimit, &talliedTier));
    if (!diff.isEmpty())
        return QStringLiteral("counted with tallies:\n") + diff;
    if (talliedTier != BattleTier::Counted)
        return QStringLiteral("with tallies the %1 tier fought").arg(tierName(talliedTier));
    diff = difference(step, withTalliesOf(FightCountedBattle(setup, plan, {}, listingLimit), step));
    if (!diff.isEmpty())
        return QStringLiteral("counted without tallies:\n") + diff;
    const std::optional<BattleResult> steady = FightSteadyBattle(setup, plan, listingLimit);
    if (steady) {
        diff = difference(step, withTalliesOf(*steady, step));
        if (!diff.isEmpty())
            return QStringLiteral("steady:\n") + diff;
    }
    *tier = BattleTier::Stepwise;
    diff = difference(step, withTalliesOf(CountBattle(setup, plan, {}, listingLimit, tier), step));
    if (!diff.isEmpty())
        return QStringLiteral("CountBattle:\n") + diff;
    const BattleTier expected = steady ? BattleTier::Steady : BattleTier::Counted;
    if (*tier != expected)
        return QStringLiteral("CountBattle took the %1 tier, not the %2 one")
            .arg(QLatin1String(tierName(*tier)), QLatin1String(tierName(expected)));
    return {};
}

} // namespace countedfights
