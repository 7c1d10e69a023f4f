#pragma once

#include "catalog/UnitRecord.h"

#include <QList>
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
// The same once the multiplier is known.
float HitDamageWith(float multiplier, const UnitRecord& a, const UnitRecord& b);

// A bonus list read once, for a caller that judges it against many defenders:
// the entries up to the first "none", those with a target, in list order.
struct BonusEntry {
    bool Readable = true; // false: the multiplier is not a number
    float Multiplier = 1;
    QString Target; // in lower case
};
QList<BonusEntry> ParseBonus(const QString& bonus, const QString& separator);

// The first entry whose target the match function accepts gives the
// multiplier, 1 when none does; false when an entry reached before it is not
// readable. BonusMultiplier is this over ParseBonus with the defender's type,
// name and civilization in lower case.
template <class Entries, class Matches>
bool BonusMultiplierOf(const Entries& entries, Matches&& matches, float* multiplier) {
    for (const auto& entry : entries) {
        if (!entry.Readable)
            return false;
        if (matches(entry)) {
            *multiplier = entry.Multiplier;
            return true;
        }
    }
    *multiplier = 1.0f;
    return true;
}
