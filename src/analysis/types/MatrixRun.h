#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixUnit.h"

#include <QString>

#include <vector>

// A matrix fought and kept whole.
struct MatrixRun {
    std::vector<MatrixUnit> Rows; // side-1 units: civilizations in list order, units in file order
    std::vector<MatrixUnit> Columns;
    std::vector<MatrixCell> Cells; // the cells of the shard, by index
    bool Cancelled = false;
    int Threads = 0;     // the threads that fought the cells
    QString ThreadError; // set when a thread could not be started: the run then stopped early
};
