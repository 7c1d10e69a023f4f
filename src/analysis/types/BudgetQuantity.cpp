/*
 * Turns a budget into a group size: 250 at 80 a unit gives 3.
 */
#include "BudgetQuantity.h"

#include <cmath>

int BudgetQuantity(double budget, double unitValue) {
    // Written as a negation so that a NaN value gives 100 too.
    if (!(unitValue > 0))
        return 100;
    const double q = std::floor(budget / unitValue);
    if (!(q >= 1)) // NaN too
        return 1;
    // Compared before the cast, as a double beyond int's range must not be converted.
    return q > 100 ? 100 : static_cast<int>(q);
}
