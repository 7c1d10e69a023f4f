#pragma once

#include "battle/Battle.h"
#include "upgrades/AppState.h"

#include <QDateTime>
#include <QString>

// The window's battle: the set-up taken from the state's working records
// (p1.Unit, p2.Unit), quantity texts, SimRange, applied-tech texts and tech
// costs, with the separator of the user's locale. False (with the message)
// when a quantity text is not a number or not between 1 and 100.
bool BattleSetupFromState(const AppState& state, const QDateTime& now, BattleSetup* setup,
                          QString* message);

// Runs one battle from the state and writes the report to the file at
// reportPath (deleted if present, then created; always closed at the end). A
// bad quantity or bonus fails before the file is touched.
BattleOutcome SimulateBattle(const AppState& state, const QString& reportPath,
                             const QDateTime& now);

// The same battle writing the report to an open device (nullptr: no report,
// the engine alone).
BattleOutcome RunBattle(const AppState& state, QIODevice* report, const QDateTime& now);

// RunBattle with another listing limit.
BattleOutcome RunBattleListing(const AppState& state, QIODevice* report, const QDateTime& now,
                               qint64 listingLimit);
