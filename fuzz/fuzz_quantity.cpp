// The quantity box rules on any text. Input: one byte that picks the number
// format, then the text as UTF-8.

#include "FuzzSupport.h"

#include "platform/Quantity.h"

namespace {

bool validQuantity(const QString& text) {
    double q = 0;
    return ReadQuantity(text, &q) && q >= 1 && q <= 100;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    fuzz::PickLocale(data[0]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));

    const QString corrected = CorrectQuantityText(text);
    FUZZ_CHECK(validQuantity(corrected), "\"%s\" corrected to \"%s\"", qPrintable(text),
               qPrintable(corrected));
    FUZZ_CHECK(CorrectQuantityText(corrected) == corrected, "\"%s\"", qPrintable(corrected));
    // A text that was valid stays exactly as typed.
    if (validQuantity(text))
        FUZZ_CHECK(corrected == text);

    for (const QuantityKey key : {QuantityKey::Up, QuantityKey::Down}) {
        const QString stepped = StepQuantityText(text, key);
        FUZZ_CHECK(validQuantity(stepped), "\"%s\" stepped to \"%s\"", qPrintable(text),
                   qPrintable(stepped));
    }
    FUZZ_CHECK(StepQuantityText(text, QuantityKey::Other) == text);
    return 0;
}
