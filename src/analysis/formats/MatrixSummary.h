#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixRun.h"
#include "analysis/types/MatrixUnit.h"

#include <QByteArray>

#include <vector>

// One unit's record over its matrix cells, seen from its own side: as a row
// unit it is side 1, as a column unit side 2. Cells that could not be fought
// count nowhere.
struct UnitSummary {
    int Side = 1;
    MatrixUnit Unit;
    qint64 Cells = 0;
    qint64 Wins = 0;
    qint64 Draws = 0;
    qint64 Losses = 0;
    // Cells where both sides deal damage after the no-damage rules: a land
    // melee unit that cannot reach a ship or a flyer neither wins nor loses
    // there by skill, so the share over these says more.
    qint64 BothDamageCells = 0;
    qint64 BothDamageWins = 0;
    // Own group's value ÷ the other group's value, summed over the cells where
    // the other value is above 0 (RatioCells of them).
    double RatioSum = 0;
    qint64 RatioCells = 0;

    bool HasShare() const { return Cells > 0; }
    double Share() const { return HasShare() ? double(Wins) / double(Cells) : 0; }
    bool HasBothDamageShare() const { return BothDamageCells > 0; }
    double BothDamageShare() const {
        return HasBothDamageShare() ? double(BothDamageWins) / double(BothDamageCells) : 0;
    }
    bool HasMeanValueRatio() const { return RatioCells > 0; }
    double MeanValueRatio() const {
        return HasMeanValueRatio() ? RatioSum / double(RatioCells) : 0;
    }
};

struct MatrixSummary {
    std::vector<UnitSummary> Rows;    // one per row unit, in row order
    std::vector<UnitSummary> Columns; // one per column unit, in column order
};

// The summary of the run's cells (a shard's cells summarise that shard only).
MatrixSummary SummarizeMatrix(const MatrixRun& run);
// A summary of these rows and columns with nothing counted yet, and one more
// cell counted into it: a streamed matrix is summarised as its cells come.
MatrixSummary EmptyMatrixSummary(const std::vector<MatrixUnit>& rows,
                                 const std::vector<MatrixUnit>& columns);
void AddToMatrixSummary(MatrixSummary& summary, const MatrixCell& cell);

// "side,civ,unit,cells,wins,draws,losses,share,bothDamageCells,
// bothDamageShare,meanValueRatio" and a line end; a share or ratio without
// cells to count is an empty field.
QByteArray MatrixSummaryCsvHeader();
QByteArray MatrixSummaryCsvRow(const Catalog& catalog, const UnitSummary& unit);
// The header, the row units, then the column units.
QByteArray MatrixSummaryCsv(const Catalog& catalog, const MatrixSummary& summary);
