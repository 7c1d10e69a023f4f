#pragma once

#include "analysis/types/MatrixUnit.h"
#include "analysis/types/Outcome.h"
#include "analysis/types/TechChoice.h"
#include "analysis/types/UnitFilter.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QList>
#include <QString>

#include <vector>

// A balance file: rules the data must keep, one a line. "#" starts a comment;
// names are written as in the data, either case, in double quotes when they
// hold a blank; keywords are read in either case.
//
//   10 Pikeman beats 8 "Goat Rider"             a matchup at quantities
//   Pikeman loses to Bowman at 3000 range off   ... or at a budget
//   Ardani share 45% to 55% at 3000             a civilization's win share
//   Ardani Pikeman share at least 40% at 3000   a unit's, its civilization first
//   break-even Pikeman against 20 "Goat Rider" at most 15
//   Bowman > Pikeman > "Goat Rider" > Bowman at 3000
//
// Options follow the rule: at BUDGET, techs/techs1/techs2 none|all|LIST,
// range on|off, weights F,W,G,V; shares also take age N, kind1/kind2 K,
// type1/type2 T and against CIV... (the opponents' civilizations).

// A unit as a rule names it: its civilization may be left out when only one
// civilization has a unit of that name.
struct RuleUnit {
    QString civName; // empty: any civilization
    QString name;
    int column = 0;  // of its first name, from 1
    MatrixUnit unit; // set by ResolveBalanceRules
};

struct BalanceRule {
    enum Kind { Matchup, Share, BreakEven, Chain };
    Kind kind = Matchup;
    int line = 0;
    QString text; // the rule as written, without its comment

    // Matchup: the two groups; BreakEven: the scanned unit and its enemy;
    // Chain: each beats the next; Share: the unit, or none for a civilization.
    std::vector<RuleUnit> units;
    // Share of a civilization.
    QString civName;
    int civColumn = 0;
    int civ = -1;

    Outcome expected = Outcome::Side1; // Matchup: beats, loses to (Side2), draws with
    int quantity1 = 0;                 // Matchup at quantities: both set; 0 at a budget
    int quantity2 = 0;                 // and the enemy group of a break-even
    bool hasBudget = false;
    double budget = 0;

    // Share: a percentage from 0 to 100 on both ends.
    double lowPercent = 0;
    double highPercent = 100;
    // BreakEven: at most (or at least) this quantity.
    bool atMost = true;
    int limit = 0;

    TechSet techs1;
    TechSet techs2;
    int techsColumn1 = 0; // of a listed set, for an unknown name
    int techsColumn2 = 0;
    bool simRange = true;
    ValueWeights weights;
    UnitFilter filter1;  // Share: the subject's units
    UnitFilter filter2;  // Share: the opponents
    int typeColumn1 = 0; // of filter1's types, for one that no unit has
    int typeColumn2 = 0;
    QStringList againstNames;
    QList<int> againstColumns;
    QList<int> against; // civilization indices; empty: all
};

// A faulty line: where and what, the column from 1.
struct RuleFault {
    int line = 0;
    int column = 0;
    QString message;

    bool operator==(const RuleFault&) const = default;
};

struct BalanceFile {
    std::vector<BalanceRule> rules;
    std::vector<RuleFault> faults; // by line; at most one a line
};

// Reads the rules of a file's text (any line end). Every faulty line gives a
// fault and no rule; names are not looked up yet.
BalanceFile ParseBalanceRules(const QString& text);

// Whether a rule of the file gives a side techs: techs.txt is then needed.
bool BalanceRulesNeedTechs(const BalanceFile& file);

// Looks up every civilization, unit and listed tech name (techs: nullptr when
// no rule needs them) and adds a fault for each rule that names one the data
// does not hold; such a rule is dropped.
void ResolveBalanceRules(BalanceFile& file, const Catalog& catalog, const TechCatalog* techs);
