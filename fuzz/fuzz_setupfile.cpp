// The set-up file of --setup on any bytes. A set-up that reads is written by
// --save-setup's writer and reads back as the same set-up.

#include "FuzzSupport.h"

#include "analysis/formats/ArmyText.h"
#include "analysis/formats/SetupFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    cli::SetupFile setup;
    QString why;
    if (!cli::ReadSetup(bytes, &setup, &why)) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    for (const cli::SetupSide& side : setup.sides) {
        FUZZ_CHECK(!side.groups.empty() && side.groups.size() <= size_t(cli::MaxGroups));
        for (const cli::SetupGroup& group : side.groups)
            FUZZ_CHECK(group.quantity >= 1 && group.quantity <= cli::MaxGroupQuantity);
        FUZZ_CHECK(side.techsGiven || side.techs.isEmpty());
        FUZZ_CHECK(!side.techs.contains(QString()));
    }
    const QByteArray written = cli::SetupJson(setup);
    cli::SetupFile again;
    FUZZ_CHECK(cli::ReadSetup(written, &again, &why), "%s: %s", written.constData(),
               qPrintable(why));
    FUZZ_CHECK(again == setup, "%s", written.constData());
    FUZZ_CHECK(cli::SetupJson(again) == written);
    return 0;
}
