#pragma once

#include "analysis/Matrix.h"
#include "analysis/MatrixHtml.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The matrix as text: CSV (one row per cell, RFC 4180 quoting), JSON lines
// (one object per cell, the same keys), one self-contained HTML page (a
// colour-coded table, no network, sortable by a click on a header), or the
// per-unit summary as CSV (MatrixSummaryCsv).
enum class MatrixFormat { Csv, JsonLines, Html, Summary };

// A value (value1, value2, lost1, lost2) beyond the range of numbers, as the
// weights can make it, is written as this text in CSV, JSON lines and HTML.
inline const QString OverflowText = QStringLiteral("overflow");
// True when a cell holds such a value.
bool MatrixCellOverflows(const MatrixCell& cell);

// "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,
// value1,value2,lost1,lost2,techs1,techs2" and a line end; techs1 and techs2
// are the Names of the techs each side took, joined by "-".
QByteArray MatrixCsvHeader();
QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& cell);
// The same row appended to out.
void AppendMatrixCsvRow(QByteArray& out, const Catalog& catalog, const MatrixCell& cell);
// The cell as one line of JSON: the same keys in the same order, null where
// a cell that could not be fought has no battle numbers.
QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& cell);
// The same line appended to out.
void AppendMatrixJsonLine(QByteArray& out, const Catalog& catalog, const MatrixCell& cell);

// What the query's tech sets give: "without techs", or "techs paid first
// (side 1: ...; side 2: ...)".
QString TechSetsText(const MatrixQuery& query);

// The civilization and the name of a row or column unit.
QString MatrixCivName(const Catalog& catalog, const MatrixUnit& unit);
const QString& MatrixUnitName(const Catalog& catalog, const MatrixUnit& unit);
// A CSV field, quoted as RFC 4180 asks when it holds a comma, quote or line end.
QString CsvField(const QString& text);
// Writes all of bytes, continuing short writes. False (with the device's
// error) when a write fails.
bool WriteAll(QIODevice* device, const QByteArray& bytes, QString* error);

// The whole run in one format. False (with the device's error) when a write fails.
bool WriteMatrix(QIODevice* device, MatrixFormat format, const Catalog& catalog,
                 const MatrixQuery& query, const MatrixRun& run, QString* error);

// The share of its value that the winner kept (1 − lost ÷ value), signed: positive
// when side 1 won, negative when side 2 won, 0 for a draw or a failed cell.
double MatrixMargin(const MatrixCell& cell);
