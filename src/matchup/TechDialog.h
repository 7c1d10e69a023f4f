#pragma once

#include "matchup/Matchup.h"
#include "rules/TechRules.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the tech dialog holds that decides anything: the listed techs and
// their ticks. Built at every opening and spent by SET.
struct TechDialog {
    Side side = Side::One;
    std::vector<TechRecord> ShownTechs; // in check-box order, at most 51
    std::vector<bool> ticked;           // one per listed tech
    QStringList captions;               // one per listed tech
    QString windowCaption;              // "Avaiable upgrades for " + the unit's name + " : "
    bool noTech = false;                // label shown, beep, no SET and no ALL

    // The list of a side's working unit against the other side's unit, ticked
    // where the unit's tech code names the tech (case counts). Without a
    // catalog (its load failed) nothing is listed.
    static TechDialog Open(const Matchup& matchup, Side side, const TechCatalog* catalog);

    int shownTechCount() const { return static_cast<int>(ShownTechs.size()); }
    // ALL: box 0 ticked clears every box, otherwise every box is ticked.
    void selectAll();
    // The ticked techs in box order, as SET applies them.
    std::vector<TechRecord> tickedTechs() const;

    // Dialog geometry in twips.
    static constexpr int DesignedHeight = 3075;
    // Top of check box i.
    static int boxTop(int index);
    // The height for the listed techs: the last box's top + 700, at least the
    // bottom of ALL + 400 (1375); the designed height when nothing is listed.
    static int height(int shownTechCount);
};
