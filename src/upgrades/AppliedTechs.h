#pragma once

#include "rules/TechRules.h"
#include "upgrades/AppState.h"

#include <QStringList>

// The Names of the techs a side's working record carries: those of the last
// SET, while its applied-tech text says so. A refresh without SET empties the
// text and the record carries none; "None" is a SET with nothing applied.
QStringList AppliedTechNames(const SideState& side);
