/*
 * Keeps the state of both sides and turns it into battles. Picks, quantities and SETs change the
 * state inside a Command, which holds setupChanged back until the outermost one ends, so a group
 * of changes is announced once. Picking a unit and applying techs both go through refresh, which
 * rebuilds the side's working record from the catalog. For a battle the state is copied into a
 * BattleSetup, and a fingerprint of it is kept with the result so that later changes can be told
 * apart.
 */
#include "Matchup.h"

#include "platform/LocaleText.h"
#include "platform/Quantity.h"
#include "rules/EffectiveStats.h"
#include "rules/TechRules.h"
#include "rules/TechSetRule.h"

namespace {

// Unique as long as unit is below Catalog::MaxUnits: the last unit of one civilization is followed
// by the first of the next.
int TechCodeKey(int civ, int unit) {
    return civ * Catalog::MaxUnits + unit;
}

enum class QuantityFault { None, NotANumber, OutOfRange };

// The quantity box keeps 1 to 100; anything else would mean an empty army or
// an allocation the text alone decides. The whole part of the text fights.
QuantityFault ReadFightingQuantity(const QString& text, int* quantity) {
    double q = 0;
    if (!ReadQuantity(text, &q))
        return QuantityFault::NotANumber;
    // The range is tested before the fraction is cut off: 0.5 and 100.5 are refused, while 20.7
    // fights as 20.
    if (q < 1 || q > 100)
        return QuantityFault::OutOfRange;
    *quantity = static_cast<int>(q);
    return QuantityFault::None;
}

Combatant SideCombatant(const MatchupSide& side, int quantity) {
    Combatant c;
    c.Unit = side.Unit;
    c.Quantity = quantity;
    c.QtyText = side.QtyText;
    c.CurrentTech = side.TechText;
    c.TechCost = side.TechCost;
    return c;
}

} // namespace

// Selection and Applied are left out: the working record, whole quantity, reported techs with
// their cost, and range are what is compared. Two ways of reaching the same values count as the
// same battle.
FingerprintParts FingerprintParts::Battle() {
    FingerprintParts parts;
    for (const Side side : BothSides)
        parts.Sides[side] = Unit | Quantity | Reported;
    parts.Range = true;
    return parts;
}

// Only the parts asked for are compared, and the first difference ends the test. With no parts
// set, any two fingerprints match.
bool SetupFingerprint::matches(const SetupFingerprint& other, const FingerprintParts& parts) const {
    if (parts.Range && SimRange != other.SimRange)
        return false;
    for (const Side side : BothSides) {
        const int p = parts.Sides[side];
        const SideKey& a = Sides[side];
        const SideKey& b = other.Sides[side];
        if ((p & FingerprintParts::Selection) &&
            (a.CivIndex != b.CivIndex || a.UnitIndex != b.UnitIndex))
            return false;
        if ((p & FingerprintParts::Civ) && a.CivIndex != b.CivIndex)
            return false;
        if ((p & FingerprintParts::Unit) && !(a.Unit == b.Unit))
            return false;
        if ((p & FingerprintParts::Quantity) && a.Quantity != b.Quantity)
            return false;
        if ((p & FingerprintParts::Applied) && a.AppliedTechs != b.AppliedTechs)
            return false;
        if ((p & FingerprintParts::Reported) &&
            (a.TechText != b.TechText || !(a.TechCost == b.TechCost)))
            return false;
    }
    return true;
}

// Commands nest: pickSide inside loadMatchup raises the depth to 2 and back, and only the outer
// one brings it to 0.
Matchup::Command::Command(Matchup& matchup) : m_matchup(matchup) {
    ++m_matchup.m_commandDepth;
}

Matchup::Command::~Command() {
    if (--m_matchup.m_commandDepth == 0 && m_matchup.m_changed) {
        // Cleared before the signal, so that a slot which changes the set-up again starts with a
        // clean flag and gets its own signal.
        m_matchup.m_changed = false;
        emit m_matchup.setupChanged();
    }
}

