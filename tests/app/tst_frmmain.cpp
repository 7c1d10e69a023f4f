/*
 * Tests the main window from outside: widgets are found by object name, driven with clicks, keys
 * and text, and then labels, messages and attempted program starts are compared. init() gives each
 * test and data row a new program folder, fakes and loaded window, and cleanup() undoes them along
 * with the environment. The fakes stand between the window and the desktop, so message boxes and
 * started programs end up in lists that the tests read. Tests of browser, editor and terminal
 * first call installDesktop(), which points the search paths at a temporary folder. Tests of
 * loading build a second window with fakes of their own.
 */
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/ImageButton.h"
#include "app/SideCommands.h"
#include "catalog/Catalog.h"
#include "platform/AppInfo.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Qt Test runs the private slots as tests, pairing a slot with the _data slot of the same name and
// running it once per row. The helpers therefore stay in the plain private section, where they are
// not taken for tests.
class TestFrmMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cleanStart();
    void applicationFontKept();
    void geometry_data();
    void geometry();
    void tabOrder();
    void pictureButtonsAreAccessible_data();
    void pictureButtonsAreAccessible();
    void missingDataFile();
    void stoppedLoading_data();
    void stoppedLoading();
    void damagedFolder_data();
    void damagedFolder();

    void quantityText_data();
    void quantityText();
    void emptiedByTyping();
    void arrowKeys_data();
    void arrowKeys();
    void selectAllOnFocus();
    void side2QuantityLeavesSide1Costs();

    void unitPanel();
    void pictureFallback();
    void undecodablePictureShowsFallback();
    void civChoiceEmptiesUnitList();

    void simulate_data();
    void simulate();

    void aboutText_data();
    void aboutText();
    void aboutButton();
    void commandLines();
    void commandLinesFallBackToOpener();
    void noBrowser();
    void terminalEditor_data();
    void terminalEditor();
    void terminalEditorWithoutTerminal();
    void openerWithoutMethod();
    void slowLookupDoesNotBlock();
    void programThatDoesNotStart();
    void openerExitStatus_data();
    void openerExitStatus();

    void exitAndCloseBox_data();
    void exitAndCloseBox();

private:
    // Looks in the window made by init(). Tests that build a second window search that one
    // directly instead.
    template <typename T> T* child(const char* name) { return Control<T>(window.get(), name); }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
    void pick(const char* comboName, int index) { Pick(window.get(), comboName, index); }
    // Sends mouse events to the picture rather than calling a slot, so the button's own mouse
    // handling is part of what is tested.
    void click(const char* button) {
        QTest::mouseClick(child<ImageButton>(button), Qt::LeftButton);
    }
    // Fake xdg-mime answers and desktop entries under a temporary data folder.
    void installDesktop(bool withMime, bool withOpener, bool terminalEditor = false);
    // An executable that ends well, in the fake desktop's bin folder.
    QString installProgram(const QString& name);

    // Declared before the window, so it is also destroyed after it. init() replaces it, which lets
    // a test delete or overwrite data files without touching the next test.
    std::unique_ptr<ProgramFolderFixture> fixture;
    // Records the messages and program starts of the window. Tests change failing and
    // startSucceeds after the window was built and rely on the change taking effect for it.
    FakeSeams fakes;
    std::unique_ptr<FrmMain> window;
    // The PATH from before the first test, because installDesktop() replaces the variable
    // completely.
    QByteArray savedPath;
    // Taken before the first window exists; applicationFontKept() compares against it.
    QFont startFont;
    // Null until a test calls installDesktop(). Resetting it removes the temporary folder with the
    // fake programs.
    std::unique_ptr<QTemporaryDir> desktop;
};

// Runs once, before the first init(). The C locale keeps number text such as 4.1 the same whatever
// the machine's language settings are.
void TestFrmMain::initTestCase() {
    QLocale::setDefault(QLocale::c());
    savedPath = qgetenv("PATH");
    startFont = QApplication::font();
}

// The fakes are renewed before their seams are handed to the window, so no message or start from
// an earlier test is counted. When Load() fails here, Qt Test skips the test function instead of
// running it on a half-built window.
void TestFrmMain::init() {
    fixture = std::make_unique<ProgramFolderFixture>();
    fakes = FakeSeams();
    window = std::make_unique<MainWindow>(fixture->paths(), fakes.seams());
    QVERIFY(window->Load());
}

// Runs after a failed test too, so a changed PATH does not reach the next one. The window goes
// first and the desktop folder last. The XDG variables and TERMINAL are removed, not put back, so
// later tests start without them.
void TestFrmMain::cleanup() {
    window.reset();
    qputenv("PATH", savedPath);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    qunsetenv("TERMINAL");
    desktop.reset();
}

