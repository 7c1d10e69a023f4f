#pragma once

#include "rules/EffectiveStats.h"
#include "rules/TechCatalog.h"
#include "rules/TechCosts.h"

#include <QString>
#include <QStringList>

#include <vector>

// What SET makes of the ticked techs against one enemy.
struct SetTechs {
    std::vector<TechRecord> Applied; // the ticked techs that apply, in box order
    Accumulators Effects;            // their effects, summed in that order from 0
    TechCosts Costs;                 // their summed costs
    QStringList Names;               // their Names
    QString Code;                    // the unit's tech code: each Name followed by "-"
    QString CurrentTech;             // display names joined by ", ", "None" when none applies
    QStringList Notes;               // one per restricted tech that applies, when asked for
};

// SET: the ticked techs (box order) whose restriction still admits the enemy
// are applied, the others skipped silently. With askNotes, each restricted
// tech that applies leaves its note, as the dialog shows it before the refresh.
SetTechs ApplySetRule(const std::vector<TechRecord>& ticked, const QString& enemyName,
                      const QString& enemyType, const QString& enemyCiv, bool askNotes);
