/*
 * Edits one side's army: a civilization, its groups from front to back, and the techs to apply.
 * The groups live in m_army and the table is rebuilt from it after each change of their number or
 * order, while the ticks live in the tech list itself and are joined in only when army() is asked.
 * Techs of an army that was set wait in m_pendingTechs until setOffered() brings a list to tick
 * them in. Edits end in the changed() signal, and signal blockers keep bulk updates from sending
 * it for each step.
 */
#include "ArmySideBox.h"

#include "TabWidgets.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A control's object name ends in its side's number: cboArmyCiv1.
QString Named(const char* name, int side) {
    return QLatin1String(name) + QString::number(side);
}

QString SideText(int side) {
    return QStringLiteral("Side %1").arg(side);
}

} // namespace

// Lists only the costs that are not zero, in the table's order: food 200 and gold 100 give "200
// food, 100 gold".
QString TechCostText(const TechRecord& tech) {
    const std::pair<qint16, const char*> costs[] = {{tech.CostFood, "food"},
                                                    {tech.CostWood, "wood"},
                                                    {tech.CostGold, "gold"},
                                                    {tech.CostFavor, "favor"}};
    QStringList parts;
    for (const auto& [amount, name] : costs)
        if (amount != 0)
            parts.append(IntText(amount) + QLatin1Char(' ') + QLatin1String(name));
    return parts.isEmpty() ? QStringLiteral("no cost") : parts.join(QStringLiteral(", "));
}

