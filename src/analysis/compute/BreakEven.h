#pragma once

#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"

#include <QString>

struct BreakEvenResult {
    bool found = false;  // some quantity up to 100 wins
    int quantity = 0;    // the smallest winning quantity; 100 when none wins
    BattleResult battle; // of that quantity
    double value1 = 0;
    double value2 = 0;
};

// With the other side fixed, the smallest whole quantity 1..100 of the
// searched side (1 or 2) whose battle that side wins. The quantities are
// tried in order and the first win ends the scan: more units need not do
// better, so the scan never skips. The searched side's quantity in the set-up
// is ignored. False (with the message) when the battle cannot be planned.
bool FindBreakEven(const BattleSetup& setup, int searchedSide, const ValueWeights& weights,
                   BreakEvenResult* result, QString* message);
