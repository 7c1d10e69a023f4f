#pragma once

#include <QtGlobal>

// Per-side tech totals that the cost block charges.
struct TechCosts {
    qint32 Food = 0;
    qint32 Wood = 0;
    qint32 Gold = 0;
    qint32 Favor = 0;

    bool operator==(const TechCosts&) const = default;
};
