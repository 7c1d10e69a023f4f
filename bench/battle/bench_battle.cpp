// A 100 against 100 battle of durable units, about a million attack lines.
// The report is timed against the floor of writing the same number of bytes to
// the same folder in the same run; the engine alone is timed in hits per second.
// Then the hit-counting tiers on the same battle, each against the stepwise
// engine: the steady battle, the counted battle without tallies (quiet rounds
// in one go) and with them (round by round), in thread CPU time.
#include "BattleSupport.h"
#include "battle/HitCounting.h"
#include "rules/EffectiveStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

UnitRecord durable(const QString& name) {
    UnitRecord unit;
    unit.Name = name;
    unit.UnitType = QStringLiteral("infantry");
    unit.PierceDmg = 1;
    unit.HP = 4900; // a hit of 1 per unit: about 200 × 4900 attack lines in all
    unit.Speed = 1;
    unit.Bonus = QStringLiteral("none");
    ComputeEffectiveStats(unit, Accumulators{});
    return unit;
}

// Writes size bytes in chunks of the report writer's size.
bool writeFloor(const QString& path, qint64 size) {
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(1 << 20, 'x');
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
        left -= n;
    }
    file.close();
    return true;
}

// CPU time of this thread: steadier than the wall clock on a busy machine.
qint64 threadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The best time of one call of fight, over runs of `repeats` calls each.
qint64 bestNanoseconds(int repeats, const std::function<BattleResult()>& fight,
                       BattleResult* result) {
    qint64 best = -1;
    for (int run = 0; run < 5; ++run) {
        const qint64 start = threadNanoseconds();
        for (int k = 0; k < repeats; ++k)
            *result = fight();
        const qint64 each = (threadNanoseconds() - start) / repeats;
        best = best < 0 ? each : std::min(best, each);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const BattleSetup setup = testsupport::battle(durable(QStringLiteral("Shieldbearer")), 100,
                                                  durable(QStringLiteral("Spearwall")), 100, true,
                                                  QDateTime::currentDateTime());
    const QString report = dir.filePath(QStringLiteral("battledetail.txt"));
    const QString floor = dir.filePath(QStringLiteral("floor.txt"));

    const int runs = 5;
    qint64 bestReport = -1;
    qint64 bestFloor = -1;
    qint64 bestEngine = -1;
    qint64 bytes = 0;
    BattleResult result;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const BattleOutcome outcome = testsupport::fightToFile(setup, report);
        const qint64 reportTime = timer.nsecsElapsed();
        if (!outcome.ok) {
            QTextStream(stderr) << outcome.message << "\n";
            return 1;
        }
        result = outcome.result;
        bytes = QFileInfo(report).size();

        timer.restart();
        if (!writeFloor(floor, bytes))
            return 1;
        const qint64 floorTime = timer.nsecsElapsed();

        timer.restart();
        const BattleOutcome alone = testsupport::fightTo(setup, nullptr);
        const qint64 engineTime = timer.nsecsElapsed();
        if (!alone.ok || alone.result.attackLines != result.attackLines)
            return 1;

        bestReport = bestReport < 0 ? reportTime : std::min(bestReport, reportTime);
        bestFloor = bestFloor < 0 ? floorTime : std::min(bestFloor, floorTime);
        bestEngine = bestEngine < 0 ? engineTime : std::min(bestEngine, engineTime);
    }

    const auto perSecond = [](double count, qint64 ns) {
        return count * 1e9 / double(std::max<qint64>(ns, 1));
    };
    const double reportRate = perSecond(double(bytes), bestReport);
    const double floorRate = perSecond(double(bytes), bestFloor);
    QTextStream out(stdout);
    out << "battle: 100 vs 100, " << result.rounds << " rounds, " << result.attackLines
        << " attack lines, " << bytes << " report bytes\n";
    out << "report:        " << bestReport / 1000 << " us, " << reportRate / 1e6 << " MB/s\n";
    out << "floor (write): " << bestFloor / 1000 << " us, " << floorRate / 1e6 << " MB/s\n";
    out << "ratio report/floor (aim >= 0.5): " << reportRate / floorRate << "\n";
    out << "engine alone:  " << bestEngine / 1000 << " us, "
        << perSecond(double(result.attackLines), bestEngine) / 1e6 << " million hits/s\n";

    // The tiers on the same battle. A listing limit below the battle's lines
    // keeps the steady battle out: the counted battle takes it then.
    BattlePlan plan;
    QString message;
    if (!PlanBattle(setup, &plan, &message))
        return 1;
    const qint64 shortListing = result.attackLines / 2;
    BattleResult fought;
    const qint64 stepwise = bestNanoseconds(
        1, [&] { return FightBattle(setup, plan).result; }, &fought);
    struct Tier {
        const char* name;
        int repeats;
        std::function<BattleResult(BattleTier*)> fight;
        BattleTier expected;
    };
    const Tier tiers[] = {
        {"steady battle", 2000,
         [&](BattleTier* t) { return CountBattle(setup, plan, {}, ReportListingLimit, t); },
         BattleTier::Steady},
        {"counted battle, quiet rounds in one go", 2000,
         [&](BattleTier* t) { return CountBattle(setup, plan, {}, shortListing, t); },
         BattleTier::Counted},
        {"counted battle, round by round (tallies)", 20,
         [&](BattleTier* t) {
             return CountBattle(
                 setup, plan, [](const RoundTally&) {}, ReportListingLimit, t);
         },
         BattleTier::Counted},
    };
    out << "stepwise engine, thread CPU: " << QString::number(double(stepwise) / 1000.0, 'f', 0)
        << " us\n";
    for (const Tier& tier : tiers) {
        BattleTier took = BattleTier::Stepwise;
        const qint64 ns = bestNanoseconds(
            tier.repeats, [&] { return tier.fight(&took); }, &fought);
        if (took != tier.expected || fought.rounds != result.rounds ||
            fought.survivors1 != result.survivors1 || fought.survivors2 != result.survivors2) {
            out << tier.name << ": not the battle or the tier expected\n";
            return 1;
        }
        out << tier.name << ": " << QString::number(double(ns) / 1000.0, 'f', 2) << " us, "
            << QString::number(double(stepwise) / double(std::max<qint64>(ns, 1)), 'f', 0)
            << "x quicker than the stepwise engine\n";
    }
    return 0;
}
