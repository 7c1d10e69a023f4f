#include "AppFixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <memory>

// The Analysis window by keyboard: Tab visits the controls of each tab in
// the order they are laid out, and leaves a table with one press.
class TestTabKeys : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup() { window.reset(); }

    void tabOrderFollowsLayout_data();
    void tabOrderFollowsLayout();

private:
    // The named control that has the focus (a list's or a spin box's text
    // field stands for its owner).
    static QString focusOwner() {
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
};

void TestTabKeys::init() {
    fixture = std::make_unique<ProgramFolderFixture>();
    QVERIFY(startWindow());
}

void TestTabKeys::tabOrderFollowsLayout_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    // Top to bottom, left to right; buttons that cannot be used yet are passed by.
    const QStringList top{"spnFood", "spnWood", "spnGold", "spnFavor", "qt_tabwidget_tabbar"};
    QTest::newRow("Battle") << 0 << top + QStringList{"chart", "tblValues", "btnCopyCommand"};
    QTest::newRow("Break-even") << 1
                                << top + QStringList{"btnBreakEven", "btnMatch1", "btnMatch2",
                                                     "curve", "btnCopyCommand"};
    QTest::newRow("Matrix") << 2 << top + QStringList{"cboRows",    "cboColumns",    "spnBudget",
                                                      "cboAge",     "btnRun",        "cboTechs1",
                                                      "chkLand1",   "chkSea1",       "chkAir1",
                                                      "cboType1",   "cboTechs2",     "chkLand2",
                                                      "chkSea2",    "chkAir2",       "cboType2",
                                                      "matrixView", "btnCopyCommand"};
    QTest::newRow("Counters") << 3 << top + QStringList{"cboCandidates",  "cboCounterTechs",
                                                        "cboCounterAge",  "chkCounterLand",
                                                        "chkCounterSea",  "chkCounterAir",
                                                        "cboCounterType", "btnFindCounters",
                                                        "tblCounters",    "btnCopyCommand"};
    QTest::newRow("Techs") << 4
                           << top + QStringList{"btnFindPayoff", "tblPayoff", "chartPayoff",
                                                "btnCopyCommand"};
}

void TestTabKeys::tabOrderFollowsLayout() {
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    // A battle fought first: the values table has cells to move through.
    QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
    open();
    analysis->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(analysis));
    auto* tabs = child<QTabWidget>("tabs");
    tabs->setCurrentIndex(tab);
    child<QWidget>("spnFood")->setFocus(Qt::TabFocusReason);
    QStringList visited{focusOwner()};
    for (int k = 0; k < 60; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusOwner() == visited.first())
            break;
        visited.append(focusOwner());
    }
    // Each table is left with one press: it appears once, followed by the next control.
    QCOMPARE(visited, order);
}

QTEST_MAIN(TestTabKeys)
#include "tst_tabkeys.moc"
