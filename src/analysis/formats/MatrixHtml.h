#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixQuery.h"
#include "analysis/types/MatrixRun.h"
#include "catalog/Catalog.h"

#include <QByteArray>
#include <QString>

// The matrix as one self-contained, well-formed HTML page (it reads as XHTML
// too), nothing fetched: a summary table of the side-1 units first (battles,
// wins, draws, losses, win share, and the win share over the battles where
// both sides deal damage; filterable by civilization, age and kind), then the
// matrix itself. The cells travel as compact JSON in the page and its script
// draws them: row names and header stay in sight while scrolling, a filter
// box picks rows and columns, a click on a header sorts (from the highest
// first) and the header shows the direction.
QByteArray MatrixHtml(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run);

// What the query's tech sets give: "without techs", or "techs paid first
// (side 1: ...; side 2: ...)".
QString TechSetsText(const MatrixQuery& query);

// A cell's tooltip on the page: "35 row against 40 column", who won after how
// many rounds (or why it could not be fought), survivors, values and values
// lost, numbers as the page's data writes them. The page passes RowMark and
// ColumnMark for the units' names, and its script puts the names in; a
// message's own marks become U+FFFD.
QString MatrixPageTip(const MatrixCell& cell, const QString& row, const QString& column);
inline const QString RowMark = QString(QChar(1));
inline const QString ColumnMark = QString(QChar(2));
