#pragma once

// Whether a tech of side 1's unit pays for itself against an enemy army: the
// payoff rows of the group form, each break-even fought against the army.

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/Payoff.h"
#include "battle/ArmyBattle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QString>

#include <vector>

struct ArmyPayoffQuery {
    int Civ1 = 0;  // side 1's civilization
    int Unit1 = 0; // side 1's unit within it, one group whose quantity is scanned
    Army Army2;    // side 2's groups front to back (its Techs ignored)
    TechSet Techs2;
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator; // GetLocaleText(22), taken once
};

// The army at the scale where its largest group has largest units: every
// other group largest × its quantity ÷ the largest quantity, rounded to the
// nearest whole number (a half up), at least 1. The first of several equally
// large groups counts as the largest. At its own largest quantity the army is
// itself; an army of one group is that group at quantity largest.
Army ScaledArmy(const Army& army, int largest);

// The Names of the techs side 1's unit is offered against some group of the
// army, each once: group by group front to back, each in box order.
QStringList ArmyPayoffTechNames(const Catalog& catalog, const TechCatalog& techs,
                                const ArmyPayoffQuery& query);

// One row per tech the dialog lists for side 1's unit against some group of
// the army (the tech ticked by Name and SET against each group whose dialog
// lists it), and one for all of them, sorted as the group form sorts; a row's
// Names are the Names it ticks. The
// break-evens are side 1's against the army; a row's tech cost is side 1's
// tech costs as the army counts a side's. PaysFrom is the smallest largest
// group 1..100 of the army scaled by ScaledArmy at which the net is above 0.
// ArmyBuild::None with the rows; otherwise the error of setting up the battle
// without side 1's techs (side 2's army or techs at fault), with the message,
// and no rows. A tech that overflows side 1's unit fails its row only.
ArmyBuild::Error ComputeArmyPayoff(const Catalog& catalog, const TechCatalog& techs,
                                   const ArmyPayoffQuery& query, std::vector<PayoffRow>* rows,
                                   QString* message);
