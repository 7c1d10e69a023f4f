// The fast number reader (and the whole-number reading on top of it) against
// the Qt locale reading of the same separators, which the loaders used before. Input: one byte that
// picks the number format and the data-file separator, then the text as UTF-8.

#include "FuzzSupport.h"

#include "platform/NumberReader.h"
#include "platform/NumberText.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

struct Reference {
    NumberFormat format;
    QLocale locale;
};

const Reference& pick(uint8_t selector) {
    static const Reference references[] = {
        {{u'.', 0},
         [] {
             QLocale c = QLocale::c();
             c.setNumberOptions(QLocale::RejectGroupSeparator);
             return c;
         }()},
        {{u'.', u','}, QLocale(QLocale::English, QLocale::UnitedStates)},
        {{u',', u'.'}, QLocale(QLocale::German, QLocale::Germany)},
        {{u',', u'\u202f'}, QLocale(QLocale::French, QLocale::France)},
        {{u'.', u'\u2019'}, QLocale(QLocale::German, QLocale::Switzerland)},
    };
    return references[selector % (sizeof references / sizeof references[0])];
}

NumberRead referenceRead(const QLocale& locale, const QString& text, double* value) {
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::isinf(v) ? NumberRead::Overflow : NumberRead::NotANumber;
    if (!std::isfinite(v))
        return NumberRead::NotANumber;
    *value = v;
    return NumberRead::Ok;
}

bool sameValue(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    const Reference& reference = pick(data[0]);
    const char16_t points[] = {u'.', u',', u'\0', u'\u202f'};
    const char16_t point = points[(data[0] / 8) % 4];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));

    double fast = -7;
    double slow = -7;
    const NumberRead read = ReadNumber(text, reference.format, &fast);
    const NumberRead expected = referenceRead(reference.locale, text, &slow);
    FUZZ_CHECK(read == expected, "\"%s\" in %s: %d, reference %d", qPrintable(text),
               qPrintable(reference.locale.name()), int(read), int(expected));
    FUZZ_CHECK(read != NumberRead::Ok || sameValue(fast, slow), "\"%s\": %.17g, reference %.17g",
               qPrintable(text), fast, slow);

    // A data-file text reads as if every "." were replaced first.
    double mapped = -7;
    double replaced = -7;
    const NumberRead dataRead = ReadNumber(text, point, reference.format, &mapped);
    const NumberRead replacedRead = ReadNumber(
        QString(text).replace(QLatin1Char('.'), QChar(point)), reference.format, &replaced);
    FUZZ_CHECK(dataRead == replacedRead && sameValue(mapped, replaced), "\"%s\"", qPrintable(text));

    // A whole number is the reading rounded half to even (plain digits take a
    // shorter way, which must come to the same).
    qint64 whole = -7;
    const IntRead wholeRead = ReadDataInt(text, -32768, 32767, &whole, reference.format);
    IntRead wholeExpected = IntRead::NotANumber;
    double rounded = 0;
    if (expected == NumberRead::Ok) {
        rounded = std::nearbyint(slow); // the default rounding: to nearest, ties to even
        wholeExpected = rounded < -32768 || rounded > 32767 ? IntRead::OutOfRange : IntRead::Ok;
    }
    FUZZ_CHECK(wholeRead == wholeExpected &&
                   (wholeRead != IntRead::Ok || static_cast<double>(whole) == rounded),
               "\"%s\": %d %lld, reference %d %.17g", qPrintable(text), int(wholeRead),
               static_cast<long long>(whole), int(wholeExpected), rounded);
    return 0;
}
