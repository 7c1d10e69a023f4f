#pragma once

#include <QString>

// A CSV text field, quoted as RFC 4180 asks when it holds a comma, quote or
// line end. A text that a spreadsheet would take for a formula (it begins
// with "=", "+", "-", "@", a tab or a carriage return) is quoted with a "'"
// before it, so that the cell shows the text instead of running it. Numbers
// are never written through here: they stay numbers.
QString CsvField(const QString& text);
// True when a text field needs that guard.
bool CsvFieldNeedsGuard(const QString& text);