// Only sets the flag; the signal is sent by the end of a Command, so one has to be open when this
// is called.
void Matchup::changed() {
    m_changed = true;
}

Matchup::Matchup(QObject* parent) : QObject(parent), m_catalog(std::make_shared<Catalog>()) {}

// Fills a new catalog and then selects the first entry on both sides without techs. The quantity
// texts are not touched.
LoadOutcome Matchup::load(const QString& dataDir) {
    const Command command(*this);
    // Set before the tech catalog is read, because reloadTechCatalog takes the folder from this
    // member.
    m_dataDir = dataDir;
    m_simRange = true;
    const QString separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    auto catalog = std::make_shared<Catalog>();
    const LoadOutcome outcome = LoadCatalog(*catalog, dataDir, separator);
    m_catalog = catalog;
    // A missing file returns before the techs and the sides are touched, and setupChanged is not
    // sent for it.
    if (outcome.kind == LoadOutcome::MissingFile)
        return outcome;
    reloadTechCatalog();
    // A failure inside civs.txt stops before any unit file is read, and then no
    // civilization entry is selected; any later failure leaves the first one.
    const bool civListFailed = outcome.kind == LoadOutcome::Stopped && outcome.inCivList;
    const int firstCiv = m_catalog->CivEntries.isEmpty() || civListFailed ? -1 : 0;
    for (const Side side : BothSides) {
        m_sides[side].CivIndex = firstCiv;
        m_sides[side].UnitIndex = -1;
    }
    for (const Side side : BothSides) {
        // refresh reads a civilization index of -1 as 0, so the working record can be filled even
        // when no civilization is selected.
        m_sides[side].UnitIndex = 0;
        refresh(side, std::nullopt);
    }
    changed();
    return outcome;
}

