/*
 * Does the work that depends on a single unit once, in the constructor, and leaves to each cell
 * only what depends on the pair. The constructor's steps build on each other: text keys and
 * restrictions first, then the tables of which enemy each restriction admits, then the variants,
 * which read both. Fight picks a variant for each side, finds the bonus multipliers by comparing
 * keys and counts the battle, or hands the cell to FightMatrixCell. After construction only the
 * fallback counter changes, so StreamMatrix's workers can share one object.
 */
#include "MatrixPrepared.h"

#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixTechs.h"
#include "analysis/compute/SideValue.h"
#include "battle/HitCounting.h"
#include "battle/HitDamage.h"
#include "rules/TechRules.h"

#include <QHash>

#include <algorithm>
#include <tuple>

// The catalog and the query are kept by reference and must outlive this object; the unit lists are
// copied.
PreparedMatrix::PreparedMatrix(const Catalog& catalog, const MatrixQuery& query,
                               const std::vector<MatrixUnit>& rows,
                               const std::vector<MatrixUnit>& columns)
    : catalog_(catalog), query_(query) {
    static const TechCatalog noTechs;
    const TechCatalog& techs = query.Techs ? *query.Techs : noTechs;
    // Keys tell equal lower-case texts apart by number.
    QHash<QString, int> keys;
    // Numbers texts as they first appear: 0, 1, 2 and so on, with an equal text getting its old
    // number back. Rows and columns share the numbering, so a bonus target of one side can be
    // compared with the units of the other.
    auto key = [&keys](const QString& text) {
        auto at = keys.constFind(text);
        if (at == keys.constEnd())
            at = keys.insert(text, static_cast<int>(keys.size()));
        return at.value();
    };
    QHash<QString, int> restrictionIndex;
    // Each side's set as its filter limits it.
    const TechSet techs1 = FilteredTechSet(query.Techs1, query.Filter1);
    const TechSet techs2 = FilteredTechSet(query.Techs2, query.Filter2);
    for (auto [from, into, set] :
         {std::tuple{&rows, &rows_, &techs1}, std::tuple{&columns, &columns_, &techs2}}) {
        into->reserve(from->size());
        for (const MatrixUnit& where : *from) {
            Unit u;
            u.Where = where;
            // Techs change no text of a unit: the base record's stand.
            const UnitRecord& base = catalog.At(where.Civ, where.Unit);
            u.Keys[0] = key(base.UnitType.toLower());
            u.Keys[1] = key(base.Name.toLower());
            u.Keys[2] = key(base.Civ.toLower());
            // A tech set only looks at techs the unit's list names; of those,
            // the restricted ones apply against some enemies only.
            if (set->kind != TechSet::None) {
                for (const QString& name : SplitTechNames(base.TechList)) {
                    for (const TechRecord& tech : TechsNamed(techs, name)) {
                        // A tech without an enemy list applies alike against every enemy and needs
                        // no bit. One past the age limit is left out too: with MaxAge 2, an Extra
                        // of 3 is skipped. A MaxAge of 0 sets no limit.
                        if (tech.EnemyType.isEmpty() ||
                            (set->MaxAge > 0 && tech.Extra > set->MaxAge))
                            continue;
                        auto at = restrictionIndex.constFind(tech.EnemyType);
                        if (at == restrictionIndex.constEnd()) {
                            // The index is the list's size before the append, which is where the
                            // text then lands.
                            at = restrictionIndex.insert(tech.EnemyType,
                                                         static_cast<int>(restrictions_.size()));
                            restrictions_.append(tech.EnemyType);
                        }
                        // Added once per tech, even if two techs name the same enemy list: each
                        // position is a bit of Variant::Admitted.
                        u.Restricted.push_back(at.value());
                    }
                }
            }
            into->push_back(std::move(u));
        }
    }

    // Which restriction admits which enemy, by the enemy's name, type or civilization.
    for (auto [units, enemies, admits] : {std::tuple{&rows_, &columns_, &rowsAdmit_},
                                          std::tuple{&columns_, &rows_, &columnsAdmit_}}) {
        // Restrictions are numbered for both sides together, but a side fills only the rows its
        // own units use. The others stay empty and must not be indexed.
        std::vector<bool> used(static_cast<size_t>(restrictions_.size()));
        for (const Unit& u : *units)
            for (const int r : u.Restricted)
                used[static_cast<size_t>(r)] = true;
        admits->resize(used.size());
        for (size_t r = 0; r < used.size(); ++r) {
            if (!used[r])
                continue;
            auto& admitted = (*admits)[r];
            admitted.reserve(enemies->size());
            for (const Unit& enemy : *enemies) {
                const UnitRecord& e = catalog.At(enemy.Where.Civ, enemy.Where.Unit);
                admitted.push_back(TechAppliesAgainst(e.Name, e.UnitType, e.Civ,
                                                      restrictions_.at(static_cast<qsizetype>(r)),
                                                      QString(), false, nullptr));
            }
        }
    }

    // The variants each unit meets, worked out against the first enemy of each.
    auto prepare = [&](const Unit& u, const TechSet& set, quint64 admitted,
                       const UnitRecord& enemy) {
        const UnitRecord& base = catalog.At(u.Where.Civ, u.Where.Unit);
        const UnitTechs t = ApplyTechSet(set, base, enemy, techs);
        // The budget is divided by the base unit's value, with the techs' costs passed separately,
        // not by the value of the improved unit.
        const int quantity = BudgetQuantityWithTechs(query.Budget, UnitValue(base, query.Weights),
                                                     TechValue(t.costs, query.Weights));
        Variant v;
        v.Admitted = admitted;
        // A quantity of 0 or 101 makes the variant unusable, and its cells go to FightMatrixCell,
        // which works out the outcome or message itself.
        v.Ready = t.ok && quantity >= 1 && quantity <= 100;
        v.Effective = t.unit;
        v.Fighter = TechCombatant(t, quantity);
        // Value and names are taken once here, as they are the same in each cell that uses this
        // variant.
        v.Value = SideValue(v.Fighter, query.Weights);
        v.Techs = t.names;
        // A counted fight reads numbers only: the texts need not be copied for each cell.
        UnitRecord& f = v.Fighter.Unit;
        f.Name = f.Building = f.UnitType = f.Bonus = f.ImageFile = f.Civ = f.TechList = f.TechCode =
            QString();
        v.Fighter.QtyText = v.Fighter.CurrentTech = QString();
        // Read from Effective, because the fighter's bonus text has just been emptied. The lookup
        // adds no key: a target that is no unit's type, name or civilization gets -1.
        for (const BonusEntry& e : ParseBonus(v.Effective.Bonus, query.Separator))
            v.Bonus.push_back({e.Readable, e.Multiplier, keys.value(e.Target, -1)});
        return v;
    };
    for (auto [units, enemies, admits, set] :
         {std::tuple{&rows_, &columns_, &rowsAdmit_, &techs1},
          std::tuple{&columns_, &rows_, &columnsAdmit_, &techs2}}) {
        for (Unit& u : *units) {
            if (u.Restricted.empty()) {
                // Against any enemy the same techs: the unit itself stands in.
                const UnitRecord& self = catalog.At(u.Where.Civ, u.Where.Unit);
                // Stored under 0, the value that variant() works out for a unit without restricted
                // techs.
                u.Variants.push_back(prepare(u, *set, 0, self));
                continue;
            }
            if (u.Restricted.size() > 64)
                continue; // more than the bits of a variant: cell by cell
            // Only a combination not seen before is prepared: a unit with 2 restricted techs has
            // at most 4 variants, however many enemies there are.
            for (size_t e = 0; e < enemies->size(); ++e) {
                if (variant(u, *admits, e))
                    continue;
                const MatrixUnit& where = (*enemies)[e].Where;
                quint64 admitted = 0;
                // The bits must be set in the same order as in variant(), or Fight would not find
                // what is stored here.
                for (size_t k = 0; k < u.Restricted.size(); ++k)
                    admitted |= quint64((*admits)[static_cast<size_t>(u.Restricted[k])][e]) << k;
                u.Variants.push_back(prepare(u, *set, admitted, catalog.At(where.Civ, where.Unit)));
            }
        }
    }
}

