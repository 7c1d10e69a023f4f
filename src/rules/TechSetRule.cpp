/*
 * Filters the ticked techs in one pass and adds each accepted one to every total and list of
 * SetTechs together. Applied, Names, Code, Effects and Costs therefore describe the same techs in
 * the same order. The result starts empty on each call, so nothing carries over from an earlier
 * SET.
 */
#include "TechSetRule.h"

#include "rules/TechRules.h"

SetTechs ApplySetRule(const std::vector<TechRecord>& ticked, const QString& enemyName,
                      const QString& enemyType, const QString& enemyCiv, bool askNotes) {
    SetTechs set;
    QStringList shown;
    for (const TechRecord& tech : ticked) {
        QString note;
        // The enemy may have changed since the list was made: SET judges again.
        if (!TechAppliesAgainst(enemyName, enemyType, enemyCiv, tech.EnemyType, tech.DisplayName,
                                askNotes, &note))
            continue;
        // Stays empty for an unrestricted tech, and for every tech when askNotes is off.
        if (!note.isEmpty())
            set.Notes.append(note);
        set.Applied.push_back(tech);
        AddTechEffects(set.Effects, tech);
        set.Costs.Food = set.Costs.Food + static_cast<qint32>(tech.CostFood);
        set.Costs.Wood = set.Costs.Wood + static_cast<qint32>(tech.CostWood);
        set.Costs.Gold = set.Costs.Gold + static_cast<qint32>(tech.CostGold);
        set.Costs.Favor = set.Costs.Favor + static_cast<qint32>(tech.CostFavor);
        set.Names.append(tech.Name);
        set.Code += tech.Name + QLatin1Char('-');
        shown.append(tech.DisplayName);
    }
    set.CurrentTech = shown.isEmpty() ? QStringLiteral("None") : shown.join(QStringLiteral(", "));
    return set;
}
