#pragma once

#include "analysis/compute/MatrixStream.h"
#include "analysis/types/MatrixUnit.h"
#include "analysis/types/Outcome.h"
#include "catalog/Catalog.h"

#include <QString>

#include <functional>

#include <vector>

// How one cell ended, as two matrices are compared.
struct CellEnd {
    Outcome End = Outcome::NotFought;
    int Survivors1 = 0;
    int Survivors2 = 0;
    int Rounds = 0;
    int Quantity1 = 0;
    int Quantity2 = 0;
    double Value1 = 0;
    double Value2 = 0;
    // The share of its value the winner kept, positive for side 1 and
    // negative for side 2 (MatrixPair::Margin); 0 without one.
    double Margin = 0;

    // Value1 ÷ Value2; false where it makes no number.
    bool HasRatio() const;
    double Ratio() const { return HasRatio() ? Value1 / Value2 : 0; }
};

CellEnd CellEndOf(const MatrixCell& cell);

// A cell whose winner changed: the same two units in both matrices.
struct MatrixFlip {
    MatrixUnit Old1; // the units in the old catalog
    MatrixUnit Old2;
    CellEnd Before;
    CellEnd After;
    qint64 Order = 0; // its place among the shared cells
    // How far the value ratio moved (0 where either has none).
    double Moved() const;
    // How far the margin swung: of two flips whose value ratio moved alike,
    // the one won more clearly the other way says more.
    double Swing() const;
};

// Both matrices side by side. A unit of the old matrix's rows (columns) that
// the new one's rows (columns) hold too is shared: the cells of two shared
// units are compared.
struct MatrixPair {
    const Catalog* Old = nullptr;
    const Catalog* New = nullptr;
    MatrixQuery OldQuery;
    MatrixQuery NewQuery;
    // For each old row (column) unit, the new row (column) it is; -1 for none.
    std::vector<int> RowMatch;
    std::vector<int> ColumnMatch;
    int Top = 20; // the flips kept, those whose value ratio moved the most
    // A cell's margin, for CellEnd::Margin; unset: 0.
    std::function<double(const MatrixCell&)> Margin;
    // Each cell of a matrix in cell order, the old ones on the old run's
    // thread: where the caller tallies them.
    std::function<void(const MatrixCell&)> OnOld;
    std::function<void(const MatrixCell&)> OnNew;
};

struct MatrixDiffResult {
    std::vector<MatrixUnit> OldRows;
    std::vector<MatrixUnit> OldColumns;
    std::vector<MatrixUnit> NewRows;
    std::vector<MatrixUnit> NewColumns;
    qint64 OldCells = 0;
    qint64 NewCells = 0;
    qint64 SharedCells = 0;
    qint64 Flipped = 0;
    std::vector<MatrixFlip> TopFlips; // the most moved first
    int Threads = 0;
    // Set when a run could not be done (a thread not started); nothing else holds then.
    QString Error;
};

// For the rows (or columns) of both matrices: where each old unit is among the
// new ones; newOf gives the new unit an old one is (Civ -1 for none).
std::vector<int> MatchUnits(const std::vector<MatrixUnit>& old,
                            const std::vector<MatrixUnit>& fresh,
                            const std::function<MatrixUnit(const MatrixUnit&)>& newOf);

// Fights both matrices at once, the old one on a thread of its own, each
// streamed: what is kept is a tally per unit and the Top flips. The shared
// units must come in the same order in both (AlignedCatalog sees to that).
// Jobs threads in all are split between the two runs.
MatrixDiffResult DiffMatrices(const MatrixPair& pair);
