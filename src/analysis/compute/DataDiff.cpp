/*
 * Compares two loaded data folders and can reorder the new catalog to follow the old one.
 * CompareData pairs civilizations first, then units inside each pair, then techs, and turns paired
 * records into field texts to find what differs. Pairing goes through NamePlaces together with a
 * counter of names already seen, so repeated names pair up in order and no new record is used
 * twice. AlignedCatalog works from the result of CompareData on the same two catalogs and rewrites
 * its new-side indices, so it must run after it.
 */
#include "DataDiff.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// Field numbers run from 0 to one below these counts. They must agree with unitFieldText,
// techFieldText and the name lists, which all number the fields in the same order.
constexpr int UnitFields = 26;
constexpr int TechFields = 20;

// Callers cast smaller integers to qint64 to select this overload; a bare qint16 would convert
// equally well to float and make the call ambiguous.
QString number(qint64 value) {
    return IntText(value);
}

QString number(float value) {
    return JsonNumber(value);
}

// A unit field's value as its file holds it: whole numbers as digits,
// decimals in their shortest form with "." as the point.
QString unitFieldText(const UnitRecord& u, int field) {
    // Runs of neighbouring fields of one type are held as pointers in field order, and the field
    // number less the start of its run is the index. Field 14 is body[14 - 12], the PierceArm
    // value, and field 8 is damage[8 - 7], the PierceDmg value.
    const std::array<const qint16*, 6> first{&u.Age,      &u.CostFood,  &u.CostWood,
                                             &u.CostGold, &u.CostFavor, &u.CostPop};
    const std::array<const float*, 3> damage{&u.HackDmg, &u.PierceDmg, &u.CrushDmg};
    const std::array<const float*, 5> body{&u.HP, &u.HackArm, &u.PierceArm, &u.CrushArm, &u.Speed};
    const std::array<const QString*, 5> texts{&u.Building, &u.UnitType, &u.Bonus, &u.ImageFile,
                                              &u.TechList};
    if (field == 0)
        return u.Name;
    // The tests go upwards, so each needs only its upper bound; moving one changes which fields it
    // catches.
    if (field <= 6)
        return number(qint64(*first[static_cast<size_t>(field - 1)]));
    if (field <= 9)
        return number(*damage[static_cast<size_t>(field - 7)]);
    if (field == 10)
        return number(qint64(u.MinRange));
    if (field == 11)
        return number(qint64(u.Range));
    if (field <= 16)
        return number(*body[static_cast<size_t>(field - 12)]);
    if (field == 17)
        return number(qint64(u.LOS));
    if (field == 18)
        return number(qint64(u.TrainingTime));
    if (field <= 23)
        return *texts[static_cast<size_t>(field - 19)];
    // Only 24 and 25 are left for a valid field number.
    return number(qint64(field == 24 ? u.Flying : u.AtSea));
}

// A damage field of techs.txt holds one of three forms: "x1.2" multiplies,
// "15%" raises by a percent, "2" adds.
QString damageText(float percent, float add, float multiplier) {
    // The first nonzero form wins, in the order multiplier, percent, add. A percent of 15 without
    // a multiplier gives "15%", and three zeros give "0".
    if (multiplier != 0)
        return QLatin1Char('x') + number(multiplier);
    if (percent != 0)
        return number(percent) + QLatin1Char('%');
    return number(add);
}

// The case numbers follow the order of TechFieldNames; a new field needs a place in both and a
// larger TechFields.
QString techFieldText(const TechRecord& t, int field) {
    switch (field) {
    case 0:
        return t.Name;
    case 1:
        return t.DisplayName;
    case 2:
        return number(qint64(t.Extra));
    case 3:
        return number(qint64(t.CostFood));
    case 4:
        return number(qint64(t.CostWood));
    case 5:
        return number(qint64(t.CostGold));
    case 6:
        return number(qint64(t.CostFavor));
    case 7:
        return damageText(t.HackDmgPercent, t.HackDmgAdd, t.HackDmgMultiplier);
    case 8:
        return damageText(t.PierceDmgPercent, t.PierceDmgAdd, t.PierceDmgMultiplier);
    case 9:
        return damageText(t.CrushDmgPercent, t.CrushDmgAdd, t.CrushDmgMultiplier);
    case 10:
        return number(qint64(t.RangeAdd));
    case 11:
        // Like damage, HP is either a percent or an amount to add, told apart by the sign; the
        // armour and speed percents below are written bare.
        return t.HPPercent != 0 ? number(t.HPPercent) + QLatin1Char('%') : number(t.HPAdd);
    case 12:
        return number(t.HackArmPercent);
    case 13:
        return number(t.PierceArmPercent);
    case 14:
        return number(t.CrushArmPercent);
    case 15:
        return number(t.SpeedPercent);
    case 16:
        return number(qint64(t.LOSAdd));
    case 17:
        return number(qint64(t.TrainingTimePercent));
    case 18:
        return t.SpecialBonus;
    // Field 19, the last one.
    default:
        return t.EnemyType;
    }
}

