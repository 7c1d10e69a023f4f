#pragma once

#include "platform/NumberReader.h"

#include <QString>
#include <QtGlobal>

// The one place where game numbers become text and text becomes numbers.
// Both use the number format of the locale the C library has in effect
// (CurrentNumberFormat), so what is written reads back; text never groups digits.

// N: a float32 rounded half to even to at most 7 significant digits, no
// trailing zeros.
QString FloatText(float value);
// N (cost): a double rounded half to even to at most 15 significant digits.
QString DoubleText(double value);
// I: decimal digits with a leading "-" when negative.
QString IntText(qint64 value);
// D: the exact value rounded half to even to 2 decimals, then "##0.00".
QString DamageText(float value);
// H: the exact value rounded half to even to a whole number, then N.
QString HitPointsText(float value);
// The cost text of one cost field: "60 (600)" for a cost of 60 and a quantity of 10.
QString CostText(qint16 cost, double quantity);

// Reading with the user's number format; surrounding blanks are ignored.
bool ReadLocaleDouble(const QString& text, double* value);
// The same with a format taken once by the caller, for loaders that read many numbers.
bool ReadLocaleDouble(QStringView text, double* value, const NumberFormat& format);

// Numbers in data files use "." as their decimal point: every "." is replaced by
// the separator from GetLocaleText(22) before the text is read with the
// user's number format.
bool ReadDataFloat(const QString& text, const QString& separator, float* value);
bool ReadDataFloat(QStringView text, const QString& separator, float* value,
                   const NumberFormat& format);

// Outcome of reading a whole-number field.
enum class IntRead { Ok, NotANumber, OutOfRange };
// A whole number read with the user's number format; a fractional value is
// rounded half to even (2.5 gives 2) before the range check.
IntRead ReadDataInt(const QString& text, qint64 min, qint64 max, qint64* value);
IntRead ReadDataInt(QStringView text, qint64 min, qint64 max, qint64* value,
                    const NumberFormat& format);
// A whole number of a data file, whose "." is replaced by separator first, so
// that a fraction reads the same in every locale.
IntRead ReadDataInt(QStringView text, const QString& separator, qint64 min, qint64 max,
                    qint64* value, const NumberFormat& format);

// "1 round", "N rounds": a battle's length as the windows and the command line say it.
QString RoundsText(qint64 rounds);
