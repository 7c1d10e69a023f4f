#pragma once

#include <QStringView>

// Reading numbers in the number format of the locale that the C library has in
// effect, fast enough for loaders that read a quarter of a million fields.

// The separators of a number format: the decimal point and the digit group
// separator (0 when the format groups no digits).
struct NumberFormat {
    char16_t decimal = u'.';
    char16_t group = 0;
    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// The number format of the C library's LC_NUMERIC as it is now in effect: a
// locale named in the environment but not installed gives the C format.
NumberFormat CurrentNumberFormat();

enum class NumberRead { Ok, NotANumber, Overflow };

// Reads a whole text as a finite double. Accepted: blanks around the number,
// one leading "+" or "-" (U+2212 too), digits with at most one decimal point,
// an exponent "e"/"E" with its own sign, and digit groups of three before the
// decimal point (a plain blank stands for a no-break group separator). A value
// beyond the double range is an Overflow; a non-zero value that rounds to zero,
// "inf" and "nan" are NotANumber.
NumberRead ReadNumber(QStringView text, const NumberFormat& format, double* value);

// The same for a data-file text whose "." is written as `point` before reading.
NumberRead ReadNumber(QStringView text, char16_t point, const NumberFormat& format, double* value);
