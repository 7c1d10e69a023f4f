#include "CountersModel.h"

#include "analysis/types/MatrixUnit.h"
#include "platform/NumberReader.h"
#include "platform/NumberText.h"
#include "rules/TechRules.h"

#include <QColor>

namespace {

// The command line's texts, with the user's decimal separator.
QString RatioText(const CounterRow& r) {
    if (!r.HasRatio())
        return QStringLiteral("-");
    QString text = QString::number(r.Ratio(), 'f', 2);
    return text.replace(QLatin1Char('.'), QChar(CurrentNumberFormat().decimal));
}

QStringList CellTexts(const Catalog& catalog, const CounterRow& r) {
    QStringList f{MatrixCivName(catalog, r.Unit), MatrixUnitName(catalog, r.Unit)};
    if (!r.Ok)
        return f << QStringLiteral("error") << QString() << QString() << QString() << QString()
                 << QString() << r.Message;
    return f << (r.Found ? IntText(r.Quantity) : QStringLiteral("none")) << DoubleText(r.Value1)
             << RatioText(r) << IntText(r.Battle.survivors1) << IntText(r.Battle.survivors2)
             << IntText(r.Battle.rounds)
             << (r.Techs1.isEmpty() ? QStringLiteral("-") : r.Techs1.join(QLatin1Char('-')));
}

// Neither side can hurt the other: the larger group is named the winner.
bool WonWithoutFight(const CounterRow& r) {
    return r.Ok && r.Found && r.Battle.rounds == 0 && r.Battle.survivors2 > 0;
}

} // namespace

CountersModel::CountersModel(QObject* parent) : QAbstractTableModel(parent) {}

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

void CountersModel::reset(std::shared_ptr<const Catalog> catalog,
                          std::shared_ptr<const TechCatalog> techs,
                          const std::vector<CounterRow>& rows) {
    beginResetModel();
    m_catalog = std::move(catalog);
    m_techs = std::move(techs);
    m_rows = rows;
    m_texts.clear();
    for (const CounterRow& r : m_rows)
        m_texts.push_back(CellTexts(*m_catalog, r));
    endResetModel();
}

int CountersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CountersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant CountersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= Columns)
        return {};
    const auto row = static_cast<size_t>(index.row());
    const CounterRow& r = m_rows[row];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_texts[row].at(c);
    case Qt::TextAlignmentRole:
        if (c != Civ && c != Unit && c != TechNames)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole:
        if (!WonWithoutFight(r) && (!r.Ok || !r.Found))
            return QColor(!r.Ok ? 0xb00000 : 0x707070);
        return {};
    case Qt::ToolTipRole:
        if (WonWithoutFight(r))
            return QStringLiteral("Won without a fight: neither side can damage the other, and "
                                  "the larger group is named the winner");
        if (!r.Ok)
            return r.Message;
        if (!r.Found)
            return QStringLiteral("No quantity up to 100 wins: the figures are of 100");
        if (c == TechNames && !r.Techs1.isEmpty())
            return TechsText(m_techs.get(), r.Techs1);
        return {};
    default:
        return {};
    }
}

QVariant CountersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= Columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        static const char* const titles[] = {"Civilization", "Unit",   "Quantity",
                                             "Value",        "Ratio",  "Left",
                                             "Enemy left",   "Rounds", "Techs"};
        return QString::fromLatin1(titles[section]);
    }
    if (role == Qt::ToolTipRole) {
        if (section == Ratio)
            return QStringLiteral("The candidates' value divided by the enemy's");
        if (section == Left)
            return QStringLiteral("The candidates left");
    }
    return {};
}
