#include "EffectiveStats.h"

#include <cmath>

bool ComputeEffectiveStats(UnitRecord& r, const Accumulators& a) {
    // Each step is evaluated exactly as the game's numbers were always computed:
    // some in single precision operation by operation, some in double rounded once.
    float t = 0;

    r.EffHackDmg = r.HackDmg + a.HackDmgUpgradeAdd;
    r.EffPierceDmg = r.PierceDmg + a.PierceDmgUpgradeAdd;
    r.EffCrushDmg = static_cast<float>(static_cast<double>(r.CrushDmg) +
                                       static_cast<double>(a.CrushDmgUpgradeAdd));
    r.EffHP = static_cast<float>(static_cast<double>(r.HP) + static_cast<double>(a.HPUpgradeAdd));

    // Percent raises apply to base plus addition.
    t = a.HackDmgUpgrade * r.EffHackDmg;
    t = t / 100.0f;
    r.EffHackDmg = t + r.EffHackDmg;
    t = a.PierceDmgUpgrade * r.EffPierceDmg;
    t = t / 100.0f;
    r.EffPierceDmg = t + r.EffPierceDmg;
    r.EffCrushDmg = static_cast<float>(static_cast<double>(r.EffCrushDmg) *
                                           static_cast<double>(a.CrushDmgUpgrade) / 100.0 +
                                       static_cast<double>(r.EffCrushDmg));

    // Multipliers apply last, and only when set.
    if (a.HackDmgUpgradeMultiplier > 0)
        r.EffHackDmg = a.HackDmgUpgradeMultiplier * r.EffHackDmg;
    if (a.PierceDmgUpgradeMultiplier > 0)
        r.EffPierceDmg = a.PierceDmgUpgradeMultiplier * r.EffPierceDmg;
    if (a.CrushDmgUpgradeMultiplier > 0)
        r.EffCrushDmg = static_cast<float>(static_cast<double>(r.EffCrushDmg) *
                                           static_cast<double>(a.CrushDmgUpgradeMultiplier));

    // An armour upgrade closes that percent of the gap to 100.
    t = 100.0f - r.HackArm;
    t = a.HackArmUpgrade * t;
    t = t / 100.0f;
    r.EffHackArm = t + r.HackArm;
    t = 100.0f - r.PierceArm;
    t = a.PierceArmUpgrade * t;
    t = t / 100.0f;
    r.EffPierceArm = t + r.PierceArm;
    r.EffCrushArm = static_cast<float>((100.0 - static_cast<double>(r.CrushArm)) *
                                           static_cast<double>(a.CrushArmUpgrade) / 100.0 +
                                       static_cast<double>(r.CrushArm));

    // The hit-point percent counts on the base hit points only.
    r.EffHP =
        static_cast<float>(static_cast<double>(r.HP) * static_cast<double>(a.HPUpgrade) / 100.0 +
                           static_cast<double>(r.EffHP));

    t = r.Speed * a.SpeedUpgrade;
    t = t / 100.0f;
    r.EffSpeed = t + r.Speed;

    r.EffLOS = static_cast<float>(static_cast<qint32>(a.LOSUpgrade) + static_cast<qint32>(r.LOS));

    const qint64 trainingProduct =
        static_cast<qint64>(r.TrainingTime) * static_cast<qint64>(a.TrainingTimeUpgrade);
    r.EffTrainingTime = static_cast<float>(static_cast<double>(r.TrainingTime) -
                                           static_cast<double>(trainingProduct) / 100.0);

    r.EffRange = static_cast<float>(static_cast<double>(static_cast<float>(r.Range)) +
                                    static_cast<double>(a.RangeUpgrade));

    // An overflow anywhere on the way leaves an infinity (or a NaN from one) in
    // the field it went into; the finite operands cannot bring it back.
    for (const float value :
         {r.EffHackDmg, r.EffPierceDmg, r.EffCrushDmg, r.EffHP, r.EffHackArm, r.EffPierceArm,
          r.EffCrushArm, r.EffSpeed, r.EffLOS, r.EffTrainingTime, r.EffRange})
        if (!std::isfinite(value))
            return false;
    return true;
}