const PreparedMatrix::Variant* PreparedMatrix::variant(const Unit& unit, const Admits& admits,
                                                       size_t enemy) {
    quint64 admitted = 0;
    // Of three restricted techs, the first and third admitted give 1 + 4 = 5.
    for (size_t k = 0; k < unit.Restricted.size(); ++k)
        admitted |= quint64(admits[static_cast<size_t>(unit.Restricted[k])][enemy]) << k;
    const auto found =
        std::find_if(unit.Variants.begin(), unit.Variants.end(),
                     [admitted](const Variant& v) { return v.Admitted == admitted; });
    return found == unit.Variants.end() ? nullptr : &*found;
}

bool PreparedMatrix::multiplier(const Variant& attacker, const Unit& defender, float* value) {
    return BonusMultiplierOf(
        attacker.Bonus,
        [&defender](const Entry& e) {
            // The test for -1 comes first, so a target that belongs to no unit can never match.
            return e.Target >= 0 && (e.Target == defender.Keys[0] || e.Target == defender.Keys[1] ||
                                     e.Target == defender.Keys[2]);
        },
        value);
}

MatrixCell PreparedMatrix::perCell(qint64 index, const Unit& row, const Unit& column) const {
    // Only a tally that orders no other data, so relaxed counting is enough.
    fallbacks_.fetch_add(1, std::memory_order_relaxed);
    return FightMatrixCell(catalog_, query_, index, row.Where, column.Where);
}

