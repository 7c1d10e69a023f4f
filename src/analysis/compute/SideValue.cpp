/*
 * Prices a group and its losses; tech costs count in the first but not in the second.
 */
#include "SideValue.h"

double SideValue(const Combatant& side, const ValueWeights& weights) {
    return side.Quantity * UnitValue(side.Unit, weights) + TechValue(side.TechCost, weights);
}

double ValueLost(const Combatant& side, int survivors, const ValueWeights& weights) {
    return (side.Quantity - survivors) * UnitValue(side.Unit, weights);
}
