/*
 * Turns two picked armies and their tech sets into a battle set-up with its plan. Both armies are
 * checked and their unit records copied first, because the techs a group is offered depend on the
 * enemy's units. Then each side's boxes are listed for every pair of group and enemy group, the
 * side's set is applied to each pair and once more for the group's own record, and at the end the
 * set-up is filled and planned. The first fault ends the build with its error and message.
 */
#include "ArmySetup.h"

#include "analysis/compute/TechSet.h"
#include "rules/TechRules.h"

#include <map>

// A list that is present but empty gives Listed with no names, which is not the same as None:
// shownTechs still lists the boxes for it. Names are trimmed and blank ones dropped, so a stray
// blank entry is not reported as an unknown tech.
TechSet ArmyTechSet(const Army& army) {
    TechSet set;
    if (army.Techs) {
        set.kind = TechSet::Listed;
        for (const QString& name : *army.Techs)
            if (!name.trimmed().isEmpty())
                set.names.append(name.trimmed());
    }
    return set;
}

namespace {

size_t at(int i) {
    return static_cast<size_t>(i);
}

QString names(const std::vector<UnitRecord>& units) {
    QStringList list;
    for (const UnitRecord& u : units)
        list << u.Name;
    return list.join(QStringLiteral(", "));
}

// The army's units, or the message of what is wrong with it. Groups are
// judged front to back; the first fault is named.
bool armyUnits(const Catalog& catalog, const Army& army, int side, std::vector<UnitRecord>* units,
               QString* message) {
    // On a fault, units keeps the records of the groups that passed before it; BuildArmyBattle
    // returns at once and does not use them.
    const QString prefix = QStringLiteral("side %1").arg(side);
    if (army.Groups.empty()) {
        *message = prefix + QStringLiteral(" has no group");
        return false;
    }
    for (size_t g = 0; g < army.Groups.size(); ++g) {
        const ArmyPick& pick = army.Groups[g];
        // Checked inside the loop rather than before it, so a fault in one of the allowed groups
        // is named before the excess of groups is.
        if (g >= at(MaxArmyGroups)) {
            *message = prefix + QStringLiteral(" has more than %1 groups").arg(MaxArmyGroups);
            return false;
        }
        // Has must come before At, which is called with the same civilization and unit just below
        // and again wherever the army is read later.
        if (!catalog.Has(army.Civ, pick.Unit)) {
            *message =
                prefix + QStringLiteral(": group %1 names no unit of the catalog (civilization "
                                        "%2, unit %3)")
                             .arg(g + 1)
                             .arg(army.Civ)
                             .arg(pick.Unit);
            return false;
        }
        const UnitRecord& unit = catalog.At(army.Civ, pick.Unit);
        if (pick.Quantity < 1 || pick.Quantity > 100) {
            *message = prefix + QStringLiteral(": the quantity of group %1 (%2) is not between 1 "
                                               "and 100: %3")
                                    .arg(g + 1)
                                    .arg(unit.Name)
                                    .arg(pick.Quantity);
            return false;
        }
        // Only earlier groups are compared, so each pair is met once and the message names the
        // lower group first: the same unit in groups 1 and 3 is found at group 3.
        for (size_t e = 0; e < g; ++e) {
            if (army.Groups[e].Unit == pick.Unit) {
                *message = prefix + QStringLiteral(": %1 is in group %2 and in group %3")
                                        .arg(unit.Name)
                                        .arg(e + 1)
                                        .arg(g + 1);
                return false;
            }
        }
        units->push_back(unit);
    }
    return true;
}

// The boxes of shown that every other list shows as well, box for box: a tech
// listed twice against every enemy group stays twice.
std::vector<TechRecord> shownAgainstAll(const std::vector<std::vector<TechRecord>>& shown) {
    std::vector<TechRecord> common;
    // Marks the boxes of the other lists that are already paired with a box of the first, so that
    // one box cannot answer for two. With a tech twice in the first list and once in the second,
    // the second copy finds its partner used and is left out.
    std::vector<std::vector<bool>> used(shown.size());
    for (size_t h = 0; h < shown.size(); ++h)
        used[h].assign(shown[h].size(), false);
    // The first list drives the result and its order. front() needs at least one enemy group,
    // which armyUnits has made sure of.
    for (const TechRecord& tech : shown.front()) {
        bool everywhere = true;
        // Pairings are noted here and marked as used only once every list has a partner. Otherwise
        // a box missing from the third list would still use up its partner in the second.
        std::vector<size_t> taken(shown.size(), 0);
        for (size_t h = 1; h < shown.size() && everywhere; ++h) {
            everywhere = false;
            for (size_t k = 0; k < shown[h].size(); ++k) {
                if (!used[h][k] && shown[h][k].Index == tech.Index) {
                    taken[h] = k;
                    everywhere = true;
                    break;
                }
            }
        }
        if (!everywhere)
            continue;
        for (size_t h = 1; h < shown.size(); ++h)
            used[h][taken[h]] = true;
        common.push_back(tech);
    }
    return common;
}

struct SideTechs {
    // [group][enemy group]: the dialog's boxes, then SET's outcome.
    std::vector<std::vector<std::vector<TechRecord>>> shown;
    // Indexed [group][enemy group] like shown; it also feeds the side's tech costs.
    std::vector<std::vector<UnitTechs>> against;
    // One entry for each group, in the army's order: its record by the boxes listed against every
    // enemy group.
    std::vector<UnitTechs> own;
};

std::vector<std::vector<std::vector<TechRecord>>>
shownTechs(const TechCatalog& techs, const TechSet& set, const std::vector<UnitRecord>& units,
           const std::vector<UnitRecord>& enemies) {
    // With no tech set the lists stay empty but keep their full size, so that callers can index
    // any pair of groups.
    std::vector<std::vector<std::vector<TechRecord>>> shown(units.size());
    for (size_t g = 0; g < units.size(); ++g) {
        shown[g].resize(enemies.size());
        if (set.kind == TechSet::None)
            continue;
        for (size_t h = 0; h < enemies.size(); ++h)
            shown[g][h] = ListTechs(techs, units[g].TechList, enemies[h].Name, enemies[h].UnitType,
                                    enemies[h].Civ);
    }
    return shown;
}

// A listed name that no group is offered against any enemy group.
bool namesOffered(const TechSet& set, const std::vector<UnitRecord>& units,
                  const std::vector<UnitRecord>& enemies,
                  const std::vector<std::vector<std::vector<TechRecord>>>& shown, int side,
                  QString* message) {
    if (set.kind != TechSet::Listed)
        return true;
    // One pair that offers the name is enough. The tech then simply has no effect on the pairs
    // whose boxes do not list it.
    for (const QString& name : set.names) {
        bool offered = false;
        for (const auto& pairs : shown)
            for (const auto& boxes : pairs)
                for (const TechRecord& tech : boxes)
                    offered = offered || TechNamedBy(tech, name);
        if (offered)
            continue;
        // Each pair's boxes as its dialog lists them; a box an earlier pair
        // listed already is not named again.
        QStringList list;
        for (const auto& pairs : shown) {
            for (const auto& boxes : pairs) {
                // Compared with the list as it was before this pair, so a box that one dialog
                // lists twice is named twice, while the same box from a later pair is not added
                // again.
                const QStringList before = list;
                for (const TechRecord& tech : boxes) {
                    const QString text =
                        tech.Name + QStringLiteral(" (") + tech.DisplayName + QLatin1Char(')');
                    if (!before.contains(text))
                        list << text;
                }
            }
        }
        *message =
            QStringLiteral("the upgrades of side %1 (%2) do not list a tech named \"%3\"; "
                           "against %4 %5 can take: %6")
                .arg(side)
                .arg(names(units), name, names(enemies),
                     units.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"),
                     list.isEmpty() ? QStringLiteral("none") : list.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Each tech line's costs, times the most boxes of it that one SET applied.
TechCosts sideCosts(const SideTechs& side) {
    // For each tech Index, the record first seen and the largest number of its boxes that a single
    // SET applied.
    std::map<qint16, std::pair<TechRecord, int>> most;
    auto count = [&most](const UnitTechs& set) {
        // The boxes of this SET are counted in full before they are compared with the largest
        // count so far. A tech applied twice against one enemy group and once against another is
        // charged 2 times, not 3.
        std::map<qint16, int> boxes;
        for (const TechRecord& tech : set.applied)
            ++boxes[tech.Index];
        for (const TechRecord& tech : set.applied) {
            auto& entry = most.try_emplace(tech.Index, tech, 0).first->second;
            entry.second = std::max(entry.second, boxes[tech.Index]);
        }
    };
    // The maximum runs over all groups of the side too, so two groups that take the same tech line
    // do not pay for it twice. The own records are not counted.
    for (const auto& pairs : side.against)
        for (const UnitTechs& set : pairs)
            count(set);
    TechCosts costs;
    for (const auto& [index, entry] : most) {
        const auto& [tech, times] = entry;
        for (int k = 0; k < times; ++k) {
            costs.Food = costs.Food + static_cast<qint32>(tech.CostFood);
            costs.Wood = costs.Wood + static_cast<qint32>(tech.CostWood);
            costs.Gold = costs.Gold + static_cast<qint32>(tech.CostGold);
            costs.Favor = costs.Favor + static_cast<qint32>(tech.CostFavor);
        }
    }
    return costs;
}

} // namespace

ArmyBuild BuildArmyBattle(const Catalog& catalog, const TechCatalog& techs, const Army& army1,
                          const TechSet& set1, const Army& army2, const TechSet& set2,
                          bool simRange, const QString& separator, const QDateTime& now) {
    ArmyBuild build;
    const Army* armies[] = {&army1, &army2};
    const TechSet* sets[] = {&set1, &set2};
    std::array<std::vector<UnitRecord>, 2> units;
    // A loop of its own, since the next one needs the units of both sides. If both armies are
    // faulty, side 1 is the one reported.
    for (int x = 0; x < 2; ++x) {
        if (!armyUnits(catalog, *armies[x], x + 1, &units[at(x)], &build.message)) {
            build.error = ArmyBuild::BadArmy;
            build.side = x + 1;
            return build;
        }
    }
    std::array<SideTechs, 2> sides;
    for (int x = 0; x < 2; ++x) {
        const std::vector<UnitRecord>& mine = units[at(x)];
        const std::vector<UnitRecord>& enemies = units[at(1 - x)];
        SideTechs& side = sides[at(x)];
        side.shown = shownTechs(techs, *sets[x], mine, enemies);
        // Fills the build in place and returns a copy of it. The set-up is still untouched at this
        // point, so a failed build carries no half-filled groups.
        auto fail = [&](ArmyBuild::Error error, const QString& message) {
            build.error = error;
            build.side = x + 1;
            build.message = message;
            return build;
        };
        QString message;
        if (!namesOffered(*sets[x], mine, enemies, side.shown, x + 1, &message))
            return fail(ArmyBuild::UnknownTech, message);
        side.against.resize(mine.size());
        for (size_t g = 0; g < mine.size(); ++g) {
            for (size_t h = 0; h < enemies.size(); ++h) {
                // The result is pushed before it is checked, so that the overflow message can read
                // the name of the tech from it.
                side.against[g].push_back(
                    ApplyShownTechs(*sets[x], mine[g], side.shown[g][h], enemies[h]));
                if (!side.against[g][h].ok)
                    return fail(ArmyBuild::Overflow,
                                TechOverflowMessage(mine[g].Name, enemies[h].Name,
                                                    side.against[g][h].overflowTech));
            }
            // Against one enemy group the own record is the record against it.
            side.own.push_back(enemies.size() == 1 ? side.against[g].front()
                                                   : ApplyShownTechs(*sets[x], mine[g],
                                                                     shownAgainstAll(side.shown[g]),
                                                                     enemies.front()));
            // A group whose dialog offers a SET against some enemy group has
            // had one, even when no box is listed against every enemy group.
            if (side.own.back().currentTech.isEmpty() && sets[x]->kind != TechSet::None)
                for (const auto& boxes : side.shown[g])
                    if (!boxes.empty())
                        side.own.back().currentTech = QStringLiteral("None");
            // With several enemy groups the own record comes from a SET of its own, with fewer
            // boxes, so it is checked separately. The message then names all the enemy units
            // instead of one.
            if (!side.own.back().ok)
                return fail(ArmyBuild::Overflow, TechOverflowMessage(mine[g].Name, names(enemies),
                                                                     side.own.back().overflowTech));
        }
    }
    for (int x = 0; x < 2; ++x) {
        const SideTechs& side = sides[at(x)];
        ArmySide& out = build.setup.Sides[at(x)];
        for (size_t g = 0; g < side.own.size(); ++g) {
            ArmyGroup group;
            group.Unit = side.own[g].unit;
            // Index g means the same group in own and in the picked army, because armyUnits copies
            // one record for each group in order.
            group.Quantity = armies[x]->Groups[g].Quantity;
            group.QtyText = QString::number(group.Quantity);
            group.CurrentTech = side.own[g].currentTech;
            for (const UnitTechs& t : side.against[g])
                group.Against.push_back({t.unit, t.currentTech});
            out.Groups.push_back(group);
        }
        out.TechCost = sideCosts(side);
    }
    build.setup.SimRange = simRange;
    build.setup.Separator = separator;
    build.setup.Now = now;
    // Planned last, as the plan is made from the finished groups. A failure here leaves side at 0
    // and clears the set-up again, so that an error never comes with a battle to fight.
    if (!PlanArmyBattle(build.setup, &build.plan, &build.message)) {
        build.error = ArmyBuild::BadBonus;
        build.setup = {};
    }
    return build;
}

ArmyBuild BuildArmyBattle(const Catalog& catalog, const TechCatalog& techs, const Army& army1,
                          const Army& army2, bool simRange, const QString& separator,
                          const QDateTime& now) {
    return BuildArmyBattle(catalog, techs, army1, ArmyTechSet(army1), army2, ArmyTechSet(army2),
                           simRange, separator, now);
}

std::vector<TechRecord> ArmyOfferedTechs(const Catalog& catalog, const TechCatalog& techs,
                                         const Army& army, const Army& enemy) {
    std::vector<TechRecord> offered;
    for (const ArmyPick& g : army.Groups) {
        // A pick the catalog does not hold is passed over instead of reported, so the tick boxes
        // can be listed for an army that BuildArmyBattle would refuse.
        if (!catalog.Has(army.Civ, g.Unit))
            continue;
        const UnitRecord& unit = catalog.At(army.Civ, g.Unit);
        for (const ArmyPick& h : enemy.Groups) {
            if (!catalog.Has(enemy.Civ, h.Unit))
                continue;
            const UnitRecord& other = catalog.At(enemy.Civ, h.Unit);
            for (const TechRecord& tech :
                 ListTechs(techs, unit.TechList, other.Name, other.UnitType, other.Civ)) {
                // Known by Index, not by Name: two tech lines that share a Name both stay, and a
                // caller that wants each Name once has to filter them itself.
                bool known = false;
                for (const TechRecord& t : offered)
                    known = known || t.Index == tech.Index;
                if (!known)
                    offered.push_back(tech);
            }
        }
    }
    return offered;
}
