#pragma once

#include "analysis/compute/MatrixStream.h"
#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixQuery.h"
#include "analysis/types/MatrixRun.h"
#include "analysis/types/MatrixUnit.h"
#include "catalog/Catalog.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// The matrix as text: CSV (one row per cell, MatrixRows.h), JSON lines (one
// object per cell, the same keys), one self-contained HTML page (MatrixHtml),
// or the per-unit summary as CSV (MatrixSummaryCsv).
enum class MatrixFormat { Csv, JsonLines, Html, Summary };

// One format written as the cells come, in cell order: the command line's
// matrix streams a run through it, the window's Export a run it holds.
class MatrixWriter {
public:
    virtual ~MatrixWriter() = default;
    // The bytes before the first cell.
    virtual QByteArray Begin() { return {}; }
    // A cell's own bytes, appended to out. Called for the cells in any order
    // and on any thread at once (the workers of a streamed run make the rows):
    // it reads nothing but the cell and what the writer was made with.
    virtual void AppendCell(QByteArray& out, const MatrixCell& cell) const {
        (void)out;
        (void)cell;
    }
    // Each cell once, in cell order, on one thread: what the writer counts or
    // keeps for the end.
    virtual void Take(const MatrixCell& cell) { (void)cell; }
    // The bytes after the last cell.
    virtual QByteArray End() { return {}; }
};

// The writer of a format for a query whose rows and columns are these.
std::unique_ptr<MatrixWriter> MakeMatrixWriter(MatrixFormat format, const Catalog& catalog,
                                               const MatrixQuery& query,
                                               const std::vector<MatrixUnit>& rows,
                                               const std::vector<MatrixUnit>& columns);

// Writes all of bytes, continuing short writes. False (with the device's
// error) when a write fails.
bool WriteAll(QIODevice* device, const QByteArray& bytes, QString* error);

// A writer's bytes going out to a device in blocks of about BlockSize.
class MatrixOutput {
public:
    static constexpr qsizetype BlockSize = 64 * 1024;

    MatrixOutput(QIODevice* device, MatrixWriter& writer);

    // The writer's beginning, into the block.
    void Begin();
    // A cell and its bytes (AppendCell's, made elsewhere; empty when the
    // writer makes none): taken, and the block written out once it is full.
    bool Add(const MatrixCell& cell, const QByteArray& bytes);
    // The same, the cell's bytes made here.
    bool Add(const MatrixCell& cell);
    // The block written out now.
    bool Flush();
    // The writer's end, and everything written out.
    bool End();
    // Why a write failed.
    const QString& Error() const { return error_; }

    // A stream whose workers make the cells' bytes and whose sink and flush
    // are this output's. Begin first, End once the run is over.
    MatrixStream Stream();

private:
    QIODevice* device_;
    MatrixWriter& writer_;
    QByteArray block_;
    QString error_;
};

// The whole run in one format, through its writer. False (with the device's
// error) when a write fails.
bool WriteMatrix(QIODevice* device, MatrixFormat format, const Catalog& catalog,
                 const MatrixQuery& query, const MatrixRun& run, QString* error);
