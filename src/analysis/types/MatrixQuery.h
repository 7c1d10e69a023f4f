#pragma once

#include "analysis/types/TechChoice.h"
#include "analysis/types/UnitFilter.h"
#include "rules/TechCatalog.h"
#include "rules/Value.h"

#include <QList>
#include <QString>

#include <memory>

// Every unit of the side-1 civilizations against every unit of the side-2
// civilizations, each group as large as a budget buys, with each side's tech
// set (none by default) and only the units each side's filter admits.
struct MatrixQuery {
    QList<int> Civs1; // civilization indices; empty: all
    QList<int> Civs2;
    double Budget = 0;
    ValueWeights Weights;
    bool SimRange = true;
    QString Separator;  // GetLocaleText(22), taken once for the whole matrix
    int ShardIndex = 1; // K of K/N: only cells whose index i has i mod N = K − 1
    int ShardCount = 1;
    int Jobs = 0; // threads; 0: one per core
    // Each unit takes its side's set against the other unit of its cell and
    // pays for it from the budget first; a side's age filter limits its set to
    // techs of that age or earlier. Techs holds techs.txt when a set is not
    // none.
    TechSet Techs1;
    TechSet Techs2;
    std::shared_ptr<const TechCatalog> Techs;
    UnitFilter Filter1;
    UnitFilter Filter2;
};

// A run never starts more threads than this, nor more than it has cells.
inline constexpr int MaxMatrixThreads = 256;
