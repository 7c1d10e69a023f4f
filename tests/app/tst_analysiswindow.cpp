/*
 * Runs the Analysis window next to a real main window and checks two things: that a double-clicked
 * result is fought at once in the main window, and where the window is placed. The battle test
 * gets its expected outcome from FightBattle on the set-up just loaded, then compares labels,
 * report file and tallies with it. Placement is tested as plain rectangle arithmetic through
 * AnalysisPlacement and once more on the live screen. Before each test or data row init makes a
 * new fixture and starts the window; the tests call open before they use analysis.
 */
#include "AppFixture.h"

#include "app/CountersModel.h"
#include "app/CountersTab.h"
#include "app/MatrixModel.h"
#include "app/MatrixTab.h"
#include "battle/Battle.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// The Analysis window beside the main window: results loaded from it are
// fought there at once, and it opens where both can be seen.
class TestAnalysisWindow : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup() { window.reset(); }

    void loadedResultIsFought_data();
    void loadedResultIsFought();
    void placedBesideTheMainWindow_data();
    void placedBesideTheMainWindow();
    void fitsBesideOnASmallScreen();
    void opensOnTheScreen();

private:
    MatrixTab* matrix() { return child<MatrixTab>("tabMatrix"); }
    // QSignalSpy's wait counts only signals that come while it runs the event loop, so battleShown
    // is expected after the click has returned, within 10 seconds.
    void simulate() {
        QSignalSpy shown(analysis, &FrmAnalysis::battleShown);
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
        QVERIFY(shown.wait(10000));
    }
};

void TestAnalysisWindow::init() {
    fixture = std::make_unique<ProgramFolderFixture>();
    QVERIFY(startWindow());
}

void TestAnalysisWindow::loadedResultIsFought_data() {
    QTest::addColumn<bool>("counter");
    QTest::newRow("matrix cell") << false;
    QTest::newRow("counter") << true;
}

// Loading a result fights it as Simulate does: the main window's survivors,
// its report and the Battle tab show the loaded battle, not the one before.
void TestAnalysisWindow::loadedResultIsFought() {
    QFETCH(bool, counter);
    open();
    simulate(); // Pikeman against Pikeman
    const QString report = fixture->folder + QStringLiteral("/battledetail.txt");
    // remove fails on a missing file, so the first battle must have left a report. With it gone,
    // the exists check below needs the loaded battle to write a new one.
    QVERIFY(QFile::remove(report));
    if (counter) {
        Pick(window.get(), "cboCiv2", 1);
        Pick(window.get(), "cboUnit2", 0); // a crawler
        auto* tabs = child<QTabWidget>("tabs");
        tabs->setCurrentWidget(child<QWidget>("tabCounters"));
        auto* tab = child<CountersTab>("tabCounters");
        QSignalSpy found(tab, &CountersTab::finished);
        child<QPushButton>("btnFindCounters")->click();
        QVERIFY(found.wait(30000));
        // Takes the first row whose search found an answer. If no row has one, row ends equal to
        // the size and the check below fails instead of indexing past the end.
        int row = 0;
        while (row < int(tab->rows().size()) && !tab->rows()[size_t(row)].Found)
            ++row;
        QVERIFY(row < int(tab->rows().size()));
        emit child<QTableView>("tblCounters")->doubleClicked(tab->model()->index(row, 0));
    } else {
        child<QDoubleSpinBox>("spnBudget")->setValue(700);
        QVERIFY(runMatrix(1, 2));
        auto* view = child<QTableView>("matrixView");
        const MatrixModel* model = matrix()->model();
        // The view shows a sorting proxy, so the source model's index must be mapped to the
        // proxy's before it is sent with the view's signal.
        auto* sorted = qobject_cast<QSortFilterProxyModel*>(view->model());
        emit view->doubleClicked(sorted->mapFromSource(model->index(1, model->unitColumn(1))));
    }
    const BattleOutcome expected = FightBattle(currentSetup());
    QVERIFY(expected.ok);
    QCOMPARE(Control<QLabel>(window.get(), "lblSurvivors1")->text(),
             IntText(expected.result.survivors1));
    QCOMPARE(Control<QLabel>(window.get(), "lblSurvivors2")->text(),
             IntText(expected.result.survivors2));
    QVERIFY(!Control<ImageButton>(window.get(), "cmdView")->isHidden());
    QVERIFY(QFile::exists(report));
    QVERIFY(window->matchup().lastBattle());
    // The Battle tab catches up through later events, so this polls; the last tally is read only
    // after it has.
    QTRY_VERIFY(!analysis->battleIsStale());
    QCOMPARE(analysis->tallies().back().Alive1, expected.result.survivors1);
    QCOMPARE(analysis->tallies().back().Alive2, expected.result.survivors2);
}

