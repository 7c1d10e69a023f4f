#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixQuery.h"
#include "analysis/types/MatrixUnit.h"
#include "analysis/types/UnitFilter.h"
#include "battle/Battle.h"
#include "catalog/Catalog.h"

#include <QList>

#include <vector>

// The rows and columns of a query (no battle fought).
std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs);
// The same, only the units the filter admits.
std::vector<MatrixUnit> MatrixUnits(const Catalog& catalog, const QList<int>& civs,
                                    const UnitFilter& filter);

// The battle of one cell: both units with their sides' techs, each as many as the budget buys.
BattleSetup MatrixCellSetup(const Catalog& catalog, const MatrixQuery& query, const MatrixUnit& row,
                            const MatrixUnit& column);

// One cell's battle, as the matrix fights it.
MatrixCell FightMatrixCell(const Catalog& catalog, const MatrixQuery& query, qint64 index,
                           const MatrixUnit& row, const MatrixUnit& column);
