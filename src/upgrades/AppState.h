#pragma once

#include "catalog/Catalog.h"
#include "catalog/UnitRecord.h"
#include "rules/EffectiveStats.h"

#include <QString>

// What the main window keeps per side (p1..., p2...).
struct SideState {
    QString CurrentTech;     // applied-tech text, for the report
    QString CurrentTechCode; // "Name-Name-" of the techs just applied
    qint32 TechCostFood = 0;
    qint32 TechCostWood = 0;
    qint32 TechCostGold = 0;
    qint32 TechCostFavor = 0;
    QString Name; // identity of the working unit, read by the other side's tech dialog
    QString Type;
    QString Civ;
    UnitRecord Unit; // the working record (p1Unit / p2Unit)

    // Selections of the side's civilization and unit lists (-1: none).
    int CivIndex = -1;
    int UnitIndex = -1;
    // The text of the side's quantity box.
    QString QtyText = QStringLiteral("10");
};

// Everything the main window owns: the catalog, the working records, the
// accumulators and the per-side variables. The window and kelvador-sim each
// own one and drive it through the same calls.
struct AppState {
    Catalog catalog;
    Accumulators acc; // shared by both sides; describes only the last hand-over
    bool UpgradeSet = false;
    quint8 CurrentUpgradedPlayer = 0;
    bool SimRange = true; // chkSimRange, ticked by the load step
    // p1Tech: the TechList of the unit whose techs the dialog lists.
    QString p1Tech;
    QString UnitName;
    SideState p1;
    SideState p2;

    SideState& Side(int side) { return side == 1 ? p1 : p2; }
    const SideState& Side(int side) const { return side == 1 ? p1 : p2; }
    SideState& OtherSide(int side) { return side == 1 ? p2 : p1; }
    const SideState& OtherSide(int side) const { return side == 1 ? p2 : p1; }
};

// Every accumulator to 0, and the side's applied-tech text and tech costs
// cleared; the other side's stay.
void ResetUpgrades(AppState& state, int side);

// The side refresh (cboUnit1_Click / cboUnit2_Click) without its panel: takes
// the side's selections (a missing selection counts as index 0), stores the tech
// code when UpgradeSet, otherwise resets the upgrades, clears UpgradeSet, and
// replaces the working record and the side's name, type and civilization.
// False when the selection names no loaded unit: the refresh then ends after
// the upgrade step and the working record stays; so it does, after the name,
// type and civilization are set, when a formula overflows. The caller hides cmdView and
// fills the panel.
bool RefreshSide(AppState& state, int side);

// Selects a civilization for a side: the unit list is filled and has no
// selection afterwards (FillUnitList). Returns the entries.
QStringList SelectCiv(AppState& state, int side, int civIndex);
// Selects a unit for a side and runs its refresh, as a user's pick does.
bool SelectUnit(AppState& state, int side, int unitIndex);

// The start-up of the load step without widgets: load the catalog, select the
// first civilization and the first unit on both sides. SimRange ticked.
LoadOutcome StartUp(AppState& state, const QString& dataDir);
