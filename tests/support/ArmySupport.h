#pragma once

// Armies of a catalog written by name, for the tests that fight them.

#include "battle/ArmyBattle.h"
#include "catalog/Catalog.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <utility>

// Groups front to back, each a unit's name and its quantity.
using Groups = QList<std::pair<QString, int>>;
Q_DECLARE_METATYPE(Groups)

namespace testsupport {

// A civilization by its list entry; a name the catalog lacks ends the test.
inline int CivNamed(const Catalog& catalog, const QString& name) {
    const int c = static_cast<int>(catalog.CivEntries.indexOf(name));
    if (c < 0)
        qFatal("no civilization %s", qPrintable(name));
    return c;
}

// A unit of a civilization by its name, as its unit list shows it.
inline int UnitNamed(const Catalog& catalog, int civ, const QString& name) {
    const int u = static_cast<int>(FillUnitList(catalog, 1, civ).indexOf(name));
    if (u < 0)
        qFatal("no unit %s", qPrintable(name));
    return u;
}

// The army of those groups, its tech list absent.
inline Army ArmyNamed(const Catalog& catalog, const QString& civName, const Groups& groups) {
    Army a;
    a.Civ = CivNamed(catalog, civName);
    for (const auto& [name, quantity] : groups)
        a.Groups.push_back({UnitNamed(catalog, a.Civ, name), quantity});
    return a;
}

} // namespace testsupport
