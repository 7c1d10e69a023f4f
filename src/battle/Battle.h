#pragma once

#include "battle/BattleSetup.h"
#include "battle/Report.h"
#include "catalog/UnitRecord.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

// False (with the message) when a bonus multiplier that is reached is not a
// number or a quantity is outside 1 to 100.
bool PlanBattle(const BattleSetup& setup, BattlePlan* plan, QString* message);
// The plan of two units whose bonus multipliers against each other are known
// (a caller that reads each bonus list once for many battles).
BattlePlan PlanWithBonuses(const UnitRecord& unit1, const UnitRecord& unit2, float bonus1,
                           float bonus2);

struct BattleOptions {
    // Where the report goes; nullptr: no report, and nothing of it is formatted.
    QIODevice* Report = nullptr;
    qint64 ListingLimit = ReportListingLimit;
    // Called after every round when set.
    std::function<void(const RoundTally&)> OnRound;
};

// Fights the battle to its end. Fails only when the report cannot be written.
BattleOutcome FightBattle(const BattleSetup& setup, const BattlePlan& plan,
                          const BattleOptions& options = {});
// PlanBattle, then FightBattle.
BattleOutcome FightBattle(const BattleSetup& setup, const BattleOptions& options = {});

// Writes the report of a planned battle to the file at reportPath: an old
// regular file there is deleted, a new one created, and it is always closed
// at the end.
BattleOutcome FightBattleToFile(const BattleSetup& setup, const BattlePlan& plan,
                                const QString& reportPath);
