/*
 * Drives the upgrades dialog through real widget clicks and key presses on a main window, then
 * checks the dialog, the main window's labels and buttons, and the matchup data behind them. Each
 * test starts from a newly loaded and shown window built on its own program folder, with beeps and
 * messages caught by fakes instead of reaching the user. The dialog is opened by clicking a side's
 * tech button. Its deletion after closing is posted, not immediate, so tests flush it by hand
 * before they check that the dialog is gone or open another.
 */
#include "AppFixture.h"

#include "app/FrmUpgrades.h"
#include "app/ImageButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Qt Test runs the private slots in declaration order, calling init() and cleanup() around each
// data row. A slot whose name ends in _data fills the table for the test it is named after.
class TestFrmUpgrades : public QObject {
    Q_OBJECT

private slots:
    // The C locale keeps number formatting independent of the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup() { window.reset(); }

    void opening_data();
    void opening();
    void allTogglesFromBoxZero_data();
    void allTogglesFromBoxZero();
    void setAppliesAndTicksComeBack();
    void setWithNoneTicked();
    void restrictedTechNote();
    void accessKeys_data();
    void accessKeys();
    void escapeAndCloseBoxApplyNothing_data();
    void escapeAndCloseBoxApplyNothing();
    void secondClickBringsToFront();
    void noTechState();
    void closingMainWindowClosesDialog();
    void faultyTechFileEndsProgram();

private:
    // Looks the control up by object name in the current window, so the pointer must not be kept
    // past cleanup().
    template <typename T> T* child(const char* name) { return Control<T>(window.get(), name); }
    void pick(const char* comboName, int index) { Pick(window.get(), comboName, index); }
    // Clicks the side's button as a user would and returns whatever dialog the window then holds.
    // That may be null when opening fails, and a click on a disabled button does nothing, so the
    // other side's dialog must be closed first. Any side other than 1 clicks cmdTech2.
    FrmUpgrades* open(int side) {
        QTest::mouseClick(child<ImageButton>(side == 1 ? "cmdTech1" : "cmdTech2"), Qt::LeftButton);
        return window->upgradesDialog();
    }
    // Lets the closed dialog go, as the event loop would.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window works on the fixture's paths.
    std::unique_ptr<ProgramFolderFixture> fixture;
    FakeSeams fakes;
    std::unique_ptr<FrmMain> window;
};

// The fakes are replaced before the window is built from their seams, so beep and message counts
// start at zero for each row. The fixed position gives the placement checks a known starting
// point.
void TestFrmUpgrades::init() {
    fixture = std::make_unique<ProgramFolderFixture>();
    fakes = FakeSeams();
    window = std::make_unique<MainWindow>(fixture->paths(), fakes.seams());
    QVERIFY(window->Load());
    window->move(100, 50);
    window->show();
}

void TestFrmUpgrades::opening_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("side 1") << 1;
    QTest::newRow("side 2") << 2;
}

