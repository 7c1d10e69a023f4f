/*
 * Looks up a unit's names; the static empty string gives the returned reference something lasting
 * to refer to.
 */
#include "MatrixUnit.h"

const QString& MatrixCivName(const Catalog& catalog, const MatrixUnit& u) {
    static const QString none;
    return u.Civ >= 0 && u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : none;
}

const QString& MatrixUnitName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.At(u.Civ, u.Unit).Name;
}