// Calls text(0, f) for the old record and text(1, f) for the new one. It compares the texts, not
// the stored values, so two values that print alike count as equal. An empty result means nothing
// differs.
template <class Text>
std::vector<FieldChange> changedFields(int count, const QStringList& names, Text&& text) {
    std::vector<FieldChange> changes;
    for (int f = 0; f < count; ++f) {
        const QString before = text(0, f);
        const QString after = text(1, f);
        // value(f) gives an empty name when the list is too short, where at(f) would be out of
        // range.
        if (before != after)
            changes.push_back({names.value(f), before, after});
    }
    return changes;
}

// Where each name of a list is, by name and then by its place among the equal names.
class NamePlaces {
public:
    // Places must be added in ascending order, since find counts through them in the order they
    // came.
    void add(const QString& name, int place) { places_[name].append(place); }
    // The n-th place of the name (from 0), or -1.
    int find(const QString& name, int n) const {
        // With a name at places 2 and 5, n = 1 gives 5 and n = 2 gives -1. constFind leaves the
        // table as it is when the name is unknown.
        const auto it = places_.constFind(name);
        return it == places_.cend() || n >= it->size() ? -1 : it->at(n);
    }

private:
    QHash<QString, QList<int>> places_;
};

// The common bound for the civilization loops here: entries beyond MaxCivs are ignored, both in
// the comparison and in the aligned copy.
int civCount(const Catalog& c) {
    return static_cast<int>(std::min<qsizetype>(c.CivEntries.size(), Catalog::MaxCivs));
}

// Lower case makes civilization names match in either case; unit and tech names are compared
// exactly.
QString civKey(const Catalog& c, int k) {
    return c.CivName[static_cast<size_t>(k)].toLower();
}

// The civilization of fresh that old's k-th is, or -1.
std::vector<int> matchCivs(const Catalog& old, const Catalog& fresh) {
    NamePlaces places;
    for (int m = 0; m < civCount(fresh); ++m)
        places.add(civKey(fresh, m), m);
    QHash<QString, int> seen;
    std::vector<int> match(static_cast<size_t>(civCount(old)), -1);
    // A new key in seen starts at 0, so the first old civilization of a name asks for the first
    // fresh one, the next for the second. Two old ones against a single fresh one get its index
    // and then -1.
    for (int k = 0; k < civCount(old); ++k)
        match[static_cast<size_t>(k)] = places.find(civKey(old, k), seen[civKey(old, k)]++);
    return match;
}

} // namespace

QString DataStatusText(DataStatus status) {
    switch (status) {
    case DataStatus::Added:
        return QStringLiteral("added");
    case DataStatus::Removed:
        return QStringLiteral("removed");
    case DataStatus::Changed:
        return QStringLiteral("changed");
    case DataStatus::Same:
        break;
    }
    // Same leaves the switch to reach this, as would a value outside the enum.
    return QStringLiteral("same");
}

qsizetype DataChanges::Count(DataStatus status) const {
    return std::count_if(Units.begin(), Units.end(),
                         [status](const UnitChange& u) { return u.Status == status; });
}

// CompareData does not list unchanged techs, so for its results this gives 0 for Same, while Count
// does count unchanged units.
qsizetype DataChanges::TechCount(DataStatus status) const {
    return std::count_if(Techs.begin(), Techs.end(),
                         [status](const TechChange& t) { return t.Status == status; });
}

QStringList UnitFieldNames() {
    QStringList names;
    for (int f = 0; f < UnitFields; ++f)
        names << UnitFieldName(f);
    return names;
}

// Position in this list is the field number that techFieldText takes.
QStringList TechFieldNames() {
    return {QStringLiteral("Name"),         QStringLiteral("DisplayName"),
            QStringLiteral("Extra"),        QStringLiteral("CostFood"),
            QStringLiteral("CostWood"),     QStringLiteral("CostGold"),
            QStringLiteral("CostFavor"),    QStringLiteral("HackDmg"),
            QStringLiteral("PierceDmg"),    QStringLiteral("CrushDmg"),
            QStringLiteral("Range"),        QStringLiteral("HP"),
            QStringLiteral("HackArm"),      QStringLiteral("PierceArm"),
            QStringLiteral("CrushArm"),     QStringLiteral("Speed"),
            QStringLiteral("LOS"),          QStringLiteral("TrainingTime"),
            QStringLiteral("SpecialBonus"), QStringLiteral("EnemyType")};
}

