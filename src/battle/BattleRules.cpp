/*
 * Works out which side the flying and naval rules silence, applies that to the planned damages,
 * and builds the result of a finished fight from its final counts.
 */
#include "BattleRules.h"

#include <QtGlobal>

#include <climits>

NoDamageRules FindNoDamageRules(const UnitRecord& unit1, const UnitRecord& unit2) {
    NoDamageRules found;
    // The six tests below add at most one rule each, which is what the array of 6 holds.
    auto add = [&found](NoDamageRule::Kind kind, int side) {
        found.rules[static_cast<size_t>(found.count++)] = {kind, side};
    };
    // The base range decides, not the effective one.
    const bool melee1 = unit1.Range <= 0;
    const bool melee2 = unit2.Range <= 0;
    if (unit1.Flying == 1 && melee2)
        add(NoDamageRule::Flying, 2);
    if (unit2.Flying == 1 && melee1)
        add(NoDamageRule::Flying, 1);
    if (unit1.AtSea == 1 && melee2 && unit2.AtSea == 0)
        add(NoDamageRule::AtSea, 2);
    if (unit2.AtSea == 1 && melee1 && unit1.AtSea == 0)
        add(NoDamageRule::AtSea, 1);
    // A melee unit at sea against a melee unit on land silences both sides: AtSea for the land
    // side, WontReach for this one.
    if (unit1.AtSea == 1 && melee1 && unit2.AtSea == 0)
        add(NoDamageRule::WontReach, 1);
    if (unit2.AtSea == 1 && melee2 && unit1.AtSea == 0)
        add(NoDamageRule::WontReach, 2);
    return found;
}

std::pair<float, float> HitDamagesAfterRules(const BattleSetup& setup, const BattlePlan& plan) {
    std::pair<float, float> damage(plan.Damage1, plan.Damage2);
    // A side named by two rules is just set to 0 twice.
    for (const NoDamageRule& rule : FindNoDamageRules(setup.Side1.Unit, setup.Side2.Unit))
        (rule.side == 1 ? damage.first : damage.second) = 0;
    return damage;
}

BattleResult EndResult(int survivors1, int survivors2, qint64 rounds, float hitDamage1,
                       float hitDamage2, qint64 attackLines) {
    BattleResult result;
    result.survivors1 = survivors1;
    result.survivors2 = survivors2;
    result.winner = survivors1 > survivors2 ? 1 : survivors2 > survivors1 ? 2 : 0;
    // Rounds are counted in 64 bits but kept as an int, so a larger count is capped instead of
    // wrapping.
    result.rounds = static_cast<int>(qMin<qint64>(rounds, INT_MAX));
    result.hitDamage1 = hitDamage1;
    result.hitDamage2 = hitDamage2;
    result.attackLines = attackLines;
    return result;
}
