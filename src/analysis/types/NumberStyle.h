#pragma once

#include <QString>
#include <QtGlobal>

// How an analysis text writes its numbers: the command line writes them as its
// files do, the window as the user's locale reads them. Words and rounding are
// the same in both.
enum class NumberStyle {
    Plain,  // "." as the decimal point, the shortest digits that read back as the value
    Locale, // the user's decimal separator, at most 15 significant digits
};

QString IntText(qint64 value, NumberStyle style);
// A value in resources.
QString ValueText(double value, NumberStyle style);
// A ratio of two values, to 2 decimals: "0.55".
QString RatioText(double ratio, NumberStyle style);
// "1 round", "41 rounds".
QString RoundsText(qint64 rounds, NumberStyle style);
