/*
 * Drives the analysis window through the widgets a user would touch, then checks what it shows
 * against the same work done directly with FightBattle, FindBreakEven or RunMatrix, or against the
 * output of a separate kelvador-sim process. Each test row starts from a new program folder and
 * main window, makes its picks there, opens the analysis window, and only then reads its labels,
 * chart or matrix. Results arrive by signal after the click has returned, so a test sets up its
 * QSignalSpy before the click and waits on it before comparing. The shared state is the fixture's
 * window, its analysis window and its folder.
 */
#include "AppFixture.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/formats/MatrixLook.h"
#include "analysis/formats/MatrixMargin.h"
#include "app/BattleChart.h"
#include "app/FrmAnalysis.h"
#include "app/FrmUpgrades.h"
#include "app/ImageButton.h"
#include "app/MatrixModel.h"
#include "app/MatrixTab.h"
#include "matchup/BattleCommand.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

#include <clocale>
#include <cmath>
#include <memory>

// QObject has to stay the first base, because moc needs it there. The second base supplies the
// window, the analysis pointer, the fakes and the lookup helpers that the tests call without a
// prefix.
class TestFrmAnalysis : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: initTestCase runs once, while init and cleanup run around
    // each test function and, where a function has a _data partner, around each of its rows. No
    // row therefore sees the picks of the row before it.
    void initTestCase();
    void init();
    void cleanup();

    void buttonOpensOneWindow();
    void chartSeriesAreTheRounds_data();
    void chartSeriesAreTheRounds();
    void olderResultIsNamed();
    void breakEvenEqualsCore_data();
    void breakEvenEqualsCore();
    void matchValue();
    void matrixEqualsCore();
    void matrixExportEqualsCommandLine_data();
    void matrixExportEqualsCommandLine();
    void doubleClickLoadsMatchup();
    void cancelLeavesWindowUsable();
    void restrictedTechIsMarked();
    void copiedCommandGivesSurvivors_data();
    void copiedCommandGivesSurvivors();
    void openedAfterSimulateShowsTheBattle();
    void emptyChartSaysNoBattle();
    void breakEvenFollowsTheSetup_data();
    void breakEvenFollowsTheSetup();
    void accessKeysAreUnique();

private:
    // Needs the analysis window to be open, as the spy listens to it. The wait only succeeds on a
    // signal that arrives after the click has returned. A failing QVERIFY in here leaves just this
    // helper: the failure is recorded, but the calling test goes on.
    void simulate() {
        QSignalSpy shown(analysis, &FrmAnalysis::battleShown);
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
        QVERIFY(shown.wait(10000));
    }
    // Opens side 1's tech dialog from the main window and ticks these techs.
    FrmUpgrades* openTechs(const QStringList& names) {
        // The names are the whole choice, not an addition: a box whose techName is not in the list
        // gets unticked, so an empty list clears them all. The dialog stays open for the caller to
        // confirm or leave, and the result is null if none appeared.
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdTech1"), Qt::LeftButton);
        FrmUpgrades* dialog = window->upgradesDialog();
        if (dialog)
            for (QCheckBox* box : dialog->techBoxes())
                box->setChecked(names.contains(box->property("techName").toString()));
        return dialog;
    }
    // SET in side 1's tech dialog with these techs ticked.
    void applyTechs(const QStringList& names) {
        FrmUpgrades* dialog = openTechs(names);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSet"), Qt::LeftButton);
        // Carries out any deletion put off with deleteLater now. No event loop runs between these
        // steps, so otherwise a dialog waiting for deletion could still be there when the next one
        // is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Picks an entry of the main window's list by its text.
    void pickText(const char* comboName, const QString& text) {
        // Looking up by text keeps the rows readable and free of list positions, which differ
        // between the shipped and the small data. A missing entry ends the whole test program
        // through qFatal, since it means that the row itself is wrong.
        const int index = Control<QComboBox>(window.get(), comboName)->findText(text);
        if (index < 0)
            qFatal("no %s in %s", qPrintable(text), comboName);
        Pick(window.get(), comboName, index);
    }
    // What kelvador-sim break-even prints for the main window's set-up: side
    // 1's smallest winning quantity against side 2's group.
    QString commandLineBreakEven() {
        // Reuses the arguments the window offers for copying, minus "--qty1" and the value after
        // it, as that quantity is what the search is to find. With "--qty1 10 --qty2 4" just
        // "--qty2 4" is left.
        QStringList args = analysis->commandArguments();
        const qsizetype qty1 = args.indexOf(QStringLiteral("--qty1"));
        if (qty1 >= 0)
            args.remove(qty1, 2);
        QProcess sim;
        sim.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"),
                  QStringList{QStringLiteral("break-even")} + args);
        // A failure comes back as text instead of stopping here. It cannot equal the label it is
        // compared with, so the test fails there and prints the program's error output.
        if (!sim.waitForFinished(30000) || sim.exitCode() != 0)
            return QStringLiteral("kelvador-sim failed: ") +
                   QString::fromUtf8(sim.readAllStandardError());
        // Drops the line end after the sentence, which the label does not have.
        return QString::fromUtf8(sim.readAllStandardOutput()).chopped(1);
    }
    MatrixTab* matrix() { return child<MatrixTab>("tabMatrix"); }
    // Takes list positions, not names, and returns false if no matrixFinished signal arrives
    // within 60 seconds. The lists are set before the click so that the run starts with them.
    bool runMatrix(int rows, int columns) {
        child<QComboBox>("cboRows")->setCurrentIndex(rows);
        child<QComboBox>("cboColumns")->setCurrentIndex(columns);
        QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
        child<QPushButton>("btnRun")->click();
        return finished.wait(60000);
    }
};

