/*
 * Turns a set of wished techs into a unit ready for battle. ParseTechSet reads the text.
 * ApplyTechSet lists the techs open to the unit against its enemy and hands them to
 * ApplyShownTechs, which ticks, sums and computes the effective fields. ApplyTechSets does this
 * for both sides, each as the other's enemy, and reports an overflow. TechCombatant then packs one
 * result for the battle, so ok should be looked at before it is called.
 */
#include "TechSet.h"

#include "rules/EffectiveStats.h"
#include "rules/TechRules.h"
#include "rules/TechSetRule.h"
#include "rules/Value.h"

#include <algorithm>

TechSet ParseTechSet(const QString& text) {
    TechSet set;
    const QString word = text.trimmed();
    // The keywords count only as the whole text: "all, Spear Wall" is a list in which "all" is an
    // ordinary name.
    if (word.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return set;
    if (word.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        set.kind = TechSet::All;
        return set;
    }
    set.kind = TechSet::Listed;
    for (const QString& element : text.split(QLatin1Char(','))) {
        const QString name = element.trimmed();
        if (!name.isEmpty())
            set.names.append(name);
    }
    return set;
}

bool TechNamedBy(const TechRecord& tech, const QString& name) {
    return tech.Name.compare(name, Qt::CaseInsensitive) == 0 ||
           tech.DisplayName.compare(name, Qt::CaseInsensitive) == 0;
}

QStringList UnknownTechNames(const TechSet& set, const TechCatalog& catalog) {
    QStringList unknown;
    if (set.kind != TechSet::Listed)
        return unknown;
    // The smaller of the stated count and the vector's size keeps the index inside Techs when the
    // two differ.
    const int count = std::min<int>(catalog.TechCount, static_cast<int>(catalog.Techs.size()));
    for (const QString& name : set.names) {
        bool known = false;
        for (int i = 0; i < count && !known; ++i)
            known = TechNamedBy(catalog.Techs[static_cast<size_t>(i)], name);
        if (!known)
            unknown.append(name);
    }
    return unknown;
}

UnitTechs ApplyTechSet(const TechSet& set, const UnitRecord& unit, const UnitRecord& enemy,
                       const TechCatalog& catalog) {
    // Without a SET no list is needed, so the catalog is not searched.
    if (set.kind == TechSet::None)
        return ApplyShownTechs(set, unit, {}, enemy);
    return ApplyShownTechs(
        set, unit, ListTechs(catalog, unit.TechList, enemy.Name, enemy.UnitType, enemy.Civ), enemy);
}

UnitTechs ApplyShownTechs(const TechSet& set, const UnitRecord& unit,
                          const std::vector<TechRecord>& shown, const UnitRecord& enemy) {
    UnitTechs result;
    result.unit = unit;
    Accumulators acc; // opening and SET together zero all of them
    // A unit whose dialog lists nothing offers no SET.
    if (set.kind != TechSet::None && !shown.empty()) {
        std::vector<TechRecord> ticked;
        for (const TechRecord& tech : shown) {
            bool tick = set.kind == TechSet::All;
            for (int k = 0; !tick && k < set.names.size(); ++k)
                tick = TechNamedBy(tech, set.names.at(k));
            if (tick)
                ticked.push_back(tech);
        }
        // SET judges the restriction again; against the enemy the list was
        // built for it always admits, as it does in the window.
        SetTechs chosen = ApplySetRule(ticked, enemy.Name, enemy.UnitType, enemy.Civ, false);
        acc = chosen.Effects;
        result.costs = chosen.Costs;
        result.names = chosen.Names;
        result.currentTech = chosen.CurrentTech;
        result.unit.TechCode = chosen.Code;
        result.applied = std::move(chosen.Applied);
    }
    // This runs without a SET too, then from zeroed accumulators. TechCode keeps the record's own
    // value in that case.
    result.ok = ComputeEffectiveStats(result.unit, acc);
    // The search for the culprit gets the unit as passed in, not result.unit, which already
    // carries the new tech code and has been through the computation.
    if (!result.ok)
        result.overflowTech = OverflowingTech(unit, result.applied);
    return result;
}

MatchupTechs ApplyTechSets(const TechSet& set1, const UnitRecord& unit1, const TechSet& set2,
                           const UnitRecord& unit2, const TechCatalog& catalog) {
    MatchupTechs m;
    m.Side1 = ApplyTechSet(set1, unit1, unit2, catalog);
    m.Side2 = ApplyTechSet(set2, unit2, unit1, catalog);
    m.Ok = m.Side1.ok && m.Side2.ok;
    if (!m.Ok) {
        // If both sides overflow, side 1 is the one reported.
        const UnitRecord& unit = m.Side1.ok ? unit2 : unit1;
        const UnitRecord& enemy = m.Side1.ok ? unit1 : unit2;
        m.Message = TechOverflowMessage(unit.Name, enemy.Name,
                                        m.Side1.ok ? m.Side2.overflowTech : m.Side1.overflowTech);
    }
    return m;
}

Combatant TechCombatant(const UnitTechs& techs, int quantity) {
    Combatant c;
    c.Unit = techs.unit;
    c.Quantity = quantity;
    c.QtyText = QString::number(quantity);
    c.CurrentTech = techs.currentTech;
    c.TechCost = techs.costs;
    return c;
}

int BudgetQuantityWithTechs(double budget, double unitValue, double techValue) {
    // Techs that eat the whole budget still leave one unit to carry them.
    if (techValue > 0 && !(techValue < budget))
        return 1;
    return BudgetQuantity(budget - techValue, unitValue);
}
