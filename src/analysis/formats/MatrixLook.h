#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/NumberStyle.h"

#include <QString>

// How a matrix is shown, the same in the Analysis window and on the HTML page:
// the text of a win share and the colour of a cell.

// won ÷ cells; 0 when there are no cells.
double WinShare(qint64 won, qint64 cells);
// "47 %": the share in whole percent, halves rounded away from zero.
QString WinShareText(double share);

// A cell's background: white towards blue where side 1 won, towards red where
// side 2 won, the deeper the more of its value the winner kept (MatrixMargin);
// light grey for a draw; a paler grey where neither side can damage the other;
// dark grey with white text for a battle that could not be fought.
struct MatrixCellColour {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool WhiteText = false;

    bool operator==(const MatrixCellColour&) const = default;
};
MatrixCellColour MatrixMarginColour(const MatrixCell& cell);

// A cell's tooltip, the same words on the page and in the window: the groups,
// the outcome, survivors, values and values lost. row and column name the units.
QString MatrixCellTip(const MatrixCell& cell, const QString& row, const QString& column,
                      NumberStyle style);