void TestFrmAnalysis::initTestCase() {
    // Makes Qt's own number formatting the same on each machine. The C library's locale is
    // separate from this one; breakEvenEqualsCore switches it for its decimal comma row.
    QLocale::setDefault(QLocale::c());
}

void TestFrmAnalysis::init() {
    // The folder has to exist before the window is started. Assigning a new fixture also destroys
    // the previous one, whose window is already gone because cleanup has reset it.
    fixture = std::make_unique<ProgramFolderFixture>();
    QVERIFY(startWindow());
}

void TestFrmAnalysis::cleanup() {
    // The analysis window is a child of the main window and is destroyed with it, so the analysis
    // pointer is no longer valid after this until it is set again.
    window.reset();
}

void TestFrmAnalysis::buttonOpensOneWindow() {
    auto* button = Control<ImageButton>(window.get(), "cmdAnalysis");
    // In the free space of the bottom row, between the home page and the report buttons.
    QCOMPARE(button->geometry(), QRect(292, 528, 88, 28));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->label(), QStringLiteral("Analysis"));
    // The analysis window is not made until it is first asked for. From then on the button has to
    // bring back that same object, which the test proves by hiding it, clicking again, and
    // comparing both the pointer and the number of children.
    QVERIFY(!AnalysisWindowOf(window.get()));
    open();
    QVERIFY(analysis->isVisible());
    QVERIFY(analysis->isWindow());
    QVERIFY(!analysis->isModal());
    analysis->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(AnalysisWindowOf(window.get()), analysis);
    QVERIFY(analysis->isVisible());
    QCOMPARE(window->findChildren<FrmAnalysis*>().size(), 1);
    // Its access key from the main window does the same.
    analysis->hide();
    window->show();
    window->activateWindow();
    // An access key only reaches the active window, so the key click has to wait until the main
    // window really has the focus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(analysis->isVisible());
    QCOMPARE(window->findChildren<FrmAnalysis*>().size(), 1);
    // The main window stays usable beside it.
    QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
    QVERIFY(fakes.messages.isEmpty());
}

void TestFrmAnalysis::chartSeriesAreTheRounds_data() {
    // The first column is a position in cboUnit1, 0 for Pikeman and 1 for Slinger. The second is
    // the state of the range box, and the third tells whether the battle must have approach
    // rounds.
    QTest::addColumn<int>("unit1");
    QTest::addColumn<bool>("range");
    QTest::addColumn<bool>("approach");
    // The Slinger shoots from afar: against Crawlers the range approach runs first.
    QTest::newRow("approach") << 1 << true << true;
    // The same Slinger as in the row above, so the range box alone accounts for the missing
    // approach.
    QTest::newRow("range off") << 1 << false << false;
    QTest::newRow("melee") << 0 << true << false;
}

void TestFrmAnalysis::chartSeriesAreTheRounds() {
    QFETCH(int, unit1);
    QFETCH(bool, range);
    QFETCH(bool, approach);
    Pick(window.get(), "cboUnit1", unit1);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0);
    Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("4"));
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(range);
    open();
    simulate();

    // Fights the window's set-up a second time and collects the tally of each round. This works as
    // a reference because the same set-up gives the same battle again, so the chart must match
    // point by point.
    const BattleSetup setup = currentSetup();
    std::vector<RoundTally> rounds;
    BattleOptions options;
    options.OnRound = [&rounds](const RoundTally& t) { rounds.push_back(t); };
    const BattleOutcome outcome = FightBattle(setup, options);
    // Guards against an empty or very short battle, in which the comparisons below would prove
    // next to nothing.
    QVERIFY(rounds.size() > 2);
    QCOMPARE(std::any_of(rounds.begin(), rounds.end(), [](auto& t) { return t.Approach; }),
             approach);

    auto* chart = child<BattleChart>("chart");
    for (int side = 1; side <= 2; ++side) {
        const QList<QPointF> units = chart->units(side)->points();
        const QList<QPointF> hp = chart->hitPoints(side)->points();
        // Both series hold one point per tally, in order. The sizes are compared first, so that
        // the loop below cannot index past the end of a series.
        QCOMPARE(units.size(), qsizetype(rounds.size()));
        QCOMPARE(hp.size(), qsizetype(rounds.size()));
        for (size_t i = 0; i < rounds.size(); ++i) {
            const RoundTally& t = rounds[i];
            QCOMPARE(units[qsizetype(i)], QPointF(qreal(t.Round), side == 1 ? t.Alive1 : t.Alive2));
            QCOMPARE(hp[qsizetype(i)].y(), side == 1 ? t.HitPoints1 : t.HitPoints2);
        }
    }
    // The last tally is the state at the end of the battle, so the curves must end on the
    // survivors that the result reports.
    QCOMPARE(chart->units(1)->points().constLast().y(), qreal(outcome.result.survivors1));
    QCOMPARE(chart->units(2)->points().constLast().y(), qreal(outcome.result.survivors2));
    QCOMPARE(child<QLabel>("lblBattle")
                 ->text()
                 .contains(QStringLiteral("after %1 rounds").arg(outcome.result.rounds)),
             true);
    QCOMPARE(analysis->tallies().size(), rounds.size());
}

