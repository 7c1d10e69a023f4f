#pragma once

#include "rules/TechRules.h"
#include "upgrades/AppState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the tech dialog (frmUpgrades) holds that decides anything: the catalog
// read at its opening, the listed techs and their ticks. Rebuilt at every
// opening and spent by SET, after which the window closes.
struct TechDialogState {
    static constexpr int MaxShownTechs = ::MaxShownTechs;

    int side = 0; // CurrentUpgradedPlayer at opening
    TechCatalog catalog;
    std::vector<TechRecord> ShownTechs; // in check-box order, at most 51
    qint16 ShownTechCount = 0;
    std::vector<bool> ticked; // one per listed tech
    QStringList captions;     // one per listed tech
    QString windowCaption;    // "Avaiable upgrades for " + UnitName + " : "
    bool noTech = false;      // label shown, beep, no SET and no ALL
};

// The click on cmdTech1 / cmdTech2 without its widgets: UnitName, the side's
// CurrentTechCode from its working record's TechCode, CurrentUpgradedPlayer,
// p1Tech (for either side) and the side's CurrentTech emptied. Disabling the
// other side's button, and only raising a dialog that is already open, are
// the window's.
void BeginTechSelection(AppState& state, int side);

// The dialog's opening without placement, topmost band and beep: the seven
// percentage accumulators zeroed, the catalog loaded, the list, ticks and
// captions built. A failed load is returned and the caller ends the program;
// the list is then left empty.
TechLoadOutcome OpenTechDialog(AppState& state, TechDialogState& dialog, const QString& dataDir,
                               const QString& separator);

// The same opening with a catalog loaded earlier (loaded false: the load
// failed, and the list stays empty).
void OpenTechDialog(AppState& state, TechDialogState& dialog, const TechCatalog& catalog,
                    bool loaded = true);

// ALL: box 0 ticked clears every box, otherwise every box is ticked.
void SelectAllTechs(TechDialogState& dialog);

// SET without SetNotTopmost and closing: the side's costs and code reset, the
// eleven other accumulators zeroed, the ticked techs that still admit the
// current enemy summed in box order (showNote once per restricted tech that
// matched, before the refresh), UpgradeSet and RefreshSide, then the side's
// applied-tech text finished to "None" or without its final ", ". Returns
// RefreshSide's result: true when the window should fill the side's panel.
bool ApplyTechSelection(AppState& state, const TechDialogState& dialog,
                        const std::function<void(const QString&)>& showNote);

// Dialog geometry in twips.
inline constexpr int TechDialogDesignedHeight = 3075;
// Top of check box i.
int TechBoxTop(int index);
// The height for the listed techs: the last box's top + 700, at least the
// bottom of ALL + 400 (1375); the designed height when nothing is listed.
int TechDialogHeight(int shownTechCount);