ArmySideBox::ArmySideBox(const Catalog& catalog, int side, QWidget* parent)
    : QGroupBox(SideText(side), parent), m_catalog(catalog), m_side(side) {
    setObjectName(Named("boxArmy", side));
    const QString who = SideText(side);

    m_cboCiv = new QComboBox;
    m_cboCiv->setObjectName(Named("cboArmyCiv", side));
    m_cboCiv->setAccessibleName(who + QStringLiteral(" civilization"));
    m_cboCiv->addItems(catalog.CivEntries);
    m_cboUnit = new QComboBox;
    m_cboUnit->setObjectName(Named("cboArmyUnit", side));
    m_cboUnit->setAccessibleName(who + QStringLiteral(" unit to add"));
    m_spnQty = new QSpinBox;
    m_spnQty->setObjectName(Named("spnArmyQty", side));
    m_spnQty->setAccessibleName(who + QStringLiteral(" quantity to add"));
    m_spnQty->setRange(1, 100);
    m_spnQty->setValue(10);
    m_btnAdd = NamedButton(Named("btnArmyAdd", side), QStringLiteral("Add"));
    m_btnAdd->setAccessibleName(who + QStringLiteral(" add group"));
    m_btnAdd->setToolTip(QStringLiteral("Adds the unit at the back of the army"));

    m_tblGroups = new QTableWidget(0, 2);
    m_tblGroups->setTabKeyNavigation(false); // Tab leaves the table, arrows move in it
    m_tblGroups->setObjectName(Named("tblArmyGroups", side));
    m_tblGroups->setAccessibleName(who + QStringLiteral(" groups, front first"));
    m_tblGroups->setHorizontalHeaderLabels({QStringLiteral("Unit"), QStringLiteral("Quantity")});
    m_tblGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblGroups->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tblGroups->verticalHeader()->setDefaultSectionSize(m_tblGroups->fontMetrics().height() + 10);
    m_tblGroups->setToolTip(QStringLiteral("The army's groups: the front line at the top"));

    m_btnRemove = NamedButton(Named("btnArmyRemove", side), QStringLiteral("Remove"));
    m_btnRemove->setAccessibleName(who + QStringLiteral(" remove group"));
    m_btnUp = NamedButton(Named("btnArmyUp", side), QStringLiteral("Up"));
    m_btnUp->setAccessibleName(who + QStringLiteral(" move group to the front"));
    m_btnDown = NamedButton(Named("btnArmyDown", side), QStringLiteral("Down"));
    m_btnDown->setAccessibleName(who + QStringLiteral(" move group to the back"));

    m_chkSet = new QCheckBox(QStringLiteral("Apply the ticked techs"));
    m_chkSet->setObjectName(Named("chkArmySet", side));
    m_chkSet->setAccessibleName(who + QStringLiteral(" apply the ticked techs"));
    m_chkSet->setToolTip(QStringLiteral(
        "Ticked: each group takes the ticked techs its upgrades list against each enemy group, "
        "as SET in the tech dialog (nothing ticked: SET with none). Not ticked: no SET"));
    m_lstTechs = new QListWidget;
    m_lstTechs->setObjectName(Named("lstArmyTechs", side));
    m_lstTechs->setAccessibleName(who + QStringLiteral(" techs"));
    m_btnNone = NamedButton(Named("btnArmyTechsNone", side), QStringLiteral("None"));
    m_btnNone->setAccessibleName(who + QStringLiteral(" tick no tech"));
    m_btnAll = NamedButton(Named("btnArmyTechsAll", side), QStringLiteral("All"));
    m_btnAll->setAccessibleName(who + QStringLiteral(" tick every tech"));

    auto* pick = new QHBoxLayout;
    pick->addWidget(m_cboUnit, 1);
    pick->addWidget(m_spnQty);
    pick->addWidget(m_btnAdd);
    auto* order = new QHBoxLayout;
    order->addWidget(m_btnUp);
    order->addWidget(m_btnDown);
    order->addWidget(m_btnRemove);
    order->addStretch();
    auto* techButtons = new QHBoxLayout;
    techButtons->addWidget(m_chkSet, 1);
    techButtons->addWidget(m_btnNone);
    techButtons->addWidget(m_btnAll);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cboCiv);
    layout->addLayout(pick);
    layout->addWidget(m_tblGroups, 2);
    layout->addLayout(order);
    layout->addLayout(techButtons);
    layout->addWidget(m_lstTechs, 2);

    // Connected after the civilizations were filled in, so that filling does not run civPicked()
    // before the other widgets exist.
    connect(m_cboCiv, &QComboBox::currentIndexChanged, this, &ArmySideBox::civPicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &ArmySideBox::addGroup);
    connect(m_btnRemove, &QPushButton::clicked, this, &ArmySideBox::removeGroup);
    connect(m_btnUp, &QPushButton::clicked, this, [this] { moveGroup(-1); });
    connect(m_btnDown, &QPushButton::clicked, this, [this] { moveGroup(1); });
    connect(m_btnNone, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(m_btnAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(m_chkSet, &QCheckBox::toggled, this, &ArmySideBox::changed);
    connect(m_tblGroups, &QTableWidget::itemSelectionChanged, this, &ArmySideBox::showButtons);
    // Sends changed() once per tick: switching m_chkSet on sends it through toggled, so the other
    // branch is for when the box does not change. Unticking the last tech leaves m_chkSet on,
    // which means SET with no techs.
    connect(m_lstTechs, &QListWidget::itemChanged, this, [this] {
        // Ticking a tech means it applies.
        if (!ticked().isEmpty() && !m_chkSet->isChecked())
            m_chkSet->setChecked(true); // says changed itself
        else
            emit changed();
    });

    // Matches the index the filled combo box starts at, or -1 for an empty catalog, so the first
    // civPicked() sees no change of civilization.
    m_army.Civ = catalog.CivEntries.isEmpty() ? -1 : 0;
    civPicked();
}

// Refills the unit list for the picked civilization and redraws the groups. Picking the
// civilization the army already has keeps its groups.
void ArmySideBox::civPicked() {
    const int civ = m_cboCiv->currentIndex();
    {
        const QSignalBlocker block(m_cboUnit);
        m_cboUnit->clear();
        if (civ >= 0)
            m_cboUnit->addItems(FillUnitList(m_catalog, m_side, civ));
    }
    // Another civilization's units are other units: the groups start again.
    if (civ != m_army.Civ) {
        m_army.Civ = civ;
        m_army.Groups.clear();
    }
    // Also refreshes the buttons, as Add depends on the unit list just filled.
    showGroups(-1);
    emit changed();
}

// Techs has three states: unset when m_chkSet is off, an empty list when it is on with nothing
// ticked, or the names. Pending names are included, so an army read back before setOffered() still
// has the techs it was set with.
Army ArmySideBox::army() const {
    Army army = m_army;
    if (m_chkSet->isChecked())
        army.Techs = ticked() + m_pendingTechs;
    else
        army.Techs.reset();
    return army;
}

// Replaces the whole army and sends changed() once, at the end, when groups, techs and m_chkSet
// agree again. The unit list has to be refilled through civPicked() before the groups are put in,
// since that call clears them.
void ArmySideBox::setArmy(const Army& army) {
    {
        const QSignalBlocker block(m_cboCiv);
        m_cboCiv->setCurrentIndex(army.Civ);
        // No combo box index is -2, so civPicked() finds a difference and drops the old groups
        // even when the civilization stays the same.
        m_army.Civ = -2; // the groups go with the civilization picked now
        const QSignalBlocker blockSet(m_chkSet);
        m_chkSet->setChecked(army.Techs.has_value());
    }
    {
        // Blocks this box's own signals, so listeners do not read an army that is still without
        // its groups.
        const QSignalBlocker block(this);
        civPicked();
    }
    m_army = army;
    m_army.Techs.reset();
    // Held by name because the tech list may still belong to the previous army; setOffered() turns
    // them into ticks.
    m_pendingTechs = army.Techs.value_or(QStringList());
    {
        // Old ticks have to go, or army() would add them to the pending names. The blocker keeps
        // the itemChanged handler from answering each one.
        const QSignalBlocker block(m_lstTechs);
        for (int k = 0; k < m_lstTechs->count(); ++k)
            m_lstTechs->item(k)->setCheckState(Qt::Unchecked);
    }
    showGroups(m_army.Groups.empty() ? -1 : 0);
    emit changed();
}

// Gives the Name stored with each item, not the visible text, which has the display name and cost.
QStringList ArmySideBox::ticked() const {
    QStringList names;
    for (int k = 0; k < m_lstTechs->count(); ++k)
        if (m_lstTechs->item(k)->checkState() == Qt::Checked)
            names.append(m_lstTechs->item(k)->data(Qt::UserRole).toString());
    return names;
}

// Rebuilds the tech list, keeping ticks by name, and returns the wanted names that no offered tech
// matched. With A and B wanted and only A offered, A is ticked and B is returned; B is then no
// longer held here. It sends no changed() itself.
QStringList ArmySideBox::setOffered(const std::vector<TechRecord>& techs) {
    // Read before the list is cleared, as the ticks exist only in its items.
    QStringList wanted = ticked() + m_pendingTechs;
    m_pendingTechs.clear();
    const QSignalBlocker block(m_lstTechs);
    m_lstTechs->clear();
    for (const TechRecord& tech : techs) {
        auto* item = new QListWidgetItem(tech.DisplayName + QStringLiteral(" (") +
                                         TechCostText(tech) + QLatin1Char(')'));
        item->setData(Qt::UserRole, tech.Name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A list names a tech by its Name or its display name.
        const bool on = wanted.removeAll(tech.Name) + wanted.removeAll(tech.DisplayName) > 0;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_lstTechs->addItem(item);
    }
    return wanted;
}

int ArmySideBox::groupCount() const {
    return static_cast<int>(m_army.Groups.size());
}

// The selected row is the group's index in m_army.Groups; -1 means none is selected.
int ArmySideBox::currentGroup() const {
    const QList<QTableWidgetSelectionRange> ranges = m_tblGroups->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// A row outside the groups, such as -1, leaves nothing selected.
void ArmySideBox::setCurrentGroup(int row) {
    m_tblGroups->clearSelection();
    if (row >= 0 && row < groupCount())
        m_tblGroups->selectRow(row);
    // Called outright because the number of groups may have changed while the selection did not,
    // and then no selection signal comes.
    showButtons();
}

// Rebuilds every row from m_army and selects the given one. It has to run after each change in the
// number or order of groups, because each spin box writes to the group index it was made with.
void ArmySideBox::showGroups(int current) {
    m_tblGroups->setRowCount(groupCount());
    for (int g = 0; g < groupCount(); ++g) {
        const ArmyPick& pick = m_army.Groups[static_cast<size_t>(g)];
        m_tblGroups->setItem(g, 0, new QTableWidgetItem(m_catalog.At(m_army.Civ, pick.Unit).Name));
        auto* quantity = new QSpinBox;
        quantity->setObjectName(QStringLiteral("spnArmyGroup%1_%2").arg(m_side).arg(g + 1));
        quantity->setAccessibleName(
            QStringLiteral("Side %1 group %2 quantity").arg(m_side).arg(g + 1));
        quantity->setRange(1, 100);
        // Set before the connection below, so filling the table does not count as an edit.
        quantity->setValue(pick.Quantity);
        connect(quantity, &QSpinBox::valueChanged, this, [this, g](int value) {
            m_army.Groups[static_cast<size_t>(g)].Quantity = value;
            emit changed();
        });
        m_tblGroups->setCellWidget(g, 1, quantity);
    }
    setCurrentGroup(current);
}

// Up needs a group in front and Down one behind: with three groups and row 0 selected, only Down
// and Remove are on, plus Add while there is room.
void ArmySideBox::showButtons() {
    const int row = currentGroup();
    m_btnAdd->setEnabled(groupCount() < MaxArmyGroups && m_cboUnit->count() > 0);
    m_btnRemove->setEnabled(row >= 0);
    m_btnUp->setEnabled(row > 0);
    m_btnDown->setEnabled(row >= 0 && row + 1 < groupCount());
}

void ArmySideBox::addGroup() {
    const int unit = m_cboUnit->currentIndex();
    // The limit is tested before the search for an existing group, so a full army takes nothing
    // more through Add.
    if (unit < 0 || groupCount() >= MaxArmyGroups)
        return;
    // A unit leads one group only: adding it again adds to its group.
    for (size_t g = 0; g < m_army.Groups.size(); ++g)
        if (m_army.Groups[g].Unit == unit) {
            ArmyPick& pick = m_army.Groups[g];
            // Capped at 100, the top of the row's spin box: 95 and 10 more make 100.
            pick.Quantity = std::min(100, pick.Quantity + m_spnQty->value());
            showGroups(static_cast<int>(g));
            emit changed();
            return;
        }
    m_army.Groups.push_back({unit, m_spnQty->value()});
    showGroups(groupCount() - 1);
    emit changed();
}

// The selection stays on the same row, now the group that was behind. Removing the last of three
// selects row 1, and removing the only group gives -1, no selection.
void ArmySideBox::removeGroup() {
    const int row = currentGroup();
    if (row < 0)
        return;
    m_army.Groups.erase(m_army.Groups.begin() + row);
    showGroups(std::min(row, groupCount() - 1));
    emit changed();
}

// Swaps the selected group with its neighbour, -1 towards the front and 1 towards the back, and
// the selection follows it.
void ArmySideBox::moveGroup(int by) {
    const int row = currentGroup();
    const int to = row + by;
    // The row is tested by itself because no selection moved down gives -1 + 1 = 0, which would
    // pass as a target.
    if (row < 0 || to < 0 || to >= groupCount())
        return;
    std::swap(m_army.Groups[static_cast<size_t>(row)], m_army.Groups[static_cast<size_t>(to)]);
    showGroups(to);
    emit changed();
}

void ArmySideBox::tickAll(bool on) {
    // The button decides for all techs, so names still waiting must not be ticked by a later
    // setOffered().
    m_pendingTechs.clear();
    {
        const QSignalBlocker block(m_lstTechs);
        for (int k = 0; k < m_lstTechs->count(); ++k)
            m_lstTechs->item(k)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Either branch leads to one changed(), the first through the toggled signal. None leaves
    // m_chkSet as it is, so a ticked box then means SET with no techs.
    if (on && m_lstTechs->count() > 0 && !m_chkSet->isChecked())
        m_chkSet->setChecked(true);
    else
        emit changed();
}
