#pragma once

#include "battle/ArmyBattle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

// One side of the Armies tab: its civilization, its groups front to back
// (the front at the top) and its techs, the tick boxes of the techs that some
// group of it is offered against some enemy group.
class ArmySideBox : public QGroupBox {
    Q_OBJECT
public:
    ArmySideBox(const Catalog& catalog, int side, QWidget* parent = nullptr);

    // The army as the controls hold it. Its tech list is absent unless "Apply
    // the ticked techs" is ticked; then it lists the ticked Names in box order.
    Army army() const;
    // Shows army: its civilization, groups and, where offered, its techs.
    // Names the tick boxes do not hold stay on the list until the offer is
    // next shown (setOffered), where they are dropped and returned.
    void setArmy(const Army& army);
    // The techs offered now, in box order; a ticked tech stays ticked. Returns
    // the ticked Names that are no longer offered (and so no longer ticked).
    QStringList setOffered(const std::vector<TechRecord>& techs);

    int groupCount() const;
    // The row selected in the groups list, -1 for none.
    int currentGroup() const;
    void setCurrentGroup(int row);

    // The buttons' work, for the keyboard and the tests alike.
    void addGroup();
    void removeGroup();
    void moveGroup(int by);
    void tickAll(bool on);

signals:
    void changed();

private:
    void civPicked();
    void showGroups(int current);
    void showButtons();
    QStringList ticked() const;

    const Catalog& m_catalog;
    int m_side;
    Army m_army;
    QStringList m_pendingTechs; // set by setArmy, ticked at the next offer

    QComboBox* m_cboCiv = nullptr;
    QComboBox* m_cboUnit = nullptr;
    QSpinBox* m_spnQty = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnUp = nullptr;
    QPushButton* m_btnDown = nullptr;
    QTableWidget* m_tblGroups = nullptr;
    QCheckBox* m_chkSet = nullptr;
    QListWidget* m_lstTechs = nullptr;
    QPushButton* m_btnNone = nullptr;
    QPushButton* m_btnAll = nullptr;
};

// The costs of a tech as its tick box shows them: "100 food, 50 gold", or
// "no cost".
QString TechCostText(const TechRecord& tech);
