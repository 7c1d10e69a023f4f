/*
 * Chooses the engine for one battle: with no callback the steady battle goes first, and an empty
 * optional from it hands the set-up on to the counted battle, as a callback does outright.
 */
#include "HitCounting.h"

#include <optional>

BattleResult CountBattle(const BattleSetup& setup, const BattlePlan& plan,
                         const std::function<void(const RoundTally&)>& onRound, qint64 listingLimit,
                         BattleTier* tier) {
    if (!onRound) {
        if (const std::optional<BattleResult> result =
                FightSteadyBattle(setup, plan, listingLimit)) {
            if (tier)
                *tier = BattleTier::Steady;
            return *result;
        }
    }
    if (tier)
        *tier = BattleTier::Counted;
    return FightCountedBattle(setup, plan, onRound, listingLimit);
}
