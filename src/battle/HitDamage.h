#pragma once

#include "catalog/UnitRecord.h"

#include <QString>

// The damage of one damage type that is left after the defender's armour
// percent: damage − damage × armour / 100, carried in double and rounded once.
// No clamping: armour 100 gives 0, armour above 100 a negative damage.
float ApplyArmour(float damage, float armourPercent);

// The attacker's multiplier against this defender from its bonus list
// ("1.5*cavalry, 2*hero"): the first entry whose target names the defender's
// type, name or civilization wins; "none" ends the list with 1. separator is
// GetLocaleText(22), fetched once by the caller. False when a multiplier that
// is reached is not a number.
bool BonusMultiplier(const UnitRecord& a, const UnitRecord& b, const QString& separator,
                     float* multiplier);

// The damage of one hit of a against b: the three damage types after armour,
// summed, times the bonus multiplier. False as for BonusMultiplier.
bool HitDamage(const UnitRecord& a, const UnitRecord& b, const QString& separator, float* damage);
