#pragma once

#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"

// The quantity 1..100 of a side whose value (quantity × unit value + tech
// value) comes closest to target; of two equally close, the smaller.
int MatchValueQuantity(const Combatant& side, double target, const ValueWeights& weights);
