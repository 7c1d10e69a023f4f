#pragma once

// The window's own way to a matchup, for tests that check an analysis against
// it: units picked in the lists, techs ticked in the dialog and SET.

#include "analysis/Matrix.h"
#include "analysis/TechSet.h"
#include "rules/TechCatalog.h"
#include "upgrades/AppState.h"
#include "upgrades/StateBattle.h"
#include "upgrades/TechSelection.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace windowpath {

// The state with a civilization and a unit picked on a side, by their list
// texts; false when either is not listed.
inline bool pick(AppState& state, int side, const QString& civ, const QString& unit) {
    const int civIndex = static_cast<int>(state.catalog.CivEntries.indexOf(civ));
    if (civIndex < 0)
        return false;
    const int unitIndex = static_cast<int>(SelectCiv(state, side, civIndex).indexOf(unit));
    return unitIndex >= 0 && SelectUnit(state, side, unitIndex);
}

// The Upgrades button of a side, the boxes that tick() picks ticked, and SET
// when the dialog offers it (a dialog that lists nothing can only be closed).
// Returns the listed techs.
inline std::vector<TechRecord> setTechs(AppState& state, int side, const TechCatalog& techs,
                                        const std::function<bool(const TechRecord&)>& tick) {
    BeginTechSelection(state, side);
    TechDialogState dialog;
    OpenTechDialog(state, dialog, techs);
    for (int i = 0; i < dialog.ShownTechCount; ++i)
        dialog.ticked[static_cast<size_t>(i)] = tick(dialog.ShownTechs[static_cast<size_t>(i)]);
    if (!dialog.noTech)
        ApplyTechSelection(state, dialog, {});
    state.CurrentUpgradedPlayer = 0;
    return dialog.ShownTechs;
}

inline bool everyBox(const TechRecord&) {
    return true;
}

// The box a tech set ticks: every one for all, those named (Name or display
// name, either case) for a list.
inline bool ticks(const TechSet& set, const TechRecord& tech) {
    return set.kind == TechSet::All || set.names.contains(tech.Name, Qt::CaseInsensitive) ||
           set.names.contains(tech.DisplayName, Qt::CaseInsensitive);
}

// Both sides picked by catalog position, then each side's boxes ticked as
// its set would tick them and SET (no dialog at all for none).
inline bool pickWithTechs(AppState& state, const MatrixUnit& u1, const MatrixUnit& u2,
                          const TechCatalog& techs, const TechSet& set1, const TechSet& set2) {
    SelectCiv(state, 1, u1.Civ);
    SelectCiv(state, 2, u2.Civ);
    if (!SelectUnit(state, 1, u1.Unit) || !SelectUnit(state, 2, u2.Unit))
        return false;
    for (int side = 1; side <= 2; ++side) {
        const TechSet& set = side == 1 ? set1 : set2;
        if (set.kind != TechSet::None)
            setTechs(state, side, techs, [&set](const TechRecord& t) { return ticks(set, t); });
    }
    return true;
}

// The state's battle as Simulate fights it, without a report.
inline BattleResult single(const AppState& state) {
    const BattleOutcome outcome = RunBattle(state, nullptr, QDateTime());
    if (!outcome.ok)
        qFatal("%s", qPrintable(outcome.message));
    return outcome.result;
}

} // namespace windowpath
