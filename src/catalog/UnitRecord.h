#pragma once

#include <QString>
#include <QtGlobal>

// One unit type of one civilization: base statistics from its unit file, the
// effective statistics after upgrades (working records only) and the techs last
// applied to it on one side.
struct UnitRecord {
    QString Name;
    qint16 Age = 0;
    qint16 CostFood = 0;
    qint16 CostWood = 0;
    qint16 CostGold = 0;
    qint16 CostFavor = 0;
    qint16 CostPop = 0;
    float HackDmg = 0;
    float PierceDmg = 0;
    float CrushDmg = 0;
    qint16 MinRange = 0;
    qint16 Range = 0;
    float HP = 0;
    float HackArm = 0;
    float PierceArm = 0;
    float CrushArm = 0;
    float Speed = 0;
    qint16 LOS = 0;
    qint16 TrainingTime = 0;
    QString Building;
    QString UnitType;
    QString Bonus;
    QString ImageFile;
    QString Civ;
    QString TechList;
    quint8 Flying = 0;
    quint8 AtSea = 0;
    float EffHackDmg = 0;
    float EffPierceDmg = 0;
    float EffCrushDmg = 0;
    float EffHP = 0;
    float EffHackArm = 0;
    float EffPierceArm = 0;
    float EffCrushArm = 0;
    float EffSpeed = 0;
    float EffLOS = 0;
    float EffTrainingTime = 0;
    float EffRange = 0;
    QString TechCode;

    bool operator==(const UnitRecord&) const = default;
};
