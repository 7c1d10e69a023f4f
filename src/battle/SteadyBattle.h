#pragma once

#include "battle/Battle.h"

#include <QtGlobal>

#include <optional>

// The steady battle: the battle most set-ups give, fought as a few sums per
// round. It takes set-ups whose units all have hit points above 0, where every
// hit of a side lowers the enemy's hit points until one fells the unit (or
// takes nothing off at all, so that side cannot hurt), quantities 1 to 100,
// and a listing limit the battle cannot reach. A side is then just its room:
// the hits its living units can still take. Gives exactly what FightBattle
// gives without a report; nothing for a set-up of another kind.
std::optional<BattleResult> FightSteadyBattle(const BattleSetup& setup, const BattlePlan& plan,
                                              qint64 listingLimit = ReportListingLimit);
