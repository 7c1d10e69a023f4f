#pragma once

#include "analysis/SideValue.h"
#include "analysis/TechSet.h"
#include "analysis/UnitFilter.h"
#include "battle/Battle.h"
#include "catalog/Catalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Every unit of the side-1 civilizations against every unit of the side-2
// civilizations, each group as large as a budget buys, with each side's tech
// set (none by default) and only the units each side's filter admits.
struct MatrixQuery {
    QList<int> Civs1; // civilization indices; empty: all
    QList<int> Civs2;
    double Budget = 0;
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator;  // GetLocaleText(22), taken once for the whole matrix
    int ShardIndex = 1; // K of K/N: only cells whose index i has i mod N = K − 1
    int ShardCount = 1;
    int Jobs = 0; // threads; 0: one per core
    // Each unit takes its side's set against the other unit of its cell and
    // pays for it from the budget first. Techs holds techs.txt when a set is
    // not none.
    TechSet Techs1;
    TechSet Techs2;
    std::shared_ptr<const TechCatalog> Techs;
    UnitFilter Filter1;
    UnitFilter Filter2;
};

// One unit of a row or column.
struct MatrixUnit {
    int Civ = 0;
    int Unit = 0;
};

struct MatrixCell {
    qint64 Index = 0; // row × columns + column
    MatrixUnit Unit1;
    MatrixUnit Unit2;
    int Quantity1 = 0;
    int Quantity2 = 0;
    bool Ok = false; // false: the battle could not be planned (Message says why)
    QString Message;
    BattleResult Battle;
    double Value1 = 0;
    double Value2 = 0;
    double Lost1 = 0;
    double Lost2 = 0;
    QStringList Techs1; // Names of the techs each side took
    QStringList Techs2;
};

struct MatrixRun {
    std::vector<MatrixUnit> Rows; // side-1 units: civilizations in list order, units in file order
    std::vector<MatrixUnit> Columns;
    std::vector<MatrixCell> Cells; // the cells of the shard, by index
    bool Cancelled = false;
    int Threads = 0;     // the threads that fought the cells
    QString ThreadError; // set when a thread could not be started: the run then stopped early
};

// A run never starts more threads than this, nor more than it has cells.
inline constexpr int MaxMatrixThreads = 256;

// floor(budget ÷ unit value), clamped to 1..100; a unit of value 0 or less: 100.
int BudgetQuantity(double budget, double unitValue);

// The rows and columns of a query (no battle fought).
std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs);
// The same, only the units the filter admits.
std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs,
                                    const UnitFilter& filter);

// Fights the cells on Jobs threads and keeps them all (StreamMatrix hands
// them on instead); the result is the same for any number of threads. onCell,
// when set, is called on the calling thread with each cell in cell order as
// the run goes; progress, when set, on the calling thread now and then and
// once at the end, with the cells done and the cells of the shard. Setting
// *cancel stops the run early (Cancelled, and every cell fought by then kept);
// so does a thread that cannot be started (ThreadError says why; no cell kept).
MatrixRun RunMatrix(const Catalog& catalog, const MatrixQuery& query,
                    const std::function<void(const MatrixCell&)>& onCell = {},
                    const std::function<void(qint64, qint64)>& progress = {},
                    const std::atomic<bool>* cancel = nullptr);

// The battle of one cell: both units without techs, each as many as the budget buys.
BattleSetup MatrixCellSetup(const Catalog& catalog, const MatrixQuery& query, const MatrixUnit& row,
                            const MatrixUnit& column);

// One cell's battle, as the matrix fights it.
MatrixCell FightMatrixCell(const Catalog& catalog, const MatrixQuery& query, qint64 index,
                           const MatrixUnit& row, const MatrixUnit& column);
