// The shipped data all against all at budget 3000: wall time and battles per
// second on 1 thread and on every core; the fights alone, counted and
// stepwise, over the same planned cells; the whole matrix written as CSV on 2
// threads. Also what one small battle costs built from the window's set-up,
// with and without its report. The generated catalog: 1 M and 10 M cells
// streamed as CSV, and (KELVADOR_BENCH_FULL=1) all 100.2 M cells summarised.
#include "analysis/compute/MatrixPrepared.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/TechSet.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/formats/MatrixWriter.h"
#include "analysis/formats/OverflowText.h"
#include "battle/HitCounting.h"
#include "matchup/Matchup.h"
#include "platform/LocaleText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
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

// The resident memory of this process in MB: its peak (VmHWM) or now (VmRSS).
double residentMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() /
                   1024.0;
    return -1;
}

// Starts a new peak: the kernel sets VmHWM back to what is resident now.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A matrix of the generated catalog streamed as CSV to /dev/null, rows made
// on the workers, or summarised as the command's --format summary does it:
// its time and the peak resident memory while it ran.
void streamedMatrix(QTextStream& out, const Catalog& catalog, const MatrixQuery& query,
                    const QString& what, bool summary = false) {
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        out << "cannot open /dev/null\n";
        return;
    }
    const bool newPeak = resetPeak();
    QByteArray block = MatrixCsvHeader();
    QString error;
    MatrixStream stream;
    MatrixSummary counted = EmptyMatrixSummary(MatrixUnits(catalog, query.Civs1, query.Filter1),
                                               MatrixUnits(catalog, query.Civs2, query.Filter2));
    qint64 overflowed = 0;
    if (summary) {
        stream.Sink = [&](const MatrixCell& c, const QByteArray&) {
            overflowed += MatrixCellOverflows(c) ? 1 : 0;
            AddToMatrixSummary(counted, c);
            return true;
        };
    } else {
        stream.Format = [&catalog](const MatrixCell& c) { return MatrixCsvRow(catalog, c); };
        stream.Sink = [&](const MatrixCell&, const QByteArray& row) {
            block += row;
            if (block.size() < 64 * 1024)
                return true;
            const bool ok = WriteAll(&sink, block, &error);
            block.resize(0);
            return ok;
        };
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processSeconds();
    const MatrixStreamResult run = StreamMatrix(catalog, query, stream);
    if (summary)
        WriteAll(&sink, MatrixSummaryCsv(catalog, counted), &error);
    const double wall = seconds(timer);
    const double cpu = processSeconds() - cpuStart;
    out << what << ": " << run.Written
        << (summary ? " cells summarised to /dev/null on " : " cells as CSV to /dev/null on ")
        << run.Threads << (run.Threads == 1 ? " thread: " : " threads: ")
        << QString::number(wall, 'f', 1) << " s, "
        << QString::number(static_cast<double>(run.Written) / wall, 'f', 0) << " battles/s, "
        << QString::number(cpu, 'f', 1) << " CPU-s; peak resident memory "
        << QString::number(residentMB("VmHWM:"), 'f', 1) << " MB"
        << (newPeak ? "" : " (peak of the whole process)")
        << (summary ? " (aim: under 5 minutes on 2 cores)\n"
                    : " (aim: at most 150 MB, the same for any size)\n");
    out.flush();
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

    // Whole cells on one thread, fought from units prepared once and the old
    // way, cell by cell; and the CSV rows of those cells alone.
    {
        const PreparedMatrix prepared(catalog, query, units, units);
        const qint64 n = static_cast<qint64>(units.size());
        std::vector<MatrixCell> made(static_cast<size_t>(n * n));
        double fast = 1e9;
        double slow = 1e9;
        double rows = 1e9;
        qint64 bytes = 0;
        for (int run = 0; run < 3; ++run) {
            double start = threadSeconds();
            for (qint64 i = 0; i < n * n; ++i)
                made[static_cast<size_t>(i)] =
                    prepared.Fight(i, static_cast<size_t>(i / n), static_cast<size_t>(i % n));
            fast = std::min(fast, threadSeconds() - start);
            start = threadSeconds();
            for (qint64 i = 0; i < n * n; ++i)
                survivors += FightMatrixCell(catalog, query, i, units[static_cast<size_t>(i / n)],
                                             units[static_cast<size_t>(i % n)])
                                 .Battle.survivors1;
            slow = std::min(slow, threadSeconds() - start);
            QByteArray text;
            text.reserve(4 << 20);
            start = threadSeconds();
            for (const MatrixCell& c : made)
                AppendMatrixCsvRow(text, catalog, c);
            rows = std::min(rows, threadSeconds() - start);
            bytes = text.size();
        }
        const double count = static_cast<double>(n * n);
        out << "cells alone, per CPU-second of one thread: prepared units "
            << perSecond(count, fast) << " cells/s, cell by cell " << perSecond(count, slow)
            << " cells/s; their CSV rows alone " << perSecond(count, rows) << " rows/s ("
            << bytes / 1024 << " KiB)\n";
    }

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

    // Every unit with every tech it can take against each enemy, on both
    // sides: units are prepared once for each combination of restricted
    // techs their enemies admit.
    {
        MatrixQuery withTechs = query;
        withTechs.Techs1 = ParseTechSet(QStringLiteral("all"));
        withTechs.Techs2 = ParseTechSet(QStringLiteral("all"));
        withTechs.Techs = state.techCatalog();
        qint64 battles = 0;
        const double wall = bestOf(3, [&] {
            battles = static_cast<qint64>(RunMatrix(catalog, withTechs).Cells.size());
        });
        out << "matrix with all techs on both sides, " << battles
            << " battles on 2 threads: " << QString::number(wall, 'f', 3) << " s wall, "
            << perSecond(static_cast<double>(battles), wall) << " battles/s\n";
    }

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

    // The largest catalog the data format allows (10 civilizations of 1001
    // units), streamed: memory must not grow with the size of the matrix.
    // KELVADOR_BENCH_CATALOG names a generated folder; otherwise one is
    // written with kelvador-cataloggen when the build has it.
    // KELVADOR_BENCH_FULL=1 adds the whole 100.2 M-cell matrix.
    QString generated = qEnvironmentVariable("KELVADOR_BENCH_CATALOG");
    QTemporaryDir scratch;
    const QString generator = QStringLiteral(KELVADOR_TOOLS_DIR "/kelvador-cataloggen");
    if (generated.isEmpty() && QFileInfo(generator).isExecutable() && scratch.isValid() &&
        QProcess::execute(generator, {scratch.path()}) == 0)
        generated = scratch.path();
    Matchup big;
    if (generated.isEmpty() || big.load(generated).kind != LoadOutcome::Complete) {
        out << "generated catalog: none (set KELVADOR_BENCH_CATALOG to a folder written by "
               "kelvador-cataloggen)\n";
        return 0;
    }
    const Catalog& bigCatalog = *big.catalog();
    out << "generated catalog: " << bigCatalog.CivEntries.size() << " civilizations, "
        << bigCatalog.UnitCount[0] << " units in the first; resident now "
        << QString::number(residentMB("VmRSS:"), 'f', 1) << " MB\n";
    out.flush();
    MatrixQuery streamed;
    streamed.Budget = 3000;
    streamed.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    streamed.Jobs = 2;
    streamed.Civs1 = {0};
    streamed.Civs2 = {1};
    streamedMatrix(out, bigCatalog, streamed, QStringLiteral("1 M cells (1001 x 1001)"));
    streamed.Civs1.clear();
    streamedMatrix(out, bigCatalog, streamed, QStringLiteral("10 M cells (10010 x 1001)"));
    if (qEnvironmentVariable("KELVADOR_BENCH_FULL") == QLatin1String("1")) {
        streamed.Civs2.clear();
        streamedMatrix(out, bigCatalog, streamed,
                       QStringLiteral("100.2 M cells (10010 x 10010), --format summary"), true);
    }
    return 0;
}
