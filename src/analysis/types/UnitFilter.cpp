/*
 * Reads the texts of a unit filter into its parts and tests catalog units against them. The parts
 * of a filter are joined by "and", the values within one part by "or", and a part left at zero or
 * empty sets no limit. The parsers that can fail write their result only on success.
 */
#include "UnitFilter.h"

bool ParseAgeFilter(const QString& text, int* maxAge) {
    bool ok = false;
    const int age = text.trimmed().toInt(&ok);
    if (!ok || age < 1)
        return false;
    *maxAge = age;
    return true;
}

// Each word sets one bit, so "land,sea" gives 1 | 2 = 3 and a repeated word changes nothing. An
// empty element, as after a trailing comma, is refused.
bool ParseKindFilter(const QString& text, int* kinds, QString* bad) {
    int sum = 0;
    for (const QString& element : text.split(QLatin1Char(','))) {
        const QString word = element.trimmed().toLower();
        if (word == QLatin1String("land"))
            sum |= UnitFilter::Land;
        else if (word == QLatin1String("sea"))
            sum |= UnitFilter::Sea;
        else if (word == QLatin1String("air"))
            sum |= UnitFilter::Air;
        else {
            if (bad)
                *bad = element.trimmed();
            return false;
        }
    }
    *kinds = sum;
    return true;
}

QStringList ParseTypeFilter(const QString& text) {
    QStringList types;
    for (const QString& element : text.split(QLatin1Char(','))) {
        const QString type = element.trimmed();
        if (!type.isEmpty())
            types.append(type);
    }
    return types;
}

// A unit both at sea and flying has both bits (2 | 4 = 6), so a filter for either kind admits it.
int UnitKinds(const UnitRecord& unit) {
    int kinds = 0;
    if (unit.AtSea == 1)
        kinds |= UnitFilter::Sea;
    if (unit.Flying == 1)
        kinds |= UnitFilter::Air;
    return kinds == 0 ? UnitFilter::Land : kinds;
}

bool FilterAdmits(const UnitFilter& filter, const UnitRecord& unit) {
    if (filter.MaxAge > 0 && unit.Age > filter.MaxAge)
        return false;
    if (filter.Kinds != 0 && (UnitKinds(unit) & filter.Kinds) == 0)
        return false;
    if (!filter.Types.isEmpty() && !filter.Types.contains(unit.UnitType, Qt::CaseInsensitive))
        return false;
    return true;
}

QStringList UnitTypes(const Catalog& catalog) {
    QStringList types;
    for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k)
        for (int j = 0; j < catalog.UnitCount[static_cast<size_t>(k)]; ++j) {
            // Of spellings that differ in case alone, the first one met is kept.
            const QString& type = catalog.At(k, j).UnitType;
            if (!type.isEmpty() && !types.contains(type, Qt::CaseInsensitive))
                types.append(type);
        }
    types.sort(Qt::CaseInsensitive);
    return types;
}
