#include "AppFixture.h"

#include "analysis/BattleCommand.h"
#include "analysis/BreakEven.h"
#include "analysis/MatrixWriters.h"
#include "app/BattleChart.h"
#include "app/FrmAnalysis.h"
#include "app/ImageButton.h"
#include "app/MatrixModel.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "upgrades/StateBattle.h"
#include "upgrades/TechSelection.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <memory>

class TestFrmAnalysis : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonOpensOneWindow();
    void chartSeriesAreTheRounds_data();
    void chartSeriesAreTheRounds();
    void olderResultIsNamed();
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

private:
    template <typename T> T* child(const char* name) { return Control<T>(analysis, name); }
    void open() {
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdAnalysis"), Qt::LeftButton);
        analysis = window->analysisWindow();
        QVERIFY(analysis);
    }
    void simulate() {
        QSignalSpy shown(analysis, &FrmAnalysis::battleShown);
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
        QVERIFY(shown.wait(10000));
    }
    // SET in the tech dialog of a side with these techs ticked.
    void applyTechs(int side, const QStringList& names) {
        AppState& state = window->state();
        BeginTechSelection(state, side);
        TechDialogState dialog;
        OpenTechDialog(state, dialog, fixture->folder + QStringLiteral("/data"),
                       GetLocaleText(LOCALE_SMONDECIMALSEP));
        for (int i = 0; i < dialog.ShownTechCount; ++i)
            dialog.ticked[size_t(i)] = names.contains(dialog.ShownTechs[size_t(i)].Name);
        ApplyTechSelection(state, dialog, {});
        state.CurrentUpgradedPlayer = 0;
        emit window->setupChanged();
    }
    bool runMatrix(int rows, int columns) {
        child<QComboBox>("cboRows")->setCurrentIndex(rows);
        child<QComboBox>("cboColumns")->setCurrentIndex(columns);
        QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
        analysis->runMatrix();
        return finished.wait(60000);
    }

    std::unique_ptr<ProgramFolderFixture> fixture;
    FakeSeams fakes;
    std::unique_ptr<FrmMain> window;
    FrmAnalysis* analysis = nullptr;
};

void TestFrmAnalysis::initTestCase() {
    QLocale::setDefault(QLocale::c());
}

void TestFrmAnalysis::init() {
    fixture = std::make_unique<ProgramFolderFixture>();
    fakes = FakeSeams();
    window = std::make_unique<FrmMain>(fixture->paths(), fakes.seams());
    QVERIFY(window->Load());
    analysis = nullptr;
}

void TestFrmAnalysis::cleanup() {
    window.reset();
}

void TestFrmAnalysis::buttonOpensOneWindow() {
    auto* button = Control<ImageButton>(window.get(), "cmdAnalysis");
    // In the free space of the bottom row, between the home page and the report buttons.
    QCOMPARE(button->geometry(), QRect(292, 528, 88, 28));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->label(), QStringLiteral("Analysis"));
    QVERIFY(!window->analysisWindow());
    open();
    QVERIFY(analysis->isVisible());
    QVERIFY(analysis->isWindow());
    QVERIFY(!analysis->isModal());
    analysis->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->analysisWindow(), analysis);
    QVERIFY(analysis->isVisible());
    QCOMPARE(window->findChildren<FrmAnalysis*>().size(), 1);
    // Its access key from the main window does the same.
    analysis->hide();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(analysis->isVisible());
    QCOMPARE(window->findChildren<FrmAnalysis*>().size(), 1);
    // The main window stays usable beside it.
    QTest::mouseClick(Control<ImageButton>(window.get(), "cmdSimulate"), Qt::LeftButton);
    QVERIFY(fakes.messages.isEmpty());
}