void TestFrmAnalysis::olderResultIsNamed() {
    open();
    auto* stale = child<QLabel>("lblStale");
    simulate();
    QVERIFY(stale->isHidden());
    QVERIFY(!analysis->battleIsStale());
    auto* qty = Control<QLineEdit>(window.get(), "txtQty1");
    // The mark comes from comparing set-ups, not from noting that something was edited. The battle
    // was fought with 10, so 11 brings the mark up and typing 10 again takes it away without a new
    // battle.
    qty->setText(QStringLiteral("11"));
    QVERIFY(!stale->isHidden());
    QVERIFY(stale->text().contains(QStringLiteral("older than")));
    qty->setText(QStringLiteral("10"));
    QVERIFY(stale->isHidden());
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(false);
    QVERIFY(!stale->isHidden());
    simulate();
    QVERIFY(stale->isHidden());
    Pick(window.get(), "cboUnit2", 1);
    QVERIFY(!stale->isHidden());
}

void TestFrmAnalysis::breakEvenEqualsCore_data() {
    // This column also gives the expected outcome: the one row on the shipped data is the one in
    // which no fight is possible, and the test compares noFight with it directly.
    QTest::addColumn<bool>("shipped"); // the shipped data, else the small test data
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("civ2");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("qty2");
    QTest::addColumn<bool>("comma"); // run in a locale whose decimal separator is ","
    QTest::newRow("found") << false << "Pikeman"
                           << "Belmori"
                           << "Crawler"
                           << "10" << false;
    QTest::newRow("found, decimal comma") << false << "Pikeman"
                                          << "Belmori"
                                          << "Crawler"
                                          << "10" << true;
    // A ship and a land melee unit cannot reach each other, whichever side is searched.
    QTest::newRow("no fight") << true << "Pikeman"
                              << "Ardani"
                              << "Prow Ram"
                              << "4" << false;
}

