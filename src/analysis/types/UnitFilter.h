#pragma once

#include "catalog/Catalog.h"
#include "catalog/UnitRecord.h"

#include <QString>
#include <QStringList>

// Which catalog units an analysis side takes: up to an age, of some kinds
// (land, sea, air) and of some unit types. An empty part admits every unit.
struct UnitFilter {
    enum Kind { Land = 1, Sea = 2, Air = 4 };
    int MaxAge = 0;    // units of age MaxAge or younger; 0: any age
    int Kinds = 0;     // a sum of Kind; 0: any kind
    QStringList Types; // unit types, either case; empty: any type

    bool operator==(const UnitFilter&) const = default;
};

// "3": a whole number of 1 or more. False otherwise.
bool ParseAgeFilter(const QString& text, int* maxAge);
// "land", "sea", "air" or a comma list of them (either case). False (with the
// offending element in *bad) otherwise.
bool ParseKindFilter(const QString& text, int* kinds, QString* bad);
// "Cavalry" or a comma list of unit types; blanks around them dropped.
QStringList ParseTypeFilter(const QString& text);

// The kinds of a unit: sea when at sea, air when flying, land when neither.
int UnitKinds(const UnitRecord& unit);

// The unit types of the catalog's units, each once (either case), sorted
// either case.
QStringList UnitTypes(const Catalog& catalog);

// Whether the filter admits the unit.
bool FilterAdmits(const UnitFilter& filter, const UnitRecord& unit);
