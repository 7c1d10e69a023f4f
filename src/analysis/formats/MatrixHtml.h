#pragma once

#include "analysis/Matrix.h"

#include <QByteArray>

// The matrix as one self-contained, well-formed HTML page (it reads as XHTML
// too), nothing fetched: a summary table of the side-1 units first (battles,
// wins, draws, losses, win share, and the win share over the battles where
// both sides deal damage; filterable by civilization, age and kind), then the
// matrix itself. The cells travel as compact JSON in the page and its script
// draws them: row names and header stay in sight while scrolling, a filter
// box picks rows and columns, a click on a header sorts (from the highest
// first) and the header shows the direction.
QByteArray MatrixHtml(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run);
