#pragma once

#include "analysis/compute/BalanceRules.h"
#include "analysis/formats/BalanceCheck.h"

#include <QByteArray>
#include <QString>

#include <vector>

enum class BalanceFormat { Text, Tap, JUnit };

// The results of a balance file's rules, one per rule in file order, with what
// was measured, and the total: plain text for a person, TAP (version 14) or
// JUnit XML for a CI system. file is the file's name as the user gave it.
QByteArray BalanceReport(BalanceFormat format, const QString& file,
                         const std::vector<BalanceRule>& rules,
                         const std::vector<RuleCheck>& checks);

// "12 rules: 11 passed, 1 failed".
QString BalanceTotal(const std::vector<RuleCheck>& checks);
