/*
 * Checks the texts that Qt's accessibility interfaces give for the controls of the main window and
 * the Analysis window. Before each test function and data row, init makes a new program folder and
 * main window through AnalysisWindowFixture, and cleanup removes the window. Tests of the Analysis
 * window first call open, which clicks the main window's button and sets the pointer that child
 * searches. The name tests are driven by tables of control names, while the matrix test runs a
 * real matrix and compares what each cell says with the model behind it.
 */
#include "AppFixture.h"

#include "app/MatrixModel.h"
#include "app/MatrixTab.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// What a screen reader hears of the windows: a name for every control, read
// through the accessibility interface, and the visible texts unchanged.
class TestAccessibleNames : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    // Set before init makes the first window, so that numbers written with the default locale look
    // the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    // The window has to go before the next init, which replaces the folder first and would
    // otherwise delete the old one while the window on it is still there. The analysis pointer is
    // not valid after this until open sets it again.
    void cleanup() { window.reset(); }

    void mainWindowNames_data();
    void mainWindowNames();
    void labelsSayTheirText_data();
    void labelsSayTheirText();
    void analysisWindowNames_data();
    void analysisWindowNames();
    void matrixCellsSayWhoWins();

private:
    // Gives the accessible name, or a text no control has as its name, so that a failed comparison
    // tells a widget without an interface from one with an empty name.
    static QString nameOf(QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
    }
};

void TestAccessibleNames::init() {
    // The folder comes first because startWindow takes its paths from it. If the window does not
    // load, QTest does not run the test function for this row.
    fixture = std::make_unique<ProgramFolderFixture>();
    QVERIFY(startWindow());
}

void TestAccessibleNames::mainWindowNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The text to be seen on the control, checked beside the name. An empty text means that only
    // the name is compared.
    QTest::addColumn<QString>("visible");
    // The lists would otherwise be announced by their value, the quantity
    // boxes not at all, the costs as bare numbers, both Upgrades alike.
    QTest::newRow("civilization 1") << "cboCiv1"
                                    << "Side 1 civilization"
                                    << "Ardani";
    QTest::newRow("unit 1") << "cboUnit1"
                            << "Side 1 unit"
                            << "Pikeman";
    QTest::newRow("quantity 1") << "txtQty1"
                                << "Side 1 quantity"
                                << "10";
    // The cost of one unit, and in brackets the cost of the whole quantity: 60 each makes 600 for
    // the 10 in txtQty1.
    QTest::newRow("food 1") << "lblFood"
                            << "Side 1 food cost"
                            << "60 (600)";
    QTest::newRow("wood 1") << "lblWood"
                            << "Side 1 wood cost"
                            << "20 (200)";
    QTest::newRow("gold 1") << "lblGold"
                            << "Side 1 gold cost"
                            << "0 (0)";
    QTest::newRow("population 1") << "lblPop"
                                  << "Side 1 population cost"
                                  << "1 (10)";
    QTest::newRow("favor 1") << "lblFavor"
                             << "Side 1 favor cost"
                             << "0 (0)";
    QTest::newRow("upgrades 1") << "cmdTech1"
                                << "Side 1 upgrades"
                                << "";
    QTest::newRow("survivors 1") << "lblSurvivors1"
                                 << "Side 1 survivors"
                                 << "0";
    QTest::newRow("hit points 1") << "lblHitPoints"
                                  << "Side 1 hit points"
                                  << "";
    QTest::newRow("picture 1") << "picImage1"
                               << "Side 1 unit picture"
                               << "";
    QTest::newRow("civilization 2") << "cboCiv2"
                                    << "Side 2 civilization"
                                    << "Ardani";
    QTest::newRow("unit 2") << "cboUnit2"
                            << "Side 2 unit"
                            << "Pikeman";
    QTest::newRow("quantity 2") << "txtQty2"
                                << "Side 2 quantity"
                                << "10";
    // Side 2's cost labels end in 2, while side 1's have no number, so lblFood and lblFood2 form a
    // pair. The names tell the sides apart in words.
    QTest::newRow("food 2") << "lblFood2"
                            << "Side 2 food cost"
                            << "60 (600)";
    QTest::newRow("favor 2") << "lblFavor2"
                             << "Side 2 favor cost"
                             << "0 (0)";
    QTest::newRow("upgrades 2") << "cmdTech2"
                                << "Side 2 upgrades"
                                << "";
    QTest::newRow("survivors 2") << "lblSurvivors2"
                                 << "Side 2 survivors"
                                 << "0";
    QTest::newRow("speed 2") << "lblSpeed2"
                             << "Side 2 speed"
                             << "";
    // The & marks the shortcut letter and belongs to the button's text, but it must not be part of
    // the name that is read out.
    QTest::newRow("range box") << "chkSimRange"
                               << "Simulate the Range between the units (if any)"
                               << "Simulate the &Range between the units (if any)";
}

