#include "AppState.h"

#include "platform/LocaleText.h"

void ResetUpgrades(AppState& state, int side) {
    state.acc = Accumulators{};
    SideState& s = state.Side(side);
    s.CurrentTech.clear();
    s.TechCostFood = 0;
    s.TechCostWood = 0;
    s.TechCostGold = 0;
    s.TechCostFavor = 0;
}

bool RefreshSide(AppState& state, int side) {
    SideState& s = state.Side(side);
    // A list without a selection counts as its first entry, on both sides.
    const int civ = s.CivIndex < 0 ? 0 : s.CivIndex;
    const int unit = s.UnitIndex < 0 ? 0 : s.UnitIndex;
    const bool valid = civ < state.catalog.CivEntries.size() && state.catalog.Has(civ, unit);

    if (state.UpgradeSet) {
        if (valid)
            state.catalog.SetTechCode(side, civ, unit, s.CurrentTechCode);
    } else {
        ResetUpgrades(state, side);
    }
    state.UpgradeSet = false;
    if (!valid)
        return false;

    UnitRecord copy = state.catalog.Unit(side, civ, unit);
    s.Name = copy.Name;
    s.Type = copy.UnitType;
    s.Civ = copy.Civ;
    if (!ComputeEffectiveStats(copy, state.acc))
        return false; // an overflow keeps the working record as it was
    s.Unit = copy;
    return true;
}

QStringList SelectCiv(AppState& state, int side, int civIndex) {
    SideState& s = state.Side(side);
    s.CivIndex = civIndex;
    s.UnitIndex = -1;
    return FillUnitList(state.catalog, side, civIndex);
}

bool SelectUnit(AppState& state, int side, int unitIndex) {
    state.Side(side).UnitIndex = unitIndex;
    return RefreshSide(state, side);
}

LoadOutcome StartUp(AppState& state, const QString& dataDir) {
    state.CurrentUpgradedPlayer = 0;
    state.SimRange = true;
    const LoadOutcome outcome =
        LoadCatalog(state.catalog, dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (outcome.kind == LoadOutcome::MissingFile)
        return outcome;
    // A failure inside civs.txt stops before any unit file is read, and then no
    // civilization entry is selected; any later failure leaves the first one.
    const bool civListFailed = outcome.kind == LoadOutcome::Stopped && outcome.inCivList;
    const int firstCiv = state.catalog.CivEntries.isEmpty() || civListFailed ? -1 : 0;
    for (int side = 1; side <= 2; ++side)
        SelectCiv(state, side, firstCiv);
    for (int side = 1; side <= 2; ++side)
        SelectUnit(state, side, 0);
    return outcome;
}