void TestFrmAnalysis::breakEvenEqualsCore() {
    QFETCH(bool, shipped);
    QFETCH(QString, unit1);
    QFETCH(QString, civ2);
    QFETCH(QString, unit2);
    QFETCH(QString, qty2);
    QFETCH(bool, comma);
    if (shipped) {
        // Replaces the window that init started with one on the shipped data. This has to come
        // before the picks and before open(), or they would belong to the window being destroyed.
        window = std::make_unique<MainWindow>(
            WindowPaths::Under(QStringLiteral(KELVADOR_PROGRAM_DIR)), fakes.seams());
        QVERIFY(window->Load());
    }
    pickText("cboCiv1", QStringLiteral("Ardani"));
    pickText("cboUnit1", unit1);
    pickText("cboCiv2", civ2);
    pickText("cboUnit2", unit2);
    Control<QLineEdit>(window.get(), "txtQty2")->setText(qty2);
    open();
    // Asked before the locale is switched, so the sentence has "." as its decimal separator. The
    // comma row converts it further down.
    const QString commandLine = commandLineBreakEven();
    // The numbers as the user's locale writes them, from here to the end.
    struct LocaleBack {
        // Keeps a copy, because the string setlocale returns may be overwritten by the next call.
        // The destructor puts the locale back however the test is left, including the early
        // returns inside QVERIFY and QSKIP, so later tests are not affected.
        QByteArray was = std::setlocale(LC_ALL, nullptr);
        ~LocaleBack() { std::setlocale(LC_ALL, was.constData()); }
    } localeBack;
    if (comma && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    // One spy serves both passes, since each wait looks for a signal that arrives during that wait
    // and ignores those already recorded.
    QSignalSpy shown(analysis, &FrmAnalysis::breakEvenShown);
    // Each side in turn: "Use" on side 1 changes the set-up that side 2's
    // result was found for, so the search runs again.
    for (int side = 1; side <= 2; ++side) {
        child<QPushButton>("btnBreakEven")->click();
        QVERIFY(shown.wait(10000));
        // Read again in each pass, because the "Use" click at the end of the first one has put a
        // new quantity for side 1 into the main window.
        const BattleSetup setup = currentSetup();
        QString message;
        BreakEvenResult expected;
        QVERIFY(FindBreakEven(setup, side, ValueWeights{}, &expected, &message));
        QCOMPARE(expected.noFight, shipped);
        const auto got = analysis->breakEven(*SideOfNumber(side));
        QVERIFY(got);
        QCOMPARE(got->found, expected.found);
        QCOMPARE(got->noFight, expected.noFight);
        QCOMPARE(got->quantity, expected.quantity);
        QCOMPARE(got->battle.survivors1, expected.battle.survivors1);
        QCOMPARE(got->battle.survivors2, expected.battle.survivors2);
        QCOMPARE(got->value1, expected.value1);
        QCOMPARE(got->value2, expected.value2);
        auto* use = child<QPushButton>(side == 1 ? "btnUse1" : "btnUse2");
        const QString label = child<QLabel>(side == 1 ? "lblBreakEven1" : "lblBreakEven2")->text();
        // The command line's sentence, in the user's number format.
        QCOMPARE(label, BreakEvenSentence(setup, side, expected, NumberStyle::Locale));
        // The command line only searches for side 1, so side 2 has no sentence to compare with.
        // The replacement turns each dot in the sentence into a comma, which is right only while
        // dots stand in numbers alone.
        if (side == 1)
            QCOMPARE(label, comma ? QString(commandLine).replace(QLatin1Char('.'), QLatin1Char(','))
                                  : commandLine);
        QCOMPARE(use->isEnabled(), expected.found);
        // Without a winning quantity there is nothing to load and no ratio to read, so what is
        // left of this pass does not apply. "Use" has just been checked to be disabled.
        if (!expected.found)
            continue;
        // The ratio to two decimals, in the locale's format.
        const double ratio =
            side == 1 ? expected.value1 / expected.value2 : expected.value2 / expected.value1;
        // The ratio is the searched side's value divided by the enemy's. It is expected in
        // brackets at the very end of the sentence with exactly two decimals, such as "(1.25)", or
        // "(1,25)" in the comma row.
        const auto match = QRegularExpression(comma ? QStringLiteral("\\((\\d+,\\d\\d)\\)$")
                                                    : QStringLiteral("\\((\\d+\\.\\d\\d)\\)$"))
                               .match(label);
        QVERIFY2(match.hasMatch(), qPrintable(label));
        double ratioShown = 0;
        QVERIFY(ReadLocaleDouble(match.captured(1), &ratioShown));
        // Two decimals can be off by half of the last digit: 0.875 shown as 0.88 differs by 0.005.
        // The tiny extra allows for binary rounding in just such a case, where the computed
        // difference may come out slightly above 0.005.
        QVERIFY2(std::abs(ratioShown - ratio) <= 0.005 + 1e-12, qPrintable(label));
        use->click();
        QCOMPARE(Control<QLineEdit>(window.get(), side == 1 ? "txtQty1" : "txtQty2")->text(),
                 IntText(expected.quantity));
    }
}

void TestFrmAnalysis::matchValue() {
    // Pikeman 80 a unit against 10 Stonebeasts at 120 each: 15 Pikemen are 1200.
    Pick(window.get(), "cboCiv2", 1);
    // Position 1 of the second civilization is the Stonebeast, whose quantity is left at the 10
    // that the window starts with.
    Pick(window.get(), "cboUnit2", 1);
    open();
    child<QPushButton>("btnMatch1")->click();
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), QStringLiteral("15"));
    // Weights count: gold half again as dear makes each Stonebeast 170, 1700 in all.
    child<QDoubleSpinBox>("spnGold")->setValue(1.5);
    // The extra 50 a Stonebeast is half of its gold, so 100 of its 120 is gold. The total of 1700
    // divided by 80 a Pikeman is 21.25, and the window must fill in the whole number 21.
    child<QPushButton>("btnMatch1")->click();
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), QStringLiteral("21"));
}

void TestFrmAnalysis::matrixEqualsCore() {
    open();
    child<QDoubleSpinBox>("spnBudget")->setValue(700);
    QVERIFY(runMatrix(0, 0));
    QVERIFY(matrix()->run());
    MatrixQuery query = matrix()->query();
    // The reference takes over the window's query but runs as a single job. Agreement then shows
    // that spreading the battles over several jobs does not change a result or put it in the wrong
    // cell.
    query.Jobs = 1;
    const MatrixRun expected = RunMatrix(*window->matchup().catalog(), query);
    const MatrixModel* model = matrix()->model();
    // The model has more columns than the matrix, as the win share has one of its own. That is why
    // unitColumns() is compared here and used for the cell positions below.
    QCOMPARE(model->rowCount(), int(expected.Rows.size()));
    QCOMPARE(model->unitColumns(), int(expected.Columns.size()));
    QCOMPARE(model->cellsDone(), qint64(expected.Cells.size()));
    for (const MatrixCell& e : expected.Cells) {
        // Index numbers the cells row by row. With 4 unit columns, Index 6 is row 6 / 4 = 1 and
        // column 6 % 4 = 2.
        const MatrixCell* c =
            model->cell(int(e.Index / model->unitColumns()), int(e.Index % model->unitColumns()));
        QVERIFY(c);
        QCOMPARE(c->Quantity1, e.Quantity1);
        QCOMPARE(c->Quantity2, e.Quantity2);
        QCOMPARE(c->Battle.winner, e.Battle.winner);
        QCOMPARE(c->Battle.survivors1, e.Battle.survivors1);
        QCOMPARE(c->Battle.survivors2, e.Battle.survivors2);
        QCOMPARE(c->Battle.rounds, e.Battle.rounds);
        // Finds the same cell a second way, from the units it names. The small data has two units
        // in its first civilization, so unit 1 of the other one is at 1 + 2 = 3. The colour and
        // tooltip checks thus also prove that the cell stands under the right headings.
        const QModelIndex index = model->index(c->Unit1.Unit + (c->Unit1.Civ ? 2 : 0),
                                               c->Unit2.Unit + (c->Unit2.Civ ? 2 : 0));
        // The colour of the HTML page's cell.
        const MatrixCellColour colour = MatrixMarginColour(e);
        QCOMPARE(model->data(index, Qt::BackgroundRole).value<QColor>(),
                 QColor(colour.Red, colour.Green, colour.Blue));
        QVERIFY(model->data(index, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Survivors: %1 and %2")
                                  .arg(e.Battle.survivors1)
                                  .arg(e.Battle.survivors2)));
    }
    // Sorting on the win share column orders the rows by it.
    auto* view = child<QTableView>("matrixView");
    view->sortByColumn(model->winShareColumn(), Qt::DescendingOrder);
    // Starts above a full share of 1, so that the first row passes whatever its share is.
    double last = 2;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        // Read through the view's model, because that is where the sorted order is; the matrix
        // model behind it keeps its own. SortRole gives the share as a number, which the displayed
        // text need not be.
        const double share =
            view->model()->index(r, model->winShareColumn()).data(MatrixModel::SortRole).toDouble();
        QVERIFY(share <= last);
        last = share;
    }
}

