/*
 * Builds the two groups that meet in one matrix cell, the row's unit as side 1 and the column's as
 * side 2. The techs of both sides are settled first, because each quantity depends on what that
 * side's techs cost.
 */
#include "MatrixTechs.h"

MatrixCellSides MatrixCellSidesWithTechs(const Catalog& catalog, const TechCatalog& techs,
                                         const TechSet& techs1, const TechSet& techs2,
                                         double budget, const ValueWeights& weights,
                                         const MatrixUnit& row, const MatrixUnit& column) {
    MatrixCellSides sides;
    const UnitRecord& u1 = catalog.At(row.Civ, row.Unit);
    const UnitRecord& u2 = catalog.At(column.Civ, column.Unit);
    const MatchupTechs m = ApplyTechSets(techs1, u1, techs2, u2, techs);
    const UnitTechs& t1 = m.Side1;
    const UnitTechs& t2 = m.Side2;
    // No early return on overflow: both combatants are still filled in, so Ok has to be checked
    // before they fight.
    sides.Ok = m.Ok;
    sides.Message = m.Message;
    sides.Techs1 = t1.names;
    sides.Techs2 = t2.names;
    // Priced from the catalog record, not the upgraded unit. Budget 1000, techs worth 200 and unit
    // value 80 give 800 ÷ 80 = 10 units.
    const int q1 =
        BudgetQuantityWithTechs(budget, UnitValue(u1, weights), TechValue(t1.costs, weights));
    const int q2 =
        BudgetQuantityWithTechs(budget, UnitValue(u2, weights), TechValue(t2.costs, weights));
    sides.Side1 = TechCombatant(t1, q1);
    sides.Side2 = TechCombatant(t2, q2);
    return sides;
}

QString TechNamesField(const QStringList& names) {
    return names.join(QLatin1Char('-'));
}
