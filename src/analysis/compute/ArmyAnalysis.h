#pragma once

// Break-even and sweep of one candidate group against an enemy army, and the
// words that name an army. Side 1 is always one group: the quantity scanned.

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/Sweep.h"
#include "analysis/types/NumberStyle.h"
#include "battle/ArmyBattle.h"
#include "catalog/Catalog.h"
#include "rules/Value.h"

#include <QString>

#include <vector>

// The groups of an army front to back as a player reads them:
// "20 Goat Rider, 10 Pebble Hurler" (the catalog's unit Names).
QString ArmyGroupsText(const Catalog& catalog, const Army& army);
// The same with the army's civilization: "20 Goat Rider, 10 Pebble Hurler (Belmori)".
QString ArmyTitle(const Catalog& catalog, const Army& army);

// An army battle's result in the one-group form the analyses keep: rounds,
// survivors, winner and attack lines as they are; a side's hit damage is the
// first that is not 0 of its groups' hits on the enemy's groups, both front to
// back (0 when no group of it can damage any enemy group), so that a battle in
// which neither side can damage the other has both at 0, a candidate that no
// enemy group can damage has side 2's at 0, and a one-group battle keeps its
// own figures.
BattleResult ArmyBattleResult(const ArmyResult& result);

// The smallest quantity 1..100 of side 1's single group that wins against
// side 2's army, the quantities tried in order with FightArmies (no report);
// with no damage in either direction it is no fight with the figures of 100,
// as FindBreakEven has it. The values are the armies' values, tech costs
// included. The set-up's side-1 quantity is ignored. False (with the message)
// when side 1 is not one group.
bool FindArmyBreakEven(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                       const ValueWeights& weights, BreakEvenResult* result, QString* message);

// The outcome curve of side 1's single group at every quantity 1..100 against
// side 2's army: the values are the armies' values, the lost values those of
// each side's fallen units. False (with the message) when side 1 is not one
// group.
bool SweepArmyQuantities(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                         const ValueWeights& weights, std::vector<SweepRow>* rows,
                         QString* message);
