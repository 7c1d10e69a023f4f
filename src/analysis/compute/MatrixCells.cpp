/*
 * Turns a query's civilization lists and filters into flat lists of units, and fights one row unit
 * against one column unit with both sides worked out afresh for that cell. The sides come first,
 * with their techs and quantities; the battle is then planned, counted and valued. PreparedMatrix
 * falls back on FightMatrixCell and must give equal cells, so a change to what is filled in here
 * has to be matched there.
 */
#include "MatrixCells.h"

#include "analysis/compute/MatrixTechs.h"
#include "analysis/compute/SideValue.h"
#include "battle/HitCounting.h"

#include <algorithm>

// The order of the result fixes the cell numbers. A given list is sorted and its repeats dropped,
// so {3, 1, 3} yields the units of 1, then those of 3.
std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs) {
    QList<int> chosen;
    if (civs.isEmpty()) {
        for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k)
            chosen.append(k);
    } else {
        chosen = civs;
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }
    std::vector<MatrixUnit> units;
    // A civilization number outside the catalog adds no units: the range is tested before
    // UnitCount is indexed.
    for (const int civ : chosen)
        for (int j = 0;
             civ >= 0 && civ < Catalog::MaxCivs && j < catalog.UnitCount[static_cast<size_t>(civ)];
             ++j)
            units.push_back({civ, j});
    return units;
}

std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs,
                                    const UnitFilter& filter) {
    std::vector<MatrixUnit> kept;
    for (const MatrixUnit& u : MatrixUnits(catalog, civs))
        if (FilterAdmits(filter, catalog.At(u.Civ, u.Unit)))
            kept.push_back(u);
    return kept;
}

BattleSetup MatrixCellSetup(const Catalog& catalog, const MatrixQuery& query, const MatrixUnit& row,
                            const MatrixUnit& column) {
    // An empty catalog to refer to when the query brings none, so that the call below always has
    // one.
    static const TechCatalog noTechs;
    const MatrixCellSides sides = MatrixCellSidesWithTechs(
        catalog, query.Techs ? *query.Techs : noTechs, FilteredTechSet(query.Techs1, query.Filter1),
        FilteredTechSet(query.Techs2, query.Filter2), query.Budget, query.Weights, row, column);
    BattleSetup setup;
    setup.Side1 = sides.Side1;
    setup.Side2 = sides.Side2;
    setup.SimRange = query.SimRange;
    setup.Separator = query.Separator;
    return setup;
}

MatrixCell FightMatrixCell(const Catalog& catalog, const MatrixQuery& query, qint64 index,
                           const MatrixUnit& row, const MatrixUnit& column) {
    static const TechCatalog noTechs;
    MatrixCell cell;
    cell.Index = index;
    cell.Unit1 = row;
    cell.Unit2 = column;
    const MatrixCellSides sides = MatrixCellSidesWithTechs(
        catalog, query.Techs ? *query.Techs : noTechs, FilteredTechSet(query.Techs1, query.Filter1),
        FilteredTechSet(query.Techs2, query.Filter2), query.Budget, query.Weights, row, column);
    cell.Quantity1 = sides.Side1.Quantity;
    cell.Quantity2 = sides.Side2.Quantity;
    cell.Techs1 = sides.Techs1;
    cell.Techs2 = sides.Techs2;

    BattleSetup setup;
    setup.Side1 = sides.Side1;
    setup.Side2 = sides.Side2;
    setup.SimRange = query.SimRange;
    setup.Separator = query.Separator;
    if (sides.Ok) {
        // No report: the battle is counted, not fought hit by hit.
        BattlePlan plan;
        cell.Ok = PlanBattle(setup, &plan, &cell.Message);
        if (cell.Ok)
            cell.Battle = CountBattle(setup, plan);
    } else {
        cell.Message = sides.Message;
    }
    // Both values are worked out even for a cell that could not be fought; the losses need
    // survivors, so they wait for a counted battle.
    cell.Value1 = SideValue(setup.Side1, query.Weights);
    cell.Value2 = SideValue(setup.Side2, query.Weights);
    if (cell.Ok) {
        cell.Lost1 = ValueLost(setup.Side1, cell.Battle.survivors1, query.Weights);
        cell.Lost2 = ValueLost(setup.Side2, cell.Battle.survivors2, query.Weights);
    }
    return cell;
}
