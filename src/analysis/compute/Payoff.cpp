/*
 * Weighs what techs cost against the units they save: side 1's break-even is searched with and
 * without them, and the difference becomes a net value. ComputePayoff takes its rows from RowsOf,
 * fills in both break-evens, may scan side-2 quantities 1 to 100 and sorts; PayoffNetCurve works
 * out the same net over that range for one row. Both go through a WithoutScan, which keeps the
 * break-evens without techs. A failed step returns false with a message, which ComputePayoff turns
 * into a row with Ok false.
 */
#include "Payoff.h"

#include "analysis/compute/BreakEven.h"
#include "rules/TechRules.h"

#include <algorithm>
#include <array>

// Writes the enemy only on success, so after false the caller's enemy is as it was.
bool MakePayoffEnemy(const TechSet& techs2, const UnitRecord& unit2, const UnitRecord& unit1,
                     const TechCatalog& catalog, int quantity2, PayoffEnemy* enemy,
                     QString* message) {
    const UnitTechs t = ApplyTechSet(techs2, unit2, unit1, catalog);
    if (!t.ok) {
        *message = TechOverflowMessage(unit2.Name, unit1.Name, t.overflowTech);
        return false;
    }
    enemy->Group = TechCombatant(t, quantity2);
    return true;
}

bool PayoffBreakEven(const PayoffQuery& query, const UnitTechs& techs1, int quantity2,
                     PayoffQuantity* found, QString* message) {
    BattleSetup setup;
    setup.Side1 = TechCombatant(techs1, 1);
    setup.Side2 = query.Enemy.Group;
    // The copied group still carries its own quantity, as number and as text; both are replaced so
    // that they agree at each step of a scan.
    setup.Side2.Quantity = quantity2;
    setup.Side2.QtyText = QString::number(quantity2);
    setup.SimRange = query.SimRange;
    setup.Separator = query.Separator;
    BreakEvenResult r;
    if (!FindBreakEven(setup, 1, query.Weights, &r, message))
        return false;
    *found = {r.found, r.noFight, r.found ? r.quantity : 0};
    return true;
}

namespace {

// The break-evens without techs at every side-2 quantity, found once for all
// rows and only as far as some row asks.
class WithoutScan {
public:
    // Keeps references only: the query and the bare techs must outlive the scan, as the callers'
    // locals do.
    WithoutScan(const PayoffQuery& query, const UnitTechs& none) : m_query(query), m_none(none) {}

