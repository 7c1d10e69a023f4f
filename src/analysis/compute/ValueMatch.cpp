/*
 * Finds the group size whose value lies nearest a target by trying each one.
 */
#include "ValueMatch.h"

#include <cmath>

int MatchValueQuantity(const Combatant& side, double target, const ValueWeights& weights) {
    Combatant group = side;
    int best = 1;
    double bestGap = 0;
    for (int quantity = 1; quantity <= 100; ++quantity) {
        group.Quantity = quantity;
        const double gap = std::abs(SideValue(group, weights) - target);
        // Strictly smaller, so a tie keeps the earlier quantity: unit value 100 without techs and
        // target 250 give 2, not 3.
        if (quantity == 1 || gap < bestGap) {
            best = quantity;
            bestGap = gap;
        }
    }
    return best;
}