void TestFrmAnalysis::matrixExportEqualsCommandLine_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "csv";
    QTest::newRow("html") << "html";
}

void TestFrmAnalysis::matrixExportEqualsCommandLine() {
    QFETCH(QString, format);
    open();
    // These settings have to say the same as the arguments given to kelvador-sim below: gold is
    // the third of the four weights, the cleared range box is "--no-range", and positions 1 and 2
    // of the lists stand for Ardani and Belmori. Change one side only together with the other.
    child<QDoubleSpinBox>("spnBudget")->setValue(500);
    child<QDoubleSpinBox>("spnGold")->setValue(1.5);
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(false);
    QVERIFY(runMatrix(1, 2));
    QVERIFY(child<QPushButton>("btnExport")->isEnabled());
    // exportMatrix gets nothing but the path, so the file's extension is what selects the format.
    const QString path = fixture->dir.filePath(QStringLiteral("matrix.") + format);
    QVERIFY(matrix()->exportMatrix(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));

    QProcess sim;
    sim.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"),
              {QStringLiteral("matrix"), QStringLiteral("--data"),
               fixture->folder + QStringLiteral("/data"), QStringLiteral("--civ1"),
               QStringLiteral("Ardani"), QStringLiteral("--civ2"), QStringLiteral("Belmori"),
               QStringLiteral("--budget"), QStringLiteral("500"), QStringLiteral("--weights"),
               QStringLiteral("1,1,1.5,1"), QStringLiteral("--no-range"),
               QStringLiteral("--format"), format});
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitCode(), 0);
    // Compares byte for byte. The file was opened without the text flag, so differing line ends
    // would count as a difference as well.
    QCOMPARE(written.readAll(), sim.readAllStandardOutput());
}

void TestFrmAnalysis::doubleClickLoadsMatchup() {
    open();
    child<QDoubleSpinBox>("spnBudget")->setValue(700);
    QVERIFY(runMatrix(1, 2));
    auto* view = child<QTableView>("matrixView");
    const MatrixModel* model = matrix()->model();
    const MatrixCell* cell = model->cell(1, 1); // Slinger against Stonebeast
    QVERIFY(cell);
    auto* sorted = qobject_cast<QSortFilterProxyModel*>(view->model());
    QVERIFY(sorted);
    // The view shows the sorting proxy's rows, so its signal must carry a proxy index. The cell's
    // own position (1, 1) is translated first, as the row may be elsewhere once the view is
    // sorted.
    emit view->doubleClicked(sorted->mapFromSource(model->index(1, 1)));
    const Matchup& matchup = window->matchup();
    QCOMPARE(matchup.side(Side::One).Name, QStringLiteral("Slinger"));
    QCOMPARE(matchup.side(Side::Two).Name, QStringLiteral("Stonebeast"));
    QCOMPARE(Control<QComboBox>(window.get(), "cboCiv2")->currentText(), QStringLiteral("Belmori"));
    QCOMPARE(Control<QComboBox>(window.get(), "cboUnit1")->currentText(),
             QStringLiteral("Slinger"));
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), IntText(cell->Quantity1));
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty2")->text(), IntText(cell->Quantity2));
    // The same battle as the cell's.
    const BattleOutcome again = FightBattle(currentSetup());
    QCOMPARE(again.result.survivors1, cell->Battle.survivors1);
    QCOMPARE(again.result.survivors2, cell->Battle.survivors2);
}

