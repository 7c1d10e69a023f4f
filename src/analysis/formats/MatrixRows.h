#pragma once

#include "analysis/types/MatrixCell.h"
#include "catalog/Catalog.h"

#include <QByteArray>

// The matrix's cells as CSV rows (RFC 4180 quoting, the spreadsheet guard of
// CsvField) and as JSON lines (one object per cell, the same keys).

// "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,
// value1,value2,lost1,lost2,techs1,techs2,outcome" and a line end; techs1 and
// techs2 are the Names of the techs each side took, joined by "-"; outcome
// is 1, 2, draw, no fight or not fought (OutcomeText).
QByteArray MatrixCsvHeader();
QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& cell);
// The same row appended to out.
void AppendMatrixCsvRow(QByteArray& out, const Catalog& catalog, const MatrixCell& cell);
// The cell as one line of JSON: the same keys in the same order, null where
// a cell that could not be fought has no battle numbers; the outcome a string.
QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& cell);
// The same line appended to out.
void AppendMatrixJsonLine(QByteArray& out, const Catalog& catalog, const MatrixCell& cell);
