#pragma once

#include "catalog/UnitRecord.h"
#include "rules/TechCosts.h"

#include <QString>

// What a player pays, in one number: each resource times its weight.
struct ValueWeights {
    double Food = 1;
    double Wood = 1;
    double Gold = 1;
    double Favor = 1;

    bool operator==(const ValueWeights&) const = default;
};

// "F,W,G,FV": four numbers with "." as decimal point. False when the text
// is not four finite numbers.
bool ParseWeights(const QString& text, ValueWeights* weights);

// wF×food + wW×wood + wG×gold + wFv×favor of one unit.
double UnitValue(const UnitRecord& unit, const ValueWeights& weights);
// The same weighting of a side's tech costs.
double TechValue(const TechCosts& costs, const ValueWeights& weights);
