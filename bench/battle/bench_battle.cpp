// A 100 against 100 battle of durable units, about a million attack lines.
// The report is timed against the floor of writing the same number of bytes to
// the same folder in the same run; the engine alone is timed in hits per second.
#include "BattleSupport.h"
#include "rules/EffectiveStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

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
    return 0;
}