void TestFrmAnalysis::chartSeriesAreTheRounds_data() {
    QTest::addColumn<int>("unit1");
    QTest::addColumn<bool>("range");
    QTest::addColumn<bool>("approach");
    // The Slinger shoots from afar: against Crawlers the range approach runs first.
    QTest::newRow("approach") << 1 << true << true;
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

    BattleSetup setup;
    QString message;
    QVERIFY(BattleSetupFromState(window->state(), QDateTime(), &setup, &message));
    std::vector<RoundTally> rounds;
    BattleOptions options;
    options.OnRound = [&rounds](const RoundTally& t) { rounds.push_back(t); };
    const BattleOutcome outcome = FightBattle(setup, options);
    QVERIFY(rounds.size() > 2);
    QCOMPARE(std::any_of(rounds.begin(), rounds.end(), [](auto& t) { return t.Approach; }),
             approach);

    auto* chart = child<BattleChart>("chart");
    for (int side = 1; side <= 2; ++side) {
        const QList<QPointF> units = chart->units(side)->points();
        const QList<QPointF> hp = chart->hitPoints(side)->points();
        QCOMPARE(units.size(), qsizetype(rounds.size()));
        QCOMPARE(hp.size(), qsizetype(rounds.size()));
        for (size_t i = 0; i < rounds.size(); ++i) {
            const RoundTally& t = rounds[i];
            QCOMPARE(units[qsizetype(i)], QPointF(qreal(t.Round), side == 1 ? t.Alive1 : t.Alive2));
            QCOMPARE(hp[qsizetype(i)].y(), side == 1 ? t.HitPoints1 : t.HitPoints2);
        }
    }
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

void TestFrmAnalysis::breakEvenEqualsCore() {
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0); // Crawler
    open();
    QSignalSpy shown(analysis, &FrmAnalysis::breakEvenShown);
    child<QPushButton>("btnBreakEven")->click();
    QVERIFY(shown.wait(10000));

    BattleSetup setup;
    QString message;
    QVERIFY(BattleSetupFromState(window->state(), QDateTime(), &setup, &message));
    for (int side = 1; side <= 2; ++side) {
        BreakEvenResult expected;
        QVERIFY(FindBreakEven(setup, side, ValueWeights{}, &expected, &message));
        const auto got = analysis->breakEven(side);
        QVERIFY(got);
        QCOMPARE(got->found, expected.found);
        QCOMPARE(got->quantity, expected.quantity);
        QCOMPARE(got->battle.survivors1, expected.battle.survivors1);
        QCOMPARE(got->battle.survivors2, expected.battle.survivors2);
        QCOMPARE(got->value1, expected.value1);
        QCOMPARE(got->value2, expected.value2);
        auto* use = child<QPushButton>(side == 1 ? "btnUse1" : "btnUse2");
        const QString label = child<QLabel>(side == 1 ? "lblBreakEven1" : "lblBreakEven2")->text();
        QCOMPARE(use->isEnabled(), expected.found);
        if (!expected.found)
            continue;
        const int survivors = side == 1 ? expected.battle.survivors1 : expected.battle.survivors2;
        QVERIFY2(label.startsWith(IntText(expected.quantity) + QLatin1Char(' ')),
                 qPrintable(label));
        QVERIFY2(label.contains(QStringLiteral(", %1 survivor").arg(survivors)), qPrintable(label));
        use->click();
        QCOMPARE(Control<QLineEdit>(window.get(), side == 1 ? "txtQty1" : "txtQty2")->text(),
                 IntText(expected.quantity));
    }
}

void TestFrmAnalysis::matchValue() {
    // Pikeman 80 a unit against 10 Stonebeasts at 120 each: 15 Pikemen are 1200.
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 1);
    open();
    child<QPushButton>("btnMatch1")->click();
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), QStringLiteral("15"));
    // Weights count: gold half again as dear makes each Stonebeast 170, 1700 in all.
    child<QDoubleSpinBox>("spnGold")->setValue(1.5);
    child<QPushButton>("btnMatch1")->click();
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), QStringLiteral("21"));
}

