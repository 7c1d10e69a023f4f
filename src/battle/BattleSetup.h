#pragma once

// The values a battle is fought from and ends in, apart from the engines that
// fight it: the rules, the stepwise engine and the hit counting all read them.

#include "catalog/UnitRecord.h"
#include "rules/TechCosts.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct BattleResult {
    int rounds = 0;
    int survivors1 = 0;
    int survivors2 = 0;
    int winner = 0;       // 1, 2, or 0 for a draw
    float hitDamage1 = 0; // after the no-damage rules
    float hitDamage2 = 0;
    qint64 attackLines = 0; // attack lines the report lists (or would list, without one)

    bool operator==(const BattleResult&) const = default;
};

struct BattleOutcome {
    bool ok = false;
    QString message; // on failure: one line naming the cause and the file or unit
    BattleResult result;
};

// A report stops listing rounds once it holds this many attack lines, so that
// a long battle cannot fill the disk; the battle itself goes on to its end.
inline constexpr qint64 ReportListingLimit = 1000000;

// One side of a battle: its unit as it fights (effective fields computed), how
// many of it, and what the report says of the side's techs.
struct Combatant {
    UnitRecord Unit;
    int Quantity = 1;    // whole units that fight, 1 to 100
    QString QtyText;     // the quantity as the side's box shows it, for the report
    QString CurrentTech; // the applied-tech text of the upgrades line
    TechCosts TechCost;  // charged in the cost block

    bool operator==(const Combatant&) const = default;
};

// Everything a battle is fought from: no window, no file, no global state.
struct BattleSetup {
    Combatant Side1;
    Combatant Side2;
    bool SimRange = true; // the range approach before the fight
    QString Separator;    // decimal separator of bonus multipliers, GetLocaleText(22)
    QDateTime Now;        // the report's date and time
};

// What depends only on the two units: bonus multipliers, hit damages before
// the no-damage rules, and the gap the approach has to close. A scan over
// quantities works it out once.
struct BattlePlan {
    float Bonus1 = 1;
    float Bonus2 = 1;
    float Damage1 = 0;
    float Damage2 = 0;
    float Distance = 0;
};

// Units alive and their hit points: after each round, and as round 0 before
// the first one.
struct RoundTally {
    qint64 Round = 0;
    bool Approach = false; // a round of the range approach
    int Alive1 = 0;
    int Alive2 = 0;
    double HitPoints1 = 0;
    double HitPoints2 = 0;
};
