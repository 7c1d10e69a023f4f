#pragma once

#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "analysis/types/NumberStyle.h"
#include "analysis/types/UnitFilter.h"
#include "battle/ArmyBattle.h"
#include "battle/Battle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// What beats a fixed enemy group or army, cheapest first: every candidate unit
// of the side-1 civilizations that the filter admits, at its break-even
// quantity.
struct CounterQuery {
    QList<int> Civs1; // candidate civilizations; empty: all
    UnitFilter Filter1;
    TechSet Techs1;
    MatrixUnit Unit2; // the enemy, when Army2 is absent
    int Quantity2 = 10;
    // The enemy as an army (its Techs unused: Techs2 holds them); then Unit2
    // and Quantity2 are not read.
    std::optional<Army> Army2;
    TechSet Techs2; // the enemy's, judged against each candidate
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator; // GetLocaleText(22), taken once
    int Jobs = 0;      // threads; 0: one per core
};

struct CounterRow {
    MatrixUnit Unit; // the candidate
    bool Ok = false; // false: the battle could not be fought (Message says why)
    QString Message;
    bool Found = false;   // some quantity up to 100 wins
    bool NoFight = false; // neither can damage the other: not a counter, whatever the quantity
    int Quantity = 0;     // the break-even quantity; 100 when none wins
    BattleResult Battle;  // of that quantity
    double Value1 = 0;    // the candidate group's value, techs included
    double Value2 = 0;    // the enemy group's or army's value, techs included
    QStringList Techs1;   // Names of the techs applied to each side
    QStringList Techs2;

    // Value1 ÷ Value2; false when the enemy's value is not above 0.
    bool HasRatio() const { return Value2 > 0; }
    double Ratio() const { return HasRatio() ? Value1 / Value2 : 0; }
    // A real counter whose enemy's hits do no damage to it at all (a flyer
    // against melee units): it wins at any quantity, given the time.
    bool CannotBeHurt() const {
        return Ok && Found && Battle.hitDamage2 == 0 && Battle.hitDamage1 > 0;
    }
};

// What a player should know of a row beyond its figures: "no fight",
// "cannot be hurt", or nothing (an empty text).
QString CounterNote(const CounterRow& row);

// The counter of one candidate: both sides with their tech sets (each judged
// against the other unit), then the break-even scan 1..100 against the enemy.
// Against an army, the candidate is an army of one group and each battle is
// an army battle: the sets tick, per pair of groups, the listed techs that
// pair's dialog offers (a name a pair is not offered is no fault), and the
// techs shown are those applied against any enemy group (or to any enemy
// group's unit for Techs2), in the order first applied.
CounterRow FightCounter(const Catalog& catalog, const TechCatalog& techs, const CounterQuery& query,
                        const MatrixUnit& candidate);

// Every candidate's counter, ranked: winners by value, cheapest first (equal
// values in catalog order), those that cannot be hurt among them; then,
// marked by NoFight, the candidates that cannot fight the enemy at all; then,
// marked by Found false, the candidates that no quantity up to 100 makes win;
// last the failed ones, each group in catalog order. The same for any number
// of threads.
std::vector<CounterRow> FindCounters(const Catalog& catalog, const TechCatalog& techs,
                                     const CounterQuery& query);

// The columns of a counters table, as the command line and the window show them.
namespace CounterColumn {
enum : int { Civ, Unit, Quantity, Value, Ratio, Left, EnemyLeft, Rounds, Techs, Note, Count };
} // namespace CounterColumn
// "Civilization", "Unit", "Quantity", "Value", "Ratio", "Left", "Enemy left",
// "Rounds", "Techs", "Note".
QStringList CounterHeader();
// True for the columns that hold numbers (right-aligned).
bool CounterColumnIsNumber(int column);
// One row's cells, a text per column: the quantity "none" when none wins (no
// fight included), the ratio "-" without one, the techs joined by "-" or "-"
// without any, the note or "-"; a failed row reads "error" and its message
// stands in the note.
QStringList CounterRowTexts(const Catalog& catalog, const CounterRow& row, NumberStyle style);

// The rows as an aligned text table with a header line, numbers plain.
QString CounterTable(const Catalog& catalog, const std::vector<CounterRow>& rows);
// The rows as one JSON array of {"civ","unit","quantity","value","ratio",
// "survivors","rounds","techs","note"}: quantity null when none wins, ratio
// left out when the enemy's value is not above 0, survivors of both sides,
// techs the Names of the candidate's techs, note only when the row has one.
QString CounterJson(const Catalog& catalog, const std::vector<CounterRow>& rows);
