// The shipped data all against all at budget 3000: wall time and battles per
// second on 1 thread and on every core; the fights alone, counted and
// stepwise, over the same planned cells; the whole matrix written as CSV on 2
// threads. Also what one small battle costs built from the window's set-up,
// with and without its report.
#include "analysis/Matrix.h"
#include "analysis/MatrixWriters.h"
#include "battle/HitCounting.h"
#include "matchup/Matchup.h"
#include "platform/LocaleText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace {

double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The best of a few runs: the machine may be busy with other work.
template <typename Work> double bestOf(int runs, Work&& work) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, seconds(timer));
    }
    return best;
}

// CPU time: steadier than the wall clock on a machine that other work keeps busy.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double threadSeconds() {
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}
double processSeconds() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

QString perSecond(double count, double seconds) {
    return QString::number(count / seconds, 'f', 0);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString dataDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KELVADOR_PROGRAM_DIR "/data");

    QElapsedTimer timer;
    timer.start();
    Matchup state;
    if (state.load(dataDir).kind != LoadOutcome::Complete) {
        out << "cannot load " << dataDir << '\n';
        return 1;
    }
    const double startUp = seconds(timer);
    qint64 bytes = 0;
    const Catalog& catalog = *state.catalog();
    for (const std::vector<UnitRecord>& units : catalog.Units)
        bytes += static_cast<qint64>(units.capacity() * sizeof(UnitRecord));
    out << "state: start-up " << QString::number(startUp * 1e3, 'f', 1) << " ms, unit tables "
        << bytes / 1024 << " KiB\n";

    MatrixQuery query;
    query.Budget = 3000;
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    const int cores = QThread::idealThreadCount();
    for (const int jobs : {1, cores}) {
        query.Jobs = jobs;
        double best = 1e9;
        qint64 battles = 0;
        for (int run = 0; run < 3; ++run) {
            timer.restart();
            battles = static_cast<qint64>(RunMatrix(catalog, query).Cells.size());
            best = std::min(best, seconds(timer));
        }
        out << "matrix " << catalog.CivEntries.size() << " civilizations, " << battles
            << " battles on " << jobs << (jobs == 1 ? " thread" : " threads") << ": "
            << QString::number(best, 'f', 3) << " s wall, "
            << QString::number(static_cast<double>(battles) / best, 'f', 0)
            << " battles/s (aim: the whole matrix in at most 2 s)\n";
    }

    // The fights alone over the same planned cells: counted hits against the
    // stepwise engine, on one thread.
    query.Jobs = 1;
    struct Planned {
        BattleSetup setup;
        BattlePlan plan;
    };
    std::vector<Planned> cells;
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    for (const MatrixUnit& row : units) {
        for (const MatrixUnit& column : units) {
            Planned cell{MatrixCellSetup(catalog, query, row, column), {}};
            QString message;
            if (PlanBattle(cell.setup, &cell.plan, &message))
                cells.push_back(std::move(cell));
        }
    }
    qint64 survivors = 0; // keeps the fights from being optimised away
    // Taken in turns, the best of several runs each, in thread CPU time.
    double counted = 1e9;
    double stepwise = 1e9;
    for (int run = 0; run < 5; ++run) {
        double start = threadSeconds();
        for (const Planned& c : cells)
            survivors += CountBattle(c.setup, c.plan).survivors1;
        counted = std::min(counted, threadSeconds() - start);
        start = threadSeconds();
        for (const Planned& c : cells)
            survivors += FightBattle(c.setup, c.plan).result.survivors1;
        stepwise = std::min(stepwise, threadSeconds() - start);
    }
    const double battles = static_cast<double>(cells.size());
    out << "fights alone, " << cells.size()
        << " planned cells at budget 3000, per CPU-second of one thread: counted "
        << perSecond(battles, counted) << " battles/s, stepwise " << perSecond(battles, stepwise)
        << " battles/s, " << QString::number(stepwise / counted, 'f', 1)
        << "x (aim: counted at least 10x) [" << survivors % 2 << "]\n";

    // The whole matrix as CSV, battles and writing, on 2 threads.
    query.Jobs = 2;
    qint64 csvBattles = 0;
    qint64 csvBytes = 0;
    double csvCpu = 1e9; // CPU time of the whole process, all threads
    const double csv = bestOf(3, [&] {
        const double start = processSeconds();
        const MatrixRun run = RunMatrix(catalog, query);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!WriteMatrix(&buffer, MatrixFormat::Csv, catalog, query, run, &error))
            out << "cannot write the CSV: " << error << '\n';
        csvBattles = static_cast<qint64>(run.Cells.size());
        csvBytes = buffer.size();
        csvCpu = std::min(csvCpu, processSeconds() - start);
    });
    out << "matrix as CSV, " << csvBattles
        << " battles on 2 threads: " << QString::number(csv, 'f', 3) << " s wall, "
        << perSecond(static_cast<double>(csvBattles), csv) << " battles/s ("
        << perSecond(static_cast<double>(csvBattles), csvCpu) << " per CPU-second), "
        << csvBytes / 1024 << " KiB (aim: 1000000 battles/s)\n";

    // One small battle of the window, as Simulate fights it.
    state.setQuantity(Side::One, QStringLiteral("10"));
    state.setQuantity(Side::Two, QStringLiteral("10"));
    state.pickCiv(Side::Two, 1);
    state.pickUnit(Side::Two, 2);
    BattleSetup setup;
    QString message;
    state.setup(QDateTime::currentDateTime(), &setup, &message);
    const int repeats = 2000;
    for (const bool withReport : {false, true}) {
        timer.restart();
        for (int k = 0; k < repeats; ++k) {
            QBuffer buffer;
            if (withReport)
                buffer.open(QIODevice::WriteOnly);
            BattleOptions options;
            options.Report = withReport ? &buffer : nullptr;
            FightBattle(setup, options);
        }
        out << "one battle of 10 " << state.side(Side::One).Name << " against 10 "
            << state.side(Side::Two).Name << (withReport ? ", report to memory: " : ", no report: ")
            << QString::number(seconds(timer) / repeats * 1e6, 'f', 1) << " us\n";
    }
    return 0;
}