void TestFrmUpgrades::opening() {
    QFETCH(int, side);
    FrmUpgrades* dialog = open(side);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), window.get());
    QVERIFY(dialog->windowFlags().testFlag(Qt::Tool));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Avaiable upgrades for Pikeman : "));
    QCOMPARE(dialog->dialogState().side, *SideOfNumber(side));
    // Checks the real position against Placement() first; the lines below then check Placement()
    // itself against separate arithmetic.
    QCOMPARE(dialog->pos(), FrmUpgrades::Placement(*SideOfNumber(side), window->frameGeometry()));
    // Twips at 15 to the pixel: main left + 300 (+ half the width for side 2), top + 300.
    const QRect main = window->frameGeometry();
    // Integer division drops fractions at each step. For a main window 801 wide, side 2 adds 801 *
    // 15 / 2 = 6007 twips, which is 400 pixels, so the dialog starts 420 pixels right of the main
    // window's left edge.
    const int left = main.x() + 20 + (side == 2 ? (main.width() * 15 / 2) / 15 : 0);
    QCOMPARE(FrmUpgrades::Placement(*SideOfNumber(side), main), QPoint(left, main.y() + 20));
    // CrawlerBane is restricted to crawlers; the enemy is a pikeman.
    const QList<QCheckBox*> boxes = dialog->techBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0]->text(), QStringLiteral("Sharp Edge - 100F, 50G"));
    QCOMPARE(boxes[1]->text(), QStringLiteral("Thick Hide - 75W"));
    QCOMPARE(boxes[0]->geometry(), QRect(16, 10, 441, 17));
    QCOMPARE(boxes[1]->geometry(), QRect(16, 30, 441, 17));
    // Sizes are given in twips: 6810 / 15 makes the dialog 454 pixels wide, and the height depends
    // on the number of boxes, here two.
    QCOMPARE(dialog->size(), QSize(6810 / 15, TechDialog::height(2) / 15));
    QCOMPARE(dialog->findChild<QPushButton*>("cmdSet")->geometry(), QRect(400, 8, 49, 25));
    QCOMPARE(dialog->findChild<QPushButton*>("cmdSelectAll")->geometry(), QRect(400, 40, 49, 25));
    QVERIFY(dialog->findChild<QLabel*>("lblNoUpgrade")->isHidden());
    // Only the other side's button is disabled.
    QCOMPARE(child<ImageButton>("cmdTech1")->isEnabled(), side == 1);
    QCOMPARE(child<ImageButton>("cmdTech2")->isEnabled(), side == 2);
    QCOMPARE(fakes.beeps, 0);
}

// The expected result is the opposite of box 0, whatever box 1 holds. With box 0 clear and box 1
// ticked, both end up ticked rather than each being flipped.
void TestFrmUpgrades::allTogglesFromBoxZero_data() {
    QTest::addColumn<bool>("tick0");
    QTest::addColumn<bool>("tick1");
    QTest::addColumn<bool>("result");
    QTest::newRow("none ticked") << false << false << true;
    QTest::newRow("only box 1 ticked") << false << true << true;
    QTest::newRow("only box 0 ticked") << true << false << false;
    QTest::newRow("both ticked") << true << true << false;
}

