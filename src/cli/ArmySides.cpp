/*
 * Builds the two armies of a battle from option values or from a set-up file, and with them the
 * record that --save-setup writes. Both overloads work side by side: find the civilization, take
 * over the tech list, turn unit names into catalog indices and append the groups. The first fault
 * is written to err and ends the work with UsageError, so the result is complete only on Success.
 * The saved record is derived last, from the finished armies, so it holds catalog names and whole
 * quantities however the input was spelled.
 */
#include "ArmySides.h"

#include "Options.h"
#include "analysis/formats/ArmyText.h"

#include "catalog/Catalog.h"
#include "platform/Quantity.h"

#include <QDir>

namespace cli {

namespace {

// The unit of a civilization by its name, either case, first match.
UnitFinder unitFinder(const Catalog& catalog, int civIndex) {
    // The list is held inside the lambda because the finder outlives this call. The position found
    // becomes ArmyPick::Unit, which savedSide passes to Catalog::At.
    return [units = FillUnitList(catalog, 1, civIndex)](const QString& name) {
        for (int j = 0; j < units.size(); ++j)
            if (units.at(j).compare(name, Qt::CaseInsensitive) == 0)
                return j;
        return -1;
    };
}

QString listOrNone(const QStringList& entries) {
    return entries.isEmpty() ? QStringLiteral("none") : entries.join(QStringLiteral(", "));
}

// The side's set-up entry: the civilization's base name, the units' catalog
// names, the techs as given.
SetupSide savedSide(const Catalog& catalog, const Army& army) {
    SetupSide side;
    side.civ = catalog.CivName[static_cast<size_t>(army.Civ)];
    for (const ArmyPick& pick : army.Groups)
        side.groups.push_back({catalog.At(army.Civ, pick.Unit).Name, pick.Quantity});
    // Keeps an absent tech list apart from an empty one. Both save an empty list of names, and
    // only this flag tells them apart when the file is read again.
    side.techsGiven = army.Techs.has_value();
    side.techs = army.Techs.value_or(QStringList());
    return side;
}

// Needs both armies filled, since it looks up each civilization and unit by index; hence it runs
// after the loop over the sides.
void finish(const Catalog& catalog, bool simRange, ArmySides* armies) {
    armies->saved.range = simRange;
    for (int s = 0; s < 2; ++s)
        armies->saved.sides[s] = savedSide(catalog, armies->armies[s]);
}

} // namespace

// Groups are appended, so the caller must pass an ArmySides whose armies are still empty.
int ArmySidesOf(const Catalog& catalog, const ArmySideArgs (&sides)[2], bool simRange,
                ArmySides* armies, QTextStream& err) {
    for (int s = 0; s < 2; ++s) {
        const int side = s + 1;
        const ArmySideArgs& a = sides[s];
        Army& army = armies->armies[s];
        army.Civ = FindCivOrSay(catalog, a.civ, QStringLiteral(" for side %1").arg(side), err);
        if (army.Civ < 0)
            return UsageError;
        if (a.techsGiven)
            army.Techs = a.techs;
        if (a.groups) {
            const ArmyText parsed = ParseArmyText(*a.groups, unitFinder(catalog, army.Civ));
            if (!parsed.ok()) {
                err << Program
                    << ArmyTextMessage(parsed, side, catalog.CivEntries.at(army.Civ),
                                       FillUnitList(catalog, side, army.Civ))
                    << '\n';
                SayArmyTextHints(catalog, army.Civ, parsed, side, err);
                return UsageError;
            }
            for (const ArmyGroupText& group : parsed.groups)
                army.Groups.push_back({group.unitIndex, group.quantity});
            // A side given by groups leaves its qtyTexts entry empty, which is how runArmies knows
            // that there is no typed quantity to show.
            continue;
        }
        // One group, its quantity typed as into the side's box; it fights as
        // the whole number the text stands for.
        const int unit = FindUnitOrSay(catalog, army.Civ, a.unit, side, err);
        if (unit < 0)
            return UsageError;
        armies->qtyTexts[s] = TypedQuantity(side, a.qty, err);
        double quantity = 0;
        ReadQuantity(armies->qtyTexts[s], &quantity);
        army.Groups.push_back({unit, static_cast<int>(quantity)});
    }
    finish(catalog, simRange, armies);
    return Success;
}

int ArmySidesOf(const Catalog& catalog, const SetupFile& setup, const QString& file,
                ArmySides* armies, QTextStream& err) {
    const QString shown = QDir::toNativeSeparators(file);
    for (int s = 0; s < 2; ++s) {
        const SetupSide& given = setup.sides[s];
        Army& army = armies->armies[s];
        army.Civ = FindCivOrSay(catalog, given.civ,
                                QStringLiteral(" for side %1 in %2").arg(s + 1).arg(shown), err);
        if (army.Civ < 0)
            return UsageError;
        if (given.techsGiven)
            army.Techs = given.techs;
        const UnitFinder find = unitFinder(catalog, army.Civ);
        for (size_t g = 0; g < given.groups.size(); ++g) {
            const SetupGroup& group = given.groups[g];
            const QString where = QStringLiteral("%1: side %2, group %3: ")
                                      .arg(shown)
                                      .arg(s + 1)
                                      .arg(static_cast<int>(g) + 1);
            // The units are looked up one by one, not through ParseArmyText, so the message can
            // name the file, the side and the group, counted from 1.
            const int unit = find(group.unit);
            if (unit < 0) {
                err << Program << where << catalog.CivEntries.at(army.Civ) << " has no unit \""
                    << group.unit
                    << "\"; its units are: " << listOrNone(FillUnitList(catalog, s + 1, army.Civ))
                    << '\n';
                return UsageError;
            }
            // Every earlier group has been appended by now, so indices below g exist. If groups 1
            // and 3 name the same unit, g is 2 and k is 0, and the message says that group 3's
            // unit is already in group 1. Comparing indices also catches names that differ only in
            // case.
            for (size_t k = 0; k < g; ++k)
                if (army.Groups[k].Unit == unit) {
                    err << Program << where << "its unit is already in group " << k + 1
                        << "; a unit leads one group only\n";
                    return UsageError;
                }
            army.Groups.push_back({unit, group.quantity});
        }
    }
    // The range switch comes from the file here, not from the command line.
    finish(catalog, setup.range, armies);
    return Success;
}

} // namespace cli
