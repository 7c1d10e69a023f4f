#pragma once

#include "analysis/types/MatrixCell.h"

#include <QString>

// A value (value1, value2, lost1, lost2) beyond the range of numbers, as the
// weights can make it, is written as this text in CSV, JSON lines and HTML.
inline const QString OverflowText = QStringLiteral("overflow");
// True when a cell holds such a value.
bool MatrixCellOverflows(const MatrixCell& cell);
