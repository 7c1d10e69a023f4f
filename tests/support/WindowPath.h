#pragma once

// The window's own way to a matchup, for tests that check an analysis against
// it: units picked in the Matchup's lists, techs ticked in the dialog and SET.

#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/TechSet.h"
#include "matchup/Matchup.h"
#include "matchup/TechDialog.h"
#include "rules/TechCatalog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace windowpath {

// A civilization and a unit picked on a side, by their list texts; false
// when either is not listed.
inline bool pick(Matchup& matchup, Side side, const QString& civ, const QString& unit) {
    const int civIndex = static_cast<int>(matchup.catalog()->CivEntries.indexOf(civ));
    if (civIndex < 0)
        return false;
    const int unitIndex = static_cast<int>(matchup.pickCiv(side, civIndex).indexOf(unit));
    return unitIndex >= 0 && matchup.pickUnit(side, unitIndex);
}

// The Upgrades button of a side, the boxes that tick() picks ticked, and SET
// when the dialog offers it (a dialog that lists nothing can only be closed).
// Returns the listed techs.
inline std::vector<TechRecord> setTechs(Matchup& matchup, Side side, const TechCatalog& techs,
                                        const std::function<bool(const TechRecord&)>& tick) {
    matchup.beginTechSelection(side);
    TechDialog dialog = TechDialog::Open(matchup, side, &techs);
    for (size_t i = 0; i < dialog.ShownTechs.size(); ++i)
        dialog.ticked[i] = tick(dialog.ShownTechs[i]);
    if (!dialog.noTech)
        matchup.applyTechs(side, dialog.tickedTechs(), {});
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
inline bool pickWithTechs(Matchup& matchup, const MatrixUnit& u1, const MatrixUnit& u2,
                          const TechCatalog& techs, const TechSet& set1, const TechSet& set2) {
    matchup.pickCiv(Side::One, u1.Civ);
    matchup.pickCiv(Side::Two, u2.Civ);
    if (!matchup.pickUnit(Side::One, u1.Unit) || !matchup.pickUnit(Side::Two, u2.Unit))
        return false;
    for (const Side side : BothSides) {
        const TechSet& set = side == Side::One ? set1 : set2;
        if (set.kind != TechSet::None)
            setTechs(matchup, side, techs, [&set](const TechRecord& t) { return ticks(set, t); });
    }
    return true;
}

// The Names of the techs a side carries after SET; none without SET.
inline QStringList appliedTechNames(const Matchup& matchup, Side side) {
    return matchup.side(side).AppliedTechs.value_or(QStringList());
}

// The set-up's battle as Simulate fights it, without a report.
inline BattleResult single(const Matchup& matchup) {
    BattleSetup setup;
    QString message;
    if (!matchup.setup(QDateTime(), &setup, &message))
        qFatal("%s", qPrintable(message));
    const BattleOutcome outcome = FightBattle(setup);
    if (!outcome.ok)
        qFatal("%s", qPrintable(outcome.message));
    return outcome.result;
}

} // namespace windowpath
