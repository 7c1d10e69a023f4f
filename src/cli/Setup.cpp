/*
 * Drives one owned Matchup from side numbers and plain text. Calls that concern a side turn the
 * number into a Side and pass it on, and the Matchup holds the picks, quantities and applied techs
 * between calls. The catalog has to be loaded first, then both units picked, then techs applied,
 * because picking a unit drops that side's techs and the listed techs depend on the other side's
 * unit. A fight reads that state, plans the battle and runs it.
 */
#include "Setup.h"

#include "matchup/Matchup.h"
#include "matchup/TechDialog.h"
#include "rules/TechRules.h"

namespace {

// Any number other than 1 means side 2, so 0 or 3 is not rejected here.
Side SideOf(int side) {
    return side == 1 ? Side::One : Side::Two;
}

} // namespace

Setup::Setup() : matchup_(std::make_unique<Matchup>()) {}

// Defaulted here because the header only forward-declares Matchup, and unique_ptr needs the
// complete type to delete it.
Setup::~Setup() = default;

LoadOutcome Setup::load(const QString& dataDir) {
    return matchup_->load(dataDir);
}

const Catalog& Setup::catalog() const {
    return *matchup_->catalog();
}

QStringList Setup::selectCiv(int side, int civIndex) {
    return matchup_->pickCiv(SideOf(side), civIndex);
}

void Setup::selectUnit(int side, int unitIndex) {
    matchup_->pickUnit(SideOf(side), unitIndex);
}

void Setup::setQuantityText(int side, const QString& text) {
    matchup_->setQuantity(SideOf(side), text);
}

void Setup::setSimRange(bool simRange) {
    matchup_->setSimRange(simRange);
}

QString Setup::name(int side) const {
    return matchup_->side(SideOf(side)).Name;
}

QString Setup::civ(int side) const {
    return matchup_->side(SideOf(side)).Civ;
}

QString Setup::quantityText(int side) const {
    return matchup_->side(SideOf(side)).QtyText;
}

bool Setup::loadTechs(const QString& dataDir, QString* message, QString* reason) {
    Q_UNUSED(dataDir); // the folder load read
    // The load read techs.txt already; only a faulty one is read again, for its message.
    if (matchup_->techCatalog())
        return true;
    // Reached only without a tech catalog. A file mended since the load succeeds now and its
    // catalog is kept by the Matchup.
    const TechLoadOutcome loaded = matchup_->reloadTechCatalog();
    if (loaded.kind == TechLoadOutcome::Loaded)
        return true;
    *message = loaded.message;
    // The reason is optional, but message must point to a string.
    if (reason)
        *reason = loaded.reason;
    return false;
}

std::vector<UnitTech> Setup::unitTechs(const UnitRecord& unit) const {
    std::vector<UnitTech> found;
    const std::shared_ptr<const TechCatalog> techs = matchup_->techCatalog();
    if (!techs)
        return found;
    // Empty parts are skipped, so "a--b" gives a and b. A name with several records adds an entry
    // for each one.
    for (const QString& name : unit.TechList.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        for (const TechRecord& tech : TechsNamed(*techs, name))
            found.push_back({tech.Name, tech.DisplayName, tech.EnemyType});
    return found;
}

const TechCatalog& Setup::techs() const {
    // Static, so that the reference returned when no catalog is loaded outlives the call.
    static const TechCatalog none;
    const std::shared_ptr<const TechCatalog> techs = matchup_->techCatalog();
    return techs ? *techs : none;
}

QStringList Setup::listedTechNames(int side) const {
    const MatchupSide& mine = matchup_->side(SideOf(side));
    const MatchupSide& enemy = matchup_->side(OtherSide(SideOf(side)));
    QStringList names;
    for (const TechRecord& tech :
         ListTechs(techs(), mine.Unit.TechList, enemy.Name, enemy.Type, enemy.Civ))
        names.append(tech.Name);
    return names;
}

TechPick Setup::applyTechs(int side, const QStringList& names,
                           const std::function<void(const QString&)>& note) {
    // The steps follow the dialog: opening, ticking, SET. A name that is not listed returns before
    // SET, so the applied techs and the working record stay as they were.
    const Side which = SideOf(side);
    matchup_->beginTechSelection(which);
    TechDialog dialog = TechDialog::Open(*matchup_, which, matchup_->techCatalog().get());
    TechPick pick;
    for (const QString& name : names) {
        bool found = false;
        // There is no break after a match: every box with that name is ticked, as when several
        // records share one display name.
        for (size_t i = 0; i < dialog.ShownTechs.size(); ++i) {
            const TechRecord& tech = dialog.ShownTechs[i];
            if (tech.Name.compare(name, Qt::CaseInsensitive) == 0 ||
                tech.DisplayName.compare(name, Qt::CaseInsensitive) == 0) {
                dialog.ticked[i] = true;
                found = true;
            }
        }
        if (!found) {
            pick.ok = false;
            pick.missing = name;
            for (const TechRecord& tech : dialog.ShownTechs) {
                pick.offered.append(tech.Name + QStringLiteral(" (") + tech.DisplayName +
                                    QLatin1Char(')'));
                pick.offeredNames << tech.Name << tech.DisplayName;
            }
            return pick;
        }
    }
    // A unit without upgrades offers no SET: the dialog can only be closed.
    if (!dialog.noTech) {
        const std::vector<TechRecord> ticked = dialog.tickedTechs();
        if (!matchup_->applyTechs(which, ticked, note)) {
            const MatchupSide& mine = matchup_->side(which);
            // A refused SET means either no such unit or an overflow. Only for a unit the catalog
            // has is the overflowing tech looked up.
            if (catalog().Has(mine.CivIndex, mine.UnitIndex))
                pick.overflowTech =
                    OverflowingTech(catalog().At(mine.CivIndex, mine.UnitIndex), ticked);
        }
    }
    return pick;
}

bool Setup::battleSetup(BattleSetup* setup, QString* message) const {
    // A null time goes into the set-up, since no report is written from here.
    return matchup_->setup(QDateTime(), setup, message);
}

BattleOutcome Setup::fight(QIODevice* report, const QDateTime& now) const {
    BattleSetup setup;
    BattlePlan plan;
    BattleOutcome outcome;
    // The short circuit keeps the first message: a bad quantity is reported before any planning,
    // and neither failure reaches the report device.
    if (!matchup_->setup(now, &setup, &outcome.message) ||
        !PlanBattle(setup, &plan, &outcome.message))
        return outcome;
    BattleOptions options;
    options.Report = report;
    return FightBattle(setup, plan, options);
}
