#pragma once

#include "analysis/compute/BalanceRules.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QString>

#include <memory>
#include <vector>

// Whether a rule holds, and what was measured: a matchup's outcome, a share,
// a break-even quantity.
struct RuleCheck {
    bool pass = false;
    QString measured;
};

struct BalanceCheck {
    std::vector<RuleCheck> checks; // one per rule, in rule order
    int matrixRuns = 0;            // share rules with the same options share one run
    qint64 matrixBattles = 0;
    QString error; // set when a matrix could not be run: no check is then made
};

// Checks resolved rules against the data. techs holds techs.txt when a rule
// gives a side techs (it may be null otherwise); separator is
// GetLocaleText(22), taken once; jobs the matrix threads (0: one per core).
BalanceCheck CheckBalanceRules(const Catalog& catalog,
                               const std::shared_ptr<const TechCatalog>& techs,
                               const std::vector<BalanceRule>& rules, const QString& separator,
                               int jobs = 0);
