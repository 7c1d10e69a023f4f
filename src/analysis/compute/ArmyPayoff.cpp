#include "ArmyPayoff.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "rules/TechRules.h"

#include <algorithm>
#include <array>
#include <optional>

Army ScaledArmy(const Army& army, int largest) {
    Army scaled = army;
    int most = 0;
    for (const ArmyPick& pick : army.Groups)
        most = std::max(most, pick.Quantity);
    if (most < 1)
        return scaled;
    for (ArmyPick& pick : scaled.Groups) {
        // Whole numbers throughout: q × n ÷ m to the nearest, halves up.
        const qint64 q = pick.Quantity;
        pick.Quantity = std::max(
            1, static_cast<int>((2 * q * largest + most) / (2 * static_cast<qint64>(most))));
    }
    return scaled;
}

QStringList ArmyPayoffTechNames(const Catalog& catalog, const TechCatalog& techs,
                                const ArmyPayoffQuery& query) {
    Army side1;
    side1.Civ = query.Civ1;
    side1.Groups = {{query.Unit1, 1}};
    QStringList names;
    for (const TechRecord& tech : ArmyOfferedTechs(catalog, techs, side1, query.Army2))
        if (!names.contains(tech.Name, Qt::CaseSensitive))
            names.append(tech.Name);
    return names;
}

namespace {

// One set-up of side 1's single group against the army, with side 1's techs,
// whose army quantities a scan changes (the plan depends on the units only).
struct Fight {
    ArmyBuild build;

    // Side 2's quantities those of army.
    void scaleTo(const Army& army) {
        std::vector<ArmyGroup>& groups = build.setup.Sides[1].Groups;
        for (size_t g = 0; g < groups.size(); ++g) {
            groups[g].Quantity = army.Groups[g].Quantity;
            groups[g].QtyText = QString::number(groups[g].Quantity);
        }
    }

    PayoffQuantity breakEven(const ValueWeights& weights) const {
        BreakEvenResult r;
        QString message; // side 1 is one group: cannot fail
        FindArmyBreakEven(build.setup, build.plan, weights, &r, &message);
        return {r.found, r.noFight, r.found ? r.quantity : 0};
    }
};

Fight fightOf(const Catalog& catalog, const TechCatalog& techs, const ArmyPayoffQuery& query,
              const TechSet& set1) {
    Army side1;
    side1.Civ = query.Civ1;
    side1.Groups = {{query.Unit1, 1}};
    return {BuildArmyBattle(catalog, techs, side1, set1, query.Army2, query.Techs2, query.SimRange,
                            query.Separator, QDateTime())};
}

// The break-evens without techs at every scale of the army, found once for
// all rows and only as far as some row asks.
class WithoutScan {
public:
    WithoutScan(Fight fight, const ArmyPayoffQuery& query, const ValueWeights& weights)
        : m_fight(std::move(fight)), m_query(query), m_weights(weights) {}

    PayoffQuantity at(int largest) {
        auto& slot = m_found[static_cast<size_t>(largest - 1)];
        if (!slot) {
            m_fight.scaleTo(ScaledArmy(m_query.Army2, largest));
            slot = m_fight.breakEven(m_weights);
        }
        return *slot;
    }

private:
    Fight m_fight;
    const ArmyPayoffQuery& m_query;
    const ValueWeights& m_weights;
    std::array<std::optional<PayoffQuantity>, 100> m_found;
};

} // namespace

ArmyBuild::Error ComputeArmyPayoff(const Catalog& catalog, const TechCatalog& techs,
                                   const ArmyPayoffQuery& query, std::vector<PayoffRow>* rows,
                                   QString* message) {
    rows->clear();
    // No tech: no SET at all, the unit as picked.
    Fight bare = fightOf(catalog, techs, query, TechSet());
    if (bare.build.error != ArmyBuild::None) {
        *message = bare.build.message;
        return bare.build.error;
    }
    const PayoffQuantity without = bare.breakEven(query.Weights);
    WithoutScan scan(std::move(bare), query, query.Weights);
    const QStringList names = ArmyPayoffTechNames(catalog, techs, query);
    const UnitRecord& unit1 = catalog.At(query.Civ1, query.Unit1);
    for (qsizetype k = 0; !names.isEmpty() && k <= names.size(); ++k) {
        PayoffRow row;
        row.All = k == names.size();
        row.Tech = row.All ? QStringLiteral("all") : names.at(k);
        TechSet set1;
        set1.kind = row.All ? TechSet::All : TechSet::Listed;
        if (!row.All)
            set1.names = {row.Tech};
        Fight with = fightOf(catalog, techs, query, set1);
        row.Names = row.All ? names : QStringList{row.Tech};
        row.UnitValue = UnitValue(unit1, query.Weights);
        if (with.build.error != ArmyBuild::None) {
            row.Ok = false;
            row.Message = with.build.message;
            rows->push_back(row);
            continue;
        }
        row.TechCost = TechValue(with.build.setup.Sides[0].TechCost, query.Weights);
        row.Without = without;
        row.With = with.breakEven(query.Weights);
        // The smallest fight from which the tech pays: every scale tried in
        // turn, the army's make-up kept.
        for (int n = 1; n <= 100 && row.PaysFrom == 0; ++n) {
            PayoffRow at = row;
            at.Without = scan.at(n);
            with.scaleTo(ScaledArmy(query.Army2, n));
            at.With = with.breakEven(query.Weights);
            if (at.HasNet() && at.Net() > 0)
                row.PaysFrom = n;
        }
        rows->push_back(row);
    }
    SortPayoffRows(rows);
    return ArmyBuild::None;
}