// The fallback also sets the expected number of names, so it must have the full length even when
// the file is sure to supply its own. An unreadable file gives the fallback.
QStringList DataFieldNames(const QString& path, const QStringList& fallback) {
    QStringList lines;
    if (!ReadDataLines(path, &lines))
        return fallback;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("//")))
            continue;
        QStringList names = line.mid(2).split(QLatin1Char(';'));
        for (QString& name : names)
            name = name.trimmed();
        // An empty name rules the line out: "// a;b;" splits into three parts, the last one empty,
        // and is refused even where three are expected.
        if (names.size() == fallback.size() && !names.contains(QString()))
            return names;
    }
    return fallback;
}

// The four catalog pointers are dereferenced unchecked, and fresh.UnitFields needs an entry for
// each matched civilization.
DataChanges CompareData(const DataSide& old, const DataSide& fresh) {
    DataChanges changes;
    const Catalog& oc = *old.Units;
    const Catalog& nc = *fresh.Units;
    const std::vector<int> civMatch = matchCivs(oc, nc);
    // These flags record which new civilizations and units found a partner; whatever is still
    // false after the old side is walked was added.
    std::vector<bool> civTaken(static_cast<size_t>(civCount(nc)), false);
    // Per new civilization, its units that matched an old one.
    std::vector<std::vector<bool>> unitTaken(static_cast<size_t>(civCount(nc)));
    for (int m = 0; m < civCount(nc); ++m)
        unitTaken[static_cast<size_t>(m)].assign(nc.UnitCount[static_cast<size_t>(m)], false);

    for (int k = 0; k < civCount(oc); ++k) {
        const int m = civMatch[static_cast<size_t>(k)];
        // A removed civilization is listed here, and its units still go through the loop below,
        // where each is reported as Removed.
        if (m < 0)
            changes.Civs.push_back({DataStatus::Removed, oc.CivEntries.at(k)});
        else
            civTaken[static_cast<size_t>(m)] = true;
        // Built anew for each civilization, as is the counter, so a unit never matches one of
        // another civilization. With no match for the civilization it stays empty.
        NamePlaces places;
        for (int j = 0; m >= 0 && j < nc.UnitCount[static_cast<size_t>(m)]; ++j)
            places.add(nc.At(m, j).Name, j);
        QHash<QString, int> seen;
        for (int j = 0; j < oc.UnitCount[static_cast<size_t>(k)]; ++j) {
            const UnitRecord& before = oc.At(k, j);
            UnitChange u;
            u.Civ = oc.CivEntries.at(k);
            u.Unit = before.Name;
            u.OldCiv = k;
            u.OldUnit = j;
            // The n-th old unit of a name takes the n-th new one. If the old side has two of a
            // name and the new side one, the first is compared and the second is Removed.
            const int n = m < 0 ? -1 : places.find(before.Name, seen[before.Name]++);
            if (n < 0) {
                u.Status = DataStatus::Removed;
            } else {
                unitTaken[static_cast<size_t>(m)][static_cast<size_t>(n)] = true;
                u.NewCiv = m;
                u.NewUnit = n;
                const UnitRecord& after = nc.At(m, n);
                // Field names come from the new folder's file, for the matched civilization.
                u.Fields = changedFields(
                    UnitFields, fresh.UnitFields.at(static_cast<size_t>(m)),
                    [&](int side, int f) { return unitFieldText(side == 0 ? before : after, f); });
                // Same units are kept in the list, which AlignedCatalog needs to place every
                // shared unit.
                u.Status = u.Fields.empty() ? DataStatus::Same : DataStatus::Changed;
            }
            changes.Units.push_back(std::move(u));
        }
    }
    // Runs after the old side is finished, which puts the added units behind the old ones, the
    // order AlignedCatalog builds on.
    for (int m = 0; m < civCount(nc); ++m) {
        if (!civTaken[static_cast<size_t>(m)])
            changes.Civs.push_back({DataStatus::Added, nc.CivEntries.at(m)});
        for (int j = 0; j < nc.UnitCount[static_cast<size_t>(m)]; ++j) {
            if (unitTaken[static_cast<size_t>(m)][static_cast<size_t>(j)])
                continue;
            UnitChange u;
            u.Status = DataStatus::Added;
            u.Civ = nc.CivEntries.at(m);
            u.Unit = nc.At(m, j).Name;
            u.NewCiv = m;
            u.NewUnit = j;
            changes.Units.push_back(std::move(u));
        }
    }

    const TechCatalog& ot = *old.Techs;
    const TechCatalog& nt = *fresh.Techs;
    // Techs are paired the same way as units, but over one list for the whole folder.
    NamePlaces techPlaces;
    for (int j = 0; j < nt.TechCount; ++j)
        techPlaces.add(nt.Techs[static_cast<size_t>(j)].Name, j);
    std::vector<bool> techTaken(static_cast<size_t>(nt.TechCount), false);
    QHash<QString, int> seen;
    for (int j = 0; j < ot.TechCount; ++j) {
        const TechRecord& before = ot.Techs[static_cast<size_t>(j)];
        const int n = techPlaces.find(before.Name, seen[before.Name]++);
        if (n < 0) {
            changes.Techs.push_back({DataStatus::Removed, before.Name, {}});
            continue;
        }
        techTaken[static_cast<size_t>(n)] = true;
        const TechRecord& after = nt.Techs[static_cast<size_t>(n)];
        std::vector<FieldChange> fields =
            changedFields(TechFields, fresh.TechFields, [&](int side, int f) {
                return techFieldText(side == 0 ? before : after, f);
            });
        // Unlike units, techs without a difference are left out.
        if (!fields.empty())
            changes.Techs.push_back({DataStatus::Changed, before.Name, std::move(fields)});
    }
    for (int j = 0; j < nt.TechCount; ++j)
        if (!techTaken[static_cast<size_t>(j)])
            changes.Techs.push_back({DataStatus::Added, nt.Techs[static_cast<size_t>(j)].Name, {}});
    return changes;
}