void TestFrmUpgrades::allTogglesFromBoxZero() {
    QFETCH(bool, tick0);
    QFETCH(bool, tick1);
    QFETCH(bool, result);
    FrmUpgrades* dialog = open(1);
    const QList<QCheckBox*> boxes = dialog->techBoxes();
    boxes[0]->setChecked(tick0);
    boxes[1]->setChecked(tick1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSelectAll"), Qt::LeftButton);
    QCOMPARE(boxes[0]->isChecked(), result);
    QCOMPARE(boxes[1]->isChecked(), result);
    // The dialog's own state must follow the boxes.
    QCOMPARE(dialog->dialogState().ticked, (std::vector<bool>{result, result}));
}

void TestFrmUpgrades::setAppliesAndTicksComeBack() {
    // Read before any tech is applied, as the baseline for both sides: the check on side 2's label
    // below relies on the two sides starting with equal damage.
    const QString before = child<QLabel>("lblHackDamage")->text();
    FrmUpgrades* dialog = open(1);
    dialog->techBoxes()[0]->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSet"), Qt::LeftButton);
    settle();
    QVERIFY(!window->upgradesDialog());
    const MatchupSide& p1 = window->matchup().side(Side::One);
    QCOMPARE(p1.TechText, QStringLiteral("Sharp Edge"));
    QCOMPARE(p1.AppliedTechs, QStringList{QStringLiteral("SharpEdge")});
    // The costs match the box text "Sharp Edge - 100F, 50G".
    QCOMPARE(p1.TechCost.Food, 100);
    QCOMPARE(p1.TechCost.Gold, 50);
    // Each applied tech adds its code followed by a dash, so even a single tech leaves a trailing
    // dash.
    QCOMPARE(p1.Unit.TechCode, QStringLiteral("SharpEdge-"));
    QCOMPARE(window->matchup().side(Side::Two).TechText, QString());
    // The panel shows the upgraded damage; side 2 keeps its own.
    QVERIFY(child<QLabel>("lblHackDamage")->text() != before);
    QCOMPARE(child<QLabel>("lblHackDamage2")->text(), before);
    QVERIFY(child<ImageButton>("cmdTech2")->isEnabled());
    QVERIFY(fakes.messages.isEmpty());

    // Reopening shows the applied tech ticked; side 2 has its own ticks.
    dialog = open(1);
    QVERIFY(dialog->techBoxes()[0]->isChecked());
    QVERIFY(!dialog->techBoxes()[1]->isChecked());
    // Side 2's button is disabled while side 1's dialog is open. Without this close, the next
    // click would be ignored and open(2) would return side 1's dialog.
    dialog->close();
    settle();
    dialog = open(2);
    QVERIFY(!dialog->techBoxes()[0]->isChecked());
}

// Pressing Set with no ticks still counts as an answer: the text becomes "None" and the list is
// empty, whereas a side that was never set keeps an empty text.
void TestFrmUpgrades::setWithNoneTicked() {
    FrmUpgrades* dialog = open(2);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSet"), Qt::LeftButton);
    const MatchupSide& p2 = window->matchup().side(Side::Two);
    QCOMPARE(p2.TechText, QStringLiteral("None"));
    QCOMPARE(p2.AppliedTechs, QStringList());
    QCOMPARE(p2.TechCost, TechCosts());
    QCOMPARE(p2.Unit.TechCode, QString());
    // No settle() comes before this line, because the closed dialog is still being read.
    QVERIFY(!dialog->isVisible());
}

void TestFrmUpgrades::restrictedTechNote() {
    pick("cboCiv2", 1);
    pick("cboUnit2", 0); // a crawler: the restricted tech is listed for side 1
    FrmUpgrades* dialog = open(1);
    const QList<QCheckBox*> boxes = dialog->techBoxes();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[2]->text(), QStringLiteral("Crawler Bane - 150G, 10Fv (+2 vs. crawlers) - "
                                              "Only applies against Crawler-Stonebeast"));
    boxes[0]->setChecked(true);
    boxes[2]->setChecked(true);
    // The expected note comes from the rule function itself, so this test checks that the same
    // text reaches the user once, not how it is worded.
    QString note;
    TechAppliesAgainst(QStringLiteral("Crawler"), QStringLiteral("Crawler"),
                       QStringLiteral("belmori"), QStringLiteral("Crawler-Stonebeast"),
                       QStringLiteral("Crawler Bane"), true, &note);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSet"), Qt::LeftButton);
    QCOMPARE(fakes.messages, QStringList{note});
    // By the time Set has finished, the dialog has given up its stay-on-top flag, which opening()
    // shows it starts with.
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->matchup().side(Side::One).TechText,
             QStringLiteral("Sharp Edge, Crawler Bane"));
    QCOMPARE(window->matchup().side(Side::One).Unit.TechCode,
             QStringLiteral("SharpEdge-CrawlerBane-"));
}

void TestFrmUpgrades::accessKeys_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<char>("key");
    QTest::addColumn<bool>("applied");
    // Alt+A is the main window's Analysis key as well: in the dialog, ALL wins.
    QTest::newRow("Alt+A ticks all, side 1") << 1 << 'A' << false;
    QTest::newRow("Alt+A ticks all, side 2") << 2 << 'A' << false;
    QTest::newRow("Alt+S sets") << 1 << 'S' << true;
}

void TestFrmUpgrades::accessKeys() {
    QFETCH(int, side);
    QFETCH(char, key);
    QFETCH(bool, applied);
    // A guarded pointer, since the waiting below runs events and the dialog may be deleted
    // meanwhile; it then reads as null instead of dangling.
    QPointer<FrmUpgrades> dialog = open(side);
    // The key goes to the application's focus widget, which exists only once a window is active.
    QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
    const QList<QCheckBox*> boxes = dialog->techBoxes();
    if (applied)
        boxes[1]->setChecked(true);
    // An access key presses its button as a click that shows: done a moment later.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QVERIFY(!AnalysisWindowOf(window.get()));
    if (applied) {
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        settle();
        QVERIFY(!dialog);
        QCOMPARE(window->matchup().side(*SideOfNumber(side)).Unit.TechCode,
                 QStringLiteral("ThickHide-"));
        return;
    }
    // Waits for the delayed click to land on box 0 before the remaining boxes are checked.
    QTRY_VERIFY(boxes[0]->isChecked());
    QVERIFY(dialog->isVisible());
    for (const QCheckBox* box : boxes)
        QVERIFY2(box->isChecked(), qPrintable(box->text()));
    QCOMPARE(dialog->dialogState().ticked, (std::vector<bool>{true, true}));
}

