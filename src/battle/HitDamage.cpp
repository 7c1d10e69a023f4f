/*
 * Turns a unit pair into the damage of one hit: the bonus text is split into entries, the first
 * match gives the multiplier, and it scales the sum of the three damages left after armour.
 * HitDamage chains these steps and leaves *damage as it was when a reached multiplier is
 * unreadable.
 */
#include "HitDamage.h"

#include "platform/NumberText.h"

#include <QStringList>

float ApplyArmour(float damage, float armourPercent) {
    // Damage 20 against armour 35 leaves 20 - 20 * 35 / 100 = 13.
    const double d = static_cast<double>(damage);
    return static_cast<float>(d - d * static_cast<double>(armourPercent) / 100.0);
}

QList<BonusEntry> ParseBonus(const QString& bonus, const QString& separator) {
    QList<BonusEntry> parsed;
    // Only ", " separates entries: "2*infantry,3*archer" is one entry whose
    // target "infantry,3" matches nothing.
    for (const QString& entry : bonus.split(QStringLiteral(", "))) {
        if (entry == QLatin1String("none")) // lower case only: "NONE" is just skipped
            break;
        const QStringList pieces = entry.split(QLatin1Char('*'));
        // An entry without a star is skipped; with several stars, just the piece after the first
        // is the target.
        if (pieces.size() < 2)
            continue;
        BonusEntry e;
        e.Readable = ReadDataFloat(pieces.at(0), separator, &e.Multiplier);
        e.Target = pieces.at(1).toLower();
        parsed.append(e);
        // Nothing after an unreadable multiplier is ever reached.
        if (!e.Readable)
            break;
    }
    return parsed;
}

bool BonusMultiplier(const UnitRecord& a, const UnitRecord& b, const QString& separator,
                     float* multiplier) {
    const QString type = b.UnitType.toLower();
    const QString name = b.Name.toLower();
    const QString civ = b.Civ.toLower();
    return BonusMultiplierOf(
        ParseBonus(a.Bonus, separator),
        [&](const BonusEntry& e) {
            return e.Target == type || e.Target == name || e.Target == civ;
        },
        multiplier);
}

// Hack and pierce are added and rounded to float before crush joins. Another order or a double sum
// could change the last bit, and with it the number of hits that fell a unit.
float HitDamageWith(float multiplier, const UnitRecord& a, const UnitRecord& b) {
    const float hack = ApplyArmour(a.EffHackDmg, b.EffHackArm);
    const float pierce = ApplyArmour(a.EffPierceDmg, b.EffPierceArm);
    const float crush = ApplyArmour(a.EffCrushDmg, b.EffCrushArm);
    const float hackPierce = static_cast<float>(hack + pierce);
    const float sum = static_cast<float>(hackPierce + crush);
    return static_cast<float>(multiplier * sum);
}

bool HitDamage(const UnitRecord& a, const UnitRecord& b, const QString& separator, float* damage) {
    float multiplier = 1.0f;
    if (!BonusMultiplier(a, b, separator, &multiplier))
        return false;
    *damage = HitDamageWith(multiplier, a, b);
    return true;
}
