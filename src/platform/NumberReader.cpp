#include "NumberReader.h"

#include <QString>
#include <QVarLengthArray>

#include <charconv>
#include <climits>

#include <langinfo.h>

namespace {

// One UTF-16 unit of the separator item, or 0 when it has none or several.
char16_t singleUnit(const char* item) {
    if (!item || !*item)
        return 0;
    const QString text = QString::fromLocal8Bit(item);
    return text.size() == 1 ? text.at(0).unicode() : 0;
}

// Reads the tokens of one number: the group separators are checked and left
// out, everything else is copied in C form ("-12.5e+3") for std::from_chars.
char tokenOf(char16_t unit, const NumberFormat& format);

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The form almost every data-file number has: digits, or digits, the decimal
// point and digits, 15 digits at most. Their value is an exact whole number
// divided by an exact power of ten, which one division rounds correctly, the
// same double the full reading gives. False for anything else.
template <typename Map>
bool readPlain(QStringView text, Map map, const NumberFormat& format, double* value) {
    constexpr qsizetype MaxDigits = 15;
    const qsizetype size = text.size();
    if (size == 0 || size > MaxDigits + 1)
        return false;
    const char16_t* const units = text.utf16();
    quint64 whole = 0;
    qsizetype point = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = map(units[i]);
        const unsigned digit = static_cast<unsigned>(unit) - u'0';
        if (digit < 10) {
            whole = whole * 10 + digit;
        } else if (unit != format.decimal || point >= 0 || i == 0 || i == size - 1) {
            return false; // the point needs digits before and after it
        } else {
            point = i;
        }
    }
    if (point < 0 && size > MaxDigits)
        return false;
    const qsizetype decimals = point < 0 ? 0 : size - 1 - point;
    *value = static_cast<double>(whole) / ExactPowersOfTen[decimals];
    return true;
}

// `map` gives each UTF-16 unit as it stands after the data-file "." is replaced,
// so a separator that is a blank is trimmed like one.
template <typename Map>
NumberRead readNumber(QStringView text, Map map, const NumberFormat& format, double* value) {
    if (readPlain(text, map, format, value))
        return NumberRead::Ok;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && QChar::isSpace(map(text.at(begin).unicode())))
        ++begin;
    while (end > begin && QChar::isSpace(map(text.at(end - 1).unicode())))
        --end;
    if (begin == end)
        return NumberRead::NotANumber;

    enum Part { Sign, Mantissa, ExponentSign, Exponent };
    Part part = Sign;
    bool point = false;
    bool mantissaDigit = false;
    bool exponentDigit = false;
    // Digit groups: the first has one to three digits, every later one three,
    // and none comes after the decimal point or in the exponent.
    bool grouped = false;
    int groupDigits = 0;
    // The decimal magnitude tells an overflow from an underflow.
    qint64 leadDigits = 0; // digits before the point after leading zeros
    qint64 leadZeros = 0;  // zeros after the point before the first other digit
    bool nonZero = false;
    qint64 exponent = 0;
    bool exponentNegative = false;

    QVarLengthArray<char, 64> c;
    for (qsizetype i = begin; i < end; ++i) {
        const char token = tokenOf(map(text.at(i).unicode()), format);
        if (token >= '0' && token <= '9') {
            if (part == Sign)
                part = Mantissa;
            if (part == ExponentSign)
                part = Exponent;
            if (part == Mantissa) {
                mantissaDigit = true;
                if (token != '0')
                    nonZero = true;
                if (!point && nonZero)
                    ++leadDigits;
                else if (point && !nonZero)
                    ++leadZeros;
                ++groupDigits;
            } else {
                exponentDigit = true;
                if (exponent < INT_MAX)
                    exponent = exponent * 10 + (token - '0');
            }
            c.append(token);
        } else if (token == ',') {
            if (part != Mantissa || point)
                return NumberRead::NotANumber;
            if (grouped ? groupDigits != 3 : groupDigits < 1 || groupDigits > 3)
                return NumberRead::NotANumber;
            grouped = true;
            groupDigits = 0;
        } else if (token == '.') {
            if (point || part > Mantissa || (grouped && groupDigits != 3))
                return NumberRead::NotANumber;
            part = Mantissa;
            point = true;
            grouped = false;
            c.append('.');
        } else if (token == 'e') {
            if (part != Mantissa || !mantissaDigit || (grouped && groupDigits != 3))
                return NumberRead::NotANumber;
            part = ExponentSign;
            grouped = false;
            c.append('e');
        } else if (token == '+' || token == '-') {
            if (part == Sign) {
                part = Mantissa;
                if (token == '-')
                    c.append('-');
            } else if (part == ExponentSign && c.back() == 'e') {
                exponentNegative = token == '-';
                c.append(token);
            } else {
                return NumberRead::NotANumber;
            }
        } else {
            return NumberRead::NotANumber;
        }
    }
    if (!mantissaDigit || (part == ExponentSign || (part == Exponent && !exponentDigit)))
        return NumberRead::NotANumber;
    if (grouped && groupDigits != 3)
        return NumberRead::NotANumber;

    double v = 0;
    const auto [ptr, error] = std::from_chars(c.data(), c.data() + c.size(), v);
    if (ptr != c.data() + c.size())
        return NumberRead::NotANumber;
    if (error == std::errc::result_out_of_range) {
        const qint64 magnitude =
            (leadDigits > 0 ? leadDigits : -leadZeros) + (exponentNegative ? -exponent : exponent);
        return magnitude > 0 ? NumberRead::Overflow : NumberRead::NotANumber;
    }
    if (error != std::errc())
        return NumberRead::NotANumber;
    *value = v;
    return NumberRead::Ok;
}

// The C form of one UTF-16 unit of a text in `format`; 0 for anything else.
char tokenOf(char16_t unit, const NumberFormat& format) {
    if (unit >= u'0' && unit <= u'9')
        return static_cast<char>(unit);
    if (unit == u'+')
        return '+';
    if (unit == u'-' || unit == u'\u2212')
        return '-';
    if (unit == format.decimal)
        return '.';
    if (unit == u'e' || unit == u'E')
        return 'e';
    if (format.group != 0) {
        if (unit == format.group)
            return ',';
        // People type a plain blank for a no-break group separator.
        if (unit == u' ' && (format.group == u'\u00a0' || format.group == u'\u202f'))
            return ',';
    }
    return 0;
}

} // namespace

NumberFormat CurrentNumberFormat() {
    NumberFormat format;
    if (const char16_t decimal = singleUnit(nl_langinfo(RADIXCHAR)))
        format.decimal = decimal;
    format.group = singleUnit(nl_langinfo(THOUSEP));
    return format;
}

NumberRead ReadNumber(QStringView text, const NumberFormat& format, double* value) {
    return readNumber(
        text, [](char16_t unit) { return unit; }, format, value);
}

NumberRead ReadNumber(QStringView text, char16_t point, const NumberFormat& format, double* value) {
    return readNumber(
        text, [point](char16_t unit) { return unit == u'.' ? point : unit; }, format, value);
}