void TestFrmUpgrades::escapeAndCloseBoxApplyNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close box") << false;
}

void TestFrmUpgrades::escapeAndCloseBoxApplyNothing() {
    QFETCH(bool, escape);
    const QString damage = child<QLabel>("lblHackDamage")->text();
    FrmUpgrades* dialog = open(1);
    QVERIFY(!child<ImageButton>("cmdTech2")->isEnabled());
    dialog->techBoxes()[0]->setChecked(true);
    if (escape)
        QTest::keyClick(dialog->techBoxes()[0], Qt::Key_Escape);
    else
        dialog->close();
    settle();
    QVERIFY(!window->upgradesDialog());
    QVERIFY(child<ImageButton>("cmdTech1")->isEnabled());
    QVERIFY(child<ImageButton>("cmdTech2")->isEnabled());
    QCOMPARE(window->matchup().side(Side::One).Unit.TechCode, QString());
    QCOMPARE(window->matchup().side(Side::One).TechCost.Food, 0);
    // AppliedTechs tests as unset here, unlike the empty list stored when Set is pressed with no
    // ticks.
    QVERIFY(!window->matchup().side(Side::One).AppliedTechs);
    QCOMPARE(child<QLabel>("lblHackDamage")->text(), damage);
}

void TestFrmUpgrades::secondClickBringsToFront() {
    FrmUpgrades* dialog = open(1);
    dialog->techBoxes()[1]->setChecked(true);
    // Attached after the first opening, so it counts signals from the second click alone.
    QSignalSpy changed(&window->matchup(), &Matchup::setupChanged);
    QCOMPARE(open(1), dialog);
    QCOMPARE(window->findChildren<FrmUpgrades*>().size(), 1);
    QVERIFY(dialog->techBoxes()[1]->isChecked()); // not rebuilt
    // The click's own steps ran: the side's report text emptied once more.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(window->matchup().side(Side::One).TechText, QString());
}

// With nothing to offer, the dialog still opens, but it beeps once and shows a label in place of
// the buttons. Its height is then a fixed 3075 / 15 = 205 pixels.
void TestFrmUpgrades::noTechState() {
    pick("cboUnit1", 1); // a slinger has no techs
    FrmUpgrades* dialog = open(1);
    QCOMPARE(fakes.beeps, 1);
    QVERIFY(dialog->techBoxes().isEmpty());
    QVERIFY(dialog->findChild<QPushButton*>("cmdSet")->isHidden());
    QVERIFY(!dialog->findChild<QPushButton*>("cmdSet")->isEnabled());
    QVERIFY(dialog->findChild<QPushButton*>("cmdSelectAll")->isHidden());
    auto* label = dialog->findChild<QLabel*>("lblNoUpgrade");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), QStringLiteral("No millitary upgrades available"));
    QCOMPARE(label->geometry(), QRect(0, 88, 449, 25));
    QCOMPARE(dialog->height(), 3075 / 15);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

void TestFrmUpgrades::closingMainWindowClosesDialog() {
    QPointer<FrmUpgrades> dialog = open(2);
    QVERIFY(dialog->isVisible());
    window->close();
    QVERIFY(!window->isVisible());
    // Closing the main window may hide the dialog or delete it at once; both are accepted here,
    // but after settle() it must be gone.
    QVERIFY(!dialog || !dialog->isVisible());
    settle();
    QVERIFY(!dialog);
}

void TestFrmUpgrades::faultyTechFileEndsProgram() {
    // Removed after init() has loaded the window successfully, so the failure arises when the tech
    // button is clicked.
    QFile::remove(fixture->dataPath(QStringLiteral("techs.txt")));
    QVERIFY(!open(1));
    QCOMPARE(fakes.messages.size(), 1);
    QVERIFY(fakes.messages.at(0).startsWith(QStringLiteral("Can't find ")));
    // The window object outlives the end of the program run, which is why it can still be asked
    // about its state.
    QVERIFY(window->ended());
    QVERIFY(!window->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestFrmUpgrades)
#include "tst_frmupgrades.moc"
