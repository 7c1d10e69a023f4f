#pragma once

#include "analysis/compute/SideValue.h"
#include "analysis/types/NumberStyle.h"
#include "battle/Battle.h"

#include <QString>

struct BreakEvenResult {
    bool found = false;   // some quantity up to 100 wins
    bool noFight = false; // neither side can damage the other: no quantity fights at all
    int quantity = 0;     // the smallest winning quantity; 100 when none wins
    BattleResult battle;  // of that quantity
    double value1 = 0;
    double value2 = 0;
};

// With the other side fixed, the smallest whole quantity 1..100 of the
// searched side (1 or 2) whose battle that side wins. The quantities are
// tried in order and the first win ends the scan: more units need not do
// better, so the scan never skips. When neither side can damage the other,
// no quantity is a win (the battle would name the larger group the winner
// after 0 rounds): noFight, with the figures of 100. The searched side's
// quantity in the set-up is ignored. False (with the message) when the battle
// cannot be planned.
bool FindBreakEven(const BattleSetup& setup, int searchedSide, const ValueWeights& weights,
                   BreakEvenResult* result, QString* message);

// What the scan found, in one line without a full stop, as the command line
// and the window say it: "13 Pikeman beat 20 Goat Rider: 2 left after 41
// rounds; value 715 against 1300 (0.55)" (the ratio only when the other
// side's value is above 0), "No quantity of Pikeman up to 100 beats 5 Cliff
// Harrier", or "Pikeman against 4 Prow Ram: no fight: neither can damage the
// other". setup is the one the scan was given.
QString BreakEvenSentence(const BattleSetup& setup, int searchedSide, const BreakEvenResult& result,
                          NumberStyle style);
// The same with the searched side's unit Name and the other side as a player
// reads it: "20 Goat Rider", or an army's "20 Goat Rider, 10 Pebble Hurler".
QString BreakEvenSentence(const QString& mine, const QString& against, int searchedSide,
                          const BreakEvenResult& result, NumberStyle style);
// "Pikeman against 4 Prow Ram: no fight: neither can damage the other", seen
// from side searchedSide: what the break-even scan and the sweep say when no
// quantity fights.
QString NoFightSentence(const BattleSetup& setup, int searchedSide, NumberStyle style);
QString NoFightSentence(const QString& mine, const QString& against);