// Fixes the state right after loading: the first civilization and unit on both sides, ten of each,
// and no battle fought yet.
void TestFrmMain::cleanStart() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvador  - Version 1.17"));
    QCOMPARE(window->size(), QSize(737, 563));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(text("lblName"), QStringLiteral("Pikeman (Infantry)"));
    QCOMPARE(text("lblName2"), QStringLiteral("Pikeman (Infantry)"));
    // The first number is the cost of one unit and the bracket the cost of the whole group: 60
    // food times 10 units gives 600.
    QCOMPARE(text("lblFood"), QStringLiteral("60 (600)"));
    QCOMPARE(text("lblWood2"), QStringLiteral("20 (200)"));
    QCOMPARE(text("lblBonus"), QStringLiteral("3*Cavalry"));
    QCOMPARE(text("lblBuilding2"), QStringLiteral("Created at Barracks"));
    QCOMPARE(text("lblAge"), QStringLiteral("Available from Archaic Age"));
    QCOMPARE(text("lblLOS2"), QStringLiteral("LOS        : 14 (14)"));
    QCOMPARE(text("lblTitle"), QStringLiteral("10 Pikeman againts 10 Pikeman"));
    QCOMPARE(child<QLineEdit>("txtQty1")->text(), QStringLiteral("10"));
    QCOMPARE(child<QLineEdit>("txtQty2")->text(), QStringLiteral("10"));
    QCOMPARE(text("lblSurvivors1"), QStringLiteral("0"));
    QCOMPARE(text("lblSurvivors2"), QStringLiteral("0"));
    QVERIFY(child<QCheckBox>("chkSimRange")->isChecked());
    QVERIFY(window->matchup().simRange());
    // isHidden() is asked rather than isVisible() because the window itself is not shown here.
    // isVisible() would be false for the other children as well and would prove nothing.
    QVERIFY(child<ImageButton>("cmdView")->isHidden());
    QCOMPARE(child<QComboBox>("cboCiv1")->currentText(), QStringLiteral("Ardani"));
    QCOMPARE(child<QComboBox>("cboCiv2")->count(), 2);
    QCOMPARE(child<QComboBox>("cboUnit2")->currentText(), QStringLiteral("Pikeman"));
    // The size tells the pictures apart: the tests of missing and broken pictures expect
    // FallbackSize at the same place.
    QCOMPARE(child<QLabel>("picImage1")->pixmap().size(), ProgramFolderFixture::PikemanSize);
    QCOMPARE(child<QComboBox>("cboUnit1")->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(child<QComboBox>("cboUnit1")->isEditable());
    for (const Side side : BothSides) {
        QVERIFY(!window->matchup().side(side).AppliedTechs);
        QCOMPARE(window->matchup().side(side).TechText, QString());
    }
}

// Building the window borrows the application's font; the other windows and
// message boxes still get the one they had.
void TestFrmMain::applicationFontKept() {
    // init() has built a window already.
    QCOMPARE(QApplication::font(), startFont);
    // Comparing two fonts does not cover the resolve mask, which records the attributes that were
    // set explicitly and steers what child widgets inherit. It has to be compared separately.
    QCOMPARE(QApplication::font().resolveMask(), startFont.resolveMask());
}

// Positions are relative to the parent named in the last column. Label26 at (8, 24) in Frame2,
// which itself starts at (368, 40), therefore sits at (376, 64) in the window.
void TestFrmMain::geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("parent");
    QTest::newRow("lblTitle") << "lblTitle" << QRect(8, 8, 721, 33) << "frmMain";
    QTest::newRow("Frame2") << "Frame2" << QRect(368, 40, 361, 393) << "frmMain";
    QTest::newRow("txtQty1") << "txtQty1" << QRect(200, 440, 41, 25) << "frmMain";
    QTest::newRow("cmdSimulate") << "cmdSimulate" << QRect(288, 440, 160, 28) << "frmMain";
    QTest::newRow("chkSimRange") << "chkSimRange" << QRect(248, 472, 241, 17) << "frmMain";
    QTest::newRow("lblSurvivors2") << "lblSurvivors2" << QRect(584, 488, 97, 33) << "frmMain";
    QTest::newRow("cmdOnline") << "cmdOnline" << QRect(184, 528, 103, 28) << "frmMain";
    QTest::newRow("cmdView") << "cmdView" << QRect(384, 528, 160, 27) << "frmMain";
    QTest::newRow("cmdExit") << "cmdExit" << QRect(565, 528, 160, 28) << "frmMain";
    QTest::newRow("Label26") << "Label26" << QRect(8, 24, 97, 17) << "Frame2";
    QTest::newRow("cboUnit1") << "cboUnit1" << QRect(128, 40, 137, 21) << "Frame1";
    QTest::newRow("picImage2") << "picImage2" << QRect(8, 72, 129, 129) << "Frame2";
    QTest::newRow("lblHackArmor") << "lblHackArmor" << QRect(248, 216, 113, 17) << "Frame1";
    QTest::newRow("lblRange2") << "lblRange2" << QRect(144, 344, 193, 17) << "Frame2";
    QTest::newRow("Image1") << "Image1" << QRect(8, 208, 124, 177) << "Frame1";
    QTest::newRow("lblPop2") << "lblPop2" << QRect(56, 325, 73, 17) << "Frame2";
    QTest::newRow("lblFavor") << "lblFavor" << QRect(56, 359, 73, 17) << "Frame1";
    QTest::newRow("cmdTech2") << "cmdTech2" << QRect(144, 358, 160, 28) << "Frame2";
}

// The parent is checked together with the rectangle, since the same numbers under another parent
// would put the widget elsewhere. Rows that name a picture button also check that it refuses the
// focus, which keeps it out of the tab order.
void TestFrmMain::geometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parent);
    auto* w = window->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    if (auto* button = qobject_cast<ImageButton*>(w))
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

// The window must be shown and active first, because without an active window the application has
// no focus widget to ask.
void TestFrmMain::tabOrder() {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto owner = [](QWidget* w) -> QString {
        // The lists' text fields stand for their lists.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        // An empty name, for no focus or no named ancestor, makes the comparison fail with a
        // readable text instead of crashing on a null pointer.
        return w ? w->objectName() : QString();
    };
    QCOMPARE(owner(QApplication::focusWidget()), QStringLiteral("cboCiv1"));
    // The walk starts on cboCiv1, so the list begins with its successor and ends with cboCiv1
    // again to prove that the chain closes. Side 2's quantity comes before side 1's.
    const QStringList expected{"cboUnit1", "cboCiv2",     "cboUnit2", "txtQty2",
                               "txtQty1",  "chkSimRange", "cboCiv1"};
    for (const QString& next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(owner(QApplication::focusWidget()), next);
    }
    // Alt+R is the range box's access key: it takes the focus and starts its
    // (animated) click at once.
    auto* range = child<QCheckBox>("chkSimRange");
    QCOMPARE(QKeySequence::mnemonic(range->text()), QKeySequence(Qt::ALT | Qt::Key_R));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), range);
    QVERIFY(range->isDown());
    // click() toggles at once, so the result can be read without waiting for the animated click to
    // finish. The box starts checked, and one toggle therefore turns simRange() off.
    range->click();
    QVERIFY(!window->matchup().simRange());
}

