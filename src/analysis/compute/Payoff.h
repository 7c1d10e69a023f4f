#pragma once

#include "analysis/compute/TechSet.h"
#include "battle/Battle.h"
#include "catalog/UnitRecord.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Whether a tech pays for itself: the units of side 1 it saves at the
// break-even against an enemy, weighed against what the tech costs.

// The enemy of a payoff: side 2's group, its techs already judged against
// side 1's unit. Its quantity is what the scan for the smallest paying fight
// changes; everything else stays.
struct PayoffEnemy {
    Combatant Group;
};

// Side 2's unit with its tech set judged against side 1's unit, at a quantity.
// False (with the message) when its techs overflow the unit's statistics.
bool MakePayoffEnemy(const TechSet& techs2, const UnitRecord& unit2, const UnitRecord& unit1,
                     const TechCatalog& catalog, int quantity2, PayoffEnemy* enemy,
                     QString* message);

struct PayoffQuery {
    UnitRecord Unit1; // side 1's unit as picked, without techs
    PayoffEnemy Enemy;
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator;        // GetLocaleText(22), taken once
    bool ScanPaysFrom = true; // false: PaysFrom is left unknown (0), for surveys
    int MaxAge = 0;           // above 0: techs of a later age are left out, as an age filter does
};

// A break-even quantity, or why there is none.
struct PayoffQuantity {
    bool Found = false;   // some quantity up to 100 wins
    bool NoFight = false; // neither side can damage the other: no quantity is a win
    int Quantity = 0;     // the smallest winning quantity when found, else 0

    bool operator==(const PayoffQuantity&) const = default;
};

// One tech (or all of them) against the enemy.
struct PayoffRow {
    QString Tech;      // the tech's Name, or "all"
    bool All = false;  // every tech the dialog lists, ticked together
    QStringList Names; // the Names SET applied
    bool Ok = true;    // false: the battle could not be set up (Message says why)
    QString Message;
    PayoffQuantity Without; // side 1's break-even with no tech
    PayoffQuantity With;    // with this tech alone, or all of them
    double UnitValue = 0;   // one unit of side 1 under the weights
    double TechCost = 0;    // the tech's costs under the weights
    int PaysFrom = 0;       // the smallest side-2 quantity at which the net is above 0; 0: none

    // Both break-evens exist: only then are units saved, their value and the
    // net known. A break-even that is missing on either side (no quantity up
    // to 100 wins, or no fight) leaves them unknown.
    bool HasNet() const { return Ok && Without.Found && With.Found; }
    int UnitsSaved() const { return Without.Quantity - With.Quantity; }
    double ValueSaved() const { return UnitsSaved() * UnitValue; }
    double Net() const { return ValueSaved() - TechCost; }
};

// Side 1's break-even against the enemy at side-2 quantity quantity2, side 1
// with the given techs. False (with the message) when the battle cannot be
// planned.
bool PayoffBreakEven(const PayoffQuery& query, const UnitTechs& techs1, int quantity2,
                     PayoffQuantity* found, QString* message);

// One row per tech the dialog lists for side 1's unit against the enemy
// (each Name once, its boxes ticked together as SET ticks a Name), and one
// for all of them; no rows for a unit whose dialog lists nothing. Sorted:
// rows with a net, best first (equal nets in box order, "all" after the
// techs); then the rows without one in box order, "all" last among them;
// last the rows whose battle could not be set up.
std::vector<PayoffRow> ComputePayoff(const TechCatalog& catalog, const PayoffQuery& query);
// Rows in box order into the order above.
void SortPayoffRows(std::vector<PayoffRow>* rows);

// The net at every side-2 quantity 1..100 (index quantity − 1): nothing where
// a break-even is missing. For one row's tech, as the window's chart draws
// it; false (with the message) when the battle cannot be set up.
bool PayoffNetCurve(const TechCatalog& catalog, const PayoffQuery& query, const PayoffRow& row,
                    std::vector<std::optional<double>>* nets, QString* message);
