#pragma once

// The battle set-up of two armies from the catalog and the tech catalog, by
// the dialog's SET arithmetic: each group's records against each enemy group,
// its own record, and the side's tech costs.

#include "analysis/types/TechChoice.h"
#include "battle/ArmyBattle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The tech set of a side's tech list: absent is none, present a list of names.
TechSet ArmyTechSet(const Army& army);

// What building a set-up found. On an error nothing else is filled in.
struct ArmyBuild {
    enum Error {
        None,
        BadArmy,     // no group, more than eight, a quantity outside 1..100, a unit
                     // twice, a civilization or unit the catalog does not hold
        UnknownTech, // a name no group of the side is offered against any enemy group
        Overflow,    // a tech takes a group's statistics out of the float range
        BadBonus     // a bonus multiplier that is not a number
    };
    Error error = None;
    int side = 0;    // 1 or 2: the side at fault; 0 for none and for a bad bonus
    QString message; // one line naming the side, group, unit or tech
    ArmyBattleSetup setup;
    ArmyBattlePlan plan;
};

// Builds the battle of army1 against army2. The techs of a group g against an
// enemy group h are those of the side's set that g's dialog lists against h's
// unit; g's own record is the SET of those listed against every enemy group.
// A side's tech costs charge each tech line once for every box of it that one
// SET applied, at the most any SET applied.
ArmyBuild BuildArmyBattle(const Catalog& catalog, const TechCatalog& techs, const Army& army1,
                          const TechSet& set1, const Army& army2, const TechSet& set2,
                          bool simRange, const QString& separator, const QDateTime& now);
// The same with each army's own tech list.
ArmyBuild BuildArmyBattle(const Catalog& catalog, const TechCatalog& techs, const Army& army1,
                          const Army& army2, bool simRange, const QString& separator,
                          const QDateTime& now);

// The techs that some group of army is offered against some group of enemy,
// the first box of each tech line, group by group and enemy group by enemy
// group in box order: the side's tick boxes.
std::vector<TechRecord> ArmyOfferedTechs(const Catalog& catalog, const TechCatalog& techs,
                                         const Army& army, const Army& enemy);
