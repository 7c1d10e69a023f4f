#pragma once

#include "analysis/types/MatrixCell.h"

// The share of its value that the winner kept (1 − lost ÷ value), signed: positive
// when side 1 won, negative when side 2 won, 0 for a draw or a failed cell.
double MatrixMargin(const MatrixCell& cell);
