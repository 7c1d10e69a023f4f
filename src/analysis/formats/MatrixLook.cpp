#include "MatrixLook.h"

#include "analysis/formats/MatrixMargin.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

double WinShare(qint64 won, qint64 cells) {
    return cells > 0 ? static_cast<double>(won) / static_cast<double>(cells) : 0.0;
}

QString WinShareText(double share) {
    return IntText(std::lround(share * 100)) + QStringLiteral(" %");
}

MatrixCellColour MatrixMarginColour(const MatrixCell& cell) {
    if (!cell.Ok)
        return {90, 90, 90, true};
    if (cell.Battle.winner == 0)
        return {225, 225, 225, false};
    const bool first = cell.Battle.winner == 1;
    const int full[3] = {first ? 40 : 220, first ? 110 : 50, first ? 220 : 40};
    const double depth = 0.25 + 0.75 * std::min(1.0, std::abs(MatrixMargin(cell)));
    const auto mix = [depth](int to) {
        return static_cast<int>(std::lround(255 + (to - 255) * depth));
    };
    return {mix(full[0]), mix(full[1]), mix(full[2]), false};
}
