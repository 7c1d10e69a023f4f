#pragma once

#include "catalog/Catalog.h"
#include "catalog/UnitRecord.h"

#include <QString>

// One side of a battle as the battle tests, fuzzers and benchmarks write it
// down: the working record, its quantity text, and the report's tech text and
// costs. The window and kelvador-sim keep theirs in the Matchup.
struct SideState {
    QString CurrentTech; // applied-tech text, for the report
    qint32 TechCostFood = 0;
    qint32 TechCostWood = 0;
    qint32 TechCostGold = 0;
    qint32 TechCostFavor = 0;
    QString Name;
    UnitRecord Unit;
    QString QtyText = QStringLiteral("10");
};

// A battle written down side by side, fought by StateBattle.
struct AppState {
    Catalog catalog;
    bool SimRange = true;
    SideState p1;
    SideState p2;

    SideState& Side(int side) { return side == 1 ? p1 : p2; }
    const SideState& Side(int side) const { return side == 1 ? p1 : p2; }
};
