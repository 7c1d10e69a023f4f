#pragma once

#include "analysis/compute/MatrixCells.h"
#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixQuery.h"
#include "analysis/types/MatrixRun.h"
#include "analysis/types/MatrixUnit.h"
#include "catalog/Catalog.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <vector>

// The matrix fought cell by cell and handed on in cell order as it goes, so
// that a matrix of any size runs in a bounded amount of memory: the workers
// fight at most Window cells beyond the oldest cell not yet handed on.
inline constexpr qint64 DefaultMatrixWindow = 4096;

struct MatrixStream {
    // Called on the worker threads for each cell as it is fought: its text
    // (a CSV row, a JSON line), so that the one thread that hands the cells
    // on only has to append it. Unset: the text is empty.
    std::function<QByteArray(const MatrixCell&)> Format;
    // Called on the calling thread with each cell and its text, strictly in
    // cell order. Returning false stops the run (a write that failed).
    std::function<bool(const MatrixCell&, const QByteArray&)> Sink;
    // Called on the calling thread whenever it is about to wait for the
    // next cell, and once at the end: the moment to push buffered text out.
    // Returning false stops the run like the sink.
    std::function<bool()> Flush;
    qint64 Window = DefaultMatrixWindow; // cells; at least 1
};

struct MatrixStreamResult {
    std::vector<MatrixUnit> Rows; // side-1 units: civilizations in list order, units in file order
    std::vector<MatrixUnit> Columns;
    qint64 ShardCells = 0; // the cells of the shard
    qint64 Written = 0;    // the cells handed to the sink
    bool Cancelled = false;
    bool SinkFailed = false; // the sink or the flush said stop
    int Threads = 0;         // the threads that fought the cells
    QString ThreadError;     // set when a thread could not be started: nothing was handed on
};

// The cells of a query's shard: cells first, first + N, ... of rows × columns.
qint64 MatrixShardCells(qint64 rows, qint64 columns, const MatrixQuery& query);

// Fights the shard's cells on Jobs threads (at most one per cell and
// MaxMatrixThreads) and hands each one to the sink in cell order; the cells
// and their order are the same for any number of threads and any window.
// progress, when set, is called on the calling thread now and then and once
// at the end, with the cells fought and the cells of the shard. Setting
// *cancel stops the run early: every cell fought by then is still handed on,
// in order, and the result says Cancelled. A sink that fails stops the run
// with nothing more handed on. A thread that cannot be started ends the run
// before anything is handed on (ThreadError says why).
MatrixStreamResult StreamMatrix(const Catalog& catalog, const MatrixQuery& query,
                                const MatrixStream& stream,
                                const std::function<void(qint64, qint64)>& progress = {},
                                const std::atomic<bool>* cancel = nullptr);

// Fights the cells on Jobs threads and keeps them all (StreamMatrix hands
// them on instead); the result is the same for any number of threads. onCell,
// when set, is called on the calling thread with each cell in cell order as
// the run goes; progress, when set, on the calling thread now and then and
// once at the end, with the cells done and the cells of the shard. Setting
// *cancel stops the run early (Cancelled, and every cell fought by then kept);
// so does a thread that cannot be started (ThreadError says why; no cell kept).
MatrixRun RunMatrix(const Catalog& catalog, const MatrixQuery& query,
                    const std::function<void(const MatrixCell&)>& onCell = {},
                    const std::function<void(qint64, qint64)>& progress = {},
                    const std::atomic<bool>* cancel = nullptr);
