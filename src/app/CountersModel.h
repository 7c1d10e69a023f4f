#pragma once

#include "analysis/compute/Counters.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

// The counters as a table: one row per candidate, in the ranking's order,
// with the command line's columns and cells (CounterColumn), numbers in the
// user's locale.
class CountersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CountersModel(QObject* parent = nullptr);

    // The rows of one search; techs (may be null) names their techs in tooltips.
    void reset(std::shared_ptr<const Catalog> catalog, std::shared_ptr<const TechCatalog> techs,
               const std::vector<CounterRow>& rows);
    const std::vector<CounterRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The display names of applied techs, or their Names when the tech
    // catalog no longer holds them; "none" for no tech.
    static QString TechsText(const TechCatalog* catalog, const QStringList& names);

private:
    std::shared_ptr<const Catalog> m_catalog;
    std::shared_ptr<const TechCatalog> m_techs;
    std::vector<CounterRow> m_rows;
    std::vector<QStringList> m_texts; // per row, one text per column
};
