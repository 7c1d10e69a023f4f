#pragma once

#include <QString>

// Texts for JSON and CSV output, the same in every locale: "." as decimal
// point, the shortest digits that read back as the same value, and null for
// a value JSON cannot hold (nan, infinity).
QString JsonNumber(double value);
QString JsonNumber(float value);
// A JSON string literal, quotes included.
QString JsonString(const QString& text);
