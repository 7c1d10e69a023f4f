#pragma once

#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QString>
#include <QStringList>

#include <vector>

// What changed between two data folders: units matched by civilization and
// unit name, techs by name, civilizations by their file's base name (either
// case). A name held twice is matched by its place among the equal names.

enum class DataStatus { Added, Removed, Changed, Same };

// "added", "removed", "changed", "same".
QString DataStatusText(DataStatus status);

// One field that differs, by the data file's own name for it, both values as
// the file would hold them.
struct FieldChange {
    QString Field;
    QString Old;
    QString New;

    bool operator==(const FieldChange&) const = default;
};

struct UnitChange {
    DataStatus Status = DataStatus::Same;
    QString Civ;     // the civilization's list entry ("Ardani")
    QString Unit;    // the unit's name
    int OldCiv = -1; // where it is in each catalog; -1 where it is not
    int OldUnit = -1;
    int NewCiv = -1;
    int NewUnit = -1;
    std::vector<FieldChange> Fields; // Changed: every field that differs, in file order
};

struct TechChange {
    DataStatus Status = DataStatus::Same;
    QString Name;
    std::vector<FieldChange> Fields;
};

struct CivChange {
    DataStatus Status = DataStatus::Same; // Added or Removed
    QString Civ;
};

// One data folder as loaded, with the names its files give their fields.
struct DataSide {
    const Catalog* Units = nullptr;
    const TechCatalog* Techs = nullptr;
    // Per civilization, the names of the 26 unit fields; techs.txt's 20.
    std::vector<QStringList> UnitFields;
    QStringList TechFields;
};

struct DataChanges {
    // Every unit of both folders: the old ones in the old order (Same, Changed
    // or Removed), then the added ones in the new order.
    std::vector<UnitChange> Units;
    // Only the techs that were added, removed or changed: old order, then added.
    std::vector<TechChange> Techs;
    // Only the civilizations added or removed.
    std::vector<CivChange> Civs;

    qsizetype Count(DataStatus status) const;
    qsizetype TechCount(DataStatus status) const;
};

DataChanges CompareData(const DataSide& old, const DataSide& fresh);

// The names a data file gives its fields: its first comment line that lists
// exactly `count` names separated by ";" ("// name;age;food;..."). Without one,
// the fallback names.
QStringList DataFieldNames(const QString& path, const QStringList& fallback);
// The unit fields' own names ("Name", "Age", ... "AtSea") and the techs'.
QStringList UnitFieldNames();
QStringList TechFieldNames();

// A copy of fresh with its civilizations and units in the order of old: the
// civilizations both have in old's order, then the new ones; in each, the
// units both have in old's order, then the new ones. Two matrices of old and
// of the copy then meet the cells of the units they share in the same order.
// The changes (CompareData(old, fresh)) get the copy's places as New.
Catalog AlignedCatalog(const Catalog& fresh, const Catalog& old, DataChanges& changes);
