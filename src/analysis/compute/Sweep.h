#pragma once

#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "rules/Value.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The outcome curve: side 1's group at every quantity 1..100 against side 2's
// fixed group, everything else as the set-up has it. When neither side can
// damage the other, every row is no fight.
struct SweepRow {
    int Quantity1 = 0;
    BattleResult Battle;
    double Value1 = 0; // the side's value, techs included
    double Value2 = 0;
    double Lost1 = 0; // the value of the units that fell
    double Lost2 = 0;
};

// False (with the message) when the battle cannot be planned or fought; the
// set-up's side-1 quantity is ignored.
bool SweepQuantities(const BattleSetup& setup, const ValueWeights& weights,
                     std::vector<SweepRow>* rows, QString* message);

// "qty1,winner,survivors1,survivors2,rounds,value1,value2,lost1,lost2,outcome"
// and a line end. winner is the battle's (1, 2, or 0 for a draw; the larger
// group when neither side can damage the other); outcome is "1", "2", "draw"
// or "no fight".
QByteArray SweepCsvHeader();
QByteArray SweepCsvRow(const SweepRow& row);
// One JSON object with the same keys, and a line end.
QByteArray SweepJsonLine(const SweepRow& row);
