/*
 * Serves the results of a counter search to a table view. reset takes the rows and formats each
 * cell once, so data only looks up ready texts for display and derives colours, alignment and
 * tooltips from the row itself. m_rows and m_texts run in parallel and are replaced together,
 * inside one model reset.
 */
#include "CountersModel.h"

#include "rules/TechRules.h"

#include <QColor>

CountersModel::CountersModel(QObject* parent) : QAbstractTableModel(parent) {}

// All or nothing: if the catalog yields fewer techs than were asked for, the plain names replace
// the whole list. With three names and two found, all three names are shown, so no tech is
// silently dropped. A null catalog takes the same path.
QString CountersModel::TechsText(const TechCatalog* catalog, const QStringList& names) {
    if (names.isEmpty())
        return QStringLiteral("none");
    QStringList shown;
    if (catalog)
        for (const TechRecord& tech : FindTechs(*catalog, names))
            shown.append(tech.DisplayName);
    if (shown.size() < names.size())
        shown = names;
    return shown.join(QStringLiteral(", "));
}

// The views drop their old indexes between beginResetModel and endResetModel, so rows and texts
// must both be complete before the end call. The catalog must not be null when there are rows,
// since each row's texts are made from it.
void CountersModel::reset(std::shared_ptr<const Catalog> catalog,
                          std::shared_ptr<const TechCatalog> techs,
                          const std::vector<CounterRow>& rows) {
    beginResetModel();
    m_catalog = std::move(catalog);
    m_techs = std::move(techs);
    m_rows = rows;
    m_texts.clear();
    for (const CounterRow& r : m_rows) {
        QStringList texts = CounterRowTexts(*m_catalog, r, NumberStyle::Locale);
        // Players know the techs by their display names; the files keep the Names.
        if (!r.Techs1.isEmpty())
            texts[CounterColumn::Techs] = TechsText(m_techs.get(), r.Techs1);
        m_texts.push_back(texts);
    }
    endResetModel();
}

// A table has no child rows: a valid parent gives 0, as Qt expects of a flat model.
int CountersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CountersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CounterColumn::Count;
}

QVariant CountersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= CounterColumn::Count)
        return {};
    const auto row = static_cast<size_t>(index.row());
    const CounterRow& r = m_rows[row];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_texts[row].at(c);
    case Qt::TextAlignmentRole:
        if (CounterColumnIsNumber(c))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole:
        // The rows that are no counter: greyed, the failed ones red.
        if (!r.Ok || !r.Found)
            return QColor(!r.Ok ? 0xb00000 : 0x707070);
        return {};
    // The order of the tests sets the priority: a failure message first, then a fight without
    // damage, then no winning quantity. Only a winning row gets as far as the tech names or its
    // general note.
    case Qt::ToolTipRole: {
        if (!r.Ok)
            return r.Message;
        const QString note = CounterNote(r);
        if (r.NoFight)
            return note;
        if (!r.Found)
            return QStringLiteral("No quantity up to 100 wins: the figures are of 100");
        if (c == CounterColumn::Techs && !r.Techs1.isEmpty())
            return TechsText(m_techs.get(), r.Techs1);
        if (!note.isEmpty())
            return note;
        return {};
    }
    default:
        return {};
    }
}

// Vertical headers and sections out of range go to the base class, so at(section) below is only
// reached with a valid column.
QVariant CountersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= CounterColumn::Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return CounterHeader().at(section);
    if (role == Qt::ToolTipRole) {
        if (section == CounterColumn::Ratio)
            return QStringLiteral("The candidates' value divided by the enemy's");
        if (section == CounterColumn::Left)
            return QStringLiteral("The candidates left");
        if (section == CounterColumn::Note)
            return QStringLiteral("\"no fight\": neither side can damage the other, whatever the "
                                  "quantity; \"cannot be hurt\": the enemy's hits do the "
                                  "candidate no damage");
    }
    return {};
}
