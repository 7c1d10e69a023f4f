#pragma once

#include "analysis/types/UnitFilter.h"
#include "catalog/Catalog.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

// The controls that choose which units a side of an analysis takes: the
// kinds (land, sea, air), a unit type and, when the box has one, the latest
// age. Object names are built from a stem: "chk" + stem + "Land" + suffix,
// "cbo" + stem + "Type" + suffix, "cbo" + stem + "Age" + suffix.
class UnitFilterBox : public QWidget {
    Q_OBJECT
public:
    UnitFilterBox(const Catalog& catalog, const QString& stem, const QString& suffix, bool withAge,
                  QWidget* parent = nullptr);

    // The age list: "Any age", then "Up to" each age the catalog's units come
    // from, by its name ("Up to age 5" for an age without one). The data of
    // an entry is its age, 0 for any.
    static QComboBox* ageBox(const Catalog& catalog, const QString& name);

    // The filter the controls ask for, with the given latest age (0: any)
    // where the box has no age list of its own. False when no kind is ticked.
    bool read(UnitFilter* filter, int maxAge = 0) const;

    QComboBox* age() const { return m_age; }
    // Names the controls for screen readers: "<whose> land units", "<whose> unit type"...
    void nameControls(const QString& whose);

private:
    QComboBox* m_age = nullptr;
    QCheckBox* m_kinds[3] = {};
    QComboBox* m_type = nullptr;
};
