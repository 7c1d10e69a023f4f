#pragma once

#include "analysis/types/MatrixUnit.h"
#include "battle/Battle.h"

#include <QString>
#include <QStringList>

// One battle of a matrix: a row unit (side 1) against a column unit (side 2).
struct MatrixCell {
    qint64 Index = 0; // row × columns + column
    MatrixUnit Unit1;
    MatrixUnit Unit2;
    int Quantity1 = 0;
    int Quantity2 = 0;
    bool Ok = false; // false: the battle could not be planned (Message says why)
    QString Message;
    BattleResult Battle;
    double Value1 = 0;
    double Value2 = 0;
    double Lost1 = 0;
    double Lost2 = 0;
    QStringList Techs1; // Names of the techs each side took
    QStringList Techs2;
};
