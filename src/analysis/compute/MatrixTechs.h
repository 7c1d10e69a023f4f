#pragma once

#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "analysis/types/MatrixUnit.h"
#include "battle/Battle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QString>
#include <QStringList>

// The two groups of a matrix cell when each side takes a tech set: each unit
// with its techs judged against the other unit, and as many units as the
// budget buys once the side's techs are paid.
struct MatrixCellSides {
    bool Ok = true; // false: a tech overflowed a unit's statistics (Message says which)
    QString Message;
    Combatant Side1;
    Combatant Side2;
    QStringList Techs1; // Names of the applied techs
    QStringList Techs2;
};

// With both sets none this is the matrix's bare cell: base statistics and
// BudgetQuantity(budget, unit value).
MatrixCellSides MatrixCellSidesWithTechs(const Catalog& catalog, const TechCatalog& techs,
                                         const TechSet& techs1, const TechSet& techs2,
                                         double budget, const ValueWeights& weights,
                                         const MatrixUnit& row, const MatrixUnit& column);

// The applied tech Names as the matrix's techs1 and techs2 columns write
// them: joined by "-", empty when none.
QString TechNamesField(const QStringList& names);
