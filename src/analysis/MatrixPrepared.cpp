/*
 * Works out each unit of a matrix once and then fights a cell by combining two of them. The
 * constructor goes over the units twice: first for statistics, fighters and the numbers that stand
 * for their texts, then for the bonus lists, which are matched against those numbers. Fight reads
 * the stored units without changing them and hands what it cannot count to perCell. The catalog
 * and the query are kept by reference and must outlive the object.
 */
#include "MatrixPrepared.h"

#include "analysis/MatrixTechs.h"
#include "battle/HitCounting.h"
#include "battle/HitDamage.h"

#include <QHash>

PreparedMatrix::PreparedMatrix(const Catalog& catalog, const MatrixQuery& query,
                               const std::vector<MatrixUnit>& rows,
                               const std::vector<MatrixUnit>& columns)
    : catalog_(catalog), query_(query) {
    for (auto [from, into] : {std::pair{&rows, &rows_}, std::pair{&columns, &columns_}}) {
        into->reserve(from->size());
        for (const MatrixUnit& u : *from) {
            Unit unit;
            unit.Where = u;
            into->push_back(unit);
        }
    }
    // One side with a tech set is enough to leave the units with nothing but their place in the
    // catalog.
    prepared_ = query.Techs1.kind == TechSet::None && query.Techs2.kind == TechSet::None;
    if (!prepared_)
        return;

    // Keys tell equal lower-case texts apart by number.
    QHash<QString, int> keys;
    // The first text gets 0, the next new one 1, and a text met again gets its old number, so
    // comparing two ints later replaces comparing two strings.
    auto key = [&keys](const QString& text) {
        auto at = keys.constFind(text);
        if (at == keys.constEnd())
            at = keys.insert(text, static_cast<int>(keys.size()));
        return at.value();
    };
    static const TechCatalog noTechs;
    for (std::vector<Unit>* side : {&rows_, &columns_}) {
        for (Unit& u : *side) {
            const UnitRecord& base =
                catalog.At(u.Where.Civ, u.Where.Unit);
            // Without techs the enemy plays no part: the unit itself stands in.
            const UnitTechs techs = ApplyTechSet(TechSet{}, base, base, noTechs);
            const int quantity =
                BudgetQuantityWithTechs(query.Budget, UnitValue(techs.unit, query.Weights),
                                        TechValue(techs.costs, query.Weights));
            const Combatant side = TechCombatant(techs, quantity);
            // A unit whose quantity falls outside 1..100 is left to the per-cell way, as is one
            // whose statistics failed.
            u.Ready = techs.ok && quantity >= 1 && quantity <= 100;
            // Effective keeps its texts: the keys and the bonus list are still read from it after
            // those of Fighter are cleared.
            u.Effective = techs.unit;
            u.Value = SideValue(side, query.Weights);
            u.Fighter = side;
            // A counted fight reads numbers only: the texts need not be copied for each cell.
            UnitRecord& f = u.Fighter.Unit;
            f.Name = f.Building = f.UnitType = f.Bonus = f.ImageFile = f.Civ = f.TechList =
                f.TechCode = QString();
            u.Fighter.QtyText = u.Fighter.CurrentTech = QString();
            u.Keys[0] = key(u.Effective.UnitType.toLower());
            u.Keys[1] = key(u.Effective.Name.toLower());
            u.Keys[2] = key(u.Effective.Civ.toLower());
        }
    }
    // This needs a pass of its own, because a row's bonus may name a column unit, whose key exists
    // only once both sides are done. A target that no unit carries gets -1.
    for (std::vector<Unit>* side : {&rows_, &columns_}) {
        for (Unit& u : *side) {
            for (const BonusEntry& e : ParseBonus(u.Effective.Bonus, query.Separator))
                u.Bonus.push_back({e.Readable, e.Multiplier, keys.value(e.Target, -1)});
        }
    }
}

// An entry applies when its target is the defender's type, name or civilization. The test for >= 0
// keeps a target of -1 from ever matching. False sends the cell to the per-cell way.
bool PreparedMatrix::multiplier(const Unit& attacker, const Unit& defender, float* value) {
    return BonusMultiplierOf(
        attacker.Bonus,
        [&defender](const Entry& e) {
            return e.Target >= 0 && (e.Target == defender.Keys[0] || e.Target == defender.Keys[1] ||
                                     e.Target == defender.Keys[2]);
        },
        value);
}

MatrixCell PreparedMatrix::perCell(qint64 index, const Unit& row, const Unit& column) const {
    return FightMatrixCell(catalog_, query_, index, row.Where, column.Where);
}

// row and column must be valid positions, as they are not checked. prepared_ is tested first,
// since without it the units have no fighters or bonus lists to combine.
MatrixCell PreparedMatrix::Fight(qint64 index, size_t row, size_t column) const {
    const Unit& a = rows_[row];
    const Unit& b = columns_[column];
    float bonus1 = 1;
    float bonus2 = 1;
    // An unreadable multiplier makes the cell's message: the per-cell way writes it.
    if (!prepared_ || !a.Ready || !b.Ready || !multiplier(a, b, &bonus1) ||
        !multiplier(b, a, &bonus2))
        return perCell(index, a, b);

    MatrixCell cell;
    cell.Index = index;
    cell.Unit1 = a.Where;
    cell.Unit2 = b.Where;
    cell.Quantity1 = a.Fighter.Quantity;
    cell.Quantity2 = b.Fighter.Quantity;
    const BattleSetup setup{a.Fighter, b.Fighter, query_.SimRange, {}, {}};
    // No report: the battle is counted, not fought hit by hit.
    cell.Ok = true;
    // bonus1 is what a has against b, bonus2 the reverse. The plan takes the effective records,
    // while the set-up brings the quantities.
    cell.Battle = CountBattle(setup, PlanWithBonuses(a.Effective, b.Effective, bonus1, bonus2));
    cell.Value1 = a.Value;
    cell.Value2 = b.Value;
    // Unlike the values, the losses depend on the survivors of this very fight and cannot be
    // stored per unit.
    cell.Lost1 = ValueLost(a.Fighter, cell.Battle.survivors1, query_.Weights);
    cell.Lost2 = ValueLost(b.Fighter, cell.Battle.survivors2, query_.Weights);
    return cell;
}