void TestAccessibleNames::mainWindowNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, visible);
    // Asked for as a plain QWidget because the rows name controls of different classes. The casts
    // below find out which text to compare.
    QWidget* widget = Control<QWidget>(window.get(), qPrintable(control));
    QCOMPARE(nameOf(widget), name);
    // The names are heard, not seen.
    if (visible.isEmpty())
        return;
    // Each class keeps its visible text behind a different method, so the widget is tried as a
    // list, a text box, a label and then a button.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(combo->currentText(), visible);
        // The choice is heard as the list's value.
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value), visible);
    } else if (auto* box = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(box->text(), visible);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), visible);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(button->text(), visible);
}

void TestAccessibleNames::labelsSayTheirText_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("said");
    // The box shows 10 from the start, so this row checks the description the label has when the
    // window appears. The rows with 3 need it to follow a change: 60 * 3 = 180 and 20 * 3 = 60.
    QTest::newRow("food at 10") << "lblFood"
                                << "10"
                                << "60 (600)";
    QTest::newRow("food at 3") << "lblFood"
                               << "3"
                               << "60 (180)";
    QTest::newRow("wood at 3") << "lblWood"
                               << "3"
                               << "20 (60)";
}

// A named label still reads its value: as the description, kept up to date.
void TestAccessibleNames::labelsSayTheirText() {
    QFETCH(QString, label);
    QFETCH(QString, quantity);
    QFETCH(QString, said);
    Control<QLineEdit>(window.get(), "txtQty1")->setText(quantity);
    auto* cost = Control<QLabel>(window.get(), qPrintable(label));
    // The visible text is checked first, so that a wrong cost shows up here and not as a fault of
    // the description.
    QCOMPARE(cost->text(), said);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cost);
    QVERIFY(face);
    // The name is taken by the fixed "Side 1 food cost", which leaves the description to carry the
    // changing figure.
    QCOMPARE(face->text(QAccessible::Description), said);
}

void TestAccessibleNames::analysisWindowNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("food weight") << "spnFood"
                                 << "Food weight";
    QTest::newRow("favor weight") << "spnFavor"
                                  << "Favor weight";
    QTest::newRow("tabs") << "tabs"
                          << "Analysis";
    QTest::newRow("battle chart") << "chart"
                                  << "Battle chart";
    QTest::newRow("values table") << "tblValues"
                                  << "Values of both sides";
    QTest::newRow("copy as command") << "btnCopyCommand"
                                     << "Copy as command";
    QTest::newRow("outcome curve") << "curve"
                                   << "Outcome curve";
    QTest::newRow("use 1") << "btnUse1"
                           << "Use side 1's break-even";
    QTest::newRow("match 2") << "btnMatch2"
                             << "Match side 2's value";
    QTest::newRow("matrix rows") << "cboRows"
                                 << "Rows' civilization";
    QTest::newRow("matrix columns") << "cboColumns"
                                    << "Columns' civilization";
    QTest::newRow("budget") << "spnBudget"
                            << "Budget";
    QTest::newRow("matrix age") << "cboAge"
                                << "Matrix age";
    // Rows, columns and candidates have controls of the same kind, so each name has to say whose
    // it is: cboTechs1, cboTechs2 and cboCounterTechs are the techs of the rows, the columns and
    // the candidates.
    QTest::newRow("rows' techs") << "cboTechs1"
                                 << "Rows' techs";
    QTest::newRow("columns' techs") << "cboTechs2"
                                    << "Columns' techs";
    QTest::newRow("rows' land") << "chkLand1"
                                << "Rows' land units";
    QTest::newRow("columns' air") << "chkAir2"
                                  << "Columns' air units";
    QTest::newRow("rows' type") << "cboType1"
                                << "Rows' unit type";
    QTest::newRow("progress") << "progress"
                              << "Matrix progress";
    QTest::newRow("matrix table") << "matrixView"
                                  << "Matrix";
    QTest::newRow("candidates") << "cboCandidates"
                                << "Candidates";
    QTest::newRow("candidates' techs") << "cboCounterTechs"
                                       << "Candidates' techs";
    QTest::newRow("candidates' age") << "cboCounterAge"
                                     << "Candidates' age";
    QTest::newRow("candidates' sea") << "chkCounterSea"
                                     << "Candidates' sea units";
    QTest::newRow("candidates' type") << "cboCounterType"
                                      << "Candidates' unit type";
    QTest::newRow("counters table") << "tblCounters"
                                    << "Counters";
}

