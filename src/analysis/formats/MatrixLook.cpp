/*
 * Turns a battle cell into what the reader sees of it: a background colour and a tooltip, plus the
 * win share as a number and as text. The colour takes its hue from the winner and its depth from
 * MatrixMargin. The tooltip picks its wording by OutcomeOf and writes its values through
 * cellValue, so an overflowing value becomes a marker.
 */
#include "MatrixLook.h"

#include "analysis/formats/MatrixMargin.h"
#include "analysis/formats/OverflowText.h"
#include "analysis/types/Outcome.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

double WinShare(qint64 won, qint64 cells) {
    return cells > 0 ? static_cast<double>(won) / static_cast<double>(cells) : 0.0;
}

QString WinShareText(double share) {
    return IntText(std::lround(share * 100)) + QStringLiteral(" %");
}

// The order of the tests matters: a failed cell is settled before its battle is read, and a
// no-fight before the draw test, so that it keeps its own paler grey.
MatrixCellColour MatrixMarginColour(const MatrixCell& cell) {
    if (!cell.Ok)
        return {90, 90, 90, true};
    if (IsNoFight(cell.Battle))
        return {245, 245, 245, false};
    if (cell.Battle.winner == 0)
        return {225, 225, 225, false};
    const bool first = cell.Battle.winner == 1;
    const int full[3] = {first ? 40 : 220, first ? 110 : 50, first ? 220 : 40};
    // Depth starts at 0.25, so a winner who kept nothing, or whose margin is 0 because a value
    // overflowed, still shows a tint. A side 1 win with margin 0.5 gives depth 0.625 and the
    // colour 121, 164, 233.
    const double depth = 0.25 + 0.75 * std::min(1.0, std::abs(MatrixMargin(cell)));
    const auto mix = [depth](int to) {
        return static_cast<int>(std::lround(255 + (to - 255) * depth));
    };
    return {mix(full[0]), mix(full[1]), mix(full[2]), false};
}

namespace {

QString cellValue(double value, NumberStyle style) {
    return std::isfinite(value) ? ValueText(value, style) : QString(OverflowText);
}

} // namespace

QString MatrixCellTip(const MatrixCell& c, const QString& row, const QString& column,
                      NumberStyle style) {
    QString t = IntText(c.Quantity1, style) + QLatin1Char(' ') + row +
                QStringLiteral(" against ") + IntText(c.Quantity2, style) + QLatin1Char(' ') +
                column + QLatin1Char('\n');
    const QString values = QStringLiteral("Value: ") + cellValue(c.Value1, style) +
                           QStringLiteral(" and ") + cellValue(c.Value2, style);
    const BattleResult& b = c.Battle;
    switch (OutcomeOf(c.Ok, b)) {
    case Outcome::NotFought:
        // Returns early: without a battle there are no survivors or losses to tell, but the values
        // still stand.
        return t + QStringLiteral("Not fought: ") + c.Message + QLatin1Char('\n') + values;
    case Outcome::NoFight:
        t += QStringLiteral("No fight: neither can damage the other\n");
        break;
    case Outcome::Draw:
        t += QStringLiteral("Draw after ") + RoundsText(b.rounds, style) + QLatin1Char('\n');
        break;
    case Outcome::Side1:
    case Outcome::Side2:
        t += QStringLiteral("Won by ") + (b.winner == 1 ? row : column) +
             QStringLiteral(" after ") + RoundsText(b.rounds, style) + QLatin1Char('\n');
        break;
    }
    return t + QStringLiteral("Survivors: ") + IntText(b.survivors1, style) +
           QStringLiteral(" and ") + IntText(b.survivors2, style) + QLatin1Char('\n') + values +
           QStringLiteral("\nValue lost: ") + cellValue(c.Lost1, style) + QStringLiteral(" and ") +
           cellValue(c.Lost2, style);
}
