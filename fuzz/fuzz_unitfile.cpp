// The unit-file loader on any bytes: one civilization whose unit file is the
// input. The last byte picks the number format the file is read in.

#include "FuzzSupport.h"

#include "battle/HitDamage.h"
#include "catalog/Catalog.h"
#include "rules/EffectiveStats.h"
#include "matchup/PanelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::LocaleChoice& locale = fuzz::PickLocale(size ? data[size - 1] : 0);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const bool civsWritten = [] {
        fuzz::WriteScratchFile(QStringLiteral("civs.txt"), "units.txt\r\n");
        return true;
    }();
    (void)civsWritten;
    fuzz::WriteScratchFile(QStringLiteral("units.txt"), bytes);

    // One catalog serves every input, emptied as a fresh start-up finds it.
    static Catalog catalog;
    catalog.CivName.fill(QString());
    const LoadOutcome outcome = LoadCatalog(catalog, fuzz::ScratchDir(), locale.separator);

    FUZZ_CHECK(outcome.kind != LoadOutcome::MissingFile, "%s", qPrintable(outcome.message));
    FUZZ_CHECK(catalog.CivEntries.size() == 1);
    const int count = catalog.UnitCount[0];
    FUZZ_CHECK(count >= 0 && count <= Catalog::MaxUnits, "count %d", count);

    QStringList lines;
    FUZZ_CHECK(ReadDataLines(fuzz::ScratchDir() + QStringLiteral("/units.txt"), &lines));
    int unitLines = 0;
    for (const QString& line : lines) {
        // CR, LF and CR LF all end lines: no line keeps a CR or LF.
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        if (line.startsWith(QStringLiteral("//")))
            continue;
        // The texts of each loaded unit are the fields a plain split finds.
        if (unitLines < count) {
            const QStringList fields = line.split(QLatin1Char(';'));
            const UnitRecord& r = catalog.Units[0][static_cast<size_t>(unitLines)];
            FUZZ_CHECK(r.Name == fields.value(0) && r.Building == fields.value(19) &&
                           r.UnitType == fields.value(20) && r.Bonus == fields.value(21) &&
                           r.ImageFile == fields.value(22) && r.TechList == fields.value(23),
                       "unit %d", unitLines);
        }
        ++unitLines;
    }
    if (outcome.kind == LoadOutcome::Complete)
        FUZZ_CHECK(count == unitLines, "complete with %d of %d units", count, unitLines);
    else
        FUZZ_CHECK(count < unitLines, "stopped with %d of %d units", count, unitLines);

    // Whatever loaded must survive what start-up does with a unit next.
    const Accumulators none;
    for (int j = 0; j < count; ++j) {
        UnitRecord r = catalog.Unit(1, 0, j);
        FUZZ_CHECK(r == catalog.Unit(2, 0, j));
        ComputeEffectiveStats(r, none);
        const PanelTexts texts = MakePanelTexts(r, QStringLiteral("10"), fuzz::ScratchDir());
        FUZZ_CHECK(!texts.imagePath.isEmpty());
        float damage = 0;
        HitDamage(r, r, locale.separator, &damage);
    }
    return 0;
}
