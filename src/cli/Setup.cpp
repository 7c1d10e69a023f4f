#include "Setup.h"

#include "rules/TechCatalog.h"
#include "upgrades/AppState.h"
#include "upgrades/StateBattle.h"
#include "upgrades/TechSelection.h"

#include "platform/LocaleText.h"

Setup::Setup() : state_(std::make_unique<AppState>()), techs_(std::make_unique<TechCatalog>()) {}

Setup::~Setup() = default;

LoadOutcome Setup::load(const QString& dataDir) {
    return StartUp(*state_, dataDir);
}

const Catalog& Setup::catalog() const {
    return state_->catalog;
}

QStringList Setup::selectCiv(int side, int civIndex) {
    return SelectCiv(*state_, side, civIndex);
}

void Setup::selectUnit(int side, int unitIndex) {
    SelectUnit(*state_, side, unitIndex);
}

void Setup::setQuantityText(int side, const QString& text) {
    state_->Side(side).QtyText = text;
}

void Setup::setSimRange(bool simRange) {
    state_->SimRange = simRange;
}

QString Setup::name(int side) const {
    return state_->Side(side).Name;
}

QString Setup::civ(int side) const {
    return state_->Side(side).Civ;
}

QString Setup::quantityText(int side) const {
    return state_->Side(side).QtyText;
}

bool Setup::loadTechs(const QString& dataDir, QString* message) {
    const TechLoadOutcome loaded =
        LoadTechCatalog(*techs_, dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (loaded.kind == TechLoadOutcome::Loaded)
        return true;
    *message = loaded.message;
    return false;
}

std::vector<UnitTech> Setup::unitTechs(const UnitRecord& unit) const {
    std::vector<UnitTech> found;
    for (const QString& name : unit.TechList.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        for (int i = 0; i < techs_->TechCount; ++i) {
            const TechRecord& tech = techs_->Techs[static_cast<size_t>(i)];
            if (tech.Name.compare(name, Qt::CaseInsensitive) == 0)
                found.push_back({tech.Name, tech.DisplayName, tech.EnemyType});
        }
    return found;
}

const TechCatalog& Setup::techs() const {
    return *techs_;
}

QStringList Setup::listedTechNames(int side) const {
    const SideState& enemy = state_->OtherSide(side);
    QStringList names;
    for (const TechRecord& tech :
         ListTechs(*techs_, state_->Side(side).Unit.TechList, enemy.Name, enemy.Type, enemy.Civ))
        names.append(tech.Name);
    return names;
}

TechPick Setup::applyTechs(int side, const QStringList& names,
                           const std::function<void(const QString&)>& note) {
    AppState& state = *state_;
    BeginTechSelection(state, side);
    TechDialogState dialog;
    OpenTechDialog(state, dialog, *techs_);
    TechPick pick;
    for (const QString& name : names) {
        bool found = false;
        for (int i = 0; i < dialog.ShownTechCount; ++i) {
            const TechRecord& tech = dialog.ShownTechs[static_cast<size_t>(i)];
            if (tech.Name.compare(name, Qt::CaseInsensitive) == 0 ||
                tech.DisplayName.compare(name, Qt::CaseInsensitive) == 0) {
                dialog.ticked[static_cast<size_t>(i)] = true;
                found = true;
            }
        }
        if (!found) {
            pick.ok = false;
            pick.missing = name;
            for (const TechRecord& tech : dialog.ShownTechs)
                pick.offered.append(tech.Name + QStringLiteral(" (") + tech.DisplayName +
                                    QLatin1Char(')'));
            return pick;
        }
    }
    // A unit without upgrades offers no SET: the dialog can only be closed.
    if (!dialog.noTech)
        ApplyTechSelection(state, dialog, note);
    state.CurrentUpgradedPlayer = 0;
    return pick;
}

bool Setup::battleSetup(BattleSetup* setup, QString* message) const {
    return BattleSetupFromState(*state_, QDateTime(), setup, message);
}

BattleOutcome Setup::fight(QIODevice* report, const QDateTime& now) const {
    return RunBattle(*state_, report, now);
}