void TestFrmAnalysis::matrixEqualsCore() {
    open();
    child<QDoubleSpinBox>("spnBudget")->setValue(700);
    QVERIFY(runMatrix(0, 0));
    QVERIFY(analysis->matrixRun());
    MatrixQuery query = analysis->matrixQuery();
    query.Jobs = 1;
    const MatrixRun expected = RunMatrix(window->state().catalog, query);
    const MatrixModel* model = analysis->matrixModel();
    QCOMPARE(model->rowCount(), int(expected.Rows.size()));
    QCOMPARE(model->unitColumns(), int(expected.Columns.size()));
    QCOMPARE(model->cellsDone(), qint64(expected.Cells.size()));
    for (const MatrixCell& e : expected.Cells) {
        const MatrixCell* c =
            model->cell(int(e.Index / model->unitColumns()), int(e.Index % model->unitColumns()));
        QVERIFY(c);
        QCOMPARE(c->Quantity1, e.Quantity1);
        QCOMPARE(c->Quantity2, e.Quantity2);
        QCOMPARE(c->Battle.winner, e.Battle.winner);
        QCOMPARE(c->Battle.survivors1, e.Battle.survivors1);
        QCOMPARE(c->Battle.survivors2, e.Battle.survivors2);
        QCOMPARE(c->Battle.rounds, e.Battle.rounds);
        const QModelIndex index = model->index(c->Unit1.Unit + (c->Unit1.Civ ? 2 : 0),
                                               c->Unit2.Unit + (c->Unit2.Civ ? 2 : 0));
        QVERIFY(model->data(index, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Survivors: %1 and %2")
                                  .arg(e.Battle.survivors1)
                                  .arg(e.Battle.survivors2)));
    }
    // Sorting on the win share column orders the rows by it.
    auto* view = child<QTableView>("matrixView");
    view->sortByColumn(model->winShareColumn(), Qt::DescendingOrder);
    double last = 2;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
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
    child<QDoubleSpinBox>("spnBudget")->setValue(500);
    child<QDoubleSpinBox>("spnGold")->setValue(1.5);
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(false);
    QVERIFY(runMatrix(1, 2));
    QVERIFY(child<QPushButton>("btnExport")->isEnabled());
    const QString path = fixture->dir.filePath(QStringLiteral("matrix.") + format);
    QVERIFY(analysis->exportMatrix(path));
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
    QCOMPARE(written.readAll(), sim.readAllStandardOutput());
}

void TestFrmAnalysis::doubleClickLoadsMatchup() {
    open();
    child<QDoubleSpinBox>("spnBudget")->setValue(700);
    QVERIFY(runMatrix(1, 2));
    auto* view = child<QTableView>("matrixView");
    const MatrixModel* model = analysis->matrixModel();
    const MatrixCell* cell = model->cell(1, 1); // Slinger against Stonebeast
    QVERIFY(cell);
    auto* sorted = qobject_cast<QSortFilterProxyModel*>(view->model());
    QVERIFY(sorted);
    emit view->doubleClicked(sorted->mapFromSource(model->index(1, 1)));
    const AppState& state = window->state();
    QCOMPARE(state.p1.Name, QStringLiteral("Slinger"));
    QCOMPARE(state.p2.Name, QStringLiteral("Stonebeast"));
    QCOMPARE(Control<QComboBox>(window.get(), "cboCiv2")->currentText(), QStringLiteral("Belmori"));
    QCOMPARE(Control<QComboBox>(window.get(), "cboUnit1")->currentText(),
             QStringLiteral("Slinger"));
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty1")->text(), IntText(cell->Quantity1));
    QCOMPARE(Control<QLineEdit>(window.get(), "txtQty2")->text(), IntText(cell->Quantity2));
    // The same battle as the cell's.
    const BattleOutcome again = RunBattle(state, nullptr, QDateTime());
    QCOMPARE(again.result.survivors1, cell->Battle.survivors1);
    QCOMPARE(again.result.survivors2, cell->Battle.survivors2);
}

