/*
 * Turns one unit record and the text of a quantity box into the finished strings of a unit panel.
 * The quantity is read first, because the five cost texts need it; the other texts take the
 * record's values without it. The picture path is checked on disk, and everything comes back in
 * one value, with no state kept here between calls.
 */
#include "PanelText.h"

#include "catalog/Catalog.h"
#include "platform/AppInfo.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QFileInfo>

namespace {

QString withBase(float effective, float base) {
    return FloatText(effective) + QStringLiteral(" (") + FloatText(base) + QStringLiteral(")");
}

QString withBasePercent(float effective, float base) {
    return FloatText(effective) + QStringLiteral("% (") + FloatText(base) + QStringLiteral("%)");
}

QString pictureOf(const UnitRecord& r, const QString& programFolder) {
    // ImagesTail brings its own slash at both ends, so the folder must come without one and the
    // file name can follow directly.
    const QString images = programFolder + ImagesTail;
    // A missing picture is no failure: the panel shows the fallback instead.
    if (!r.ImageFile.isEmpty() && QFileInfo(images + r.ImageFile).isFile())
        return images + r.ImageFile;
    return images + QStringLiteral("na.jpg");
}

} // namespace

PanelTexts MakePanelTexts(const UnitRecord& r, const QString& qtyText,
                          const QString& programFolder) {
    // The quantity box is kept valid; a text that reads as no number counts nothing.
    double quantity = 0;
    // Set back to 0 on failure, so the costs never depend on what a failed read left in the
    // variable.
    if (!ReadQuantity(qtyText, &quantity))
        quantity = 0;

    PanelTexts p;
    p.name = r.Name + QStringLiteral(" (") + r.UnitType + QStringLiteral(")");
    p.imagePath = pictureOf(r, programFolder);
    p.food = CostText(r.CostFood, quantity);
    p.wood = CostText(r.CostWood, quantity);
    p.gold = CostText(r.CostGold, quantity);
    p.pop = CostText(r.CostPop, quantity);
    p.favor = CostText(r.CostFavor, quantity);
    // Only the whole word counts, in any letter case: "None" gives an empty text, while "None
    // against ships" is kept as it stands.
    p.bonus = r.Bonus.toLower() == QStringLiteral("none") ? QString() : r.Bonus;
    p.building = QStringLiteral("Created at ") + r.Building;

    // Prefixes padded so the values line up in the fixed-pitch labels.
    p.hackDamage = QStringLiteral("Hack   : ") + withBase(r.EffHackDmg, r.HackDmg);
    p.pierceDamage = QStringLiteral("Pierce : ") + withBase(r.EffPierceDmg, r.PierceDmg);
    p.crushDamage = QStringLiteral("Crush  : ") + withBase(r.EffCrushDmg, r.CrushDmg);
    p.hackArmor = QStringLiteral("Hack   : ") + withBasePercent(r.EffHackArm, r.HackArm);
    p.pierceArmor = QStringLiteral("Pierce : ") + withBasePercent(r.EffPierceArm, r.PierceArm);
    p.crushArmor = QStringLiteral("Crush  : ") + withBasePercent(r.EffCrushArm, r.CrushArm);

    p.speed = QStringLiteral("Speed      : ") + withBase(r.EffSpeed, r.Speed);
    // The base value goes through IntText here, as it does for the training time and the range, so
    // withBase with its two floats does not fit.
    p.los = QStringLiteral("LOS        : ") + FloatText(r.EffLOS) + QStringLiteral(" (") +
            IntText(r.LOS) + QStringLiteral(")");
    p.trainTime = QStringLiteral("Train Time : ") + FloatText(r.EffTrainingTime) +
                  QStringLiteral(" (") + IntText(r.TrainingTime) + QStringLiteral(")");
    p.range = QStringLiteral("Range      : ");
    // A minimum below 1 is left out. With a minimum of 2, an effective range of 18 and a base of
    // 16, the value reads "2 - 18 (16)".
    if (r.MinRange >= 1)
        p.range += IntText(r.MinRange) + QStringLiteral(" - ");
    p.range +=
        FloatText(r.EffRange) + QStringLiteral(" (") + IntText(r.Range) + QStringLiteral(")");
    p.hitPoints = QStringLiteral("HitPoints  : ") + withBase(r.EffHP, r.HP);
    p.age = QStringLiteral("Available from ") + AgeName(r.Age) + QStringLiteral(" Age");
    return p;
}
