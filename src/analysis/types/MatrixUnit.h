#pragma once

#include "catalog/Catalog.h"

#include <QString>

// One unit of a matrix's row or column, a candidate or an enemy.
struct MatrixUnit {
    int Civ = 0;
    int Unit = 0;
};

// The civilization of a unit (empty for one past the list) and its name.
const QString& MatrixCivName(const Catalog& catalog, const MatrixUnit& unit);
const QString& MatrixUnitName(const Catalog& catalog, const MatrixUnit& unit);