void TestFrmAnalysis::cancelLeavesWindowUsable() {
    // The shipped data: about 200 units a side, tens of thousands of battles.
    window = std::make_unique<FrmMain>(WindowPaths::Under(QStringLiteral(KELVADOR_PROGRAM_DIR)),
                                       fakes.seams());
    QVERIFY(window->Load());
    open();
    QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
    analysis->runMatrix();
    // The click came back at once: the work is on a worker thread.
    QVERIFY(analysis->matrixRunning());
    const qint64 total =
        qint64(analysis->matrixModel()->rowCount()) * analysis->matrixModel()->unitColumns();
    QVERIFY(total > 10000);
    QVERIFY(analysis->matrixModel()->cellsDone() < total);
    QVERIFY(child<QPushButton>("btnCancel")->isEnabled());
    QVERIFY(!child<QPushButton>("btnRun")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(analysis->matrixModel()->cellsDone() > 0, 20000);
    child<QPushButton>("btnCancel")->click();
    QVERIFY(finished.wait(30000));
    QVERIFY(!analysis->matrixRunning());
    QVERIFY(analysis->matrixModel()->cellsDone() < total);
    QVERIFY(!analysis->matrixRun());
    QVERIFY(!child<QPushButton>("btnExport")->isEnabled());
    QVERIFY(child<QPushButton>("btnRun")->isEnabled());
    QVERIFY(!child<QPushButton>("btnCancel")->isEnabled());

    // A new run goes to its end.
    QVERIFY(runMatrix(1, 2));
    QVERIFY(analysis->matrixRun());
    QCOMPARE(analysis->matrixModel()->cellsDone(),
             qint64(analysis->matrixModel()->rowCount()) * analysis->matrixModel()->unitColumns());
    // Closing while a run goes on stops it and waits for it.
    analysis->runMatrix();
    QVERIFY(analysis->matrixRunning());
    window.reset();
}

void TestFrmAnalysis::restrictedTechIsMarked() {
    Pick(window.get(), "cboCiv2", 1); // Crawler
    Pick(window.get(), "cboUnit2", 0);
    open();
    applyTechs(1, {QStringLiteral("SharpEdge"), QStringLiteral("CrawlerBane")});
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
    QCOMPARE(child<QLabel>("lblTechs1")->text(), QStringLiteral("Side 1 (Pikeman): none"));
    QVERIFY(child<QLabel>("lblTechNotes1")->isHidden());
}

void TestFrmAnalysis::copiedCommandGivesSurvivors_data() {
    QTest::addColumn<QString>("qty1");
    QTest::addColumn<QStringList>("techs1");
    QTest::addColumn<bool>("range");
    QTest::newRow("plain") << "10" << QStringList{} << true;
    QTest::newRow("techs, no range") << "7" << QStringList{"SharpEdge", "CrawlerBane"} << false;
    QTest::newRow("SET with none") << "13" << QStringList{""} << true;
}

void TestFrmAnalysis::copiedCommandGivesSurvivors() {
    QFETCH(QString, qty1);
    QFETCH(QStringList, techs1);
    QFETCH(bool, range);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0);
    Control<QLineEdit>(window.get(), "txtQty1")->setText(qty1);
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(range);
    if (!techs1.isEmpty())
        applyTechs(1, techs1);
    open();
    simulate();
    child<QPushButton>("btnCopyCommand")->click();
    const QStringList args = analysis->commandArguments();
    QCOMPARE(QApplication::clipboard()->text(), ShellCommandLine(analysis->commandProgram(), args));
    // The program folder has blanks in its name: the copied line quotes it.
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("'") + fixture->folder));

    QProcess sim;
    const QString report = fixture->dir.filePath(QStringLiteral("report.txt"));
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
    // The same report as the window's, but for its date line.
    QFile a(report);
    QFile b(fixture->folder + QStringLiteral("/battledetail.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll().split('\n').mid(3), b.readAll().split('\n').mid(3));
}

QTEST_MAIN(TestFrmAnalysis)
#include "tst_frmanalysis.moc"
