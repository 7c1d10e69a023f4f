/*
 * Sets how many units a budget buys, lists the units of a matrix and fights its cells without
 * techs. FightMatrixCell buys a quantity for each side, fights the two and values both sides and
 * their losses. RunMatrix leaves the order and the threads to StreamMatrix and gathers the cells
 * through the stream's sink, so the whole matrix is held in memory at the end.
 */
#include "Matrix.h"

#include "MatrixStream.h"
#include "upgrades/AppState.h"

#include <algorithm>
#include <cmath>

// Whole units the budget pays for, kept within 1..100: 1000 at 70 each gives 14, and 50 at 70 each
// gives 0, raised to 1. A unit value of zero, below zero or NaN gives 100.
int BudgetQuantity(double budget, double unitValue) {
    if (!(unitValue > 0))
        return 100;
    const double q = std::floor(budget / unitValue);
    if (!(q >= 1)) // NaN too
        return 1;
    // The limit is tested while q is still a double, because converting one beyond the range of
    // int is undefined.
    return q > 100 ? 100 : static_cast<int>(q);
}

// The result is in catalog order with each unit once, whatever the caller's order: {3, 1, 3}
// becomes 1, 3. An empty list means every civilization. The loop tests civ before it reads
// UnitCount, so a number out of range adds no units.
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
    // Both values are set even when the fight failed; the losses need survivors, so they are
    // worked out only for a cell that is Ok.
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
    MatrixStream stream;
    // Returns true for each cell, so the sink itself never asks for a stop. The caller's onCell
    // may be empty, and sees the cell before it is stored.
    stream.Sink = [&run, &onCell](const MatrixCell& cell, const QByteArray&) {
        if (onCell)
            onCell(cell);
        run.Cells.push_back(cell);
        return true;
    };
    MatrixStreamResult streamed = StreamMatrix(catalog, query, stream, progress, cancel);
    run.Rows = std::move(streamed.Rows);
    run.Columns = std::move(streamed.Columns);
    // Stopped early for whatever reason: not the whole matrix.
    run.Cancelled = streamed.Cancelled || !streamed.ThreadError.isEmpty();
    run.Threads = streamed.Threads;
    run.ThreadError = streamed.ThreadError;
    return run;
}
