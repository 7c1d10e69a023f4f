// The payoff of every tech of one civilization against all 195 shipped units
// at budget 3000 on 2 threads (aim: under 2 s for every civilization), against
// a floor measured in the same run: the matrix of that civilization against
// the same units at the same budget, no techs, on the same 2 threads (one
// battle a cell, where the payoff needs a break-even scan per tech and cell).
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/PayoffSurvey.h"
#include "matchup/Matchup.h"
#include "platform/LocaleText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

// The best of a few runs: the machine may be busy with other work.
template <typename Work> double bestOf(int runs, Work&& work) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Matchup matchup;
    if (matchup.load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind != LoadOutcome::Complete ||
        !matchup.techCatalog()) {
        out << "cannot load the shipped data\n";
        return 1;
    }
    const Catalog& catalog = *matchup.catalog();
    const TechCatalog& techs = *matchup.techCatalog();
    double slowest = 0;
    QString slowestCiv;
    for (int civ = 0; civ < catalog.CivEntries.size(); ++civ) {
        PayoffSurveyQuery query;
        query.Civ1 = civ;
        query.Budget = 3000;
        query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
        query.Jobs = 2;
        size_t rows = 0;
        const double payoff = bestOf(3, [&] { rows = SurveyPayoff(catalog, techs, query).size(); });
        MatrixQuery matrix;
        matrix.Civs1 = {civ};
        matrix.Budget = 3000;
        matrix.Separator = query.Separator;
        matrix.Jobs = 2;
        const double floor = bestOf(3, [&] { RunMatrix(catalog, matrix); });
        out << catalog.CivEntries.at(civ) << ": " << rows << " rows in "
            << QString::number(payoff, 'f', 3) << " s; matrix floor "
            << QString::number(floor, 'f', 3) << " s; ratio payoff/floor "
            << QString::number(payoff / floor, 'f', 1) << '\n';
        if (payoff > slowest) {
            slowest = payoff;
            slowestCiv = catalog.CivEntries.at(civ);
        }
    }
    out << "slowest civilization (aim < 2 s on 2 threads): " << slowestCiv << ", "
        << QString::number(slowest, 'f', 3) << " s\n";
    return 0;
}
