// The tech-file loader on any bytes. The last byte picks the number format
// the file is read in.

#include "FuzzSupport.h"

#include "rules/TechCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::LocaleChoice& locale = fuzz::PickLocale(size ? data[size - 1] : 0);
    fuzz::WriteScratchFile(
        QStringLiteral("techs.txt"),
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    static TechCatalog catalog;
    const TechLoadOutcome outcome = LoadTechCatalog(catalog, fuzz::ScratchDir(), locale.separator);

    FUZZ_CHECK(catalog.TechCount >= 0 && catalog.TechCount <= TechCatalog::MaxTechs);
    FUZZ_CHECK(catalog.Techs.size() >= static_cast<size_t>(TechCatalog::MaxTechs));
    FUZZ_CHECK(outcome.kind != TechLoadOutcome::MissingFile);
    if (outcome.kind == TechLoadOutcome::Loaded) {
        FUZZ_CHECK(outcome.message.isEmpty());
        for (int n = 0; n < catalog.TechCount; ++n)
            FUZZ_CHECK(catalog.Techs[static_cast<size_t>(n)].Index == n);
    } else {
        // No partial catalog: every failure ends the program after its message.
        FUZZ_CHECK(catalog.TechCount == 0);
        FUZZ_CHECK(!outcome.message.isEmpty());
        if (outcome.kind == TechLoadOutcome::Other)
            FUZZ_CHECK(outcome.number >= TechTooFewFields && outcome.number <= TechReadError);
        // The input is a small regular file: it is always read.
        FUZZ_CHECK(outcome.number != TechReadError, "%s", qPrintable(outcome.reason));
    }
    return 0;
}
