// Whole battles between units from any unit file, set up as the window sets
// them up. Input: a first line "quantity1;quantity2;range" (the quantity box
// texts; range: 0 off, anything else on), then a unit file whose first unit
// is side 1 and whose second (or first) unit is side 2. A battle must end,
// and its report must stay within the listing limit.

#include "FuzzSupport.h"

#include "battle/Battle.h"
#include "matchup/Matchup.h"

#include <QDateTime>
#include <QIODevice>

namespace {

// Counts what the report would hold without keeping it.
class CountingDevice : public QIODevice {
public:
    qint64 bytes = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        bytes += size;
        return size;
    }
};

constexpr qint64 Limit = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype end = input.indexOf('\n');
    if (end < 0)
        return 0;
    const QList<QByteArray> head = input.left(end).trimmed().split(';');
    fuzz::PickLocale(0);
    static const bool civsWritten = [] {
        fuzz::WriteScratchFile(QStringLiteral("civs.txt"), "units.txt\r\n");
        return true;
    }();
    (void)civsWritten;
    fuzz::WriteScratchFile(QStringLiteral("units.txt"), input.mid(end + 1));

    Matchup matchup;
    matchup.load(fuzz::ScratchDir());
    const int count = matchup.catalog()->UnitCount[0];
    if (count == 0)
        return 0;
    // Loading picks the first unit on both sides.
    if (count > 1)
        matchup.pickUnit(Side::Two, 1);
    matchup.setQuantity(Side::One,
                        head.size() > 0 ? QString::fromUtf8(head.at(0)) : QStringLiteral("1"));
    matchup.setQuantity(Side::Two,
                        head.size() > 1 ? QString::fromUtf8(head.at(1)) : QStringLiteral("1"));
    matchup.setSimRange(head.size() < 3 || head.at(2) != "0");

    CountingDevice device;
    device.open(QIODevice::WriteOnly);
    BattleSetup setup;
    BattleOutcome outcome;
    if (matchup.setup(QDateTime(QDate(2005, 2, 1), QTime(18, 30, 5)), &setup, &outcome.message)) {
        BattleOptions options;
        options.Report = &device;
        options.ListingLimit = Limit;
        outcome = FightBattle(setup, options);
    }
    if (!outcome.ok) {
        // Only a bad quantity or bonus stops a battle on a device that takes
        // every byte, and both stop it before the report begins.
        FUZZ_CHECK(device.bytes == 0, "%s", qPrintable(outcome.message));
        return 0;
    }
    const BattleResult& r = outcome.result;
    FUZZ_CHECK(r.survivors1 >= 0 && r.survivors1 <= 100 && r.survivors2 >= 0 &&
               r.survivors2 <= 100);
    FUZZ_CHECK((r.winner == 0) == (r.survivors1 == r.survivors2));
    // The limit is looked at before every round; one round lists at most 200 hits.
    FUZZ_CHECK(r.attackLines <= Limit + 200, "%lld attack lines", r.attackLines);
    // Every listed line is a few fixed words around names and numbers.
    const qint64 lineBound = 400 + 3 * static_cast<qint64>(size);
    FUZZ_CHECK(device.bytes <= (Limit + 400) * 4 * lineBound, "%lld bytes", device.bytes);
    return 0;
}
