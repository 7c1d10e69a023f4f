#include "Matrix.h"

#include "rules/EffectiveStats.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

int BudgetQuantity(double budget, double unitValue) {
    if (!(unitValue > 0))
        return 100;
    const double q = std::floor(budget / unitValue);
    if (!(q >= 1)) // NaN too
        return 1;
    return q > 100 ? 100 : static_cast<int>(q);
}

std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs) {
    QList<int> chosen;
    if (civs.isEmpty()) {
        for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k)
            chosen.append(k);
    } else {
        chosen = civs;
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }
    std::vector<MatrixUnit> units;
    for (const int civ : chosen)
        for (int j = 0; civ >= 0 && civ < Catalog::MaxCivs && j < catalog.UnitCount[civ]; ++j)
            units.push_back({civ, j});
    return units;
}

namespace {

// A unit as it fights without techs: its effective fields equal its base ones.
Combatant baseCombatant(const Catalog& catalog, const MatrixUnit& u, int quantity) {
    Combatant c;
    c.Unit = catalog.Units[u.Civ][static_cast<size_t>(u.Unit)];
    ComputeEffectiveStats(c.Unit, Accumulators());
    c.Quantity = quantity;
    return c;
}

} // namespace

MatrixCell FightMatrixCell(const Catalog& catalog, const MatrixQuery& query, qint64 index,
                           const MatrixUnit& row, const MatrixUnit& column) {
    MatrixCell cell;
    cell.Index = index;
    cell.Unit1 = row;
    cell.Unit2 = column;
    const UnitRecord& u1 = catalog.Units[row.Civ][static_cast<size_t>(row.Unit)];
    const UnitRecord& u2 = catalog.Units[column.Civ][static_cast<size_t>(column.Unit)];
    cell.Quantity1 = BudgetQuantity(query.Budget, UnitValue(u1, query.Weights));
    cell.Quantity2 = BudgetQuantity(query.Budget, UnitValue(u2, query.Weights));

    BattleSetup setup;
    setup.Side1 = baseCombatant(catalog, row, cell.Quantity1);
    setup.Side2 = baseCombatant(catalog, column, cell.Quantity2);
    setup.SimRange = query.SimRange;
    setup.Separator = query.Separator;
    const BattleOutcome outcome = FightBattle(setup);
    cell.Ok = outcome.ok;
    cell.Message = outcome.message;
    cell.Battle = outcome.result;
    cell.Value1 = SideValue(setup.Side1, query.Weights);
    cell.Value2 = SideValue(setup.Side2, query.Weights);
    if (cell.Ok) {
        cell.Lost1 = ValueLost(setup.Side1, cell.Battle.survivors1, query.Weights);
        cell.Lost2 = ValueLost(setup.Side2, cell.Battle.survivors2, query.Weights);
    }
    return cell;
}

MatrixRun RunMatrix(const Catalog& catalog, const MatrixQuery& query,
                    const std::function<void(const MatrixCell&)>& onCell,
                    const std::function<void(qint64, qint64)>& progress,
                    const std::atomic<bool>* cancel) {
    MatrixRun run;
    run.Rows = MatrixUnits(catalog, query.Civs1);
    run.Columns = MatrixUnits(catalog, query.Civs2);
    const qint64 columns = static_cast<qint64>(run.Columns.size());
    const qint64 total = static_cast<qint64>(run.Rows.size()) * columns;
    const qint64 shards = std::max(query.ShardCount, 1);
    const qint64 first = std::clamp<qint64>(query.ShardIndex - 1, 0, shards - 1);
    // Cells first, first + shards, ...: the shard's own cells, in index order.
    const qint64 count = total > first ? (total - first + shards - 1) / shards : 0;
    run.Cells.resize(static_cast<size_t>(count));
    std::vector<char> done(static_cast<size_t>(count), 0);

    std::atomic<qint64> next{0};
    std::atomic<qint64> finished{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::atomic<bool> startFailed{false};
    auto stopped = [cancel, &startFailed] {
        return startFailed.load(std::memory_order_relaxed) ||
               (cancel && cancel->load(std::memory_order_relaxed));
    };
    auto work = [&] {
        for (;;) {
            const qint64 slot = next.fetch_add(1);
            if (slot >= count || stopped())
                break;
            const qint64 index = first + slot * shards;
            MatrixCell cell = FightMatrixCell(catalog, query, index,
                                              run.Rows[static_cast<size_t>(index / columns)],
                                              run.Columns[static_cast<size_t>(index % columns)]);
            if (onCell)
                onCell(cell);
            run.Cells[static_cast<size_t>(slot)] = std::move(cell);
            done[static_cast<size_t>(slot)] = 1;
            if (finished.fetch_add(1) + 1 == count) {
                const std::lock_guard lock(mutex);
                allDone.notify_all();
            }
        }
    };

    int jobs = query.Jobs > 0 ? query.Jobs : QThread::idealThreadCount();
    jobs = static_cast<int>(std::clamp<qint64>(
        jobs, 1, std::min<qint64>(std::max<qint64>(count, 1), MaxMatrixThreads)));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(jobs));
    for (int t = 0; t < jobs; ++t) {
        // The system may refuse a thread (a process limit): the run stops
        // with a message instead of ending the program.
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            run.ThreadError = QStringLiteral("thread %1 of %2 could not be started: %3")
                                  .arg(t + 1)
                                  .arg(jobs)
                                  .arg(QString::fromLocal8Bit(e.what()));
            startFailed.store(true);
            break;
        }
    }
    run.Threads = static_cast<int>(workers.size());
    if (progress) {
        std::unique_lock lock(mutex);
        while (!allDone.wait_for(lock, std::chrono::milliseconds(200),
                                 [&] { return finished.load() >= count || stopped(); }))
            progress(finished.load(), count);
    }
    for (std::thread& worker : workers)
        worker.join();
    if (progress)
        progress(finished.load(), count);

    if (finished.load() < count) {
        run.Cancelled = true;
        std::vector<MatrixCell> kept;
        for (size_t k = 0; k < run.Cells.size(); ++k)
            if (done[k])
                kept.push_back(std::move(run.Cells[k]));
        run.Cells = std::move(kept);
    }
    return run;
}
