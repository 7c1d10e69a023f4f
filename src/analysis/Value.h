#pragma once

// Kept for kelvador-sim until its commands include the rules and analysis
// headers they use.
#include "analysis/SideValue.h"
#include "rules/Value.h"
