#pragma once

#include "analysis/compute/Payoff.h"
#include "analysis/types/MatrixUnit.h"
#include "analysis/types/UnitFilter.h"
#include "catalog/Catalog.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// Every unit of one civilization with every tech it can take, each against
// every enemy unit, both groups as large as a budget buys: where do its techs
// pay for themselves?
struct PayoffSurveyQuery {
    int Civ1 = 0;
    UnitFilter Filter1; // of the civilization's units
    QList<int> Civs2;   // the enemies' civilizations; empty: all
    UnitFilter Filter2;
    double Budget = 0; // the enemy group is floor(budget ÷ its value), 1 to 100
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator; // GetLocaleText(22), taken once
    int Jobs = 0;      // threads; 0: one per core
};

// One unit's tech (or all its techs) over the enemies.
struct PayoffSurveyRow {
    MatrixUnit Unit;
    QString Tech; // the Name, or "all"
    bool All = false;
    int Matchups = 0; // enemies against which the dialog lists it (all: lists any tech)
    int Pays = 0;     // of those, the ones where its net is above 0
    int OnlyWith = 0; // the ones where only with it some quantity up to 100 wins
    std::optional<double> MedianNet; // over the matchups where both break-evens exist
    std::optional<MatrixUnit> Best;  // the enemy of the highest net above 0, first in catalog order
    double BestNet = 0;
    int Failed = 0; // matchups whose battle could not be set up; Message tells the first
    QString Message;
};

// The names of the techs a unit can take against some enemy: each Name its
// TechList names that the catalog holds, once, in list order; with maxAge
// above 0, only those of that age or earlier.
QStringList TakableTechNames(const UnitRecord& unit, const TechCatalog& catalog, int maxAge = 0);

// Rows in catalog order of the units, each unit's techs in list order and
// "all" after them; a unit that can take no tech has none. The same for any
// number of threads.
std::vector<PayoffSurveyRow> SurveyPayoff(const Catalog& catalog, const TechCatalog& techs,
                                          const PayoffSurveyQuery& query);
