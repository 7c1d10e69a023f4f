/*
 * Writes game numbers with a fixed number of significant digits or decimals, and reads typed and
 * data-file text back through ReadNumber. On the way out a value is rounded half to even, then
 * shown with the decimal point of CurrentNumberFormat. On the way in, text read with a separator
 * has its "." replaced first, and whole numbers try a digits-only path before the reading as a
 * double. The readers store a result only on success, so a failure leaves the caller's variable as
 * it was.
 */
#include "NumberText.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Expects text from QString::number, which writes "." in every locale.
QString withLocaleSeparator(QString text) {
    const char16_t point = CurrentNumberFormat().decimal;
    if (point != u'.')
        text.replace(QLatin1Char('.'), QChar(point));
    return text;
}

QString significantText(double value, int digits) {
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // Round the exact binary value half to even to `digits` digits first; the
    // double nearest that decimal then prints as exactly those digits.
    char buffer[64];
    // The precision counts the digits after the first one, hence digits - 1. With 7 digits,
    // 1234566.5 is a tie and becomes 1.234566e+06, printed as "1234566".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, digits - 1);
    double rounded = value;
    if (written.ec == std::errc()) {
        double parsed = 0;
        // Next to the largest double the rounded text lies beyond the range.
        if (std::from_chars(buffer, written.ptr, parsed).ec == std::errc())
            rounded = parsed;
    }
    return withLocaleSeparator(QString::number(rounded, 'g', digits));
}

// Rounds half to even, whatever the current rounding mode.
double roundHalfEven(double value) {
    if (value == std::floor(value))
        return value; // most data numbers are whole: spare the rounding-mode switch
    // The caller's rounding mode is put back afterwards, since it is state of the whole thread.
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double result = std::nearbyint(value);
    std::fesetround(saved);
    return result;
}

char16_t dataPoint(const QString& separator) {
    return separator.size() == 1 ? separator.at(0).unicode() : 0;
}

// Reads a data-file text: every "." stands for the separator.
NumberRead readData(QStringView text, const QString& separator, const NumberFormat& format,
                    double* value) {
    // A separator of one unit is swapped in while reading, which spares a copy of the text for
    // each field.
    if (separator.size() == 1)
        return ReadNumber(text, dataPoint(separator), format, value);
    QString prepared = text.toString();
    prepared.replace(QLatin1Char('.'), separator);
    return ReadNumber(prepared, format, value);
}

// Digits alone, nine at most: the form of almost every whole number in a data
// file, read without the detour through a double, which gives the same value.
bool readDigits(QStringView text, qint64* value) {
    const qsizetype size = text.size();
    if (size == 0 || size > 9)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        // Units below "0" wrap round to huge unsigned values, so the one comparison rejects them
        // too. Signs, blanks and separators thus fall through to the full reading.
        const unsigned digit = static_cast<unsigned>(c.unicode()) - u'0';
        if (digit >= 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

IntRead inRange(qint64 v, qint64 min, qint64 max, qint64* value) {
    if (v < min || v > max)
        return IntRead::OutOfRange;
    *value = v;
    return IntRead::Ok;
}

// An Overflow also ends as NotANumber here, so a caller that must tell the two apart has to call
// ReadNumber itself. Rounding comes before the range check: with a max of 32767, 32767.4 is
// accepted and 32767.5 becomes 32768 and is refused.
IntRead wholeOf(NumberRead read, double v, qint64 min, qint64 max, qint64* value) {
    if (read != NumberRead::Ok)
        return IntRead::NotANumber;
    const double whole = roundHalfEven(v);
    if (whole < static_cast<double>(min) || whole > static_cast<double>(max))
        return IntRead::OutOfRange;
    *value = static_cast<qint64>(whole);
    return IntRead::Ok;
}

} // namespace

QString FloatText(float value) {
    return significantText(static_cast<double>(value), 7);
}

QString DoubleText(double value) {
    return significantText(value, 15);
}

QString IntText(qint64 value) {
    return QString::number(value);
}

QString DamageText(float value) {
    // A float times 100 is exact in double (24 + 7 bits), so this rounds the exact value.
    const double hundredths = roundHalfEven(static_cast<double>(value) * 100.0);
    // Below 1e17 the hundredths fit a qint64; larger values, infinities and NaN take the
    // significant-digit form instead.
    if (!std::isfinite(hundredths) || std::fabs(hundredths) >= 1e17)
        return FloatText(value);
    const qint64 n = static_cast<qint64>(hundredths);
    // The sign is split off so that / and % work on a positive number: -0.125 gives -12
    // hundredths, then "-0.12". A value that rounds to zero gets no sign.
    const qint64 magnitude = n < 0 ? -n : n;
    QString text = n < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    text += QChar(CurrentNumberFormat().decimal);
    text += QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return text;
}

QString HitPointsText(float value) {
    const double whole = roundHalfEven(static_cast<double>(value));
    return significantText(whole, 7);
}

// The product is formed in double, so it cannot wrap like a qint16: 30000 times 100 gives "30000
// (3000000)".
QString CostText(qint16 cost, double quantity) {
    return IntText(cost) + QStringLiteral(" (") + DoubleText(quantity * static_cast<double>(cost)) +
           QStringLiteral(")");
}

bool ReadLocaleDouble(const QString& text, double* value) {
    return ReadLocaleDouble(text, value, CurrentNumberFormat());
}

bool ReadLocaleDouble(QStringView text, double* value, const NumberFormat& format) {
    return ReadNumber(text, format, value) == NumberRead::Ok;
}

bool ReadDataFloat(const QString& text, const QString& separator, float* value) {
    return ReadDataFloat(text, separator, value, CurrentNumberFormat());
}

bool ReadDataFloat(QStringView text, const QString& separator, float* value,
                   const NumberFormat& format) {
    double v = 0;
    if (readData(text, separator, format, &v) != NumberRead::Ok)
        return false;
    // A number such as 1e39 fits a double but not a float, so it is refused before the cast.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    *value = static_cast<float>(v);
    return true;
}

IntRead ReadDataInt(const QString& text, qint64 min, qint64 max, qint64* value) {
    return ReadDataInt(text, min, max, value, CurrentNumberFormat());
}

IntRead ReadDataInt(QStringView text, qint64 min, qint64 max, qint64* value,
                    const NumberFormat& format) {
    qint64 digits = 0;
    if (readDigits(text, &digits))
        return inRange(digits, min, max, value);
    double v = 0;
    const NumberRead read = ReadNumber(text, format, &v);
    return wholeOf(read, v, min, max, value);
}

// Where "," is the decimal point and "." groups digits, "1.500" with the separator "," is 1.5 and
// gives 2; the overload without a separator reads 1500.
IntRead ReadDataInt(QStringView text, const QString& separator, qint64 min, qint64 max,
                    qint64* value, const NumberFormat& format) {
    qint64 digits = 0;
    if (readDigits(text, &digits))
        return inRange(digits, min, max, value);
    double v = 0;
    const NumberRead read = readData(text, separator, format, &v);
    return wholeOf(read, v, min, max, value);
}

QString RoundsText(qint64 rounds) {
    return IntText(rounds) + (rounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}
