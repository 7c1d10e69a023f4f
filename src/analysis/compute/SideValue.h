#pragma once

#include "battle/Battle.h"
#include "rules/Value.h"

// quantity × unit value + tech value.
double SideValue(const Combatant& side, const ValueWeights& weights);
// The value of the units that fell: (quantity − survivors) × unit value.
double ValueLost(const Combatant& side, int survivors, const ValueWeights& weights);