// Expects changes as CompareData(old, fresh) left it, with New indices into fresh. Afterwards they
// point into the copy, so the same changes cannot be passed in again.
Catalog AlignedCatalog(const Catalog& fresh, const Catalog& old, DataChanges& changes) {
    // Old civilization k's units that fresh has, in old's order, by their place in fresh.
    const int civs = civCount(fresh);
    // civOrder maps a place in the copy to a fresh index, and civPlace is its inverse. With fresh
    // A, B, C and old C, A, civOrder is 2, 0, 1 and civPlace is 1, 2, 0.
    std::vector<int> civOrder;
    std::vector<int> civPlace(static_cast<size_t>(civs), -1);
    std::vector<std::vector<int>> unitOrder(static_cast<size_t>(civs));
    for (const int m : matchCivs(old, fresh))
        if (m >= 0) {
            civPlace[static_cast<size_t>(m)] = static_cast<int>(civOrder.size());
            civOrder.push_back(m);
        }
    // Civilizations that old does not have follow in fresh order, so each fresh one gets exactly
    // one place.
    for (int m = 0; m < civs; ++m)
        if (civPlace[static_cast<size_t>(m)] < 0) {
            civPlace[static_cast<size_t>(m)] = static_cast<int>(civOrder.size());
            civOrder.push_back(m);
        }
    // The changes list the shared units in old's order, then the added ones.
    for (const UnitChange& u : changes.Units)
        if (u.NewCiv >= 0)
            unitOrder[static_cast<size_t>(u.NewCiv)].push_back(u.NewUnit);

    Catalog aligned;
    std::vector<std::vector<int>> unitPlace(static_cast<size_t>(civs));
    for (size_t p = 0; p < civOrder.size(); ++p) {
        const int m = civOrder[p];
        const auto from = static_cast<size_t>(m);
        aligned.CivName[p] = fresh.CivName[from];
        aligned.CivEntries.append(fresh.CivEntries.at(m));
        aligned.CivFiles.append(fresh.CivFiles.value(m));
        unitPlace[from].assign(fresh.UnitCount[from], -1);
        for (const int j : unitOrder[from]) {
            // The size before the append is the index the unit is about to get, so this line must
            // come before push_back.
            unitPlace[from][static_cast<size_t>(j)] = static_cast<int>(aligned.Units[p].size());
            aligned.Units[p].push_back(fresh.At(m, j));
        }
        aligned.UnitCount[p] = static_cast<qint16>(aligned.Units[p].size());
    }
    // A separate pass, since it needs the finished places. Removed units have NewCiv -1 and stay
    // as they are.
    for (UnitChange& u : changes.Units)
        if (u.NewCiv >= 0) {
            // The fresh index is saved first because both lookups need it and NewCiv is
            // overwritten below.
            const auto m = static_cast<size_t>(u.NewCiv);
            u.NewUnit = unitPlace[m][static_cast<size_t>(u.NewUnit)];
            u.NewCiv = civPlace[m];
        }
    return aligned;
}
