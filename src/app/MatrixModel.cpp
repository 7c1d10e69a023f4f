/*
 * Holds the fights of row units against column units as a flat, row-major array of optional cells,
 * and serves them to Qt views. reset sizes the array and empties the summary; addCell then fills
 * one slot at a time, adds the cell to the row totals and tells the views what changed. data and
 * headerData split on the column number: the leading summary columns are answered from the row
 * totals, the others from the stored cells after shifting the column by SummaryColumns. A cell's
 * own Index gives back its row and unit column, so the texts about a cell need nothing else to
 * find its names.
 */
#include "MatrixModel.h"

#include "analysis/formats/MatrixLook.h"
#include "analysis/formats/MatrixMargin.h"
#include "analysis/types/Outcome.h"
#include "platform/NumberText.h"

#include <QColor>

#include <cmath>

namespace {

QString UnitTitle(const Catalog& catalog, const MatrixUnit& unit) {
    return catalog.At(unit.Civ, unit.Unit).Name + QStringLiteral(" (") +
           catalog.CivEntries.value(unit.Civ) + QLatin1Char(')');
}

} // namespace

MatrixModel::MatrixModel(QObject* parent) : QAbstractTableModel(parent) {}

void MatrixModel::reset(const Catalog& catalog, const std::vector<MatrixUnit>& rows,
                        const std::vector<MatrixUnit>& columns) {
    // Everything between the begin and end calls changes the table's shape, so views must drop
    // their indexes and read it afresh. Pointers handed out by cell() earlier are no longer valid
    // after this.
    beginResetModel();
    m_rows = rows;
    m_columns = columns;
    m_rowNames.clear();
    m_columnNames.clear();
    for (const MatrixUnit& u : rows)
        m_rowNames.append(UnitTitle(catalog, u));
    // Two name lists are kept per column: the unit alone for the narrow header, and the unit with
    // its civilization for tooltips and descriptions.
    m_columnUnits.clear();
    for (const MatrixUnit& u : columns) {
        m_columnNames.append(UnitTitle(catalog, u));
        m_columnUnits.append(catalog.At(u.Civ, u.Unit).Name);
    }
    // Every slot starts empty, which means not yet arrived; a cell that arrived but was not fought
    // is stored with Ok false. Three rows and four columns give 12 slots.
    m_cells.assign(rows.size() * columns.size(), std::nullopt);
    m_summary = EmptyMatrixSummary(rows, columns);
    m_done = 0;
    endResetModel();
}

// Stores a cell under its Index. An index outside the table is ignored, and so is a second cell
// for a filled slot, which would otherwise be counted twice in m_done and in the row's summary.
void MatrixModel::addCell(const MatrixCell& cell) {
    if (m_columns.empty() || cell.Index < 0 || cell.Index >= static_cast<qint64>(m_cells.size()))
        return;
    auto& slot = m_cells[static_cast<size_t>(cell.Index)];
    if (slot)
        return;
    slot = cell;
    ++m_done;
    // With four unit columns, Index 9 is row 2, unit column 1, and that unit is table column 3.
    const int row = static_cast<int>(cell.Index / unitColumns());
    const int column = static_cast<int>(cell.Index % unitColumns());
    AddToMatrixSummary(m_summary, cell);
    emit dataChanged(index(row, unitColumn(column)), index(row, unitColumn(column)));
    // The row's shares change with each new cell, so both summary columns are announced as well;
    // the summary must be updated before this, since views may read it at once.
    emit dataChanged(index(row, winShareColumn()), index(row, bothDamageColumn()));
}

// The column here counts side-2 units, not table columns. The result is null outside the table or
// before the cell has arrived, and otherwise points into m_cells.
const MatrixCell* MatrixModel::cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= unitColumns())
        return nullptr;
    const auto& slot =
        m_cells[static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(column)];
    return slot ? &*slot : nullptr;
}

double MatrixModel::winShare(int row) const {
    return rowSummary(row).Share();
}

// A table has no child rows, so a valid parent gets 0, here and in columnCount.
int MatrixModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Without side-2 units the summary columns disappear too, leaving no columns at all.
int MatrixModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || m_columns.empty() ? 0 : unitColumns() + 2;
}

