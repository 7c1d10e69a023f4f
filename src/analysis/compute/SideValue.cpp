/*
 * Puts a value on a side or an army and on its losses by summing unit values under the given
 * weights; techs count once per side.
 */
#include "SideValue.h"

double SideValue(const Combatant& side, const ValueWeights& weights) {
    return side.Quantity * UnitValue(side.Unit, weights) + TechValue(side.TechCost, weights);
}

// Techs are not part of the loss: 10 units worth 50 with 4 survivors lose 300.
double ValueLost(const Combatant& side, int survivors, const ValueWeights& weights) {
    return (side.Quantity - survivors) * UnitValue(side.Unit, weights);
}

double ArmyValue(const ArmySide& side, const ValueWeights& weights) {
    double value = 0;
    for (const ArmyGroup& group : side.Groups)
        value += group.Quantity * UnitValue(group.Unit, weights);
    return value + TechValue(side.TechCost, weights);
}

double ArmyValueLost(const ArmySide& side, const ArmyResult& result, int sideIndex,
                     const ValueWeights& weights) {
    double lost = 0;
    const auto& survivors = result.groupSurvivors[static_cast<size_t>(sideIndex)];
    // Stops at the shorter list, so a group without a survivor count adds nothing.
    for (size_t g = 0; g < side.Groups.size() && g < survivors.size(); ++g)
        lost += (side.Groups[g].Quantity - survivors[g]) * UnitValue(side.Groups[g].Unit, weights);
    return lost;
}
