/*
 * Finds cells holding an infinite or NaN value; losses are checked only when Ok.
 */
#include "OverflowText.h"

#include <cmath>

bool MatrixCellOverflows(const MatrixCell& c) {
    return !std::isfinite(c.Value1) || !std::isfinite(c.Value2) ||
           (c.Ok && (!std::isfinite(c.Lost1) || !std::isfinite(c.Lost2)));
}
