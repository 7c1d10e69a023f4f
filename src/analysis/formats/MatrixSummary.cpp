/*
 * Counts matrix cells into one record per unit and writes those records as CSV. EmptyMatrixSummary
 * lays out the row and column records first, because AddToMatrixSummary derives a cell's two
 * records from the sizes of those lists. Each cell is then counted twice, once from each side,
 * whether it comes from a held run through SummarizeMatrix or one at a time from a stream. Ranking
 * by win share happens only on writing, so the summary itself stays in matrix order.
 */
#include "MatrixSummary.h"

#include "analysis/formats/CsvText.h"
#include "analysis/formats/OverflowText.h"
#include "platform/JsonText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Cells goes up before the early returns, which keeps it equal to the sum of the five outcome
// counters. A cell without a battle result adds nothing to the damage or ratio figures.
void count(UnitSummary& s, const MatrixCell& cell, int side) {
    ++s.Cells;
    const Outcome outcome = OutcomeOf(cell.Ok, cell.Battle);
    if (outcome == Outcome::NoFight) {
        ++s.NoFights;
        return;
    }
    if (outcome == Outcome::NotFought) {
        ++s.NotFought;
        return;
    }
    const bool won = outcome == (side == 1 ? Outcome::Side1 : Outcome::Side2);
    ++(won ? s.Wins : outcome == Outcome::Draw ? s.Draws : s.Losses);
    const BattleResult& b = cell.Battle;
    if (b.hitDamage1 > 0 && b.hitDamage2 > 0) {
        ++s.BothDamageCells;
        if (won)
            ++s.BothDamageWins;
    }
    const double own = side == 1 ? cell.Value1 : cell.Value2;
    const double other = side == 1 ? cell.Value2 : cell.Value1;
    // Skips a division by zero, and RatioCells counts just the cells that were summed. Values of
    // 300 against 200 add 1.5 to the row unit and about 0.667 to the column unit.
    if (other > 0) {
        s.RatioSum += own / other;
        ++s.RatioCells;
    }
}

} // namespace

MatrixSummary EmptyMatrixSummary(const std::vector<MatrixUnit>& rows,
                                 const std::vector<MatrixUnit>& columns) {
    MatrixSummary summary;
    for (const MatrixUnit& u : rows)
        summary.Rows.push_back({.Side = 1, .Unit = u});
    for (const MatrixUnit& u : columns)
        summary.Columns.push_back({.Side = 2, .Unit = u});
    return summary;
}

void AddToMatrixSummary(MatrixSummary& summary, const MatrixCell& cell) {
    const qint64 columns = static_cast<qint64>(summary.Columns.size());
    const qint64 total = static_cast<qint64>(summary.Rows.size()) * columns;
    // This also guards the division below: without columns the total is 0, so every index returns
    // here.
    if (cell.Index < 0 || cell.Index >= total)
        return;
    // Cells are numbered row by row: with 4 columns, index 9 is row 2, column 1.
    count(summary.Rows[static_cast<size_t>(cell.Index / columns)], cell, 1);
    count(summary.Columns[static_cast<size_t>(cell.Index % columns)], cell, 2);
}

MatrixSummary SummarizeMatrix(const MatrixRun& run) {
    MatrixSummary summary = EmptyMatrixSummary(run.Rows, run.Columns);
    for (const MatrixCell& cell : run.Cells)
        AddToMatrixSummary(summary, cell);
    return summary;
}

QByteArray MatrixSummaryCsvHeader() {
    return "side,civ,unit,cells,wins,draws,losses,share,bothDamageCells,bothDamageShare,"
           "meanValueRatio,noFight,notFought\n";
}

QByteArray MatrixSummaryCsvRow(const Catalog& catalog, const UnitSummary& s) {
    // Values the weights took beyond the range of numbers make no ratio.
    const double mean = s.MeanValueRatio();
    const QString ratio = !s.HasMeanValueRatio() ? QString()
                          : std::isfinite(mean)  ? JsonNumber(mean)
                                                 : OverflowText;
    const QStringList f{QString::number(s.Side),
                        CsvField(MatrixCivName(catalog, s.Unit)),
                        CsvField(MatrixUnitName(catalog, s.Unit)),
                        QString::number(s.Cells),
                        QString::number(s.Wins),
                        QString::number(s.Draws),
                        QString::number(s.Losses),
                        s.HasShare() ? ShareField(s.Share()) : QString(),
                        QString::number(s.BothDamageCells),
                        s.HasBothDamageShare() ? ShareField(s.BothDamageShare()) : QString(),
                        ratio,
                        QString::number(s.NoFights),
                        QString::number(s.NotFought)};
    return (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

// QString::number ignores the user's locale, so the decimal mark is a point and cannot split a CSV
// field.
QString ShareField(double share) {
    return QString::number(share, 'f', 4);
}

std::vector<UnitSummary> ByWinShare(std::vector<UnitSummary> units) {
    // A unit without a share has nothing to rank it by: last.
    std::stable_sort(units.begin(), units.end(), [](const UnitSummary& a, const UnitSummary& b) {
        // Of two units without a share neither comes first, which keeps the ordering consistent
        // and leaves them in their given order.
        if (a.HasShare() != b.HasShare())
            return a.HasShare();
        return a.HasShare() && a.Share() > b.Share();
    });
    return units;
}

QByteArray MatrixSummaryCsvRows(const Catalog& catalog, const MatrixSummary& summary) {
    QByteArray out;
    for (const std::vector<UnitSummary>* side : {&summary.Rows, &summary.Columns})
        for (const UnitSummary& s : ByWinShare(*side))
            out += MatrixSummaryCsvRow(catalog, s);
    return out;
}

QByteArray MatrixSummaryCsv(const Catalog& catalog, const MatrixSummary& summary) {
    return MatrixSummaryCsvHeader() + MatrixSummaryCsvRows(catalog, summary);
}