void TestAccessibleNames::analysisWindowNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    // Needed for each data row, because init has made a new main window and set analysis to null,
    // and child searches below analysis.
    open();
    // The search goes through all levels of children, so a control on a tab that is not in front
    // is found without switching to it.
    QCOMPARE(nameOf(child<QWidget>(qPrintable(control))), name);
}

void TestAccessibleNames::matrixCellsSayWhoWins() {
    open();
    child<QDoubleSpinBox>("spnBudget")->setValue(600);
    // The spy has to exist before the click, or a run that ends quickly could send its signal
    // unheard.
    QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
    child<QPushButton>("btnRun")->click();
    // Waiting runs the event loop, which lets the signal arrive, and gives up after 60 seconds.
    QVERIFY(finished.wait(60000));
    auto* view = child<QTableView>("matrixView");
    // The model gives the battle behind each cell, against which the spoken text is checked.
    const MatrixModel* model = child<MatrixTab>("tabMatrix")->model();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    QVERIFY(face);
    QAccessibleTableInterface* table = face->tableInterface();
    QVERIFY(table);
    QSet<QString> heard;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->unitColumns(); ++c) {
            const MatrixCell* cell = model->cell(r, c);
            QVERIFY(cell);
            // The model's cell counts unit columns only, while the table and headerData count the
            // columns of the view. unitColumn turns one into the other, and without it the text
            // would be compared with another column's battle.
            QAccessibleInterface* item = table->cellAt(r, MatrixModel::unitColumn(c));
            QVERIFY(item);
            const QString said = item->text(QAccessible::Description);
            // The start of the sentence is built from the headers: the row's shown text, and the
            // column's tool tip, which holds the unit together with its civilization.
            const QString who =
                model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString() +
                QStringLiteral(" against ") +
                model->headerData(MatrixModel::unitColumn(c), Qt::Horizontal, Qt::ToolTipRole)
                    .toString() +
                QStringLiteral(": ");
            QVERIFY2(said.startsWith(who), qPrintable(said));
            // Survivors of 4 and 0 give "4 left against 0", side 1 first whichever side wins.
            const QString left = QStringLiteral("%1 left against %2")
                                     .arg(cell->Battle.survivors1)
                                     .arg(cell->Battle.survivors2);
            // The length of who can be cut off because the check above has shown that the text
            // starts with it.
            const QString outcome = said.mid(who.size());
            if (!cell->Ok)
                QVERIFY2(outcome.startsWith(QStringLiteral("not fought")), qPrintable(said));
            else if (cell->Battle.winner == 1)
                QCOMPARE(outcome, QStringLiteral("side 1 wins, ") + left);
            else if (cell->Battle.winner == 2)
                QCOMPARE(outcome, QStringLiteral("side 2 wins, ") + left);
            // Keeps the part before the first comma: "side 1 wins, 4 left against 0" is stored as
            // "side 1 wins".
            heard.insert(outcome.section(QLatin1Char(','), 0, 0));
        }
    // The fixture's matrix has winners on both sides.
    QVERIFY(heard.contains(QStringLiteral("side 1 wins")));
    // The comparisons for a win run only where that side wins, so both have to turn up or one of
    // them was never tested.
    QVERIFY(heard.contains(QStringLiteral("side 2 wins")));
    // One fixed cell, word for word: the Pikeman against the Stonebeast.
    QAccessibleInterface* pikeman = table->cellAt(0, MatrixModel::unitColumn(3));
    // The loop takes its expected names from the model's own headers and would agree with wrong
    // ones. This cell, first row and fourth unit column, is compared with a fixed text instead.
    const MatrixCell* cell = model->cell(0, 3);
    QVERIFY(pikeman && cell);
    QVERIFY2(pikeman->text(QAccessible::Description)
                 .startsWith(QStringLiteral("Pikeman (Ardani) against Stonebeast (Belmori): ")),
             qPrintable(pikeman->text(QAccessible::Description)));
}

// The windows are widgets and need a QApplication, which QTEST_MAIN creates in a test built with
// Qt Widgets.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
