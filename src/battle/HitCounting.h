#pragma once

// The hit-counting engine: a battle fought without a report, with exactly the
// result (and the round tallies) the stepwise engine gives, in a time that
// grows with the rounds at most, never with the number of hits.
//
// It rests on two rules of the fight. Every unit of a side starts as the same
// copy, and every hit of a side takes the same damage off the highest-numbered
// living unit of the other, excess lost. So every unit of a side goes through
// one and the same sequence of hit points, and a side's state is its highest
// living unit and the hits that unit has taken.
//
// Three tiers, from the quickest:
// - the steady battle (SteadyBattle.h): every hit lowers hit points until one
//   fells the unit, or a side cannot be hurt at all, and the listing limit is
//   out of reach. A side is then just its room, and a round is a few sums.
//   This is what nearly every real set-up gives.
// - the counted battle (CountedBattle.h): any set-up. It follows the stepwise
//   engine round for round, working out each volley from the side's hit
//   sequence, and skips quiet rounds when nobody asks for tallies. It is the
//   quicker of the two tiers that give round tallies.
// - the stepwise engine (FightBattle in Battle.h): every hit one by one; the
//   reference the others are proven against, and the only one that writes a
//   report.
// CountBattle takes the steady battle when the set-up allows it and no
// tallies are asked for, and the counted battle otherwise.
//
// Words used in this engine:
// - felling: the number of hits that fells a fresh unit (HitSequence).
// - lowering: the hits, from the first, that lower a unit's hit points; a hit
//   that does not (takes nothing off, heals, NaN) is followed by no hit that
//   does, and the endless-battle guard looks at that.
// - room: the hits a side's living units can still take before the last of
//   them falls: the target's felling less the hits it has taken, plus the
//   felling of each fresh unit behind it.
// - quiet round: a round in which no unit falls and every hit does what the
//   same hit did the round before; a run of them is taken in one go.
// - steady: a battle (or a side) in which every hit lowers hit points until
//   one fells the unit, so that rooms alone tell how the battle goes.

#include "battle/Battle.h"
#include "battle/CountedBattle.h"
#include "battle/FastDivisor.h"
#include "battle/HitSequence.h"
#include "battle/SteadyBattle.h"

#include <QtGlobal>

#include <functional>

// Which engine fought a battle: it never changes the result, only its cost.
enum class BattleTier { Steady, Counted, Stepwise };

// Fights a planned battle without a report by counting hits. Gives exactly
// what FightBattle gives without a report (every field of the result, the
// attack lines up to the listing limit included) and calls onRound with the
// same tallies; a round costs the same whatever the quantities. When tier is
// given it is set to the tier that fought (Steady or Counted).
BattleResult CountBattle(const BattleSetup& setup, const BattlePlan& plan,
                         const std::function<void(const RoundTally&)>& onRound = {},
                         qint64 listingLimit = ReportListingLimit, BattleTier* tier = nullptr);