// A listed unit file that does not exist makes Load() fail as a whole, unlike the partly readable
// data in stoppedLoading(). The second window has its own fakes, so the list holds just its one
// message.
void TestFrmMain::missingDataFile() {
    QFile::remove(fixture->dataPath(QStringLiteral("belmori.txt")));
    FakeSeams local;
    MainWindow broken(fixture->paths(), local.seams());
    QVERIFY(!broken.Load());
    QCOMPARE(local.messages, QStringList{MissingFileMessage(QStringLiteral("/data/belmori.txt"))});
    QVERIFY(!broken.isVisible());
}

void TestFrmMain::stoppedLoading_data() {
    QTest::addColumn<QByteArray>("civs");
    QTest::addColumn<int>("civEntries");
    // -1 is the combo box's index for no selection, and the same value is expected in CivIndex of
    // both sides.
    QTest::addColumn<int>("selectedCiv");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Eleven lines stop loading inside civs.txt: ten entries, none selected.
    QTest::newRow("eleventh civs.txt line")
        << QByteArray("ardani.txt\nbelmori.txt\n").repeated(5).append("ardani.txt\n") << 10 << -1
        << "civs.txt"
        << " line 11: more than 10 civilizations\n\n"
           "The civilizations after it and every unit were not loaded.";
    // A failure in a unit file comes after the first entry was selected.
    QTest::newRow("unit file with a bad number")
        << QByteArray("ardani.txt\nbroken.txt\n") << 2 << 0 << "broken.txt"
        << " line 1, field 2 (CostFood): not a valid number\n\n"
           "The units after it were not loaded, nor those of the unit files listed after it.";
}

// Load() still returns true here: what was read before the bad line is kept, the window is usable,
// and a single message says what is left out.
void TestFrmMain::stoppedLoading() {
    QFETCH(QByteArray, civs);
    QFETCH(int, civEntries);
    QFETCH(int, selectedCiv);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QVERIFY(testsupport::writeFile(fixture->dataPath(QStringLiteral("civs.txt")), civs));
    // The message counts lines from one but fields from zero: Bad is field 0, the 1 after it field
    // 1, and the x field 2, which is the CostFood of the expected text. The file is written for
    // both rows, though the first row's civs.txt does not list it.
    QVERIFY(testsupport::writeFile(fixture->dataPath(QStringLiteral("broken.txt")),
                                   "Bad;1;x;0;0;0;1;1;0;0;0;0;10;0;0;0;1\n"));

    FakeSeams local;
    MainWindow stopped(fixture->paths(), local.seams());
    QVERIFY(stopped.Load());
    // Said once, naming the file, line and field as the command line does.
    QCOMPARE(local.messages,
             QStringList{QStringLiteral("Some of the data could not be loaded:\n") +
                         QDir::toNativeSeparators(fixture->dataPath(file)) + message});
    // One civs.txt fills the lists of both sides, so both must stop at the same entry and agree
    // with the matchup's own index.
    for (const char* name : {"cboCiv1", "cboCiv2"}) {
        auto* list = stopped.findChild<QComboBox*>(QLatin1String(name));
        QCOMPARE(list->count(), civEntries);
        QCOMPARE(list->currentIndex(), selectedCiv);
    }
    QCOMPARE(stopped.matchup().side(Side::One).CivIndex, selectedCiv);
    QCOMPARE(stopped.matchup().side(Side::Two).CivIndex, selectedCiv);
}

// The first row is the control: an undamaged folder gives no message and full unit lists. The
// second shows how far loading gets before a bad number.
void TestFrmMain::damagedFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("ardaniUnits");
    QTest::addColumn<QStringList>("belmoriUnits");
    QTest::newRow("whole folder") << "app-basic" << QString() << QStringList{"Pikeman", "Slinger"}
                                  << QStringList{"Crawler", "Stonebeast"};
    // Pikeman is loaded; Bowman, the Slinger after it and the next file are not.
    QTest::newRow("bad hit points")
        << "app-damaged-hit-points"
        << "ardani.txt line 3, field 12 (HP): not a valid number\n\n"
           "The units after it were not loaded, nor those of the unit files listed after it."
        << QStringList{"Pikeman"} << QStringList();
}

void TestFrmMain::damagedFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QFETCH(QStringList, ardaniUnits);
    QFETCH(QStringList, belmoriUnits);
    // Only the data folder is exchanged. The other paths stay those of the fixture.
    WindowPaths paths = fixture->paths();
    paths.dataDir = QStringLiteral(KELVADOR_TEST_DATA "/") + folder;
    FakeSeams local;
    MainWindow loaded(paths, local.seams());
    QVERIFY(loaded.Load());
    // An empty message column stands for no message box at all, which is different from one box
    // with empty text.
    const QStringList expected =
        message.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("Some of the data could not be loaded:\n") +
                          QDir::toNativeSeparators(paths.dataDir + QLatin1Char('/')) + message};
    QCOMPARE(local.messages, expected);
    // Picks the civilization on side 2, which refills that side's unit list, and then reads the
    // list. In the damaged row the second civilization can still be picked. Its list must come out
    // empty, not keep the Pikeman of the pick before.
    const auto units = [&loaded](int civ) {
        Pick(&loaded, "cboCiv2", civ);
        auto* list = loaded.findChild<QComboBox*>(QStringLiteral("cboUnit2"));
        QStringList names;
        for (int k = 0; k < list->count(); ++k)
            names.append(list->itemText(k));
        return names;
    };
    QCOMPARE(units(0), ardaniUnits);
    QCOMPARE(units(1), belmoriUnits);
    // Nothing more is said afterwards: picking a civilization stays quiet.
    QCOMPARE(local.messages, expected);
}