void TestFrmAnalysis::cancelLeavesWindowUsable() {
    // The shipped data: about 200 units a side, tens of thousands of battles.
    window = std::make_unique<MainWindow>(WindowPaths::Under(QStringLiteral(KELVADOR_PROGRAM_DIR)),
                                          fakes.seams());
    QVERIFY(window->Load());
    open();
    QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
    child<QPushButton>("btnRun")->click();
    // The click came back at once: the work is on a worker thread.
    QVERIFY(matrix()->running());
    // Widened before multiplying, so that the product is computed in 64 bits.
    const qint64 total = qint64(matrix()->model()->rowCount()) * matrix()->model()->unitColumns();
    QVERIFY(total > 10000);
    QVERIFY(matrix()->model()->cellsDone() < total);
    QVERIFY(child<QPushButton>("btnCancel")->isEnabled());
    QVERIFY(!child<QPushButton>("btnRun")->isEnabled());
    // Cancelled before the event loop runs again: the whole matrix takes a few
    // milliseconds on many cores, so waiting for its first cells could see it end.
    child<QPushButton>("btnCancel")->click();
    // Cancelling only asks for the end. The matrixFinished signal comes for a cancelled run too,
    // and the window counts as running until the event loop has delivered it.
    QVERIFY(finished.wait(30000));
    QVERIFY(!matrix()->running());
    QVERIFY(matrix()->model()->cellsDone() < total);
    // A cancelled run leaves no result behind although the model may hold some cells, so there is
    // nothing to export and only "Run" is offered again.
    QVERIFY(!matrix()->run());
    QVERIFY(!child<QPushButton>("btnExport")->isEnabled());
    QVERIFY(child<QPushButton>("btnRun")->isEnabled());
    QVERIFY(!child<QPushButton>("btnCancel")->isEnabled());

    // A new run goes to its end.
    QVERIFY(runMatrix(1, 2));
    QVERIFY(matrix()->run());
    QCOMPARE(matrix()->model()->cellsDone(),
             qint64(matrix()->model()->rowCount()) * matrix()->model()->unitColumns());
    // Closing while a run goes on stops it and waits for it.
    child<QPushButton>("btnRun")->click();
    QVERIFY(matrix()->running());
    // There is nothing to compare after this: the test passes if the destruction returns without a
    // crash or a hang. The reset in cleanup then finds an empty pointer and does nothing.
    window.reset();
}

void TestFrmAnalysis::restrictedTechIsMarked() {
    Pick(window.get(), "cboCiv2", 1); // Crawler
    Pick(window.get(), "cboUnit2", 0);
    open();
    // The boxes are found by the internal names used here, while the labels show the display
    // names: "SharpEdge" appears as "Sharp Edge".
    applyTechs({QStringLiteral("SharpEdge"), QStringLiteral("CrawlerBane")});
    QCOMPARE(child<QLabel>("lblTechs1")->text(),
             QStringLiteral("Side 1 (Pikeman): Sharp Edge, Crawler Bane"));
    QCOMPARE(child<QLabel>("lblTechs2")->text(), QStringLiteral("Side 2 (Crawler): none"));
    QVERIFY(child<QLabel>("lblTechNotes1")->isHidden());
    // The enemy changes; the bane stays in side 1's statistics.
    Pick(window.get(), "cboCiv2", 0);
    Pick(window.get(), "cboUnit2", 1); // Slinger, an Archer
    QCOMPARE(child<QLabel>("lblTechs1")->text(),
             QStringLiteral("Side 1 (Pikeman): Sharp Edge, Crawler Bane"));
    QVERIFY(!child<QLabel>("lblTechNotes1")->isHidden());
    QCOMPARE(child<QLabel>("lblTechNotes1")->text(),
             QStringLiteral("\u26a0 Crawler Bane only applies against Crawler or Stonebeast; the "
                            "enemy is an Archer"));
    // A new pick of side 1's unit drops its techs.
    Pick(window.get(), "cboUnit1", 0);
    // The unit picked is the Pikeman that was already selected, so even a pick that changes
    // nothing in the list clears the techs.
    QCOMPARE(child<QLabel>("lblTechs1")->text(), QStringLiteral("Side 1 (Pikeman): none"));
    QVERIFY(child<QLabel>("lblTechNotes1")->isHidden());
}

void TestFrmAnalysis::copiedCommandGivesSurvivors_data() {
    QTest::addColumn<QString>("qty1");
    // If false, the tech dialog is never opened. That differs from SET with an empty list, which
    // must still give a "--techs1" argument.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QStringList>("techs1");
    QTest::addColumn<bool>("range");
    // After SET: "" no second opening, "escape" opened again and left, "set"
    // opened again and SET with techsAgain.
    QTest::addColumn<QString>("reopen");
    QTest::addColumn<QStringList>("techsAgain");
    const QStringList none;
    const QStringList edgeAndBane{"SharpEdge", "CrawlerBane"};
    QTest::newRow("no techs") << "10" << false << none << true << "" << none;
    QTest::newRow("SET, no range") << "7" << true << edgeAndBane << false << "" << none;
    QTest::newRow("SET with none") << "13" << true << none << true << "" << none;
    QTest::newRow("SET, reopen, Escape") << "9" << true << edgeAndBane << true << "escape" << none;
    QTest::newRow("SET, reopen, close box")
        << "9" << true << edgeAndBane << true << "close" << none;
    QTest::newRow("SET, reopen, SET others")
        << "9" << true << edgeAndBane << true << "set" << QStringList{"ThickHide"};
}

