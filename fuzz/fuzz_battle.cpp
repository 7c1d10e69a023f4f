// Whole battles between units from any unit file. Input: a first line
// "quantity1;quantity2;range" (range: 0 off, anything else on), then a unit
// file whose first unit is side 1 and whose second (or first) unit is side 2.
// A battle must end, and its report must stay within the listing limit.

#include "FuzzSupport.h"

#include "rules/EffectiveStats.h"
#include "upgrades/AppState.h"
#include "upgrades/StateBattle.h"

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

    static AppState state;
    LoadCatalog(state.catalog, fuzz::ScratchDir(), QStringLiteral("."));
    const int count = state.catalog.UnitCount[0];
    if (count == 0)
        return 0;
    state.p1 = SideState();
    state.p2 = SideState();
    state.p1.Unit = state.catalog.Units[0][0];
    state.p2.Unit = state.catalog.Units[0][count > 1 ? 1 : 0];
    ComputeEffectiveStats(state.p1.Unit, Accumulators());
    ComputeEffectiveStats(state.p2.Unit, Accumulators());
    state.p1.QtyText = head.size() > 0 ? QString::fromUtf8(head.at(0)) : QStringLiteral("1");
    state.p2.QtyText = head.size() > 1 ? QString::fromUtf8(head.at(1)) : QStringLiteral("1");
    state.SimRange = head.size() < 3 || head.at(2) != "0";

    CountingDevice device;
    device.open(QIODevice::WriteOnly);
    const BattleOutcome outcome =
        RunBattleListing(state, &device, QDateTime(QDate(2005, 2, 1), QTime(18, 30, 5)), Limit);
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