// Text that is no number or lies below 1 becomes 1, and 101 and above becomes 100. Other numbers
// keep the text as typed. The food column shows which quantity the costs are reckoned with.
void TestFrmMain::quantityText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("food");
    QTest::newRow("empty") << ""
                           << "1"
                           << "60 (60)";
    QTest::newRow("letter") << "a"
                            << "1"
                            << "60 (60)";
    QTest::newRow("lone sign") << "-"
                               << "1"
                               << "60 (60)";
    QTest::newRow("zero") << "0"
                          << "1"
                          << "60 (60)";
    QTest::newRow("negative") << "-5"
                              << "1"
                              << "60 (60)";
    // A number can be readable and still too small: 0.5 is raised to 1, so the total is 60 and not
    // 30 or 0.
    QTest::newRow("half") << "0.5"
                          << "1"
                          << "60 (60)";
    QTest::newRow("101") << "101"
                         << "100"
                         << "60 (6000)";
    QTest::newRow("250") << "250"
                         << "100"
                         << "60 (6000)";
    QTest::newRow("100 stays") << "100"
                               << "100"
                               << "60 (6000)";
    // The box keeps the fraction, but the total counts whole units: 2.5 gives 2 times 60, that is
    // 120, and not 150.
    QTest::newRow("fraction stays") << "2.5"
                                    << "2.5"
                                    << "60 (120)";
    // Lies between the last accepted whole number and the first one cut back: the text stays,
    // while the total is that of 100 units, 6000.
    QTest::newRow("100.9 stays") << "100.9"
                                 << "100.9"
                                 << "60 (6000)";
}

// Setting the text triggers the same correction as an edit, and the box is rewritten before
// setText() returns. Label, title and matchup must all carry the corrected text, not the typed
// one.
void TestFrmMain::quantityText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, food);
    auto* box = child<QLineEdit>("txtQty1");
    box->setText(typed);
    QCOMPARE(box->text(), shown);
    QCOMPARE(text("lblFood"), food);
    QCOMPARE(text("lblGold"), QStringLiteral("0 (0)"));
    QCOMPARE(text("lblTitle"), shown + QStringLiteral(" Pikeman againts 10 Pikeman"));
    QCOMPARE(window->matchup().side(Side::One).QtyText, shown);
}

// Deleting the last character puts a 1 in the box at once. The cursor stands behind it, so a typed
// 5 makes 15 and not 5 or 51, and the food total becomes 60 times 15, or 900.
void TestFrmMain::emptiedByTyping() {
    auto* box = child<QLineEdit>("txtQty2");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("1"));
    QTest::keyClicks(box, QStringLiteral("5"));
    QCOMPARE(box->text(), QStringLiteral("15"));
    QCOMPARE(text("lblFood2"), QStringLiteral("60 (900)"));
    QCOMPARE(text("lblTitle"), QStringLiteral("10 Pikeman againts 15 Pikeman"));
}

// The keys step by one and stop at 1 and 100. A fraction steps from its whole part: 2.5 goes up to
// 3 and down to 1, not to 3.5 and 1.5. Holding Shift changes nothing.
void TestFrmMain::arrowKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("result");
    QTest::newRow("up") << "10" << Qt::Key_Up << Qt::KeyboardModifiers() << "11";
    QTest::newRow("down") << "10" << Qt::Key_Down << Qt::KeyboardModifiers() << "9";
    QTest::newRow("up at 100") << "100" << Qt::Key_Up << Qt::KeyboardModifiers() << "100";
    QTest::newRow("down at 1") << "1" << Qt::Key_Down << Qt::KeyboardModifiers() << "1";
    QTest::newRow("fraction up") << "2.5" << Qt::Key_Up << Qt::KeyboardModifiers() << "3";
    QTest::newRow("fraction down") << "2.5" << Qt::Key_Down << Qt::KeyboardModifiers() << "1";
    QTest::newRow("shift up") << "10" << Qt::Key_Up << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << "11";
    QTest::newRow("shift down") << "10" << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << "9";
}

void TestFrmMain::arrowKeys() {
    QFETCH(QString, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, result);
    auto* box = child<QLineEdit>("txtQty2");
    box->setText(start);
    QTest::keyClick(box, key, modifiers);
    QCOMPARE(box->text(), result);
    // The expected cost is computed from the result column instead of being a column of its own: a
    // result of 11 gives 60 for one unit and 660 for the group.
    double quantity = 0;
    QVERIFY(ReadQuantity(result, &quantity));
    QCOMPARE(text("lblFood2"), CostText(60, quantity));
    QCOMPARE(text("lblTitle"),
             QStringLiteral("10 Pikeman againts ") + result + QStringLiteral(" Pikeman"));
}

