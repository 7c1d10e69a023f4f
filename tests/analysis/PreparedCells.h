#pragma once

// The plain way of fighting a matrix cell, and a comparison of two cells field
// by field: what the matrix fought from units prepared once is checked against
// (tst_matrixprepared and, over the whole shipped matrix,
// tst_matrixprepared_shipped).

#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "battle/HitCounting.h"
#include "catalog/Catalog.h"

#include <QString>

#include <cstring>

namespace preparedcells {

// The cell the plain way: MatrixCellSetup, PlanBattle and a fight (the
// stepwise engine or the counted one), the values summed from the set-up.
inline MatrixCell plainCell(const Catalog& catalog, const MatrixQuery& q, qint64 index,
                            const MatrixUnit& row, const MatrixUnit& column, bool stepwise) {
    const BattleSetup setup = MatrixCellSetup(catalog, q, row, column);
    MatrixCell cell;
    cell.Index = index;
    cell.Unit1 = row;
    cell.Unit2 = column;
    cell.Quantity1 = setup.Side1.Quantity;
    cell.Quantity2 = setup.Side2.Quantity;
    BattlePlan plan;
    cell.Ok = PlanBattle(setup, &plan, &cell.Message);
    if (cell.Ok)
        cell.Battle = stepwise ? FightBattle(setup, plan).result : CountBattle(setup, plan);
    cell.Value1 = SideValue(setup.Side1, q.Weights);
    cell.Value2 = SideValue(setup.Side2, q.Weights);
    if (cell.Ok) {
        cell.Lost1 = ValueLost(setup.Side1, cell.Battle.survivors1, q.Weights);
        cell.Lost2 = ValueLost(setup.Side2, cell.Battle.survivors2, q.Weights);
    }
    return cell;
}

// Every field, bit for bit where it is a number.
inline bool same(const MatrixCell& a, const MatrixCell& b, QString* what) {
    auto bits = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const struct {
        const char* name;
        bool equal;
    } fields[] = {
        {"index", a.Index == b.Index},
        {"units", a.Unit1.Civ == b.Unit1.Civ && a.Unit1.Unit == b.Unit1.Unit &&
                      a.Unit2.Civ == b.Unit2.Civ && a.Unit2.Unit == b.Unit2.Unit},
        {"quantities", a.Quantity1 == b.Quantity1 && a.Quantity2 == b.Quantity2},
        {"ok", a.Ok == b.Ok},
        {"message", a.Message == b.Message},
        {"battle", a.Battle == b.Battle},
        {"values", bits(a.Value1, b.Value1) && bits(a.Value2, b.Value2)},
        {"lost", bits(a.Lost1, b.Lost1) && bits(a.Lost2, b.Lost2)},
        {"techs", a.Techs1 == b.Techs1 && a.Techs2 == b.Techs2},
    };
    for (const auto& f : fields) {
        if (!f.equal) {
            *what = QStringLiteral("cell %1: %2 differs").arg(a.Index).arg(f.name);
            return false;
        }
    }
    return true;
}

} // namespace preparedcells
