#include "HitDamage.h"

#include "platform/NumberText.h"

#include <QStringList>

float ApplyArmour(float damage, float armourPercent) {
    const double d = static_cast<double>(damage);
    return static_cast<float>(d - d * static_cast<double>(armourPercent) / 100.0);
}

bool BonusMultiplier(const UnitRecord& a, const UnitRecord& b, const QString& separator,
                     float* multiplier) {
    // Only ", " separates entries: "2*infantry,3*archer" is one entry whose
    // target "infantry,3" matches nothing.
    const QStringList entries = a.Bonus.split(QStringLiteral(", "));
    const QString type = b.UnitType.toLower();
    const QString name = b.Name.toLower();
    const QString civ = b.Civ.toLower();
    for (const QString& entry : entries) {
        if (entry == QLatin1String("none")) // lower case only: "NONE" is just skipped
            break;
        const QStringList pieces = entry.split(QLatin1Char('*'));
        if (pieces.size() < 2)
            continue;
        float value = 0;
        if (!ReadDataFloat(pieces.at(0), separator, &value))
            return false;
        const QString target = pieces.at(1).toLower();
        if (target == type || target == name || target == civ) {
            *multiplier = value;
            return true;
        }
    }
    *multiplier = 1.0f;
    return true;
}

bool HitDamage(const UnitRecord& a, const UnitRecord& b, const QString& separator, float* damage) {
    float multiplier = 1.0f;
    if (!BonusMultiplier(a, b, separator, &multiplier))
        return false;
    const float hack = ApplyArmour(a.EffHackDmg, b.EffHackArm);
    const float pierce = ApplyArmour(a.EffPierceDmg, b.EffPierceArm);
    const float crush = ApplyArmour(a.EffCrushDmg, b.EffCrushArm);
    const float hackPierce = static_cast<float>(hack + pierce);
    const float sum = static_cast<float>(hackPierce + crush);
    *damage = static_cast<float>(multiplier * sum);
    return true;
}