void TestFrmAnalysis::copiedCommandGivesSurvivors() {
    QFETCH(QString, qty1);
    QFETCH(bool, set);
    QFETCH(QStringList, techs1);
    QFETCH(bool, range);
    QFETCH(QString, reopen);
    QFETCH(QStringList, techsAgain);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0);
    Control<QLineEdit>(window.get(), "txtQty1")->setText(qty1);
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(range);
    if (set)
        applyTechs(techs1);
    if (reopen == QLatin1String("set")) {
        applyTechs(techsAgain);
    } else if (!reopen.isEmpty()) {
        // The techs stay in the statistics and costs; the report's text is emptied.
        FrmUpgrades* dialog = openTechs(techsAgain);
        QVERIFY(dialog);
        if (reopen == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A second SET replaces the first choice and does not add to it, so in that row only ThickHide
    // counts.
    const QStringList applied = reopen == QLatin1String("set") ? techsAgain : techs1;
    open();
    simulate();
    const BattleResult shown = window->matchup().lastBattle()->Outcome.result;
    child<QPushButton>("btnCopyCommand")->click();
    const QStringList args = analysis->commandArguments();
    QCOMPARE(QApplication::clipboard()->text(), ShellCommandLine(analysis->commandProgram(), args));
    // The program folder has blanks in its name: the copied line quotes it.
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("'") + fixture->folder));
    // The techs come from what SET applied, whatever the dialog shows since.
    const qsizetype techs = args.indexOf(QStringLiteral("--techs1"));
    // The argument is there whenever SET was pressed. In the row "SET with none" it is present
    // with an empty value, which equals the empty list joined with commas.
    QCOMPARE(techs >= 0, set);
    if (set)
        QCOMPARE(args.value(techs + 1), applied.join(QLatin1Char(',')));
    const bool reportDiffers =
        reopen == QLatin1String("escape") || reopen == QLatin1String("close");
    QCOMPARE(child<QLabel>("lblCommand")->text().contains(QStringLiteral("opened again after SET")),
             reportDiffers);

    QProcess sim;
    const QString report = fixture->dir.filePath(QStringLiteral("report.txt"));
    // Runs the copied arguments for real. The JSON gives the numbers for the labels, while the
    // report goes to a file of its own and leaves the window's battledetail.txt untouched.
    sim.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"),
              args + QStringList{QStringLiteral("--json"), QStringLiteral("--report"), report});
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitCode(), 0);
    const QJsonObject json = QJsonDocument::fromJson(sim.readAllStandardOutput()).object();
    const QJsonArray survivors = json.value(QStringLiteral("survivors")).toArray();
    QCOMPARE(IntText(survivors.at(0).toInt()),
             Control<QLabel>(window.get(), "lblSurvivors1")->text());
    QCOMPARE(IntText(survivors.at(1).toInt()),
             Control<QLabel>(window.get(), "lblSurvivors2")->text());
    QCOMPARE(json.value(QStringLiteral("rounds")).toInt(), shown.rounds);
    // The same report as the window's, but for its date line and, after a
    // second opening left without SET, side 1's upgrades line.
    QFile a(report);
    QFile b(fixture->folder + QStringLiteral("/battledetail.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Skips the first three lines of both reports; the date line, which depends on when each was
    // written, is among them.
    const QList<QByteArray> command = a.readAll().split('\n').mid(3);
    const QList<QByteArray> windowReport = b.readAll().split('\n').mid(3);
    // Must hold before the loop, which uses one index for both lists.
    QCOMPARE(command.size(), windowReport.size());
    QList<QByteArray> differing;
    for (qsizetype k = 0; k < command.size(); ++k)
        if (command[k] != windowReport[k])
            differing.append(windowReport[k]);
    if (reportDiffers) {
        // The window's report has the upgrades line without techs, because the second opening
        // emptied that text, while the command line was given the techs and names them. No other
        // line may differ, so the battle itself was the same.
        QCOMPARE(differing.size(), 1);
        QVERIFY(differing[0].trimmed() == "Upgrades      :");
    } else {
        QCOMPARE(differing, QList<QByteArray>());
    }
    const auto attackLines = [](const QList<QByteArray>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const QByteArray& l) { return l.contains(" deals "); });
    };
    QCOMPARE(attackLines(command), attackLines(windowReport));
    // Ties the report to the battle result: the number of attack lines written must be the number
    // the battle counted.
    QCOMPARE(qint64(attackLines(windowReport)), shown.attackLines);
}

void TestFrmAnalysis::openedAfterSimulateShowsTheBattle() {
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0);
    // The battle is fought before any analysis window exists, so the helpers simulate() and open()
    // are not used here. The window must pick up the main window's last battle by itself when it
    // opens.
    QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
    const BattleResult fought = window->matchup().lastBattle()->Outcome.result;
    QTest::mouseClick(Control<ImageButton>(window.get(), "cmdAnalysis"), Qt::LeftButton);
    analysis = AnalysisWindowOf(window.get());
    QVERIFY(analysis);
    QSignalSpy shown(analysis, &FrmAnalysis::battleShown);
    // The spy can only be connected once the window exists, that is, after the click that opened
    // it. This works because the battle is shown from the event loop and not during that click.
    QVERIFY(shown.wait(10000));
    const QString text = child<QLabel>("lblBattle")->text();
    QVERIFY2(text.contains(QStringLiteral("after ") + RoundsText(fought.rounds)), qPrintable(text));
    QVERIFY(child<QLabel>("lblStale")->isHidden());
    auto* chart = child<BattleChart>("chart");
    QCOMPARE(chart->units(1)->points().constLast().y(), qreal(fought.survivors1));
    QCOMPARE(chart->units(1)->name(), QStringLiteral("Side 1: Pikeman"));
    QCOMPARE(chart->units(2)->name(), QStringLiteral("Side 2: Crawler"));
    QCOMPARE(chart->chart()->title(), QString());
}

