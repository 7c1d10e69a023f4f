#pragma once

#include "analysis/types/BudgetQuantity.h"
#include "analysis/types/TechChoice.h"
#include "battle/Battle.h"
#include "catalog/UnitRecord.h"
#include "rules/TechCatalog.h"

#include <QString>
#include <QStringList>

#include <vector>

// "none", "all" (either case) or names separated by ","; blanks around a name
// and empty elements are dropped, so "" is a list that ticks nothing.
TechSet ParseTechSet(const QString& text);

// Whether a listed name ticks the tech's box: its Name or display name, in
// either case.
bool TechNamedBy(const TechRecord& tech, const QString& name);

// The listed names that no tech of the catalog carries as Name or display
// name (either case): most likely typing errors.
QStringList UnknownTechNames(const TechSet& set, const TechCatalog& catalog);

// One unit with the techs a set gives it against one enemy, as the window
// holds it after the dialog's SET: the effective fields, the tech code and
// the applied-tech text of the upgrades line.
struct UnitTechs {
    bool ok = true;      // false: a formula overflowed; the unit cannot fight so
    UnitRecord unit;     // effective fields computed; TechCode as SET stores it
    QStringList names;   // Names of the applied techs, in box order
    TechCosts costs;     // their summed costs
    QString currentTech; // "Sharp Edge, Spear Wall", "None" after SET with nothing ticked,
                         // empty when no SET happened (set none, or nothing listed)
    // Where ok is false: the Name of the tech that took the unit out of range.
    QString overflowTech;
    std::vector<TechRecord> applied; // the techs SET applied, in box order
};

// The techs of a set for unit against enemy. The dialog lists the techs of the
// unit's TechList that admit the enemy (ListTechs); all ticks every box, a list
// ticks each box whose Name or display name equals a listed name (either case,
// several boxes for one name all ticked); SET then sums the ticked ones that
// apply against the enemy from zeroed accumulators and computes the unit's
// effective fields with exactly the dialog's arithmetic. A unit whose dialog
// lists nothing gets no SET.
UnitTechs ApplyTechSet(const TechSet& set, const UnitRecord& unit, const UnitRecord& enemy,
                       const TechCatalog& catalog);
// The same with the boxes the dialog shows given (ListTechs against enemy, or
// fewer); SET judges each ticked tech against enemy.
UnitTechs ApplyShownTechs(const TechSet& set, const UnitRecord& unit,
                          const std::vector<TechRecord>& shown, const UnitRecord& enemy);

// Both units of a matchup with their sets, each judged against the other.
struct MatchupTechs {
    UnitTechs Side1;
    UnitTechs Side2;
    bool Ok = true;  // false: a side's techs overflow its unit's statistics
    QString Message; // then names the unit
};
MatchupTechs ApplyTechSets(const TechSet& set1, const UnitRecord& unit1, const TechSet& set2,
                           const UnitRecord& unit2, const TechCatalog& catalog);

// A combatant of that unit: effective unit, quantity, upgrades text, tech costs.
Combatant TechCombatant(const UnitTechs& techs, int quantity);

// The group a budget buys when the techs are paid first:
// floor((budget − tech value) ÷ unit value), clamped to 1..100; 1 when the
// techs alone cost the budget or more. Without tech costs it is
// BudgetQuantity(budget, unitValue).
int BudgetQuantityWithTechs(double budget, double unitValue, double techValue);
