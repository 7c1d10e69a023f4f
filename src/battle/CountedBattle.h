#pragma once

#include "battle/Battle.h"

#include <QtGlobal>

#include <functional>

// The counted battle: the stepwise engine's run round for round, each side
// kept as its highest living unit and the hits that unit has taken, each
// volley worked out at once from the felling of the side's hit sequence.
// Gives exactly what FightBattle gives without a report, for any set-up, and
// calls onRound with the same tallies. Without onRound, quiet rounds are
// taken in one go.
BattleResult FightCountedBattle(const BattleSetup& setup, const BattlePlan& plan,
                                const std::function<void(const RoundTally&)>& onRound = {},
                                qint64 listingLimit = ReportListingLimit);