// Covers both ways into a quantity box, the Tab key and the mouse. The window has to be active, or
// the focus would not move.
void TestFrmMain::selectAllOnFocus() {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* box1 = child<QLineEdit>("txtQty1");
    auto* box2 = child<QLineEdit>("txtQty2");
    box2->setText(QStringLiteral("42"));
    // cboUnit2 stands right before txtQty2 in the tab order, so a single Tab reaches the box.
    child<QComboBox>("cboUnit2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box2);
    QCoreApplication::processEvents();
    QCOMPARE(box2->selectedText(), QStringLiteral("42"));
    QTest::mouseClick(box1, Qt::LeftButton, {}, QPoint(3, 5));
    QCOMPARE(QApplication::focusWidget(), box1);
    // A mouse press places the cursor in a line edit and so drops a selection made when the focus
    // came in. Pending events are run first, so that the selection is read in its final state.
    QCoreApplication::processEvents();
    QCOMPARE(box1->selectedText(), QStringLiteral("10"));
}

// The two sides keep separate quantities: 3 times 60 gives 180 on side 2, while side 1 stays at
// 600. The title is shared and names both.
void TestFrmMain::side2QuantityLeavesSide1Costs() {
    child<QLineEdit>("txtQty2")->setText(QStringLiteral("3"));
    QCOMPARE(text("lblFood"), QStringLiteral("60 (600)"));
    QCOMPARE(text("lblFood2"), QStringLiteral("60 (180)"));
    QCOMPARE(text("lblTitle"), QStringLiteral("10 Pikeman againts 3 Pikeman"));
}

// Picking another unit must refill the whole panel with the quantity kept: 50 wood times 10 gives
// 500.
void TestFrmMain::unitPanel() {
    pick("cboUnit1", 1);
    QCOMPARE(text("lblName"), QStringLiteral("Slinger (Archer)"));
    // The unit before had a bonus text. The empty label shows that it was cleared and not left
    // standing.
    QCOMPARE(text("lblBonus"), QString());
    QCOMPARE(text("lblWood"), QStringLiteral("50 (500)"));
    QCOMPARE(text("lblRange"), QStringLiteral("Range      : 4 - 18 (18)"));
    QCOMPARE(text("lblSpeed"), QStringLiteral("Speed      : 4.1 (4.1)"));
    QCOMPARE(text("lblPierceArmor"), QStringLiteral("Pierce : 30% (30%)"));
    QCOMPARE(text("lblAge"), QStringLiteral("Available from Classic Age"));
    QCOMPARE(text("lblTitle"), QStringLiteral("10 Slinger againts 10 Pikeman"));
    // Side 2's panel is untouched.
    QCOMPARE(text("lblName2"), QStringLiteral("Pikeman (Infantry)"));
}

// Goes through three cases: a named picture that does not exist, a unit without a picture name,
// and finally a missing fallback picture. In the first two the fallback is recognised by its size.
void TestFrmMain::pictureFallback() {
    pick("cboUnit1", 1); // missing.jpg
    QCOMPARE(child<QLabel>("picImage1")->pixmap().size(), ProgramFolderFixture::FallbackSize);
    // The civilization has to come first, since choosing it replaces the entries of cboUnit2.
    pick("cboCiv2", 1);
    pick("cboUnit2", 0); // no picture named
    QCOMPARE(child<QLabel>("picImage2")->pixmap().size(), ProgramFolderFixture::FallbackSize);
    QCOMPARE(text("lblBonus2"), QString());
    // The picture is drawn at its own size from the top left corner, so a small one is not
    // stretched to fill the label.
    QCOMPARE(child<QLabel>("picImage2")->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(!child<QLabel>("picImage2")->hasScaledContents());
    // Without na.jpg there is no picture, and the panel is still filled.
    QFile::remove(fixture->dataPath(QStringLiteral("images/na.jpg")));
    // The same unit is picked again, which makes the panel look for its picture anew, now that the
    // fallback file is gone. The age label proves that filling went on after the picture failed.
    pick("cboUnit1", 1);
    QVERIFY(child<QLabel>("picImage1")->pixmap().isNull());
    QCOMPARE(text("lblAge"), QStringLiteral("Available from Classic Age"));
}

// A picture that does not decode shows na.jpg, and the panel is filled.
void TestFrmMain::undecodablePictureShowsFallback() {
    pick("cboCiv2", 1);
    pick("cboUnit2", 0);
    // Shown by hand, as if a battle had been fought. The check at the end can then tell that
    // picking the unit hid it again.
    child<ImageButton>("cmdView")->show();
    pick("cboUnit2", 1); // broken.jpg
    QCOMPARE(child<QLabel>("picImage2")->pixmap().size(), ProgramFolderFixture::FallbackSize);
    QCOMPARE(text("lblName2"), QStringLiteral("Stonebeast (Giant)"));
    QCOMPARE(text("lblFood2"), QStringLiteral("0 (0)"));
    // Costs follow the new unit and the unchanged quantity: 100 gold times 10 gives 1000.
    QCOMPARE(text("lblGold2"), QStringLiteral("100 (1000)"));
    QCOMPARE(text("lblAge2"), QStringLiteral("Available from N/A Age"));
    QCOMPARE(text("lblTitle"), QStringLiteral("10 Pikeman againts 10 Stonebeast"));
    QCOMPARE(window->matchup().side(Side::Two).Unit.Name, QStringLiteral("Stonebeast"));
    QVERIFY(child<ImageButton>("cmdView")->isHidden());
}

// The list is not left without entries: it holds the units of the new civilization, and just the
// selection is cleared. Until a unit is picked, the panel goes on showing the one before.
void TestFrmMain::civChoiceEmptiesUnitList() {
    pick("cboCiv1", 1);
    auto* units = child<QComboBox>("cboUnit1");
    QCOMPARE(units->count(), 2);
    QCOMPARE(units->itemText(1), QStringLiteral("Stonebeast"));
    QCOMPARE(units->currentIndex(), -1);
    QCOMPARE(units->currentText(), QString());
    // The panel waits for a unit choice.
    QCOMPARE(text("lblName"), QStringLiteral("Pikeman (Infantry)"));
}

// A unit pick on either side makes the last battle's report outdated, so both lists have to hide
// cmdView.
void TestFrmMain::simulate_data() {
    QTest::addColumn<QString>("unitList");
    QTest::newRow("pick on side 1") << "cboUnit1";
    QTest::newRow("pick on side 2") << "cboUnit2";
}

// The expected result comes from fighting the same battle directly, without the window. The
// quantity and the range box are changed from their defaults first, so the setup also depends on
// the controls having reached the matchup.
void TestFrmMain::simulate() {
    QFETCH(QString, unitList);
    child<QLineEdit>("txtQty1")->setText(QStringLiteral("12"));
    child<QCheckBox>("chkSimRange")->setChecked(false);
    BattleSetup setup;
    QString message;
    // This setup carries another time than the one made by the click, so the test compares the
    // survivors and not the text of the report.
    QVERIFY(window->matchup().setup(QDateTime::currentDateTime(), &setup, &message));
    const BattleOutcome expected = FightBattle(setup);
    QVERIFY(expected.ok);
    click("cmdSimulate");
    QCOMPARE(text("lblSurvivors1"), IntText(expected.result.survivors1));
    QCOMPARE(text("lblSurvivors2"), IntText(expected.result.survivors2));
    QVERIFY(!child<ImageButton>("cmdView")->isHidden());
    QVERIFY(QFileInfo(fixture->folder + QStringLiteral("/battledetail.txt")).size() > 0);
    QVERIFY(fakes.messages.isEmpty());

    // Index 0 is the unit already chosen. Picking it again is enough to hide the button, while the
    // survivor counts stay on display.
    pick(qPrintable(unitList), 0);
    QVERIFY(child<ImageButton>("cmdView")->isHidden());
    QCOMPARE(text("lblSurvivors1"), IntText(expected.result.survivors1));
}

// The build number is padded with zeros to at least three digits, so 7 becomes 007. A longer one
// such as 1234 is not cut.
void TestFrmMain::aboutText_data() {
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("shipped") << int(AppRevision) << "Version : 1.17 (Build 010)";
    QTest::newRow("one digit") << 7 << "Version : 1.17 (Build 007)";
    QTest::newRow("four digits") << 1234 << "Version : 1.17 (Build 1234)";
}

void TestFrmMain::aboutText() {
    QFETCH(int, revision);
    QFETCH(QString, lastLine);
    const QString about = AboutText(1, 17, qint16(revision));
    // Eight lines are joined by seven line breaks, with none after the last. A trailing break
    // would show up as a ninth, empty line in the split.
    QVERIFY(!about.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = about.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(0), QStringLiteral("Kelvador"));
    // The count together with the three positions below proves that no other line is empty.
    QCOMPARE(lines.count(QString()), 3);
    QVERIFY(lines.at(1).isEmpty() && lines.at(4).isEmpty() && lines.at(6).isEmpty());
    // The next two lines are checked in outline only, so their wording can change as long as the
    // start, the end and the separator remain.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("by ")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("@example.org)")));
    QVERIFY(lines.at(3).contains(QStringLiteral(" : ")));
    QCOMPARE(lines.at(5), QStringLiteral("Images and unit stats provided by ") + CreditSiteName +
                              QStringLiteral(" (") + CreditSiteAddress + QStringLiteral(")"));
    QCOMPARE(lines.at(7), lastLine);
}

// The text goes through the faked message box, so nothing blocks the test, and no program is
// started for it.
void TestFrmMain::aboutButton() {
    click("cmdAbout");
    QCOMPARE(fakes.messages, QStringList{AboutText()});
    QVERIFY(fakes.started.isEmpty());
}

// Builds a small desktop of its own and points the environment at it. The first two flags decide
// whether xdg-mime and xdg-open can be found, and the third makes the editor one that needs a
// terminal. The window looks programs up after this call, so it must come before the click.
void TestFrmMain::installDesktop(bool withMime, bool withOpener, bool terminalEditor) {
    desktop = std::make_unique<QTemporaryDir>();
    const QString bin = desktop->path() + QStringLiteral("/bin");
    const QString apps = desktop->path() + QStringLiteral("/share/applications");
    QDir().mkpath(bin);
    QDir().mkpath(apps + QStringLiteral("/vendor"));
    auto write = [](const QString& path, const QByteArray& content, bool executable) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    };
    // xdg-mime is called as "query default" plus a type, which makes the type the third argument.
    // Other types get no answer, as on a desktop without a handler.
    if (withMime)
        write(bin + QStringLiteral("/xdg-mime"),
              "#!/bin/sh\n"
              "case \"$3\" in\n"
              "  x-scheme-handler/http) echo test-browser.desktop ;;\n"
              "  text/plain) echo vendor-edit.desktop ;;\n"
              "esac\n",
              true);
    if (withOpener)
        write(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 0\n", true);
    // The quoted path contains a space and must stay one program name, and %u stands for the
    // address. The second Exec line belongs to another group, so a reader that ignores the group
    // headers would pick the wrong program.
    write(apps + QStringLiteral("/test-browser.desktop"),
          "[Desktop Entry]\nName=Test Browser\n"
          "Exec=\"/opt/Test Browser/browser\" --new-window %u\n"
          "[Desktop Action private]\nExec=/opt/other %u\n",
          false);
    // The identifier vendor-edit.desktop names this file: by the desktop entry rules, folders
    // below applications are joined to the name with a dash.
    write(apps + QStringLiteral("/vendor/edit.desktop"),
          terminalEditor ? "[Desktop Entry]\nName=Edit\nTerminal=true\nExec=/usr/bin/tedit %F\n"
                         : "[Desktop Entry]\nName=Edit\nExec=/usr/bin/tedit %F\n",
          false);
    // PATH holds nothing but the fake folder, so tools installed on the machine cannot be found.
    // The scripts for the same reason name /bin/sh with its full path.
    qputenv("PATH", bin.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (desktop->path() + QStringLiteral("/share")).toLocal8Bit());
    // This folder is not created. If the variable were unset, the standard system folders would be
    // searched and could supply entries of the machine.
    qputenv("XDG_DATA_DIRS", (desktop->path() + QStringLiteral("/none")).toLocal8Bit());
}

// Needs installDesktop() first, since the folder is null before it and PATH points to the bin
// folder only afterwards.
QString TestFrmMain::installProgram(const QString& name) {
    const QString path = desktop->path() + QStringLiteral("/bin/") + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

// There is no opener here, so all three starts must come from the handlers' desktop entries.
void TestFrmMain::commandLines() {
    installDesktop(true, false);
    click("cmdHelp");
    // The lookup runs after the click has returned, so the test waits for the count to grow.
    // Waiting before the next click also fixes the order of the entries checked below.
    QTRY_COMPARE(fakes.started.size(), 1);
    click("cmdOnline");
    QTRY_COMPARE(fakes.started.size(), 2);
    // The battle writes the report and reveals cmdView, so it must come before the click on that
    // button. It adds no start of its own.
    click("cmdSimulate");
    click("cmdView");
    QTRY_COMPARE(fakes.started.size(), 3);
    QCOMPARE(fakes.messages, QStringList());
    const QString browser = QStringLiteral("/opt/Test Browser/browser");
    QCOMPARE(fakes.started.at(0).first, browser);
    // The placeholder is replaced by the file or address, the other argument stays in place, and
    // the quotes around the program are gone.
    QCOMPARE(fakes.started.at(0).second,
             (QStringList{"--new-window", fixture->folder + QStringLiteral("/help.html")}));
    QCOMPARE(fakes.started.at(1).first, browser);
    QCOMPARE(fakes.started.at(1).second, (QStringList{"--new-window", HomePageAddress}));
    QCOMPARE(fakes.started.at(2).first, QStringLiteral("/usr/bin/tedit"));
    QCOMPARE(fakes.started.at(2).second,
             QStringList{fixture->folder + QStringLiteral("/battledetail.txt")});
}

// Without xdg-mime there is no handler to ask, so the file goes to xdg-open as the sole argument.
void TestFrmMain::commandLinesFallBackToOpener() {
    installDesktop(false, true);
    click("cmdHelp");
    QTRY_COMPARE(fakes.started.size(), 1);
    QCOMPARE(fakes.messages, QStringList());
    QCOMPARE(QFileInfo(fakes.started.at(0).first).fileName(), QStringLiteral("xdg-open"));
    QCOMPARE(fakes.started.at(0).second,
             QStringList{fixture->folder + QStringLiteral("/help.html")});
}

// With neither a handler nor an opener there is nothing to try: the message appears without a
// failed start before it.
void TestFrmMain::noBrowser() {
    installDesktop(false, false);
    click("cmdOnline");
    QTRY_COMPARE(fakes.messages,
                 QStringList{QStringLiteral("Unable to open URL. Install browser first!")});
    QVERIFY(fakes.started.isEmpty());
}

// The second column lists the terminals in the order they must be tried. Both myterm and
// x-terminal-emulator are installed for all rows, so the first row also shows that myterm is used
// only when TERMINAL names it.
void TestFrmMain::terminalEditor_data() {
    QTest::addColumn<QString>("terminalVariable");
    QTest::addColumn<QStringList>("terminals");
    QTest::newRow("system terminal") << QString() << QStringList{"x-terminal-emulator"};
    QTest::newRow("user's terminal first")
        << "myterm" << QStringList{"myterm", "x-terminal-emulator"};
    // A terminal that is not in PATH is passed over without an attempt, so it does not appear
    // among the starts.
    QTest::newRow("user's terminal not installed")
        << "missingterm" << QStringList{"x-terminal-emulator"};
}

void TestFrmMain::terminalEditor() {
    QFETCH(QString, terminalVariable);
    QFETCH(QStringList, terminals);
    installDesktop(true, true, true);
    installProgram(QStringLiteral("x-terminal-emulator"));
    installProgram(QStringLiteral("myterm"));
    if (!terminalVariable.isEmpty())
        qputenv("TERMINAL", terminalVariable.toLocal8Bit());
    // Every terminal ends at once with a failure: each is tried, then the opener.
    fakes.failing = terminals + QStringList{"xdg-open"};
    click("cmdSimulate");
    click("cmdView");
    const QString report = fixture->folder + QStringLiteral("/battledetail.txt");
    QTRY_COMPARE(fakes.messages, QStringList{NoEditorMessage(report)});
    // One start for each expected terminal and one for the opener: two terminals make three
    // starts.
    QCOMPARE(fakes.started.size(), terminals.size() + 1);
    for (qsizetype i = 0; i < terminals.size(); ++i) {
        QCOMPARE(QFileInfo(fakes.started.at(i).first).fileName(), terminals.at(i));
        // The terminal gets -e, then the editor and its file as separate arguments, so a path with
        // spaces would stay whole.
        QCOMPARE(fakes.started.at(i).second,
                 (QStringList{"-e", QStringLiteral("/usr/bin/tedit"), report}));
    }
    QCOMPARE(QFileInfo(fakes.started.last().first).fileName(), QStringLiteral("xdg-open"));
    QCOMPARE(fakes.started.last().second, QStringList{report});
    QVERIFY(NoEditorMessage(report).contains(QDir::toNativeSeparators(report)));
}

void TestFrmMain::terminalEditorWithoutTerminal() {
    // Without a terminal the editor would end at once: only the opener is tried.
    installDesktop(true, true, true);
    click("cmdSimulate");
    click("cmdView");
    QTRY_COMPARE(fakes.started.size(), 1);
    QCOMPARE(QFileInfo(fakes.started.at(0).first).fileName(), QStringLiteral("xdg-open"));
    QCOMPARE(fakes.messages, QStringList());
}

// No handler is known, so the single start is the opener's, and its failure leads straight to the
// message.
void TestFrmMain::openerWithoutMethod() {
    // The opener is the last way; when it finds nothing to open, the user is told.
    installDesktop(false, true);
    fakes.failing = QStringList{"xdg-open"};
    click("cmdHelp");
    QTRY_COMPARE(fakes.messages, QStringList{NoBrowserMessage});
    QCOMPARE(fakes.started.size(), 1);
}

// Replaces the quick xdg-mime with one that takes a second. Truncating the file keeps the
// permission to execute it, and sleep needs its full path because PATH holds only the fake folder.
void TestFrmMain::slowLookupDoesNotBlock() {
    installDesktop(true, false);
    QFile slow(desktop->path() + QStringLiteral("/bin/xdg-mime"));
    QVERIFY(slow.open(QIODevice::WriteOnly | QIODevice::Truncate));
    slow.write("#!/bin/sh\n/bin/sleep 1\necho test-browser.desktop\n");
    slow.close();
    // The click returns while the desktop is still being asked; the browser
    // starts once the answer is in, without the window having waited.
    click("cmdOnline");
    QVERIFY(fakes.started.isEmpty());
    QTRY_COMPARE(fakes.started.size(), 1);
    QCOMPARE(fakes.started.at(0).first, QStringLiteral("/opt/Test Browser/browser"));
}

// With startSucceeds off, an attempt is still recorded but reported as failed.
void TestFrmMain::programThatDoesNotStart() {
    installDesktop(true, true);
    fakes.startSucceeds = false;
    click("cmdSimulate");
    click("cmdView");
    // The first command must have run out of ways before the second click, otherwise the four
    // starts and two messages could mix.
    QTRY_COMPARE(fakes.messages.size(), 1);
    click("cmdOnline");
    QTRY_COMPARE(fakes.messages.size(), 2);
    QCOMPARE(fakes.messages,
             (QStringList{NoEditorMessage(fixture->folder + QStringLiteral("/battledetail.txt")),
                          NoBrowserMessage}));
    // Each command tried its handler, then the opener.
    QCOMPARE(fakes.started.size(), 4);
    QCOMPARE(fakes.started.at(0).first, QStringLiteral("/usr/bin/tedit"));
    QCOMPARE(QFileInfo(fakes.started.at(1).first).fileName(), QStringLiteral("xdg-open"));
    QCOMPARE(fakes.started.at(2).first, QStringLiteral("/opt/Test Browser/browser"));
    QCOMPARE(QFileInfo(fakes.started.at(3).first).fileName(), QStringLiteral("xdg-open"));
    // Failed starts are reported to the user but do not end the program.
    QVERIFY(!window->ended());
}

// Only exit status 0 counts as opened. A different status and a death by signal both count as
// failures. The empty script stands for a file that is not written, so the program cannot be
// started at all.
void TestFrmMain::openerExitStatus_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("started");
    QTest::newRow("opened") << QByteArray("#!/bin/sh\nexit 0\n") << true;
    QTest::newRow("no method available") << QByteArray("#!/bin/sh\nexit 3\n") << false;
    QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n") << false;
    QTest::newRow("not a program") << QByteArray() << false;
}

void TestFrmMain::openerExitStatus() {
    // The real starter, on a real program: the exit status decides.
    QFETCH(QByteArray, script);
    QFETCH(bool, started);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("opener"));
    if (!script.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        // Closed before the start, because Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    int reports = 0;
    // Begins as the opposite of the expected value, so the comparison cannot pass unless the
    // callback has set it.
    bool result = !started;
    DesktopSeams().processes->start(program, {QStringLiteral("https://example.org/")},
                                    [&](bool ok) {
                                        ++reports;
                                        result = ok;
                                    });
    // The callback writes to local variables, so the test has to wait for it before leaving. The
    // count also shows that the outcome was reported once and not again for a second event of the
    // process.
    QTRY_COMPARE(reports, 1);
    QCOMPARE(result, started);
    // The starter lets go of a program that has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmMain::exitAndCloseBox_data() {
    QTest::addColumn<bool>("byExit");
    QTest::newRow("cmdExit") << true;
    QTest::newRow("close box") << false;
}

// The window is shown first. A window that was not visible to begin with would pass the check
// without any closing.
void TestFrmMain::exitAndCloseBox() {
    QFETCH(bool, byExit);
    window->show();
    if (byExit)
        click("cmdExit");
    else
        window->close();
    QVERIFY(!window->isVisible());
    // The tech dialog was never opened and is not opened by the ending.
    QVERIFY(!window->upgradesDialog());
}

// The last column is the shortcut announced for the button. Analysis alone has one, and an empty
// text stands for none.
void TestFrmMain::pictureButtonsAreAccessible_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("Simulate") << "cmdSimulate"
                              << "Simulate"
                              << "";
    QTest::newRow("Help") << "cmdHelp"
                          << "Help"
                          << "";
    QTest::newRow("About") << "cmdAbout"
                           << "About"
                           << "";
    QTest::newRow("Online") << "cmdOnline" << AppTitle + QStringLiteral(" Online") << "";
    QTest::newRow("Analysis") << "cmdAnalysis"
                              << "Analysis"
                              << "Alt+A";
    QTest::newRow("View Battle Details") << "cmdView"
                                         << "View Battle Details"
                                         << "";
    QTest::newRow("Exit") << "cmdExit"
                          << "Exit"
                          << "";
    // Both read "Upgrades"; the name says whose they are.
    QTest::newRow("Upgrades 1") << "cmdTech1"
                                << "Side 1 upgrades"
                                << "";
    QTest::newRow("Upgrades 2") << "cmdTech2"
                                << "Side 2 upgrades"
                                << "";
}

// The buttons are pictures, so assistive programs depend on the name, role and action checked
// here. They are reported as not focusable, in line with their focus policy, which leaves the
// press action as the way to use them.
void TestFrmMain::pictureButtonsAreAccessible() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    auto* picture = child<ImageButton>(qPrintable(button));
    picture->show(); // cmdView is hidden until a battle was fought
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Name), caption);
    QVERIFY(!face->state().focusable);
    QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // A button without a shortcut must report an empty list, not a list with one empty text.
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             key.isEmpty() ? QStringList() : QStringList{key});
    // Pressed through the interface, it runs its command as a click does.
    QSignalSpy clicked(picture, &ImageButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
    // A disabled picture is not pressed.
    picture->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The count is still the 1 from the first press, so the second press emitted nothing.
    QCOMPARE(clicked.count(), 1);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