QVariant MatrixModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Summary columns must leave here: unitOfColumn gives -1 for them, which cell() would answer
    // with null, and they would stay blank.
    if (index.column() < SummaryColumns)
        return shareData(index.row(), index.column(), role);
    const MatrixCell* c = cell(index.row(), unitOfColumn(index.column()));
    // A cell that has not arrived has no value in any role, so it shows blank and uncoloured.
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (!c->Ok)
            return QStringLiteral("!");
        return IntText(c->Battle.survivors1) + QStringLiteral(" : ") +
               IntText(c->Battle.survivors2);
    case Qt::BackgroundRole: {
        const MatrixCellColour colour = MatrixMarginColour(*c);
        return QColor(colour.Red, colour.Green, colour.Blue);
    }
    case Qt::ForegroundRole:
        return QColor(MatrixMarginColour(*c).WhiteText ? Qt::white : Qt::black);
    case Qt::ToolTipRole:
        return cellToolTip(*c);
    case Qt::AccessibleDescriptionRole:
        return cellDescription(*c);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // Sorting uses the margin itself, because the displayed text of two survivor counts would not
    // order by it.
    case SortRole:
        return MatrixMargin(*c);
    default:
        return {};
    }
}

// Serves both summary columns; plain selects the win share over the both-damage share. The record
// of wins, draws and losses is the tooltip of the plain column only.
QVariant MatrixModel::shareData(int row, int column, int role) const {
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    const bool plain = column == winShareColumn();
    const UnitSummary& s = rowSummary(row);
    // No fight and not fought are never wins: shown beside the share.
    if (role == Qt::ToolTipRole && plain)
        return IntText(s.Wins) + QStringLiteral(" won, ") + IntText(s.Draws) +
               QStringLiteral(" drawn, ") + IntText(s.Losses) + QStringLiteral(" lost; ") +
               IntText(s.NoFights) + QStringLiteral(" no fight, ") + IntText(s.NotFought) +
               QStringLiteral(" not fought");
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    const bool counted = plain ? s.HasShare() : s.HasBothDamageShare();
    // A row without such a cell has no share to show, and sorts below every
    // share; the plain share stays blank until the row's first cell.
    if (!counted)
        return role == SortRole ? QVariant(-1.0)
                                : QVariant(plain && s.Cells == 0 ? QString() : QStringLiteral("-"));
    const double share = plain ? s.Share() : s.BothDamageShare();
    // Sorting gets the number and display the formatted text, so rows are compared by value.
    return role == SortRole ? QVariant(share) : QVariant(WinShareText(share));
}

QVariant MatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A click on a column header shows its best rows first.
    if (role == Qt::InitialSortOrderRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(Qt::DescendingOrder);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Row headers give the full title for display and tooltip alike; value() returns an empty
    // string for a section out of range.
    if (orientation == Qt::Vertical)
        return m_rowNames.value(section);
    if (section == winShareColumn())
        return role == Qt::DisplayRole
                   ? QStringLiteral("Win share")
                   : QStringLiteral(
                         "Share the row's unit won of its won, lost and drawn battles (no "
                         "fight and not fought are counted apart); click to sort");
    if (section == bothDamageColumn())
        return role == Qt::DisplayRole
                   ? QStringLiteral("Both damage")
                   : QStringLiteral("Share the row's unit won of its battles where both sides "
                                    "deal damage (land melee units, for one, cannot hurt flyers "
                                    "or ships); click to sort");
    // Columns are narrow: the unit alone, its civilization in the tooltip.
    if (role == Qt::DisplayRole)
        return m_columnUnits.value(unitOfColumn(section));
    return m_columnNames.value(unitOfColumn(section));
}

// Builds the sentence for assistive tools, which cannot convey the cell's colour. Survivors are
// added only where a battle has a result; a cell not fought gives its message instead.
QString MatrixModel::cellDescription(const MatrixCell& c) const {
    // What the colour shows, in words: who won, and what was left of both.
    const int row = static_cast<int>(c.Index / unitColumns());
    const int column = static_cast<int>(c.Index % unitColumns());
    const QString who = m_rowNames.value(row) + QStringLiteral(" against ") +
                        m_columnNames.value(column) + QStringLiteral(": ");
    const QString left = IntText(c.Battle.survivors1) + QStringLiteral(" left against ") +
                         IntText(c.Battle.survivors2);
    switch (OutcomeOf(c.Ok, c.Battle)) {
    case Outcome::NotFought:
        return who + QStringLiteral("not fought, ") + c.Message;
    case Outcome::NoFight:
        return who + QStringLiteral("no fight, neither can damage the other");
    case Outcome::Draw:
        return who + QStringLiteral("a draw, ") + left;
    case Outcome::Side1:
        return who + QStringLiteral("side 1 wins, ") + left;
    case Outcome::Side2:
        return who + QStringLiteral("side 2 wins, ") + left;
    }
    // Reached only if the outcome is none of the cases above.
    return who + left;
}

QString MatrixModel::cellToolTip(const MatrixCell& c) const {
    const int row = static_cast<int>(c.Index / unitColumns());
    const int column = static_cast<int>(c.Index % unitColumns());
    return MatrixCellTip(c, m_rowNames.value(row), m_columnNames.value(column),
                         NumberStyle::Locale);
}
