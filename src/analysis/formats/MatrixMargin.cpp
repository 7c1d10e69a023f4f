/*
 * Reduces a fought cell to one signed number, from the winner's own value and loss.
 */
#include "MatrixMargin.h"

#include <cmath>

double MatrixMargin(const MatrixCell& cell) {
    if (!cell.Ok || cell.Battle.winner == 0)
        return 0;
    const bool first = cell.Battle.winner == 1;
    const double value = first ? cell.Value1 : cell.Value2;
    const double lost = first ? cell.Lost1 : cell.Lost2;
    if (!std::isfinite(value) || !std::isfinite(lost))
        return 0; // no share can be told
    // A value of 200 with 50 lost keeps 0.75; a winner worth 0 counts as keeping all, which avoids
    // dividing by zero.
    const double kept = value > 0 ? 1.0 - lost / value : 1.0;
    return first ? kept : -kept;
}
