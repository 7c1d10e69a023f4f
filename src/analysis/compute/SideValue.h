#pragma once

#include "battle/ArmyBattle.h"
#include "battle/Battle.h"
#include "rules/Value.h"

// quantity × unit value + tech value.
double SideValue(const Combatant& side, const ValueWeights& weights);
// The value of the units that fell: (quantity − survivors) × unit value.
double ValueLost(const Combatant& side, int survivors, const ValueWeights& weights);

// An army's value: its groups' values, front to back, plus its tech costs.
double ArmyValue(const ArmySide& side, const ValueWeights& weights);
// The value of an army's fallen units; tech costs are never lost. side is 0 or 1.
double ArmyValueLost(const ArmySide& side, const ArmyResult& result, int sideIndex,
                     const ValueWeights& weights);