void TestFrmAnalysis::emptyChartSaysNoBattle() {
    open();
    auto* chart = child<BattleChart>("chart");
    QCOMPARE(chart->chart()->title(), QStringLiteral("No battle yet"));
    // Without a battle the title takes the place of the legend and the axes, which would otherwise
    // frame an empty plot. The first simulation brings the legend back.
    QVERIFY(!chart->chart()->legend()->isVisible());
    for (QAbstractAxis* axis : chart->chart()->axes())
        QVERIFY(!axis->isVisible());
    simulate();
    QVERIFY(chart->chart()->legend()->isVisible());
    // Pikeman against Pikeman: no approach, so no band in the legend.
    for (QLegendMarker* marker : chart->chart()->legend()->markers(chart->approach()))
        QVERIFY(!marker->isVisible());
}

void TestFrmAnalysis::breakEvenFollowsTheSetup_data() {
    // Names the branch taken in the test. "techs" has no comparison of its own but is the final
    // else, so a new row needs a branch too or it would quietly repeat the tech change.
    QTest::addColumn<QString>("change");
    QTest::newRow("quantity") << "quantity";
    QTest::newRow("range box") << "range";
    QTest::newRow("enemy") << "enemy";
    QTest::newRow("techs") << "techs";
}

void TestFrmAnalysis::breakEvenFollowsTheSetup() {
    QFETCH(QString, change);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0); // Crawler
    open();
    QSignalSpy shown(analysis, &FrmAnalysis::breakEvenShown);
    child<QPushButton>("btnBreakEven")->click();
    QVERIFY(shown.wait(10000));
    auto* stale = child<QLabel>("lblBreakEvenStale");
    auto* use1 = child<QPushButton>("btnUse1");
    QVERIFY(stale->isHidden());
    QVERIFY(use1->isEnabled());
    QVERIFY(!analysis->breakEvenIsStale());
    // Copies the command now so that its label has text. Otherwise the later check that the change
    // empties the label would pass without proving anything.
    child<QPushButton>("btnCopyCommand")->click();
    QVERIFY(!child<QLabel>("lblCommand")->text().isEmpty());
    const QString qty2 = Control<QLineEdit>(window.get(), "txtQty2")->text();

    if (change == QLatin1String("quantity"))
        Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("3"));
    else if (change == QLatin1String("range"))
        Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(false);
    else if (change == QLatin1String("enemy"))
        Pick(window.get(), "cboUnit2", 1);
    else
        applyTechs({QStringLiteral("SharpEdge")});
    // Marked out of date; "Use" would load a quantity found for another set-up.
    QVERIFY(analysis->breakEvenIsStale());
    QVERIFY(!stale->isHidden());
    QVERIFY(!use1->isEnabled());
    const QString qty1 = Control<QLineEdit>(window.get(), "txtQty1")->text();
    // A click on a disabled button does nothing, so the quantity read just before must still be
    // there.
    use1->click();
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), qty1);
    // The copied command was of the earlier set-up too.
    QCOMPARE(child<QLabel>("lblCommand")->text(), QString());
    // Only this row can go back with a single edit. It shows that the break-even result, like the
    // battle, is judged by comparing set-ups and becomes usable again without a new search.
    if (change == QLatin1String("quantity")) {
        // Back to the set-up they were found for: usable again.
        Control<QLineEdit>(window.get(), "txtQty2")->setText(qty2);
        QVERIFY(stale->isHidden());
        QVERIFY(use1->isEnabled());
    }
    child<QPushButton>("btnBreakEven")->click();
    QVERIFY(shown.wait(10000));
    QVERIFY(stale->isHidden());
}

void TestFrmAnalysis::accessKeysAreUnique() {
    open();
    // Maps each access key to the widgets that claim it. Keys are stored in lower case, since
    // Alt+R is the same shortcut for "&Run" and "&run".
    QHash<QChar, QStringList> keys;
    const auto note = [&keys](const QString& text, const QString& name) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < text.size())
            keys[text.at(amp + 1).toLower()].append(name);
    };
    // Covers children that are hidden at the moment, such as those on other tabs, so a key has to
    // be unique across the whole window and not just on the visible page.
    for (const QAbstractButton* button : analysis->findChildren<QAbstractButton*>())
        note(button->text(), button->objectName());
    // A label's access key moves the focus to its buddy. A label without one has no such key, so
    // an ampersand in its text does not count.
    for (const QLabel* label : analysis->findChildren<QLabel*>())
        if (label->buddy())
            note(label->text(), label->buddy()->objectName());
    auto* tabs = child<QTabWidget>("tabs");
    for (int k = 0; k < tabs->count(); ++k)
        note(tabs->tabText(k), tabs->tabText(k));
    // Makes sure that the search found a fair number of keys, as the loop below would also pass on
    // an empty map.
    QVERIFY(keys.size() > 10);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QVERIFY2(it.value().size() == 1,
                 qPrintable(QStringLiteral("Alt+%1: %2").arg(it.key()).arg(it.value().join(", "))));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp and has no header for moc to process.
QTEST_MAIN(TestFrmAnalysis)
#include "tst_frmanalysis.moc"
