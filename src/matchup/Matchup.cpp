#include "Matchup.h"

#include "platform/LocaleText.h"
#include "platform/Quantity.h"
#include "rules/EffectiveStats.h"
#include "rules/TechRules.h"

namespace {

int TechCodeKey(int civ, int unit) {
    return civ * Catalog::MaxUnits + unit;
}

bool ReadSideQuantity(const MatchupSide& side, Side which, int* quantity, QString* message) {
    double q = 0;
    if (!ReadQuantity(side.QtyText, &q)) {
        *message = QStringLiteral("The quantity of side %1 is not a number: \"%2\"")
                       .arg(SideNumber(which))
                       .arg(side.QtyText);
        return false;
    }
    // The quantity box keeps 1 to 100; anything else would mean an empty army
    // or an allocation the text alone decides.
    if (q < 1 || q > 100) {
        *message = QStringLiteral("The quantity of side %1 is not between 1 and 100: \"%2\"")
                       .arg(SideNumber(which))
                       .arg(side.QtyText);
        return false;
    }
    *quantity = static_cast<int>(q);
    return true;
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

Matchup::Matchup(QObject* parent) : QObject(parent), m_catalog(std::make_shared<Catalog>()) {}

LoadOutcome Matchup::load(const QString& dataDir) {
    m_dataDir = dataDir;
    m_simRange = true;
    const QString separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    auto catalog = std::make_shared<Catalog>();
    const LoadOutcome outcome = LoadCatalog(*catalog, dataDir, separator);
    m_catalog = catalog;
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
        m_sides[side].UnitIndex = 0;
        refresh(side, std::nullopt);
    }
    emit setupChanged();
    return outcome;
}

TechLoadOutcome Matchup::reloadTechCatalog() {
    auto techs = std::make_shared<TechCatalog>();
    const TechLoadOutcome outcome =
        LoadTechCatalog(*techs, m_dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (outcome.kind == TechLoadOutcome::Loaded)
        m_techCatalog = techs;
    else
        m_techCatalog.reset();
    return outcome;
}

QStringList Matchup::pickCiv(Side side, int civIndex) {
    MatchupSide& s = m_sides[side];
    s.CivIndex = civIndex;
    s.UnitIndex = -1;
    emit civPicked(side);
    emit setupChanged();
    return FillUnitList(*m_catalog, SideNumber(side), civIndex);
}

bool Matchup::pickUnit(Side side, int unitIndex) {
    m_sides[side].UnitIndex = unitIndex;
    const bool filled = refresh(side, std::nullopt);
    emit sideRefreshed(side, filled);
    emit setupChanged();
    return filled;
}

void Matchup::setQuantity(Side side, const QString& text) {
    if (m_sides[side].QtyText == text)
        return;
    m_sides[side].QtyText = text;
    emit quantityChanged(side);
    emit setupChanged();
}

void Matchup::setSimRange(bool on) {
    if (m_simRange == on)
        return;
    m_simRange = on;
    emit setupChanged();
}

void Matchup::loadMatchup(const PerSide<int>& civs, const PerSide<int>& units,
                          const PerSide<QString>& quantities) {
    for (const Side side : BothSides) {
        pickCiv(side, civs[side]);
        pickUnit(side, units[side]);
        setQuantity(side, quantities[side]);
    }
}

void Matchup::beginTechSelection(Side side) {
    m_sides[side].TechText.clear();
    emit setupChanged();
}

bool Matchup::applyTechs(Side side, const std::vector<TechRecord>& ticked,
                         const std::function<void(const QString&)>& showNote) {
    MatchupSide& s = m_sides[side];
    // Read anew: the other side's unit may have changed while the dialog was open.
    const MatchupSide& enemy = m_sides[OtherSide(side)];
    s.TechCost = {};
    std::vector<TechRecord> applied;
    QStringList names;
    QStringList shown;
    for (const TechRecord& t : ticked) {
        QString note;
        // A restriction that no longer admits the enemy skips the tech silently.
        if (!TechAppliesAgainst(enemy.Name, enemy.Type, enemy.Civ, t.EnemyType, t.DisplayName, true,
                                &note))
            continue;
        if (!note.isEmpty() && showNote)
            showNote(note);
        applied.push_back(t);
        s.TechCost.Food = s.TechCost.Food + static_cast<qint32>(t.CostFood);
        s.TechCost.Wood = s.TechCost.Wood + static_cast<qint32>(t.CostWood);
        s.TechCost.Gold = s.TechCost.Gold + static_cast<qint32>(t.CostGold);
        s.TechCost.Favor = s.TechCost.Favor + static_cast<qint32>(t.CostFavor);
        names.append(t.Name);
        shown.append(t.DisplayName);
    }
    s.AppliedTechs = names;
    const bool filled = refresh(side, applied);
    s.TechText = shown.isEmpty() ? QStringLiteral("None") : shown.join(QStringLiteral(", "));
    emit sideRefreshed(side, filled);
    emit setupChanged();
    return filled;
}

bool Matchup::refresh(Side side, const std::optional<std::vector<TechRecord>>& applied) {
    MatchupSide& s = m_sides[side];
    // A list without a selection counts as its first entry, on both sides.
    const int civ = s.CivIndex < 0 ? 0 : s.CivIndex;
    const int unit = s.UnitIndex < 0 ? 0 : s.UnitIndex;
    const bool valid = civ < m_catalog->CivEntries.size() && m_catalog->Has(civ, unit);

    Accumulators acc;
    if (applied) {
        // The unit remembers the techs applied to it on this side, for the
        // ticks of the next opening of the dialog.
        QString code;
        for (const TechRecord& t : *applied)
            code += t.Name + QLatin1Char('-');
        if (valid)
            m_techCodes[side].insert(TechCodeKey(civ, unit), code);
        acc = SumTechEffects(*applied);
    } else {
        // Without SET the side carries no techs.
        s.AppliedTechs.reset();
        s.TechText.clear();
        s.TechCost = {};
    }
    if (!valid)
        return false;

    UnitRecord copy = m_catalog->At(civ, unit);
    copy.TechCode = m_techCodes[side].value(TechCodeKey(civ, unit));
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
    if (!ReadSideQuantity(m_sides[Side::One], Side::One, &q1, message) ||
        !ReadSideQuantity(m_sides[Side::Two], Side::Two, &q2, message))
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
        m_lastBattle = FoughtBattle{battle, outcome};
        emit battleFought(battle, outcome);
    }
    return outcome;
}