    bool at(int quantity2, PayoffQuantity* found, QString* message) {
        // Quantity 1 sits at index 0, so quantity2 must lie in 1 to 100.
        auto& slot = m_found[static_cast<size_t>(quantity2 - 1)];
        if (!slot) {
            PayoffQuantity q;
            if (!PayoffBreakEven(m_query, m_none, quantity2, &q, message))
                return false;
            // A finished search without a break-even is kept too; a failed one is not, so asking
            // again repeats it.
            slot = q;
        }
        *found = *slot;
        return true;
    }

private:
    const PayoffQuery& m_query;
    const UnitTechs& m_none;
    std::array<std::optional<PayoffQuantity>, 100> m_found;
};

PayoffRow Failed(PayoffRow row, const QString& message) {
    row.Ok = false;
    row.Message = message;
    return row;
}

// The net at side-2 quantity q: nothing when either break-even is missing.
bool NetAt(const PayoffQuery& query, const UnitTechs& with, const PayoffRow& row,
           WithoutScan& without, int q, std::optional<double>* net, QString* message) {
    // The copy brings along Ok, UnitValue and TechCost, which the net needs, while the row's own
    // break-evens stay untouched. With 10 units without and 7 with the tech, a unit value of 100
    // and a cost of 250, the net is 3 × 100 − 250 = 50.
    PayoffRow at = row;
    if (!without.at(q, &at.Without, message) || !PayoffBreakEven(query, with, q, &at.With, message))
        return false;
    *net = at.HasNet() ? std::optional<double>(at.Net()) : std::nullopt;
    return true;
}

struct RowTechs {
    PayoffRow Row;
    UnitTechs With;
};

std::vector<RowTechs> RowsOf(const TechCatalog& catalog, const PayoffQuery& query) {
    const UnitRecord& enemy = query.Enemy.Group.Unit;
    const QStringList names = ListedTechNames(query.Unit1, enemy, catalog, query.MaxAge);
    std::vector<RowTechs> rows;
    // Without this return the loop below would still run once and make an "all" row of no techs.
    if (names.isEmpty())
        return rows;
    // Runs one step past the last name: two names give k = 0 and 1 for the techs and k = 2 for
    // "all".
    for (qsizetype k = 0; k <= names.size(); ++k) {
        RowTechs r;
        r.Row.All = k == names.size();
        r.Row.Tech = r.Row.All ? QStringLiteral("all") : names.at(k);
        r.With = ApplyTechNames(r.Row.All ? names : QStringList{names.at(k)}, query.Unit1, enemy,
                                catalog, query.MaxAge);
        r.Row.Names = r.With.names;
        r.Row.UnitValue = UnitValue(query.Unit1, query.Weights);
        r.Row.TechCost = TechValue(r.With.costs, query.Weights);
        // An overflowing tech keeps its row, so the list still shows it with the reason.
        if (!r.With.ok)
            r.Row = Failed(r.Row,
                           TechOverflowMessage(query.Unit1.Name, enemy.Name, r.With.overflowTech));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

std::vector<PayoffRow> ComputePayoff(const TechCatalog& catalog, const PayoffQuery& query) {
    const std::vector<RowTechs> techs = RowsOf(catalog, query);
    // No tech: no SET at all, the unit as picked.
    const UnitTechs bare = ApplyTechSet(TechSet(), query.Unit1, query.Enemy.Group.Unit, catalog);
    // Shared by all rows, since the fight without techs does not depend on the row's tech.
    WithoutScan without(query, bare);
    const int quantity2 = query.Enemy.Group.Quantity;
    std::vector<PayoffRow> rows;
    for (const RowTechs& t : techs) {
        PayoffRow row = t.Row;
        QString message;
        if (row.Ok && (!without.at(quantity2, &row.Without, &message) ||
                       !PayoffBreakEven(query, t.With, quantity2, &row.With, &message)))
            row = Failed(row, message);
        // The smallest fight from which the tech pays: every quantity tried in
        // turn, as a player would fight them one by one.
        for (int q = 1; row.Ok && query.ScanPaysFrom && q <= 100 && row.PaysFrom == 0; ++q) {
            // The first net above 0 sets PaysFrom and so ends the loop; larger quantities are not
            // tried, and PaysFrom does not promise that they pay as well.
            std::optional<double> net;
            if (!NetAt(query, t.With, row, without, q, &net, &message))
                row = Failed(row, message);
            else if (net && *net > 0)
                row.PaysFrom = q;
        }
        rows.push_back(row);
    }

    SortPayoffRows(&rows);
    return rows;
}

void SortPayoffRows(std::vector<PayoffRow>* rows) {
    // A stable sort keeps box order among equal nets and inside the groups.
    auto group = [](const PayoffRow& r) { return !r.Ok ? 2 : r.HasNet() ? 0 : 1; };
    std::stable_sort(rows->begin(), rows->end(), [&](const PayoffRow& a, const PayoffRow& b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        // Groups 1 and 2 compare as equal in both directions, which leaves them in the order they
        // came in. The strict comparison does the same for equal nets.
        return group(a) == 0 && a.Net() > b.Net();
    });
}

// The techs are applied anew from the row's All and Tech, but UnitValue and TechCost are read from
// the row, so it must come from the same query.
bool PayoffNetCurve(const TechCatalog& catalog, const PayoffQuery& query, const PayoffRow& row,
                    std::vector<std::optional<double>>* nets, QString* message) {
    const UnitRecord& enemy = query.Enemy.Group.Unit;
    const UnitTechs with =
        ApplyTechNames(row.All ? ListedTechNames(query.Unit1, enemy, catalog, query.MaxAge)
                               : QStringList{row.Tech},
                       query.Unit1, enemy, catalog, query.MaxAge);
    if (!with.ok) {
        *message = TechOverflowMessage(query.Unit1.Name, enemy.Name, with.overflowTech);
        return false;
    }
    const UnitTechs bare = ApplyTechSet(TechSet(), query.Unit1, enemy, catalog);
    WithoutScan without(query, bare);
    // Sized before the loop because NetAt writes straight into the entries. A failure on the way
    // leaves the entries filled so far.
    nets->assign(100, std::nullopt);
    for (int q = 1; q <= 100; ++q)
        if (!NetAt(query, with, row, without, q, &(*nets)[static_cast<size_t>(q - 1)], message))
            return false;
    return true;
}
