#pragma once

#include "battle/BattleSetup.h"
#include "catalog/UnitRecord.h"

#include <array>
#include <utility>

// The rules of a fight that both engines follow: the stepwise one that writes
// the report and the one that counts hits.

// A hit takes its damage off the target's hit points as a float; what would go
// below 0 is lost. A NaN stays NaN (it is not below 0).
inline float HitPointsAfterHit(float hitPoints, float damage) {
    const float after = hitPoints - damage;
    return after < 0 ? 0.0f : after;
}

// A flying or naval rule that leaves one side unable to damage the other.
struct NoDamageRule {
    enum Kind { Flying, AtSea, WontReach };
    Kind kind = Flying;
    int side = 1; // whose hit damage becomes 0; the note names it first
};

// The rules that apply to two units, in the order the report notes them.
struct NoDamageRules {
    std::array<NoDamageRule, 6> rules{};
    int count = 0;

    const NoDamageRule* begin() const { return rules.data(); }
    const NoDamageRule* end() const { return rules.data() + count; }
};

// A melee side (base range 0 or less) cannot hit a flying unit, nor a unit at
// sea from land; a melee unit at sea cannot reach a unit on land.
NoDamageRules FindNoDamageRules(const UnitRecord& unit1, const UnitRecord& unit2);

// The hit damages of side 1 and side 2 once the rules above have applied.
std::pair<float, float> HitDamagesAfterRules(const BattleSetup& setup, const BattlePlan& plan);

// The result of a fight that has ended: the side with more survivors wins,
// equal numbers (0 against 0 too) are a draw.
BattleResult EndResult(int survivors1, int survivors2, qint64 rounds, float hitDamage1,
                       float hitDamage2, qint64 attackLines);
