// The groups text of --army1 and --army2 on any text. Input: the text as UTF-8.
// Every name is a unit (either case), so that any text of the right form reads.

#include "FuzzSupport.h"

#include "analysis/formats/ArmyText.h"

#include <QHash>

namespace {

bool hasBlankEnd(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QHash<QString, int> units;
    const cli::UnitFinder find = [&units](const QString& name) {
        if (name.isEmpty())
            return -1;
        const QString key = name.toCaseFolded();
        if (!units.contains(key))
            units.insert(key, static_cast<int>(units.size()));
        return units.value(key);
    };
    const cli::ArmyText parsed = cli::ParseArmyText(text, find);
    if (!parsed.ok()) {
        FUZZ_CHECK(parsed.faultGroup >= 1 && parsed.faultGroup <= cli::MaxGroups + 1);
        FUZZ_CHECK(!parsed.faultText.contains(u',') && !hasBlankEnd(parsed.faultText));
        FUZZ_CHECK(!cli::ArmyTextMessage(parsed, 1, QStringLiteral("C"), {}).isEmpty());
        return 0;
    }
    FUZZ_CHECK(!parsed.groups.empty() && parsed.groups.size() <= size_t(cli::MaxGroups));
    for (const cli::ArmyGroupText& group : parsed.groups) {
        FUZZ_CHECK(group.quantity >= 1 && group.quantity <= cli::MaxGroupQuantity);
        FUZZ_CHECK(!group.unit.isEmpty() && !group.unit.contains(u',') && !hasBlankEnd(group.unit),
                   "\"%s\"", qPrintable(group.unit));
    }
    // Written out, the groups read back as the same groups.
    const QString written = cli::ArmyTextOf(parsed.groups);
    const cli::ArmyText again = cli::ParseArmyText(written, find);
    FUZZ_CHECK(again.ok() && again.groups == parsed.groups, "\"%s\" -> \"%s\"", qPrintable(text),
               qPrintable(written));
    return 0;
}