TechLoadOutcome Matchup::reloadTechCatalog() {
    // Read into a new object, so a holder of the earlier shared pointer keeps its catalog
    // unchanged. A failed read leaves no catalog at all, not the earlier one.
    auto techs = std::make_shared<TechCatalog>();
    const TechLoadOutcome outcome =
        LoadTechCatalog(*techs, m_dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (outcome.kind == TechLoadOutcome::Loaded)
        m_techCatalog = techs;
    else
        m_techCatalog.reset();
    return outcome;
}

// Leaves the side without a selected unit. The working record is still that of the former unit
// until pickUnit refreshes it.
QStringList Matchup::pickCiv(Side side, int civIndex) {
    const Command command(*this);
    MatchupSide& s = m_sides[side];
    s.CivIndex = civIndex;
    s.UnitIndex = -1;
    emit civPicked(side);
    changed();
    return FillUnitList(*m_catalog, SideNumber(side), civIndex);
}

bool Matchup::pickUnit(Side side, int unitIndex) {
    const Command command(*this);
    m_sides[side].UnitIndex = unitIndex;
    // Passing no techs makes refresh drop those applied earlier, even when the same unit is picked
    // again.
    const bool filled = refresh(side, std::nullopt);
    emit sideRefreshed(side, filled);
    changed();
    return filled;
}

void Matchup::setQuantity(Side side, const QString& text) {
    // An unchanged text sends no signal, which also stops a field that writes its own text back
    // from looping.
    if (m_sides[side].QtyText == text)
        return;
    const Command command(*this);
    m_sides[side].QtyText = text;
    emit quantityChanged(side);
    changed();
}

void Matchup::setSimRange(bool on) {
    if (m_simRange == on)
        return;
    const Command command(*this);
    m_simRange = on;
    changed();
}

// The civilization goes first because picking it resets the unit index to -1. Callers hold a
// Command, so the three changes give one setupChanged.
void Matchup::pickSide(Side side, int civIndex, int unitIndex, const QString& quantity) {
    pickCiv(side, civIndex);
    pickUnit(side, unitIndex);
    setQuantity(side, quantity);
}

// The enemy has to be in place before this runs. Names that are not listed against it are dropped
// without a message, and case matters here. An empty list of names still makes a SET with nothing
// ticked.
void Matchup::setSideTechs(Side side, const QStringList& names) {
    // The dialog's way: what it lists against the current enemy, ticked by Name.
    if (!m_techCatalog)
        return;
    const MatchupSide& enemy = m_sides[OtherSide(side)];
    const std::vector<TechRecord> shown =
        ListTechs(*m_techCatalog, m_sides[side].Unit.TechList, enemy.Name, enemy.Type, enemy.Civ);
    if (shown.empty())
        return;
    std::vector<TechRecord> ticked;
    for (const TechRecord& tech : shown)
        if (names.contains(tech.Name, Qt::CaseSensitive))
            ticked.push_back(tech);
    beginTechSelection(side);
    applyTechs(side, ticked);
}

void Matchup::loadUnit(Side side, const UnitLoad& load) {
    {
        // The inner block ends the Command before resultLoaded, so listeners hear setupChanged
        // first, unless an outer Command is still open.
        const Command command(*this);
        pickSide(side, load.Civ, load.Unit, load.Quantity);
        if (load.Techs)
            setSideTechs(side, *load.Techs);
    }
    emit resultLoaded();
}

void Matchup::loadMatchup(const PerSide<UnitLoad>& sides) {
    {
        const Command command(*this);
        // Both units are picked before any techs, since each side's tech list depends on the
        // other's unit. In a single loop side 1 would be matched against the old enemy.
        for (const Side side : BothSides)
            pickSide(side, sides[side].Civ, sides[side].Unit, sides[side].Quantity);
        for (const Side side : BothSides)
            if (sides[side].Techs)
                setSideTechs(side, *sides[side].Techs);
    }
    emit resultLoaded();
}

// Writes quantity only on success. The message may be null when the caller needs just the answer.
bool Matchup::fightingQuantity(Side side, int* quantity, QString* message) const {
    const QString& text = m_sides[side].QtyText;
    const QuantityFault fault = ReadFightingQuantity(text, quantity);
    if (fault == QuantityFault::None)
        return true;
    // The typed text is inserted last, so a "%1" inside it is not taken for a placeholder.
    if (message)
        *message =
            (fault == QuantityFault::NotANumber
                 ? QStringLiteral("The quantity of side %1 is not a number: \"%2\"")
                 : QStringLiteral("The quantity of side %1 is not between 1 and 100: \"%2\""))
                .arg(SideNumber(side))
                .arg(text);
    return false;
}

SetupFingerprint Matchup::fingerprint() const {
    SetupFingerprint print;
    for (const Side side : BothSides) {
        const MatchupSide& s = m_sides[side];
        SetupFingerprint::SideKey& key = print.Sides[side];
        key.CivIndex = s.CivIndex;
        key.UnitIndex = s.UnitIndex;
        key.Unit = s.Unit;
        // 0 stands for any text that cannot fight, as real quantities start at 1. Two different
        // bad texts therefore compare equal, as do "20" and "20.5".
        if (!fightingQuantity(side, &key.Quantity))
            key.Quantity = 0;
        key.AppliedTechs = s.AppliedTechs;
        key.TechText = s.TechText;
        key.TechCost = s.TechCost;
    }
    print.SimRange = m_simRange;
    return print;
}

void Matchup::beginTechSelection(Side side) {
    const Command command(*this);
    // Only the reported text goes. The applied techs, their cost and the working record stay, so
    // leaving the dialog without SET keeps the unit's upgrades.
    m_sides[side].TechText.clear();
    changed();
}

// Replaces the side's techs with the ticked ones. The false return comes from refresh, for a
// missing unit or an overflow; the costs and names of this SET are recorded in either case.
bool Matchup::applyTechs(Side side, const std::vector<TechRecord>& ticked,
                         const std::function<void(const QString&)>& showNote) {
    const Command command(*this);
    MatchupSide& s = m_sides[side];
    // Read anew: the other side's unit may have changed while the dialog was open.
    const MatchupSide& enemy = m_sides[OtherSide(side)];
    const SetTechs set = ApplySetRule(ticked, enemy.Name, enemy.Type, enemy.Civ, true);
    if (showNote)
        for (const QString& note : set.Notes)
            showNote(note);
    s.TechCost = set.Costs;
    s.AppliedTechs = set.Names;
    const bool filled = refresh(side, set);
    s.TechText = set.CurrentTech;
    emit sideRefreshed(side, filled);
    changed();
    return filled;
}

// Rebuilds the working record from the catalog's own entry, not from the last record, so effects
// do not add up over repeated SETs. No value for applied means no techs, which differs from a SET
// with nothing ticked.
bool Matchup::refresh(Side side, const std::optional<SetTechs>& applied) {
    MatchupSide& s = m_sides[side];
    // A list without a selection counts as its first entry, on both sides.
    const int civ = s.CivIndex < 0 ? 0 : s.CivIndex;
    const int unit = s.UnitIndex < 0 ? 0 : s.UnitIndex;
    const bool valid = civ < m_catalog->CivEntries.size() && m_catalog->Has(civ, unit);

    // Stays at its defaults when no techs are applied.
    Accumulators acc;
    if (applied) {
        // The unit remembers the techs applied to it on this side, for the
        // ticks of the next opening of the dialog.
        if (valid)
            m_techCodes[side].insert(TechCodeKey(civ, unit), applied->Code);
        acc = applied->Effects;
    } else {
        // Without SET the side carries no techs.
        s.AppliedTechs.reset();
        s.TechText.clear();
        s.TechCost = {};
    }
    if (!valid)
        return false;

    UnitRecord copy = m_catalog->At(civ, unit);
    // A unit that never had a SET on this side gets the default code.
    copy.TechCode = m_techCodes[side].value(TechCodeKey(civ, unit));
    // Name, type and civilization are set before the statistics are computed, so after an overflow
    // they name the picked unit while Unit still holds the earlier record.
    s.Name = copy.Name;
    s.Type = copy.UnitType;
    s.Civ = copy.Civ;
    if (!ComputeEffectiveStats(copy, acc))
        return false; // an overflow keeps the working record as it was
    s.Unit = copy;
    return true;
}

bool Matchup::setup(const QDateTime& now, BattleSetup* setup, QString* message) const {
    int q1 = 0;
    int q2 = 0;
    // Side 1 is checked first, so its message wins when both are bad. The caller's set-up is
    // written only after both pass.
    if (!fightingQuantity(Side::One, &q1, message) || !fightingQuantity(Side::Two, &q2, message))
        return false;
    setup->Side1 = SideCombatant(m_sides[Side::One], q1);
    setup->Side2 = SideCombatant(m_sides[Side::Two], q2);
    setup->SimRange = m_simRange;
    setup->Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    setup->Now = now;
    return true;
}

BattleOutcome Matchup::simulate(const QString& reportPath, const QDateTime& now) {
    BattleSetup battle;
    BattlePlan plan;
    BattleOutcome outcome;
    // A bad quantity or bonus leaves the previous report as it was.
    if (!setup(now, &battle, &outcome.message) || !PlanBattle(battle, &plan, &outcome.message))
        return outcome;
    outcome = FightBattleToFile(battle, plan, reportPath);
    if (outcome.ok) {
        // Only a battle that succeeded replaces the last one. The fingerprint is taken before the
        // signal, while the state is still the one that was fought.
        m_lastBattle = FoughtBattle{battle, outcome, fingerprint()};
        emit battleFought(battle, outcome);
    }
    return outcome;
}
