/*
 * Replaces what assistive software is told about QComboBox widgets. NameDropDownLists installs a
 * factory, which wraps each combo box it is asked about in an interface that separates name from
 * value.
 */
#include "AccessibleCombo.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // The name is looked up at each query, so one set after this interface was made is still
    // heard.
    QString text(QAccessible::Text t) const override {
        // Unnamed, a list is heard by its choice, as the toolkit has it.
        if (t == QAccessible::Name)
            return combo()->accessibleName().isEmpty() ? combo()->currentText()
                                                       : combo()->accessibleName();
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        // A disabled list must not open through assistive software either.
        if ((action == showMenuAction() || action == pressAction()) && combo()->isEnabled())
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString&, QObject* object) {
    // Made once per list, often before its name is given: for every list.
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new NamedComboAccessible(box);
    // A null result leaves the object to the other factories.
    return nullptr;
}

} // namespace

void NameDropDownLists() {
    // A static's initializer runs once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