MatrixCell PreparedMatrix::Fight(qint64 index, size_t row, size_t column) const {
    const Unit& a = rows_[row];
    const Unit& b = columns_[column];
    // Each table is indexed by the enemy's place: the row unit looks up its column, the column
    // unit its row.
    const Variant* va = variant(a, rowsAdmit_, column);
    const Variant* vb = variant(b, columnsAdmit_, row);
    float bonus1 = 1;
    float bonus2 = 1;
    // An unreadable multiplier makes the cell's message: the per-cell way writes it.
    if (!va || !vb || !va->Ready || !vb->Ready || !multiplier(*va, b, &bonus1) ||
        !multiplier(*vb, a, &bonus2))
        return perCell(index, a, b);

    MatrixCell cell;
    cell.Index = index;
    cell.Unit1 = a.Where;
    cell.Unit2 = b.Where;
    cell.Quantity1 = va->Fighter.Quantity;
    cell.Quantity2 = vb->Fighter.Quantity;
    cell.Techs1 = va->Techs;
    cell.Techs2 = vb->Techs;
    const BattleSetup setup{va->Fighter, vb->Fighter, query_.SimRange, {}, {}};
    // No report: the battle is counted, not fought hit by hit.
    cell.Ok = true;
    // The plan reads the full Effective records; the setup holds the fighters without their texts.
    // bonus1 is the row unit's multiplier against the column unit, bonus2 the reverse.
    cell.Battle = CountBattle(setup, PlanWithBonuses(va->Effective, vb->Effective, bonus1, bonus2));
    cell.Value1 = va->Value;
    cell.Value2 = vb->Value;
    // Losses depend on the survivors of this battle, so unlike the values they cannot be prepared.
    cell.Lost1 = ValueLost(va->Fighter, cell.Battle.survivors1, query_.Weights);
    cell.Lost2 = ValueLost(vb->Fighter, cell.Battle.survivors2, query_.Weights);
    return cell;
}
