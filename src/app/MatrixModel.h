#pragma once

#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/MatrixSummary.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <vector>

// The matrix as a table: one row per side-1 unit; first the row's win share
// over its finished cells and the share it won of those where both sides deal
// damage, both as the matrix summary counts them, then one column per side-2
// unit. Cells arrive one by one while the matrix is fought.
class MatrixModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role that sorts: the share in the share columns, the margin elsewhere.
    static constexpr int SortRole = Qt::UserRole;

    explicit MatrixModel(QObject* parent = nullptr);

    // An empty table for these rows and columns.
    void reset(const Catalog& catalog, const std::vector<MatrixUnit>& rows,
               const std::vector<MatrixUnit>& columns);
    void addCell(const MatrixCell& cell);

    // The summary columns come before the units': seen without scrolling.
    static constexpr int SummaryColumns = 2;

    int unitColumns() const { return static_cast<int>(m_columns.size()); }
    int winShareColumn() const { return 0; }
    int bothDamageColumn() const { return 1; }
    // The table column of the side-2 unit numbered unit, and back (-1 for a summary column).
    static int unitColumn(int unit) { return SummaryColumns + unit; }
    static int unitOfColumn(int column) {
        return column < SummaryColumns ? -1 : column - SummaryColumns;
    }
    const MatrixUnit& rowUnit(int row) const { return m_rows[static_cast<size_t>(row)]; }
    const MatrixUnit& columnUnit(int column) const {
        return m_columns[static_cast<size_t>(column)];
    }
    // The cell of a row and a side-2 unit once it has been fought.
    const MatrixCell* cell(int row, int column) const;
    qint64 cellsDone() const { return m_done; }
    // The row unit's win share over its finished cells; 0 before any.
    double winShare(int row) const;
    // The row unit's record over its finished cells, as the matrix summary counts it.
    const UnitSummary& rowSummary(int row) const {
        return m_summary.Rows[static_cast<size_t>(row)];
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString cellToolTip(const MatrixCell& cell) const;
    QString cellDescription(const MatrixCell& cell) const;
    QVariant shareData(int row, int column, int role) const;

    std::vector<MatrixUnit> m_rows;
    std::vector<MatrixUnit> m_columns;
    QStringList m_rowNames;
    QStringList m_columnNames;
    QStringList m_columnUnits;
    std::vector<std::optional<MatrixCell>> m_cells;
    MatrixSummary m_summary;
    qint64 m_done = 0;
};
