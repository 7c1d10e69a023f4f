/*
 * Parses four resource weights and applies them as a weighted sum to a unit's cost or to a side's
 * tech costs.
 */
#include "Value.h"

#include <QStringList>

#include <cmath>

bool ParseWeights(const QString& text, ValueWeights* weights) {
    // Empty parts are kept, so "1,,1,1" passes the count and fails at the number.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double values[4] = {};
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        // Weights are written like data-file numbers: "." whatever the locale.
        values[k] = parts.at(k).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[k]))
            return false;
    }
    *weights = {values[0], values[1], values[2], values[3]};
    return true;
}

double UnitValue(const UnitRecord& unit, const ValueWeights& w) {
    return w.Food * unit.CostFood + w.Wood * unit.CostWood + w.Gold * unit.CostGold +
           w.Favor * unit.CostFavor;
}

double TechValue(const TechCosts& costs, const ValueWeights& w) {
    return w.Food * costs.Food + w.Wood * costs.Wood + w.Gold * costs.Gold + w.Favor * costs.Favor;
}
