/*
 * Runs ComputePayoff for each pairing of one civilization's units with the enemy units and sums
 * the outcomes up per unit and tech. SurveyPayoff first lays out the rows from TakableTechNames,
 * then lets threads fight the matchups into a table with one entry per pairing, and tallies that
 * table only after all threads have joined. The tally runs on the calling thread in a fixed order,
 * which makes the result independent of the thread count.
 */
#include "PayoffSurvey.h"

#include "analysis/compute/MatrixCells.h"
#include "analysis/types/BudgetQuantity.h"
#include "analysis/types/MatrixQuery.h"
#include "rules/TechRules.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

// Duplicates are judged by the catalog's Name, not by the text in the list, so two entries leading
// to the same Name give one.
QStringList TakableTechNames(const UnitRecord& unit, const TechCatalog& catalog, int maxAge) {
    QStringList names;
    for (const QString& name : SplitTechNames(unit.TechList))
        for (const TechRecord& tech : TechsNamed(catalog, name))
            if ((maxAge <= 0 || tech.Extra <= maxAge) &&
                !names.contains(tech.Name, Qt::CaseSensitive))
                names.append(tech.Name);
    return names;
}

namespace {

// Needs at least one value. For 90, −50, 30 and 10 the two middle values after sorting are 10 and
// 30, giving 20.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Called from several threads at once: it reads the shared catalogs and query and writes only its
// own locals. A budget of 1000 against an enemy worth 150 gives a group of 6.
std::vector<PayoffRow> FightMatchup(const Catalog& catalog, const TechCatalog& techs,
                                    const PayoffSurveyQuery& query, const MatrixUnit& unit,
                                    const MatrixUnit& enemy) {
    const UnitRecord& u1 = catalog.At(unit.Civ, unit.Unit);
    const UnitRecord& u2 = catalog.At(enemy.Civ, enemy.Unit);
    PayoffQuery q;
    q.Unit1 = u1;
    q.Weights = query.Weights;
    q.SimRange = query.SimRange;
    q.Separator = query.Separator;
    // The survey rows do not use PaysFrom, and skipping the scan spares up to 100 quantities per
    // tech.
    q.ScanPaysFrom = false;
    // The same age limit as for TakableTechNames, so that the rows found here have a slot in the
    // survey.
    q.MaxAge = query.Filter1.MaxAge;
    QString message;
    // The enemy takes no techs: it cannot overflow.
    MakePayoffEnemy(TechSet(), u2, u1, techs,
                    BudgetQuantity(query.Budget, UnitValue(u2, query.Weights)), &q.Enemy, &message);
    return ComputePayoff(techs, q);
}

} // namespace

std::vector<PayoffSurveyRow> SurveyPayoff(const Catalog& catalog, const TechCatalog& techs,
                                          const PayoffSurveyQuery& query) {
    std::vector<PayoffSurveyRow> rows;
    if (query.Civ1 < 0 || query.Civ1 >= catalog.CivEntries.size())
        return rows;
    std::vector<MatrixUnit> units;
    std::vector<size_t> firstRow; // each unit's first row
    for (const MatrixUnit& u : MatrixUnits(catalog, {query.Civ1}, query.Filter1)) {
        const QStringList names =
            TakableTechNames(catalog.At(u.Civ, u.Unit), techs, query.Filter1.MaxAge);
        // Skipped before either list grows, which keeps units and firstRow in step.
        if (names.isEmpty())
            continue;
        units.push_back(u);
        firstRow.push_back(rows.size());
        for (qsizetype k = 0; k <= names.size(); ++k) {
            PayoffSurveyRow r;
            r.Unit = u;
            r.All = k == names.size();
            r.Tech = r.All ? QStringLiteral("all") : names.at(k);
            rows.push_back(r);
        }
    }
    // An end mark, so that unit i's rows run from firstRow[i] up to firstRow[i + 1]. Units with 2
    // and 3 names give 0, 3, 7.
    firstRow.push_back(rows.size());
    const std::vector<MatrixUnit> enemies = MatrixUnits(catalog, query.Civs2, query.Filter2);
    // Matchup k is unit k / enemies and enemy k % enemies: with 4 enemies, k = 6 is unit 1 against
    // enemy 2. Without enemies there are no cells and the division is never reached.
    const size_t cells = units.size() * enemies.size();
    // Sized in full beforehand: each thread writes only the entries whose index it drew, so no
    // lock is needed.
    std::vector<std::vector<PayoffRow>> found(cells);

    // Each matchup is its own set of scans; threads take the next one free.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next.fetch_add(1); k < cells; k = next.fetch_add(1))
            found[k] = FightMatchup(catalog, techs, query, units[k / enemies.size()],
                                    enemies[k % enemies.size()]);
    };
    const int wanted = query.Jobs > 0 ? query.Jobs : QThread::idealThreadCount();
    // No more threads than matchups, yet at least one: 8 wanted for 3 cells gives 3.
    const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(wanted, 1)), 1,
                                           std::clamp<size_t>(cells, 1, MaxMatrixThreads));
    std::vector<std::thread> workers;
    for (size_t t = 1; t < jobs; ++t)
        workers.emplace_back(work);
    // The calling thread is one of the jobs, hence the count from 1 above.
    work();
    for (std::thread& worker : workers)
        worker.join();

    // Counted in catalog order of the enemies, whatever the threads did.
    std::vector<std::vector<double>> nets(rows.size());
    for (size_t k = 0; k < cells; ++k) {
        const size_t unit = k / enemies.size();
        for (const PayoffRow& p : found[k]) {
            size_t slot = firstRow[unit];
            while (slot < firstRow[unit + 1] &&
                   (rows[slot].All != p.All || rows[slot].Tech != p.Tech))
                ++slot;
            if (slot == firstRow[unit + 1])
                continue; // a listed Name is always one the unit can take
            PayoffSurveyRow& r = rows[slot];
            if (!p.Ok) {
                if (r.Failed++ == 0)
                    r.Message = p.Message;
                continue;
            }
            // Failed battles never get here, so Matchups leaves them out.
            ++r.Matchups;
            if (p.HasNet()) {
                const double net = p.Net();
                nets[slot].push_back(net);
                if (net > 0) {
                    ++r.Pays;
                    // Strictly greater, so the earlier enemy stays on equal nets.
                    if (!r.Best || net > r.BestNet) {
                        r.Best = enemies[k % enemies.size()];
                        r.BestNet = net;
                    }
                }
            } else if (p.With.Found) {
                // No net although the fight with the tech is won means the break-even without it
                // is missing.
                ++r.OnlyWith;
            }
        }
    }
    for (size_t k = 0; k < rows.size(); ++k)
        if (!nets[k].empty())
            rows[k].MedianNet = Median(nets[k]);
    return rows;
}
