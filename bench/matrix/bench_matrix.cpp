// The shipped data all against all at budget 3000: wall time and battles per
// second on 1 thread and on every core. Also what one small battle costs
// built from the window's state, with and without its report.
#include "analysis/Matrix.h"
#include "matchup/Matchup.h"
#include "platform/LocaleText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace {

double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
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
