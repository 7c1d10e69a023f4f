#include "TechSelection.h"

#include <algorithm>

namespace {

constexpr int FirstBoxTop = 150;
constexpr int BoxStep = 300;
constexpr int HeightBelowLastBox = 700;
constexpr int SelectAllBottom = 600 + 375; // cmdSelectAll top + height
constexpr int HeightBelowSelectAll = 400;

} // namespace

void BeginTechSelection(AppState& state, int side) {
    SideState& s = state.Side(side);
    state.UnitName = s.Unit.Name;
    s.CurrentTechCode = s.Unit.TechCode;
    state.CurrentUpgradedPlayer = static_cast<quint8>(side);
    // The list travels in p1Tech whichever side asks.
    state.p1Tech = s.Unit.TechList;
    s.CurrentTech.clear();
}

TechLoadOutcome OpenTechDialog(AppState& state, TechDialogState& dialog, const QString& dataDir,
                               const QString& separator) {
    TechCatalog catalog;
    const TechLoadOutcome loaded = LoadTechCatalog(catalog, dataDir, separator);
    OpenTechDialog(state, dialog, catalog, loaded.kind == TechLoadOutcome::Loaded);
    return loaded;
}

void OpenTechDialog(AppState& state, TechDialogState& dialog, const TechCatalog& catalog,
                    bool loaded) {
    dialog.side = state.CurrentUpgradedPlayer;
    dialog.ShownTechs.clear();
    dialog.ShownTechCount = 0;
    dialog.ticked.clear();
    dialog.captions.clear();
    dialog.noTech = false;
    dialog.windowCaption =
        QStringLiteral("Avaiable upgrades for ") + state.UnitName + QStringLiteral(" : ");

    // Zeroed whether or not SET follows; SET zeroes the others.
    Accumulators& a = state.acc;
    a.HackDmgUpgrade = 0;
    a.PierceDmgUpgrade = 0;
    a.CrushDmgUpgrade = 0;
    a.HackArmUpgrade = 0;
    a.PierceArmUpgrade = 0;
    a.CrushArmUpgrade = 0;
    a.HPUpgrade = 0;
    if (!loaded) {
        dialog.catalog = TechCatalog();
        return;
    }
    dialog.catalog = catalog;

    const QStringList applied = SplitTechNames(state.Side(dialog.side).CurrentTechCode);
    const SideState& enemy = state.OtherSide(dialog.side);
    dialog.ShownTechs = ListTechs(catalog, state.p1Tech, enemy.Name, enemy.Type, enemy.Civ);
    for (const TechRecord& tech : dialog.ShownTechs) {
        dialog.captions.append(TechCaption(tech));
        // Ticks come back by exact name: the code holds the names as listed.
        dialog.ticked.push_back(applied.contains(tech.Name, Qt::CaseSensitive));
    }
    dialog.ShownTechCount = static_cast<qint16>(dialog.ShownTechs.size());
    // Nothing to list, whether the unit names no tech or none of its techs is
    // in the catalog for this enemy: no box to size the dialog by.
    dialog.noTech = dialog.ShownTechCount == 0;
}

void SelectAllTechs(TechDialogState& dialog) {
    if (dialog.ticked.empty())
        return;
    // Decided once from box 0, before any box changes.
    const bool tick = !dialog.ticked.front();
    for (size_t i = 0; i < dialog.ticked.size(); ++i)
        dialog.ticked[i] = tick;
}

bool ApplyTechSelection(AppState& state, const TechDialogState& dialog,
                        const std::function<void(const QString&)>& showNote) {
    const int side = dialog.side;
    SideState& s = state.Side(side);
    s.TechCostFood = 0;
    s.TechCostWood = 0;
    s.TechCostGold = 0;
    s.TechCostFavor = 0;
    s.CurrentTechCode.clear();
    // Read anew: the other side's unit may have changed while the dialog was open.
    const SideState& enemy = state.OtherSide(side);

    Accumulators& a = state.acc;
    a.HackDmgUpgradeMultiplier = 0;
    a.PierceDmgUpgradeMultiplier = 0;
    a.CrushDmgUpgradeMultiplier = 0;
    a.HackDmgUpgradeAdd = 0;
    a.PierceDmgUpgradeAdd = 0;
    a.CrushDmgUpgradeAdd = 0;
    a.HPUpgradeAdd = 0;
    a.SpeedUpgrade = 0;
    a.LOSUpgrade = 0;
    a.TrainingTimeUpgrade = 0;
    a.RangeUpgrade = 0;

    const size_t count = std::min({static_cast<size_t>(std::max<qint16>(dialog.ShownTechCount, 0)),
                                   dialog.ShownTechs.size(), dialog.ticked.size()});
    for (size_t i = 0; i < count; ++i) {
        if (!dialog.ticked[i])
            continue;
        const TechRecord& t = dialog.ShownTechs[i];
        QString note;
        // A restriction that no longer admits the enemy skips the tech silently.
        if (!TechAppliesAgainst(enemy.Name, enemy.Type, enemy.Civ, t.EnemyType, t.DisplayName, true,
                                &note))
            continue;
        if (!note.isEmpty() && showNote)
            showNote(note);

        AddTechEffects(a, t);

        s.TechCostFood = s.TechCostFood + static_cast<qint32>(t.CostFood);
        s.TechCostWood = s.TechCostWood + static_cast<qint32>(t.CostWood);
        s.TechCostGold = s.TechCostGold + static_cast<qint32>(t.CostGold);
        s.TechCostFavor = s.TechCostFavor + static_cast<qint32>(t.CostFavor);
        s.CurrentTech += t.DisplayName + QStringLiteral(", ");
        s.CurrentTechCode += t.Name + QLatin1Char('-');
    }

    state.UpgradeSet = true;
    const bool refreshed = RefreshSide(state, side);

    if (s.CurrentTech.isEmpty())
        s.CurrentTech = QStringLiteral("None");
    else
        s.CurrentTech.chop(2);
    return refreshed;
}

int TechBoxTop(int index) {
    return FirstBoxTop + BoxStep * index;
}

int TechDialogHeight(int shownTechCount) {
    if (shownTechCount <= 0)
        return TechDialogDesignedHeight;
    const int height = TechBoxTop(shownTechCount - 1) + HeightBelowLastBox;
    if (SelectAllBottom > height)
        return SelectAllBottom + HeightBelowSelectAll;
    return height;
}
