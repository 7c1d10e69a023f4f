/*
 * Builds a row of filter controls from the catalog and turns their state into a UnitFilter. The
 * constructor stores in each list entry's data the value that read later takes, so the captions
 * shown play no part in the filter. The check boxes carry no data: their index ties them to
 * BoxKinds. The age list is optional, and m_age stays null without it, which read and nameControls
 * both test for.
 */
#include "UnitFilterBox.h"

#include "analysis/compute/MatrixCells.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <set>

namespace {

// The kinds of the three check boxes, in their order.
constexpr UnitFilter::Kind BoxKinds[] = {UnitFilter::Land, UnitFilter::Sea, UnitFilter::Air};

} // namespace

UnitFilterBox::UnitFilterBox(const Catalog& catalog, const QString& stem, const QString& suffix,
                             bool withAge, QWidget* parent)
    : QWidget(parent) {
    // Widgets added to this layout become children of the box, which then deletes them.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withAge) {
        m_age = ageBox(catalog, QStringLiteral("cbo") + stem + QStringLiteral("Age") + suffix);
        auto* label = new QLabel(QStringLiteral("Age:"));
        label->setBuddy(m_age);
        layout->addWidget(label);
        layout->addWidget(m_age);
    }
    layout->addWidget(new QLabel(QStringLiteral("Kind:")));
    // Same order as BoxKinds, tips and the names in nameControls; changing one alone would make a
    // box filter a different kind than it shows.
    const QString captions[] = {QStringLiteral("Land"), QStringLiteral("Sea"),
                                QStringLiteral("Air")};
    const QString tips[] = {QStringLiteral("Units that neither fly nor sail"),
                            QStringLiteral("Units at sea"), QStringLiteral("Flying units")};
    for (int k = 0; k < 3; ++k) {
        m_kinds[k] = new QCheckBox(captions[k]);
        m_kinds[k]->setObjectName(QStringLiteral("chk") + stem + captions[k] + suffix);
        m_kinds[k]->setToolTip(tips[k]);
        m_kinds[k]->setChecked(true);
        layout->addWidget(m_kinds[k]);
    }
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("cbo") + stem + QStringLiteral("Type") + suffix);
    m_type->addItem(QStringLiteral("Any type"), QString());
    for (const QString& type : UnitTypes(catalog))
        m_type->addItem(type, type);
    auto* label = new QLabel(QStringLiteral("Type:"));
    label->setBuddy(m_type);
    layout->addWidget(label);
    layout->addWidget(m_type);
}

QComboBox* UnitFilterBox::ageBox(const Catalog& catalog, const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItem(QStringLiteral("Any age"), 0);
    // The set drops duplicates and sorts: units of ages 3, 1 and 3 give the entries 1, 3. Ages of
    // 0 or less stay out, as 0 already stands for any age.
    std::set<qint16> ages;
    for (const MatrixUnit& u : MatrixUnits(catalog, {}))
        if (const qint16 age = catalog.At(u.Civ, u.Unit).Age; age > 0)
            ages.insert(age);
    for (const qint16 age : ages) {
        const QString ageName = AgeName(age);
        box->addItem(QStringLiteral("Up to ") + (ageName == QLatin1String("N/A")
                                                     ? QStringLiteral("age ") + IntText(age)
                                                     : ageName),
                     int(age));
    }
    return box;
}

void UnitFilterBox::nameControls(const QString& whose) {
    const char* const kinds[] = {" land units", " sea units", " air units"};
    for (int k = 0; k < 3; ++k)
        m_kinds[k]->setAccessibleName(whose + QLatin1String(kinds[k]));
    m_type->setAccessibleName(whose + QStringLiteral(" unit type"));
    if (m_age)
        m_age->setAccessibleName(whose + QStringLiteral(" age"));
}

// The filter is overwritten even when the result is false, so the caller can't count on its
// earlier contents.
bool UnitFilterBox::read(UnitFilter* filter, int maxAge) const {
    *filter = {};
    filter->MaxAge = m_age ? m_age->currentData().toInt() : maxAge;
    int kinds = 0;
    for (int k = 0; k < 3; ++k)
        if (m_kinds[k]->isChecked())
            kinds |= BoxKinds[k];
    // Must come before Kinds is set: there 0 means no limit, so no box ticked would admit every
    // unit.
    if (kinds == 0)
        return false;
    // Every kind ticked admits every unit.
    filter->Kinds = kinds == (UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air) ? 0 : kinds;
    const QString type = m_type->currentData().toString();
    if (!type.isEmpty())
        filter->Types = {type};
    return true;
}
