// Number to text and back. Input: one byte that picks the number format, then
// the raw bytes of a float, a double and a 32-bit integer.

#include "FuzzSupport.h"

#include "platform/NumberText.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

template <typename T> T take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void checkNoGrouping(const QString& text) {
    const char16_t group = CurrentNumberFormat().group;
    FUZZ_CHECK(group == 0 || !text.contains(QChar(group)), "\"%s\"", qPrintable(text));
}

double readBack(const QString& text) {
    double value = 0;
    FUZZ_CHECK(ReadLocaleDouble(text, &value), "\"%s\" does not read back", qPrintable(text));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const fuzz::LocaleChoice& locale = fuzz::PickLocale(data[0]);
    ++data;
    --size;
    const float f = take<float>(data, size);
    const double d = take<double>(data, size);
    const qint32 i = take<qint32>(data, size);

    if (std::isfinite(f)) {
        const QString text = FloatText(f);
        checkNoGrouping(text);
        const double back = readBack(text);
        const double value = static_cast<double>(f);
        // 7 significant digits: off by at most half a unit of the 7th digit.
        FUZZ_CHECK(std::fabs(back - value) <= 5.000001e-7 * std::fabs(value), "%.9g -> \"%s\"",
                   value, qPrintable(text));

        // A data file writes the same number with "." as its decimal point.
        QString dataText = text;
        dataText.replace(QChar(CurrentNumberFormat().decimal), QLatin1Char('.'));
        float fromData = 0;
        FUZZ_CHECK(ReadDataFloat(dataText, locale.separator, &fromData), "\"%s\"",
                   qPrintable(dataText));
        // Reading into a float adds up to half a float step (6e-8 of the value).
        FUZZ_CHECK(std::fabs(static_cast<double>(fromData) - value) <=
                       5.7e-7 * std::fabs(value) + static_cast<double>(FLT_TRUE_MIN),
                   "%.9g -> \"%s\" -> %.9g", value, qPrintable(dataText),
                   static_cast<double>(fromData));
    }

    if (std::fabs(f) < 1e6f) {
        const QString text = DamageText(f);
        checkNoGrouping(text);
        static const QRegularExpression form(QStringLiteral("^-?[0-9]+(.)[0-9]{2}$"));
        const QRegularExpressionMatch match = form.match(text);
        FUZZ_CHECK(match.hasMatch() && match.captured(1) == QChar(CurrentNumberFormat().decimal),
                   "\"%s\"", qPrintable(text));
        FUZZ_CHECK(std::fabs(readBack(text) - static_cast<double>(f)) <= 0.005 + 1e-9,
                   "%.9g -> \"%s\"", static_cast<double>(f), qPrintable(text));

        const QString hp = HitPointsText(f);
        checkNoGrouping(hp);
        const double whole = readBack(hp);
        FUZZ_CHECK(whole == std::floor(whole), "\"%s\"", qPrintable(hp));
        FUZZ_CHECK(std::fabs(whole - static_cast<double>(f)) <= 0.5, "%.9g -> \"%s\"",
                   static_cast<double>(f), qPrintable(hp));
    }

    // Costs are whole numbers; any normal double must still come back to 15
    // digits. Next to the largest double the 15-digit text rounds past it.
    if (std::isfinite(d) && (d == 0 || std::fabs(d) >= DBL_MIN) && std::fabs(d) <= 1e308) {
        const QString text = DoubleText(d);
        checkNoGrouping(text);
        // Half a unit of the 15th digit, plus the rounding of the text read back.
        FUZZ_CHECK(std::fabs(readBack(text) - d) <= 5.1e-15 * std::fabs(d), "%.17g -> \"%s\"", d,
                   qPrintable(text));
    }

    const QString whole = IntText(i);
    checkNoGrouping(whole);
    qint64 back = 0;
    FUZZ_CHECK(ReadDataInt(whole, INT32_MIN, INT32_MAX, &back) == IntRead::Ok && back == i,
               "%d -> \"%s\"", i, qPrintable(whole));
    return 0;
}
