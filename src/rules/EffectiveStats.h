#pragma once

#include "catalog/UnitRecord.h"

#include <QtGlobal>

// Sums over the techs that the tech dialog applies.
struct Accumulators {
    float HackDmgUpgradeAdd = 0;
    float PierceDmgUpgradeAdd = 0;
    float CrushDmgUpgradeAdd = 0;
    float HackDmgUpgrade = 0;
    float PierceDmgUpgrade = 0;
    float CrushDmgUpgrade = 0;
    float HackDmgUpgradeMultiplier = 0;
    float PierceDmgUpgradeMultiplier = 0;
    float CrushDmgUpgradeMultiplier = 0;
    float HackArmUpgrade = 0;
    float PierceArmUpgrade = 0;
    float CrushArmUpgrade = 0;
    float HPUpgradeAdd = 0;
    float HPUpgrade = 0;
    float SpeedUpgrade = 0;
    qint32 LOSUpgrade = 0;
    qint32 TrainingTimeUpgrade = 0;
    float RangeUpgrade = 0;

    bool operator==(const Accumulators&) const = default;
};

// The effective fields of a record from its base fields and the accumulators,
// in the order and precision that the upgrade rules fix. False when a formula
// overflows the float range; the record's effective fields are then unusable.
bool ComputeEffectiveStats(UnitRecord& record, const Accumulators& acc);
