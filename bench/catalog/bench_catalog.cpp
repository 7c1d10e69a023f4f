// Loads a generated maximal catalog (10 civilizations x 1001 units) and
// compares the time with reading the same files' bytes, in the same run.
#include "catalog/Catalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

// Fills a temporary folder with one unit file per civilization and the civs.txt that lists them,
// then in each run times a plain read of the unit files followed by LoadCatalog on the same
// folder. The best time of each enters the ratio, so one disturbed run does not spoil it. A failed
// open, a differing byte count or an incomplete load returns 1 before any figure is printed.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QByteArray civs;
    qint64 totalBytes = 0;
    for (int k = 0; k < Catalog::MaxCivs; ++k) {
        const QByteArray fileName = "civ" + QByteArray::number(k) + ".txt";
        civs += fileName + "\r\n";
        QByteArray units = "// name;age;food;wood;gold;favor;pop;hack;pierce;crush;...\r\n";
        for (int j = 0; j < Catalog::MaxUnits; ++j)
            units += "Unit " + QByteArray::number(j) +
                     ";2;60;20;35;0;1;6.5;1.25;0.3;0;12;120.5;35;20;95;4.1;14;10;Barracks;"
                     "Infantry;3*Cavalry, 1.5*archer;unit.jpg;SharpEdge-ThickHide;0;0\r\n";
        QFile file(dir.filePath(QString::fromLatin1(fileName)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(units);
        totalBytes += units.size();
    }
    QFile civFile(dir.filePath(QStringLiteral("civs.txt")));
    if (!civFile.open(QIODevice::WriteOnly))
        return 1;
    civFile.write(civs);
    // The unit files close as their QFile leaves the loop body, but this one lives until main
    // returns: without the close, its buffered text might not be on disk when LoadCatalog reads
    // it.
    civFile.close();

    const int runs = 5;
    qint64 bestLoad = -1;
    qint64 bestRead = -1;
    long faults = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (int k = 0; k < Catalog::MaxCivs; ++k) {
            QFile file(dir.filePath(QStringLiteral("civ%1.txt").arg(k)));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        const qint64 read = timer.nsecsElapsed();
        // Also catches a unit file that failed to open, since the loop above just skips it.
        if (bytes != totalBytes)
            return 1;

        // A new catalog for each run, made before the counters and the timer start, so its
        // construction is in neither figure.
        auto catalog = std::make_unique<Catalog>();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        timer.restart();
        const LoadOutcome outcome = LoadCatalog(*catalog, dir.path(), QStringLiteral("."));
        const qint64 load = timer.nsecsElapsed();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // ru_minflt counts from the start of the process, hence the difference; each run
        // overwrites the last.
        faults = after.ru_minflt - before.ru_minflt;
        if (outcome.kind != LoadOutcome::Complete || catalog->UnitCount[9] != Catalog::MaxUnits)
            return 1;
        bestLoad = bestLoad < 0 ? load : std::min(bestLoad, load);
        bestRead = bestRead < 0 ? read : std::min(bestRead, read);
    }
    QTextStream out(stdout);
    out << "catalog: " << Catalog::MaxCivs * Catalog::MaxUnits << " units, " << totalBytes
        << " bytes\n";
    out << "read bytes (floor): " << bestRead / 1000 << " us\n";
    out << "LoadCatalog:        " << bestLoad / 1000 << " us\n";
    out << "page faults (last load): " << faults << "\n";
    out << "ratio load/read:    " << double(bestLoad) / double(std::max<qint64>(bestRead, 1))
        << "\n";
    return 0;
}
