#pragma once

#include "analysis/compute/DataDiff.h"
#include "analysis/compute/MatrixDiff.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/types/MatrixQuery.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What an edit of the data did: the data changes, and the two matrices' win
// shares and flipped cells side by side, in the forms a modder reads.

// A unit of either matrix's rows: its win share as side 1 before and after.
struct DiffUnitRow {
    DataStatus Status = DataStatus::Same;
    QString Civ;
    QString Unit;
    int OldRow = -1; // its row in each summary; -1 where that matrix has none
    int NewRow = -1;
};

// A civilization's share: the wins of its row units over their battles.
struct DiffCivRow {
    DataStatus Status = DataStatus::Same; // Added, Removed or Same
    QString Civ;
    qint64 OldWins = 0;
    qint64 OldFought = 0;
    qint64 NewWins = 0;
    qint64 NewFought = 0;
    bool HasOld() const { return OldFought > 0; }
    bool HasNew() const { return NewFought > 0; }
    double OldShare() const { return HasOld() ? double(OldWins) / double(OldFought) : 0; }
    double NewShare() const { return HasNew() ? double(NewWins) / double(NewFought) : 0; }
};

struct DiffReport {
    QString OldDir;
    QString NewDir;
    const Catalog* Old = nullptr;
    const Catalog* New = nullptr; // aligned with Old (AlignedCatalog)
    MatrixQuery Query;
    int Top = 20;
    DataChanges Data;
    MatrixSummary OldSummary;
    MatrixSummary NewSummary;
    MatrixDiffResult Matrix;
    // Made by FinishDiffReport: the units in both first, the most moved first,
    // then the added ones and the removed ones; the civilizations in list order.
    std::vector<DiffUnitRow> Units;
    std::vector<DiffCivRow> Civs;

    const UnitSummary* OldOf(const DiffUnitRow& row) const;
    const UnitSummary* NewOf(const DiffUnitRow& row) const;
    // Both matrices hold the unit and it has a share in both.
    bool HasChange(const DiffUnitRow& row) const;
    // The new share less the old one.
    double Change(const DiffUnitRow& row) const;
};

void FinishDiffReport(DiffReport& report);

// "52.1 %", "-" for none.
QString DiffShareText(bool has, double share);
// "+7.1", "-3.0", "0.0": a change of share in percentage points.
QString DiffPointsText(double change);
// "Ardani Pikeman: hp 101 → 110, parm 18 → 20".
QString FieldChangesText(const QString& name, const std::vector<FieldChange>& fields);
// "Belmori Axeman won", "draw", "no fight", "not fought".
QString FlipWinnerText(const Catalog& catalog, const MatrixFlip& flip, const CellEnd& end);

// The short report for a terminal: totals, then the biggest movers.
QByteArray DiffText(const DiffReport& report);
// "civ,unit,status,share_old,share_new,change,both_old,both_new", then a row per unit.
QByteArray DiffCsv(const DiffReport& report);
// One JSON object with the sections.
QByteArray DiffJson(const DiffReport& report);
