#pragma once

// The battle of two armies: each side fields up to eight groups, one unit type
// each, front to back. Every hit goes to the front-most enemy group that still
// has a living unit and that the attacker can reach; a side fires its groups'
// volleys front to back. An army of one group a side fights exactly the
// one-group battle of Battle.h: the same rounds, survivors and report bytes.

#include "battle/BattleSetup.h"
#include "battle/Report.h"
#include "catalog/UnitRecord.h"
#include "rules/TechCosts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

inline constexpr int MaxArmyGroups = 8;

// An army as a player picks it: a civilization of the catalog, its groups
// front to back, and the side's tech list.
struct ArmyPick {
    int Unit = 0;     // the unit's index within the army's civilization
    int Quantity = 1; // whole units, 1 to 100

    bool operator==(const ArmyPick&) const = default;
};
struct Army {
    int Civ = 0;                      // the civilization's catalog index
    std::vector<ArmyPick> Groups;     // front to back, 1 to MaxArmyGroups
    std::optional<QStringList> Techs; // absent: no SET anywhere; present (even empty):
                                      // ticked by Name or display name, then SET

    bool operator==(const Army&) const = default;
};

// A group's record against one enemy group: its unit after the SET of the
// techs its dialog lists against that group's unit.
struct ArmyMatch {
    UnitRecord Unit;     // effective fields computed; TechCode as that SET stores it
    QString CurrentTech; // the upgrades text of that SET
    bool operator==(const ArmyMatch&) const = default;
};

// A group as it fights.
struct ArmyGroup {
    UnitRecord Unit;     // its own record: hit points, range, speed and flags come from it
    int Quantity = 1;    // 1 to 100
    QString QtyText;     // the quantity as the report shows it
    QString CurrentTech; // the upgrades text of its own record
    // Its records against the enemy's groups, front to back; they give the
    // damage of its hits. Empty: its own record against every enemy group.
    std::vector<ArmyMatch> Against;

    const UnitRecord& against(size_t enemy) const {
        return enemy < Against.size() ? Against[enemy].Unit : Unit;
    }
    // The stats block names an enemy group where the SET there applied other
    // techs than the group's own (their tech codes differ).
    bool differsAgainst(size_t enemy) const {
        return enemy < Against.size() && Against[enemy].Unit.TechCode != Unit.TechCode;
    }
    bool operator==(const ArmyGroup&) const = default;
};

struct ArmySide {
    std::vector<ArmyGroup> Groups; // front to back
    TechCosts TechCost;            // the side's tech costs, charged once
    bool operator==(const ArmySide&) const = default;
};

// Everything an army battle is fought from: no window, no file, no global state.
struct ArmyBattleSetup {
    std::array<ArmySide, 2> Sides;
    bool SimRange = true;
    QString Separator; // decimal separator of bonus multipliers, GetLocaleText(22)
    QDateTime Now;     // the report's date and time
    bool operator==(const ArmyBattleSetup&) const = default;
};

// Sides and groups are indexed [side][group][enemy group], side 0 being side 1.
template <class T>
using ArmyPairs = std::array<std::array<std::array<T, MaxArmyGroups>, MaxArmyGroups>, 2>;
template <class T> using ArmyGroups = std::array<std::array<T, MaxArmyGroups>, 2>;

// What depends only on the units, not on the quantities: a scan over
// quantities plans once.
struct ArmyBattlePlan {
    std::array<int, 2> Groups{};
    ArmyPairs<float> Bonus{};  // the group's unit's multiplier against the enemy group's unit
    ArmyPairs<float> Damage{}; // one hit's damage, after the reach rules (0 where it cannot reach)
    ArmyPairs<bool> Reach{};   // false: the group cannot reach that enemy group
};

struct ArmyResult {
    int rounds = 0;
    int winner = 0; // 1, 2, or 0 for a draw
    std::array<int, 2> survivors{};
    std::array<int, 2> groups{};      // groups per side
    ArmyGroups<int> groupSurvivors{}; // units above 0 hit points, per group
    ArmyPairs<float> hitDamage{};     // as ArmyBattlePlan::Damage
    qint64 attackLines = 0;           // listed (or that would be listed, without a report)
    bool operator==(const ArmyResult&) const = default;
};

struct ArmyOutcome {
    bool ok = false;
    QString message; // on failure: one line naming the cause
    ArmyResult result;
};

// Units above 0 hit points per group, after every round and as round 0 before
// the first (as the one-group tally counts them; a unit that starts at 0 or
// less is living, but not counted here).
struct ArmyRoundTally {
    qint64 Round = 0;
    bool Approach = false;
    std::array<int, 2> Groups{};
    ArmyGroups<int> Alive{};
};

struct ArmyBattleOptions {
    QIODevice* Report = nullptr; // nullptr: no report, and nothing of it is formatted
    qint64 ListingLimit = ReportListingLimit;
    std::function<void(const ArmyRoundTally&)> OnRound; // called after every round when set
};

// False (with the message) when a side has no group or more than eight, a
// quantity is outside 1 to 100, a group's records do not match the enemy's
// groups, or a bonus multiplier is not a number.
bool PlanArmyBattle(const ArmyBattleSetup& setup, ArmyBattlePlan* plan, QString* message);

// Fights the battle to its end. Fails only when the report cannot be written,
// or when the plan is not one of this set-up's groups (or a quantity was set
// outside 1 to 100 after planning).
ArmyOutcome FightArmies(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                        const ArmyBattleOptions& options = {});
// PlanArmyBattle, then FightArmies.
ArmyOutcome FightArmies(const ArmyBattleSetup& setup, const ArmyBattleOptions& options = {});
// The report written to the file at reportPath, as FightBattleToFile does.
ArmyOutcome FightArmiesToFile(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                              const QString& reportPath);

// The one-group battle as two armies of one group each.
ArmyBattleSetup ArmySetupOf(const BattleSetup& setup);
