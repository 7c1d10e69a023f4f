#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixRun.h"
#include "analysis/types/MatrixUnit.h"
#include "analysis/types/Outcome.h"

#include <QByteArray>

#include <vector>

// One unit's record over its matrix cells, seen from its own side: as a row
// unit it is side 1, as a column unit side 2. Every cell counts once, in one
// of five outcomes; only the won, lost and drawn ones are battles a share is
// taken over. A battle in which neither side can damage the other is no fight
// (the battle names the larger group its winner, but nobody won), and a cell
// that could not be set up is not fought: both are counted apart, never as wins.
struct UnitSummary {
    int Side = 1;
    MatrixUnit Unit;
    qint64 Cells = 0; // every cell of the unit: Fought() + NoFights + NotFought
    qint64 Wins = 0;
    qint64 Draws = 0;
    qint64 Losses = 0;
    qint64 NoFights = 0;
    qint64 NotFought = 0;
    // Fought cells where both sides deal damage after the no-damage rules: a
    // land melee unit that cannot reach a ship or a flyer loses to it without
    // a say in the matter, so the share over these says more.
    qint64 BothDamageCells = 0;
    qint64 BothDamageWins = 0;
    // Own group's value ÷ the other group's value, summed over the fought
    // cells where the other value is above 0 (RatioCells of them).
    double RatioSum = 0;
    qint64 RatioCells = 0;

    // Won, lost or drawn: the battles the win share is taken over.
    qint64 Fought() const { return Wins + Draws + Losses; }
    bool HasShare() const { return Fought() > 0; }
    // The win share: wins ÷ (wins + draws + losses).
    double Share() const { return HasShare() ? double(Wins) / double(Fought()) : 0; }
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
// bothDamageShare,meanValueRatio,noFight,notFought" and a line end; a share is
// written rounded to 4 decimals ("0.3333", "1.0000"), and a share or ratio
// without cells to count is an empty field.
QByteArray MatrixSummaryCsvHeader();
QByteArray MatrixSummaryCsvRow(const Catalog& catalog, const UnitSummary& unit);
// A share as the summary writes it: 4 decimals.
QString ShareField(double share);
// The units by win share, highest first; equal shares keep their order (the
// catalog's), and units without a share come last.
std::vector<UnitSummary> ByWinShare(std::vector<UnitSummary> units);
// The row units, then the column units, each side by win share.
QByteArray MatrixSummaryCsvRows(const Catalog& catalog, const MatrixSummary& summary);
// The header and the rows.
QByteArray MatrixSummaryCsv(const Catalog& catalog, const MatrixSummary& summary);
