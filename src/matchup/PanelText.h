#pragma once

#include "catalog/UnitRecord.h"

#include <QString>

// The texts of a side's unit panel (ShowUnitPanel), one per label, and the
// picture file to load.
struct PanelTexts {
    QString name, food, wood, gold, pop, favor, bonus, building, hackDamage, pierceDamage,
        crushDamage, hackArmor, pierceArmor, crushArmor, speed, los, trainTime, range, hitPoints,
        age;
    // The unit's picture, or data/images/na.jpg when it names none or its file is
    // missing; whether na.jpg itself exists is for the window to see.
    QString imagePath;

    bool operator==(const PanelTexts&) const = default;
};

// The panel of working record r for the side's quantity text; programFolder
// has no trailing separator.
PanelTexts MakePanelTexts(const UnitRecord& r, const QString& qtyText,
                          const QString& programFolder);
