/*
 * Turns matrix cells into the bytes of one format and sends them to a device in blocks. The CSV
 * and JSON lines writers make bytes for each cell in AppendCell, while the summary and HTML
 * writers gather cells in Take and produce their content in End. WriteMatrix drives a held run
 * through a MatrixOutput: Begin, Add for each cell, End. Stream offers the same steps to a
 * streamed run, with the formatting split off so that workers can do it.
 */
#include "MatrixWriter.h"

#include "analysis/formats/MatrixHtml.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixSummary.h"

#include <QIODevice>

namespace {

class CsvWriter : public MatrixWriter {
public:
    explicit CsvWriter(const Catalog& catalog) : catalog_(catalog) {}
    QByteArray Begin() override { return MatrixCsvHeader(); }
    void AppendCell(QByteArray& out, const MatrixCell& cell) const override {
        AppendMatrixCsvRow(out, catalog_, cell);
    }

private:
    const Catalog& catalog_;
};

// No Begin or End here: JSON lines have no header, so a run without cells gives no bytes.
class JsonLinesWriter : public MatrixWriter {
public:
    explicit JsonLinesWriter(const Catalog& catalog) : catalog_(catalog) {}
    void AppendCell(QByteArray& out, const MatrixCell& cell) const override {
        AppendMatrixJsonLine(out, catalog_, cell);
    }

private:
    const Catalog& catalog_;
};

// Counted as the cells come, written at the end.
class SummaryWriter : public MatrixWriter {
public:
    // The records are laid out at construction, since a cell can only be counted into units that
    // are already there.
    SummaryWriter(const Catalog& catalog, const std::vector<MatrixUnit>& rows,
                  const std::vector<MatrixUnit>& columns)
        : catalog_(catalog), summary_(EmptyMatrixSummary(rows, columns)) {}
    QByteArray Begin() override { return MatrixSummaryCsvHeader(); }
    void Take(const MatrixCell& cell) override { AddToMatrixSummary(summary_, cell); }
    QByteArray End() override { return MatrixSummaryCsvRows(catalog_, summary_); }

private:
    const Catalog& catalog_;
    MatrixSummary summary_;
};

// The page is made whole at the end, from the cells kept.
class HtmlWriter : public MatrixWriter {
public:
    HtmlWriter(const Catalog& catalog, const MatrixQuery& query,
               const std::vector<MatrixUnit>& rows, const std::vector<MatrixUnit>& columns)
        : catalog_(catalog), query_(query) {
        run_.Rows = rows;
        run_.Columns = columns;
    }
    // Keeps a copy of each cell, so memory grows with the matrix, unlike in the other writers.
    void Take(const MatrixCell& cell) override { run_.Cells.push_back(cell); }
    QByteArray End() override { return MatrixHtml(catalog_, query_, run_); }

private:
    const Catalog& catalog_;
    // Held by reference and read in End, so the caller's query must outlive the writer, as must
    // the catalog.
    const MatrixQuery& query_;
    MatrixRun run_;
};

} // namespace

std::unique_ptr<MatrixWriter> MakeMatrixWriter(MatrixFormat format, const Catalog& catalog,
                                               const MatrixQuery& query,
                                               const std::vector<MatrixUnit>& rows,
                                               const std::vector<MatrixUnit>& columns) {
    switch (format) {
    case MatrixFormat::Csv:
        return std::make_unique<CsvWriter>(catalog);
    case MatrixFormat::JsonLines:
        return std::make_unique<JsonLinesWriter>(catalog);
    case MatrixFormat::Summary:
        return std::make_unique<SummaryWriter>(catalog, rows, columns);
    case MatrixFormat::Html:
        break;
    }
    return std::make_unique<HtmlWriter>(catalog, query, rows, columns);
}

bool WriteAll(QIODevice* device, const QByteArray& bytes, QString* error) {
    // A short write is no failure yet: the next one tells the system's reason.
    for (qsizetype done = 0; done < bytes.size();) {
        // If 60 of 100 bytes are taken, the next write starts at byte 60 with 40 left.
        const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as a failure too, as the loop might otherwise never advance.
        if (n <= 0) {
            *error = device->errorString();
            return false;
        }
        done += static_cast<qsizetype>(n);
    }
    return true;
}

MatrixOutput::MatrixOutput(QIODevice* device, MatrixWriter& writer)
    : device_(device), writer_(writer) {
    // A block is flushed only after a cell has carried it to BlockSize, so the extra room lets
    // that last cell fit without a reallocation.
    block_.reserve(BlockSize + 4096);
}

void MatrixOutput::Begin() {
    block_ += writer_.Begin();
}

bool MatrixOutput::Add(const MatrixCell& cell, const QByteArray& bytes) {
    writer_.Take(cell);
    block_ += bytes;
    // True below BlockSize means only that the bytes are buffered; a device error shows up at a
    // later flush.
    return block_.size() < BlockSize || Flush();
}

bool MatrixOutput::Add(const MatrixCell& cell) {
    writer_.Take(cell);
    writer_.AppendCell(block_, cell);
    return block_.size() < BlockSize || Flush();
}

bool MatrixOutput::Flush() {
    const bool ok = WriteAll(device_, block_, &error_);
    // The block is emptied after a failed write as well, so its bytes are not retried and the
    // caller has to stop at the first false.
    block_.resize(0); // keeps its room
    return ok;
}

bool MatrixOutput::End() {
    block_ += writer_.End();
    return Flush();
}

MatrixStream MatrixOutput::Stream() {
    MatrixStream stream;
    const MatrixWriter* writer = &writer_;
    // Runs on worker threads, so it captures the const writer alone and touches neither the block
    // nor the error text.
    stream.Format = [writer](const MatrixCell& cell) {
        QByteArray bytes;
        writer->AppendCell(bytes, cell);
        return bytes;
    };
    // The sink and the flush capture this output, so it must outlive the stream and not be moved
    // meanwhile.
    stream.Sink = [this](const MatrixCell& cell, const QByteArray& bytes) {
        return Add(cell, bytes);
    };
    stream.Flush = [this] { return Flush(); };
    return stream;
}

bool WriteMatrix(QIODevice* device, MatrixFormat format, const Catalog& catalog,
                 const MatrixQuery& query, const MatrixRun& run, QString* error) {
    const std::unique_ptr<MatrixWriter> writer =
        MakeMatrixWriter(format, catalog, query, run.Rows, run.Columns);
    MatrixOutput output(device, *writer);
    output.Begin();
    bool ok = true;
    for (const MatrixCell& cell : run.Cells)
        if (!(ok = output.Add(cell)))
            break;
    // After a failed Add the writer's end is not even built, and the first error is the one
    // reported.
    ok = ok && output.End();
    if (!ok)
        *error = output.Error();
    return ok;
}
