#pragma once

#include <QString>

// Locale item codes that the program asks for.
inline constexpr int LOCALE_SMONDECIMALSEP = 22;

// The text of one item of the user's locale, or a text of exactly one NUL
// character when the item is unknown. Item 22 is the monetary decimal
// separator, which turns the "." of data-file numbers into the separator that
// the user's number format reads.
QString GetLocaleText(int item);

// True for the one-NUL failure result of GetLocaleText.
bool IsLocaleFailure(const QString& text);

class QDate;
class QTime;

// A date in the user's short date format and a time in the user's time format,
// as the battle report heads itself.
QString UserShortDateText(const QDate& date);
QString UserTimeText(const QTime& time);
