#include "TechSelection.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace {

constexpr int FirstBoxTop = 150;
constexpr int BoxStep = 300;
constexpr int HeightBelowLastBox = 700;
constexpr int SelectAllBottom = 600 + 375; // cmdSelectAll top + height
constexpr int HeightBelowSelectAll = 400;

// Names joined by "-": an empty text holds no name at all, while "A-" holds
// "A" and an empty name (a tech code always ends so).
QStringList splitNames(const QString& names) {
    if (names.isEmpty())
        return {};
    return names.split(QLatin1Char('-'));
}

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

    const QStringList applied = splitNames(state.Side(dialog.side).CurrentTechCode);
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

std::vector<TechRecord> ListTechs(const TechCatalog& catalog, const QString& techList,
                                  const QString& enemyName, const QString& enemyType,
                                  const QString& enemyCiv) {
    std::vector<TechRecord> shown;
    for (const QString& name : splitNames(techList)) {
        for (int i = 0; i < catalog.TechCount; ++i) {
            const TechRecord& tech = catalog.Techs[static_cast<size_t>(i)];
            if (name.compare(tech.Name, Qt::CaseInsensitive) != 0 ||
                !TechAppliesAgainst(enemyName, enemyType, enemyCiv, tech.EnemyType,
                                    tech.DisplayName, false, nullptr))
                continue;
            // The dialog has room for 51 boxes; further matches are not listed.
            if (shown.size() >= static_cast<size_t>(TechDialogState::MaxShownTechs))
                break;
            shown.push_back(tech);
        }
    }
    return shown;
}

QString TechCaption(const TechRecord& tech) {
    QString cost;
    if (tech.CostFood > 0)
        cost += IntText(tech.CostFood) + QStringLiteral("F, ");
    if (tech.CostWood > 0)
        cost += IntText(tech.CostWood) + QStringLiteral("W, ");
    if (tech.CostGold > 0)
        cost += IntText(tech.CostGold) + QStringLiteral("G, ");
    if (tech.CostFavor > 0)
        cost += IntText(tech.CostFavor) + QStringLiteral("Fv");
    if (cost.endsWith(QStringLiteral(", ")))
        cost.chop(2);

    QString caption = tech.DisplayName;
    if (!cost.isEmpty())
        caption += QStringLiteral(" - ") + cost;
    if (!tech.SpecialBonus.isEmpty())
        caption += QStringLiteral(" (") + tech.SpecialBonus + QStringLiteral(")");
    if (!tech.EnemyType.isEmpty())
        caption += QStringLiteral(" - Only applies against ") + tech.EnemyType;
    return caption;
}

bool TechAppliesAgainst(const QString& enemyName, const QString& enemyType, const QString& enemyCiv,
                        const QString& techEnemyType, const QString& displayName, bool askNote,
                        QString* note) {
    if (note)
        note->clear();
    if (techEnemyType.isEmpty())
        return true;
    const QStringList elements = techEnemyType.split(QLatin1Char('-'));
    bool matched = false;
    for (const QString& element : elements) {
        if (element.compare(enemyName, Qt::CaseInsensitive) == 0 ||
            element.compare(enemyType, Qt::CaseInsensitive) == 0 ||
            element.compare(enemyCiv, Qt::CaseInsensitive) == 0) {
            matched = true;
            break;
        }
    }
    if (!matched)
        return false;
    if (askNote && note) {
        // Names the enemy's unit type whichever of the three texts matched.
        *note = QStringLiteral("Note : You have chosen an upgrade (") + displayName +
                QStringLiteral(") which only applies against ") + enemyType +
                QStringLiteral(".\r\nPlease be aware of that you must manually remove this "
                               "upgrade if you should change the enemy type.");
    }
    return true;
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

void AddTechEffects(Accumulators& a, const TechRecord& t) {
    // Plain float sums, multipliers included.
    a.HackDmgUpgrade = a.HackDmgUpgrade + t.HackDmgPercent;
    a.PierceDmgUpgrade = a.PierceDmgUpgrade + t.PierceDmgPercent;
    a.CrushDmgUpgrade = a.CrushDmgUpgrade + t.CrushDmgPercent;
    a.HackArmUpgrade = a.HackArmUpgrade + t.HackArmPercent;
    a.PierceArmUpgrade = a.PierceArmUpgrade + t.PierceArmPercent;
    a.CrushArmUpgrade = a.CrushArmUpgrade + t.CrushArmPercent;
    a.HPUpgrade = a.HPUpgrade + t.HPPercent;
    a.HackDmgUpgradeAdd = a.HackDmgUpgradeAdd + t.HackDmgAdd;
    a.PierceDmgUpgradeAdd = a.PierceDmgUpgradeAdd + t.PierceDmgAdd;
    a.CrushDmgUpgradeAdd = a.CrushDmgUpgradeAdd + t.CrushDmgAdd;
    a.HPUpgradeAdd = a.HPUpgradeAdd + t.HPAdd;
    a.HackDmgUpgradeMultiplier = a.HackDmgUpgradeMultiplier + t.HackDmgMultiplier;
    a.PierceDmgUpgradeMultiplier = a.PierceDmgUpgradeMultiplier + t.PierceDmgMultiplier;
    a.CrushDmgUpgradeMultiplier = a.CrushDmgUpgradeMultiplier + t.CrushDmgMultiplier;
    a.SpeedUpgrade = a.SpeedUpgrade + t.SpeedPercent;
    a.LOSUpgrade = a.LOSUpgrade + static_cast<qint32>(t.LOSAdd);
    a.TrainingTimeUpgrade = a.TrainingTimeUpgrade + static_cast<qint32>(t.TrainingTimePercent);
    a.RangeUpgrade = a.RangeUpgrade + static_cast<float>(t.RangeAdd);
}

Accumulators SumTechEffects(const std::vector<TechRecord>& techs) {
    Accumulators sum;
    for (const TechRecord& t : techs)
        AddTechEffects(sum, t);
    return sum;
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
