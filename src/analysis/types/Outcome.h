#pragma once

#include "battle/Battle.h"

#include <QLatin1StringView>

// How an analysed battle ended. The battle's own winner field keeps the
// report's rule (a battle in which neither side can damage the other names the
// larger group the winner after 0 rounds); an analysis does not count that as
// a win, and counts a cell that could not be set up apart from every battle.
enum class Outcome {
    Side1,     // won by side 1
    Side2,     // won by side 2
    Draw,      // both sides fell in the same round
    NoFight,   // neither side can damage the other
    NotFought, // the battle could not be set up
};

// Neither side's hits do damage after the flying and naval rules: the battle
// ends at once with the neither line.
inline bool IsNoFight(const BattleResult& battle) {
    return battle.hitDamage1 == 0.0f && battle.hitDamage2 == 0.0f;
}

inline Outcome OutcomeOf(const BattleResult& battle) {
    if (IsNoFight(battle))
        return Outcome::NoFight;
    switch (battle.winner) {
    case 1:
        return Outcome::Side1;
    case 2:
        return Outcome::Side2;
    default:
        return Outcome::Draw;
    }
}

// A battle that was fought, or one that could not be set up (planned false).
inline Outcome OutcomeOf(bool planned, const BattleResult& battle) {
    return planned ? OutcomeOf(battle) : Outcome::NotFought;
}

// The outcome as the matrix's CSV and JSON lines write it.
inline QLatin1StringView OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Side1:
        return QLatin1StringView("1");
    case Outcome::Side2:
        return QLatin1StringView("2");
    case Outcome::Draw:
        return QLatin1StringView("draw");
    case Outcome::NoFight:
        return QLatin1StringView("no fight");
    case Outcome::NotFought:
        break;
    }
    return QLatin1StringView("not fought");
}