void TestAnalysisWindow::placedBesideTheMainWindow_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("placed");
    const QRect small(0, 0, 1366, 728); // 1366 x 768 less a panel
    // The test passes 600 x 500 as the smallest size. A main window at the left ends at 745 and
    // leaves 1366 - 745 = 621 pixels, enough, so 996 shrinks to 621. With main at 300 only 300 and
    // 321 pixels remain beside it, so the full width is kept at the right edge, 1366 - 996 = 370.
    // A top of 300 would put the bottom at 980, so the window moves up to 728 - 680 = 48.
    const QSize wanted(996, 680);
    QTest::newRow("small screen, main at the left")
        << QRect(0, 0, 745, 590) << small << wanted << QRect(745, 0, 621, 680);
    QTest::newRow("wide screen: as wanted") << QRect(100, 50, 745, 590) << QRect(0, 0, 1920, 1040)
                                            << wanted << QRect(845, 50, 996, 680);
    QTest::newRow("main at the right: left of it")
        << QRect(621, 20, 745, 590) << small << wanted << QRect(0, 20, 621, 680);
    QTest::newRow("no room beside: over its right part")
        << QRect(300, 0, 745, 590) << small << wanted << QRect(370, 0, 996, 680);
    QTest::newRow("low on a short screen: moved up")
        << QRect(0, 300, 745, 590) << small << wanted << QRect(745, 48, 621, 680);
    QTest::newRow("second screen to the right")
        << QRect(1366, 0, 745, 590) << QRect(1366, 0, 1920, 1040) << wanted
        << QRect(2111, 0, 996, 680);
}

void TestAnalysisWindow::placedBesideTheMainWindow() {
    QFETCH(QRect, main);
    QFETCH(QRect, screen);
    QFETCH(QSize, wanted);
    QFETCH(QRect, placed);
    QCOMPARE(AnalysisPlacement(main, screen, wanted, QSize(600, 500)), placed);
}

// A 1366 x 768 screen holds the main window (737 wide, with some 8 pixels of
// frame) and the Analysis window beside it (with its own frame).
void TestAnalysisWindow::fitsBesideOnASmallScreen() {
    window = std::make_unique<MainWindow>(WindowPaths::Under(QStringLiteral(KELVADOR_PROGRAM_DIR)),
                                          fakes.seams());
    QVERIFY(window->Load());
    open();
    // This leaves 613 pixels of width for the window's contents; the height limit below comes to
    // 698.
    const int room = 1366 - (737 + 8) - 8;
    QVERIFY2(analysis->minimumSizeHint().width() <= room,
             qPrintable(QString::number(analysis->minimumSizeHint().width())));
    QVERIFY(analysis->minimumSizeHint().height() <= 768 - 40 - 30);
    // Shrunk to it, every tab still lays out within the window.
    analysis->resize(room, 600);
    auto* tabs = child<QTabWidget>("tabs");
    for (int k = 0; k < tabs->count(); ++k) {
        tabs->setCurrentIndex(k);
        // Lets the tab just made current finish its layout before its size hint is read.
        QApplication::processEvents();
        QVERIFY2(tabs->currentWidget()->minimumSizeHint().width() <= tabs->width(),
                 qPrintable(tabs->tabText(k)));
    }
}

// The window as opened: on the main window's screen, and beside the main
// window when there is room for it.
void TestAnalysisWindow::opensOnTheScreen() {
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    open();
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = analysis->frameGeometry();
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
    QVERIFY(analysis->width() >= analysis->minimumSizeHint().width() ||
            analysis->width() == screen.width());
    // QRect's right is the last pixel inside, so the difference of the two is the exact free
    // width. Only the right side is measured, as the main window was moved to 0, 0.
    const bool room =
        screen.right() - window->frameGeometry().right() >= analysis->minimumSizeHint().width();
    QCOMPARE(!frame.intersects(window->frameGeometry()), room);
}

QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysiswindow.moc"
