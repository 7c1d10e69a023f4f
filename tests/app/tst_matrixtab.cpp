/*
 * Drives the analysis window's matrix tab through its own widgets and holds the outcome against
 * the analysis core called directly. Each test gets a fresh program folder and window, opens the
 * analysis window, sets controls by object name, and in most cases clicks Run and waits for the
 * finished signal before it reads the model, the view or an exported file. Expected values come
 * from running, summarizing, fighting or writing the same matrix without the tab. The order
 * matters: extra units go into the data file before the window starts, the controls exist only
 * once the window is open, and the tab's stored run can be read only after a run has finished.
 */
#include "AppFixture.h"

#include "analysis/formats/MatrixLook.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/formats/MatrixWriter.h"
#include "app/FrmAnalysis.h"
#include "app/ImageButton.h"
#include "app/MatrixModel.h"
#include "app/MatrixTab.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The Matrix tab's tech sets, unit filters and shares against the analysis core.
class TestMatrixTab : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once, init() and cleanup() run around
    // each data row of each test, and a slot ending in _data fills the table for the test it is
    // named after.
    void initTestCase();
    void init();
    void cleanup();

    void tabRunEqualsCore_data();
    void tabRunEqualsCore();
    void sharesReadAsOnThePage();
    void firstClickSortsDescending_data();
    void firstClickSortsDescending();
    void summaryColumnsFirst();
    void noKindTickedRunsNothing();
    void doubleClickLoadsTheCellsTechs_data();
    void doubleClickLoadsTheCellsTechs();
    void modelPassesTheTester();
    void changesMarkTheMatrix_data();
    void changesMarkTheMatrix();
    void exportStartsInDocuments_data();
    void exportStartsInDocuments();

private:
    MatrixTab* matrix() { return child<MatrixTab>("tabMatrix"); }
    // Hides the fixture's open() so that the tests here all start from a budget of 600, the figure
    // tabRunEqualsCore() puts into its hand-made query. Change both together.
    void open() {
        AnalysisWindowFixture::open();
        child<QDoubleSpinBox>("spnBudget")->setValue(600);
    }
    // Returns false when the matrix has not finished within 60 seconds. wait() counts only signals
    // that arrive while it runs the event loop, so a run that the tab refuses at the click ends in
    // the timeout; tests of refused runs click the button themselves.
    bool runMatrix() {
        QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
        child<QPushButton>("btnRun")->click();
        return finished.wait(60000);
    }
    // Sets all three boxes of a side, unticking those not in kinds, so earlier ticks never linger.
    // For side 2 with Land | Sea it ticks chkLand2 and chkSea2 and clears chkAir2; kinds 0 clears
    // all three. The side is 1 or 2, as it indexes the name table.
    void tickKinds(int side, int kinds) {
        const char* names[3][2] = {
            {"chkLand1", "chkLand2"}, {"chkSea1", "chkSea2"}, {"chkAir1", "chkAir2"}};
        const int bits[3] = {UnitFilter::Land, UnitFilter::Sea, UnitFilter::Air};
        for (int k = 0; k < 3; ++k)
            child<QCheckBox>(names[k][side - 1])->setChecked((kinds & bits[k]) != 0);
    }
    // The HTML page of the tab's run: its per-unit summary rows' cell texts.
    QList<QStringList> pageSummaryRows() {
        // Needs a finished run, since the tab's run is dereferenced. The page is written to memory
        // from the tab's stored query and run, so it shows the same battles as the model. A
        // failure ends the program through qFatal(), because QVERIFY's bare return does not
        // compile in a function that returns a value.
        QBuffer page;
        page.open(QIODevice::WriteOnly);
        QString error;
        if (!WriteMatrix(&page, MatrixFormat::Html, *window->matchup().catalog(), matrix()->query(),
                         *matrix()->run(), &error))
            qFatal("no page: %s", qPrintable(error));
        QList<QStringList> rows;
        // Captures only cells of plain text: a cell with a tag inside it does not match and would
        // shift the positions counted from the row's end. Entities such as &amp; stay undecoded.
        const QRegularExpression cell(QStringLiteral("<td[^>]*>([^<]*)</td>"));
        for (const QString& line : QString::fromUtf8(page.data()).split(QLatin1Char('\n'))) {
            // Works line by line, so it relies on the writer putting each summary row on one line
            // that begins with this tag and attribute.
            if (!line.startsWith(QLatin1String("<tr data-civ=")))
                continue;
            QStringList texts;
            for (const QRegularExpressionMatch& m : cell.globalMatch(line))
                texts.append(m.captured(1));
            rows.append(texts);
        }
        return rows;
    }
};

void TestMatrixTab::initTestCase() {
    // Pins number formatting to the C locale, so the texts compared do not change with the
    // machine's regional settings.
    QLocale::setDefault(QLocale::c());
}

void TestMatrixTab::init() {
    // A new folder per data row keeps the appended units from piling up and one test's changes
    // from reaching the next.
    fixture = std::make_unique<ProgramFolderFixture>();
    // A flyer and a ship beside the land units: Pikemen cannot hurt either.
    QFile belmori(fixture->dataPath(QStringLiteral("belmori.txt")));
    // Append keeps the units already in the file, which the row and column counts below also
    // include.
    QVERIFY(belmori.open(QIODevice::Append));
    belmori.write("Skywing;2;0;60;20;0;1;8;0;0;0;0;90;10;10;5;5;14;10;Aviary;Flyer;none;;;1;0\r\n"
                  "Reedboat;1;0;80;0;0;1;0;6;0;0;12;150;10;10;5;3;14;10;Dock;Ship;none;;;0;1\r\n");
    // Closing flushes the two lines to disk before the window starts and reads its data.
    belmori.close();
    QVERIFY(startWindow());
}

void TestMatrixTab::cleanup() {
    // The window goes first, while its program folder still exists; the folder is replaced by the
    // next init().
    window.reset();
}

void TestMatrixTab::tabRunEqualsCore_data() {
    QTest::addColumn<bool>("allTechs1");
    QTest::addColumn<bool>("allTechs2");
    QTest::addColumn<int>("maxAge"); // 0: any
    QTest::addColumn<int>("kinds1"); // the kinds ticked
    QTest::addColumn<int>("kinds2");
    QTest::addColumn<QString>("type1"); // empty: any
    QTest::addColumn<QString>("type2");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Both sides draw on the units of both civilizations, so an unfiltered matrix is 6 by 6. The
    // filters cut that down: "up to age 2" leaves Pikeman, Slinger, Skywing and Reedboat on each
    // side, hence 4 by 4, and "side 2 land or sea" drops only Skywing, hence 5 columns.
    const int all = UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air;
    // Ardani: Pikeman (age 1, Infantry), Slinger (2, Archer); Belmori: Crawler
    // (3), Stonebeast (7, Giant), Skywing (2, flying), Reedboat (1, at sea).
    QTest::newRow("no techs, every unit") << false << false << 0 << all << all << ""
                                          << "" << 6 << 6;
    QTest::newRow("all techs, side 1") << true << false << 0 << all << all << ""
                                       << "" << 6 << 6;
    QTest::newRow("all techs, both") << true << true << 0 << all << all << ""
                                     << "" << 6 << 6;
    // The cast is needed because Qt Test wants a value of exactly the column's declared type, here
    // int and not the enum.
    QTest::newRow("side 2 flying") << false << false << 0 << all << int(UnitFilter::Air) << ""
                                   << "" << 6 << 1;
    QTest::newRow("side 2 land or sea")
        << true << false << 0 << all << int(UnitFilter::Land | UnitFilter::Sea) << ""
        << "" << 6 << 5;
    QTest::newRow("ships against flyers")
        << false << false << 0 << int(UnitFilter::Sea) << int(UnitFilter::Air) << ""
        << "" << 1 << 1;
    QTest::newRow("up to age 2") << false << true << 2 << all << all << ""
                                 << "" << 4 << 4;
    QTest::newRow("infantry against giants") << true << false << 0 << all << all << "Infantry"
                                             << "Giant" << 1 << 1;
}

// Sets the controls, runs the tab, then builds the same query by hand and runs it through
// RunMatrix(). The queries are compared before the results, so a control that is read wrongly
// shows up as such and not as a puzzling difference in some battle.
void TestMatrixTab::tabRunEqualsCore() {
    QFETCH(bool, allTechs1);
    QFETCH(bool, allTechs2);
    QFETCH(int, maxAge);
    QFETCH(int, kinds1);
    QFETCH(int, kinds2);
    QFETCH(QString, type1);
    QFETCH(QString, type2);
    QFETCH(int, rows);
    QFETCH(int, columns);
    open();
    child<QComboBox>("cboTechs1")->setCurrentIndex(allTechs1 ? 1 : 0);
    child<QComboBox>("cboTechs2")->setCurrentIndex(allTechs2 ? 1 : 0);
    auto* age = child<QComboBox>("cboAge");
    age->setCurrentIndex(age->findData(maxAge));
    // findData() gives -1 for an age the box does not offer, which would leave the box without a
    // choice; the check stops the test there instead of running with another filter than the row
    // names.
    QVERIFY(age->currentIndex() >= 0);
    tickKinds(1, kinds1);
    tickKinds(2, kinds2);
    for (int side = 1; side <= 2; ++side) {
        auto* type = child<QComboBox>(side == 1 ? "cboType1" : "cboType2");
        const QString wanted = side == 1 ? type1 : type2;
        // Index 0 is the entry for any type. A type name that is missing gives -1 and fails the
        // check below.
        type->setCurrentIndex(wanted.isEmpty() ? 0 : type->findText(wanted));
        QVERIFY(type->currentIndex() >= 0);
    }
    QVERIFY(runMatrix());
    QVERIFY(matrix()->run());

    // The query the controls name, made here by hand.
    const Catalog& catalog = *window->matchup().catalog();
    MatrixQuery query;
    query.Budget = 600;
    query.Weights = analysis->weights();
    query.SimRange = true;
    // Copied from the tab, so the separator is the one setting here that the comparison cannot
    // test.
    query.Separator = matrix()->query().Separator;
    query.Jobs = 1;
    query.Techs1.kind = allTechs1 ? TechSet::All : TechSet::None;
    query.Techs2.kind = allTechs2 ? TechSet::All : TechSet::None;
    // The tech catalog belongs in the query only when some side takes techs; with none on both
    // sides the member keeps its default, and the tab's must match that too.
    if (allTechs1 || allTechs2)
        query.Techs = window->matchup().techCatalog();
    const int every = UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air;
    // All three kinds ticked is written as 0, which stands for no restriction by kind, and an
    // empty type list likewise admits every type. Passing the full set of bits would make the
    // filters unequal although they admit the same units.
    query.Filter1 = {maxAge, kinds1 == every ? 0 : kinds1,
                     type1.isEmpty() ? QStringList() : QStringList{type1}};
    query.Filter2 = {maxAge, kinds2 == every ? 0 : kinds2,
                     type2.isEmpty() ? QStringList() : QStringList{type2}};
    QCOMPARE(matrix()->query().Techs1, query.Techs1);
    QCOMPARE(matrix()->query().Techs2, query.Techs2);
    QCOMPARE(matrix()->query().Filter1, query.Filter1);
    QCOMPARE(matrix()->query().Filter2, query.Filter2);
    // Compares the pointers themselves: the tab has to share the main window's tech catalog, not
    // hold an equal copy.
    QCOMPARE(matrix()->query().Techs.get(), query.Techs.get());
    const MatrixRun expected = RunMatrix(catalog, query);

    const MatrixModel* model = matrix()->model();
    // The counts written in the data table are checked against both the model and the core's run,
    // so a filter that goes wrong in the same way on both sides is still caught. They also keep
    // the indexes in the loops below within range.
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(model->unitColumns(), columns);
    QCOMPARE(int(expected.Rows.size()), rows);
    QCOMPARE(int(expected.Columns.size()), columns);
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(model->rowUnit(r).Civ, expected.Rows[size_t(r)].Civ);
        QCOMPARE(model->rowUnit(r).Unit, expected.Rows[size_t(r)].Unit);
    }
    for (int c = 0; c < columns; ++c) {
        QCOMPARE(model->columnUnit(c).Civ, expected.Columns[size_t(c)].Civ);
        QCOMPARE(model->columnUnit(c).Unit, expected.Columns[size_t(c)].Unit);
    }
    // Every cell must have arrived in the model by the time the finished signal came: 36 of them
    // for 6 by 6.
    QCOMPARE(model->cellsDone(), qint64(expected.Cells.size()));
    bool someTechs = false;
    for (const MatrixCell& e : expected.Cells) {
        // Index counts the cells row by row. With 6 columns, Index 8 is row 8 / 6 = 1 and column 8
        // % 6 = 2.
        const MatrixCell* c = model->cell(int(e.Index / columns), int(e.Index % columns));
        QVERIFY(c);
        QCOMPARE(c->Ok, e.Ok);
        QCOMPARE(c->Quantity1, e.Quantity1);
        QCOMPARE(c->Quantity2, e.Quantity2);
        QCOMPARE(c->Battle.winner, e.Battle.winner);
        QCOMPARE(c->Battle.survivors1, e.Battle.survivors1);
        QCOMPARE(c->Battle.survivors2, e.Battle.survivors2);
        QCOMPARE(c->Battle.rounds, e.Battle.rounds);
        QCOMPARE(c->Battle.hitDamage1, e.Battle.hitDamage1);
        QCOMPARE(c->Battle.hitDamage2, e.Battle.hitDamage2);
        QCOMPARE(c->Value1, e.Value1);
        QCOMPARE(c->Techs1, e.Techs1);
        QCOMPARE(c->Techs2, e.Techs2);
        // Remembers whether any cell used techs at all; without this, two runs that both ignored
        // the techs would still compare equal.
        someTechs = someTechs || !e.Techs1.isEmpty() || !e.Techs2.isEmpty();
    }
    // Pikemen take techs whenever a side takes all (the other units list none).
    const bool pikemanTakesAll =
        allTechs1 && (type1.isEmpty() || type1 == QLatin1String("Infantry")) && kinds1 != 0;
    // Applies only where Pikeman is among side 1's units and that side takes all techs. The row
    // "up to age 2" gives techs to side 2 alone, so neither this check nor the next one covers it.
    if (pikemanTakesAll && (kinds1 & UnitFilter::Land))
        QVERIFY(someTechs);
    if (!allTechs1 && !allTechs2)
        QVERIFY(!someTechs);

    // Both shares per row, as the summary counts them.
    const MatrixSummary summary = SummarizeMatrix(expected);
    for (int r = 0; r < rows; ++r) {
        const UnitSummary& s = summary.Rows[size_t(r)];
        QCOMPARE(model->rowSummary(r).BothDamageCells, s.BothDamageCells);
        QCOMPARE(model->rowSummary(r).BothDamageWins, s.BothDamageWins);
        const QModelIndex both = model->index(r, model->bothDamageColumn());
        // A row without a single battle in which both sides can do damage has no such share. It
        // shows "-" and sorts as -1, below a true share of 0.
        if (s.HasBothDamageShare()) {
            QCOMPARE(both.data(MatrixModel::SortRole).toDouble(), s.BothDamageShare());
            QCOMPARE(both.data().toString(), WinShareText(s.BothDamageShare()));
        } else {
            QCOMPARE(both.data(MatrixModel::SortRole).toDouble(), -1.0);
            QCOMPARE(both.data().toString(), QStringLiteral("-"));
        }
        // The win share is the tally's, over the won, drawn and lost battles.
        QCOMPARE(model->index(r, model->winShareColumn()).data(MatrixModel::SortRole).toDouble(),
                 s.HasShare() ? s.Share() : -1.0);
    }
}

void TestMatrixTab::sharesReadAsOnThePage() {
    open();
    child<QComboBox>("cboTechs1")->setCurrentIndex(1);
    QVERIFY(runMatrix());
    QVERIFY(matrix()->run());
    const MatrixModel* model = matrix()->model();
    const QList<QStringList> page = pageSummaryRows();
    // Checked first because the loop pairs page row r with model row r; both list side 1's units
    // in the same order.
    QCOMPARE(page.size(), qsizetype(model->rowCount()));
    bool sharesDiffer = false;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QStringList& cells = page[r];
        // Guards the access to the third cell from the end.
        QVERIFY(cells.size() >= 3);
        // Unit first; the win share, the both-damage count and the share there last.
        QCOMPARE(cells.first(), model->headerData(r, Qt::Vertical, Qt::DisplayRole)
                                    .toString()
                                    .section(QStringLiteral(" ("), 0, 0));
        const QString plain = model->index(r, model->winShareColumn()).data().toString();
        const QString both = model->index(r, model->bothDamageColumn()).data().toString();
        QCOMPARE(plain, cells[cells.size() - 3]);
        QCOMPARE(both, cells.last());
        // Each row here has a win share, so a "-" would be wrong; this also keeps two equal
        // placeholders from passing as a match.
        QVERIFY(plain.endsWith(QStringLiteral(" %")));
        sharesDiffer = sharesDiffer || plain != both;
    }
    // The flyer and the ship make the two shares part for some row.
    QVERIFY(sharesDiffer);
}

void TestMatrixTab::firstClickSortsDescending_data() {
    QTest::addColumn<bool>("bothDamage");
    QTest::newRow("win share") << false;
    QTest::newRow("both damage") << true;
}

// Sends real mouse clicks to the header, so the first click's direction, the sorting and the
// arrows are tested as a user meets them.
void TestMatrixTab::firstClickSortsDescending() {
    QFETCH(bool, bothDamage);
    open();
    // The click needs a laid-out header on screen: the window gets a fixed size and the matrix tab
    // is made the current one before the column's position is read.
    analysis->resize(1200, 700);
    child<QTabWidget>("tabs")->setCurrentWidget(matrix());
    QVERIFY(runMatrix());
    const MatrixModel* model = matrix()->model();
    const int column = bothDamage ? model->bothDamageColumn() : model->winShareColumn();
    auto* view = child<QTableView>("matrixView");
    QHeaderView* header = view->horizontalHeader();
    view->scrollTo(view->model()->index(0, column));
    // The middle of the section in viewport coordinates: a section that starts at 200 and is 80
    // wide is clicked at 240. The check that follows makes sure the point is visible, as a click
    // outside would sort nothing.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QVERIFY(x > 0 && x < header->viewport()->width());
    // Goes to the viewport, the child widget that receives a header's mouse events, not to the
    // header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Has to start above every possible share, or the first row would fail. Rows without a share
    // carry -1 and so come last.
    double last = 2;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const double share = view->model()->index(r, column).data(MatrixModel::SortRole).toDouble();
        QVERIFY(share <= last);
        last = share;
    }
    // The HTML page's arrows: down for highest first, up for lowest first,
    // on the sorted column only; the style's own indicator is not drawn.
    const QString caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const auto shown = [view](int section) {
        return view->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(shown(column), caption + QStringLiteral(" \u25bc"));
    QCOMPARE(
        shown(MatrixModel::unitColumn(0)),
        model->headerData(MatrixModel::unitColumn(0), Qt::Horizontal, Qt::DisplayRole).toString());
    // A second click on the same column turns the order round, and the arrow has to follow.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(shown(column), caption + QStringLiteral(" \u25b2"));
}

void TestMatrixTab::summaryColumnsFirst() {
    open();
    QVERIFY(runMatrix());
    // The shares are seen without scrolling past every unit's column.
    auto* view = child<QTableView>("matrixView");
    const MatrixModel* model = matrix()->model();
    // With a single unit column the order checked in the loop would prove little.
    QVERIFY(model->unitColumns() > 1);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Win share"));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Both damage"));
    // The section one pixel from the left edge is logical column 0, so the win share is also first
    // on screen and not only in the model.
    QCOMPARE(view->horizontalHeader()->logicalIndexAt(1), 0);
    // The unit columns follow, in the order of the side-2 units.
    for (int c = 0; c < model->unitColumns(); ++c) {
        const MatrixUnit& unit = model->columnUnit(c);
        QCOMPARE(
            view->model()->headerData(MatrixModel::SummaryColumns + c, Qt::Horizontal).toString(),
            window->matchup().catalog()->At(unit.Civ, unit.Unit).Name);
        // The view has not been sorted yet, so its row 0 is the model's row 0 and the cell can be
        // compared directly.
        const MatrixCell* cell = model->cell(0, c);
        QVERIFY(cell);
        QCOMPARE(
            view->model()->index(0, MatrixModel::SummaryColumns + c).data().toString(),
            QStringLiteral("%1 : %2").arg(cell->Battle.survivors1).arg(cell->Battle.survivors2));
    }
}

void TestMatrixTab::noKindTickedRunsNothing() {
    open();
    // In the query a kind value of 0 admits every kind, so a side with nothing ticked must be
    // refused before it reaches the core; passed on as it is, it would run all units.
    tickKinds(2, 0);
    // One spy spans both refused clicks; its count is checked after the second.
    QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
    child<QPushButton>("btnRun")->click();
    QVERIFY(!matrix()->running());
    QVERIFY(!matrix()->run());
    QCOMPARE(child<QLabel>("lblMatrixStatus")->text(),
             QStringLiteral("Tick at least one of land, sea and air for side 2."));
    // A filter that admits no unit says so too.
    tickKinds(2, UnitFilter::Sea);
    auto* type = child<QComboBox>("cboType2");
    type->setCurrentIndex(type->findText(QStringLiteral("Giant")));
    child<QPushButton>("btnRun")->click();
    QVERIFY(!matrix()->running());
    QCOMPARE(child<QLabel>("lblMatrixStatus")->text(),
             QStringLiteral("No unit of side 2 is of the age, kind and type chosen."));
    QCOMPARE(finished.count(), 0);
    // Back to any type, sea alone leaves Reedboat as the one column. The successful run must also
    // clear the message of the refused one.
    type->setCurrentIndex(0);
    QVERIFY(runMatrix());
    QCOMPARE(matrix()->model()->unitColumns(), 1);
    QCOMPARE(child<QLabel>("lblMatrixStatus")->text(), QString());
}

void TestMatrixTab::doubleClickLoadsTheCellsTechs_data() {
    QTest::addColumn<bool>("allTechs1");
    QTest::addColumn<bool>("allTechs2");
    QTest::newRow("side 1 all") << true << false;
    QTest::newRow("side 2 all") << false << true;
    QTest::newRow("both all") << true << true;
}

// Goes through every cell, emits the view's double-click signal for it and then fights the battle
// set up in the main window, which must end as the matrix says. Techs and quantities are compared
// first, so a wrong set-up is told apart from a wrong battle.
void TestMatrixTab::doubleClickLoadsTheCellsTechs() {
    QFETCH(bool, allTechs1);
    QFETCH(bool, allTechs2);
    open();
    child<QComboBox>("cboTechs1")->setCurrentIndex(allTechs1 ? 1 : 0);
    child<QComboBox>("cboTechs2")->setCurrentIndex(allTechs2 ? 1 : 0);
    QVERIFY(runMatrix());
    auto* view = child<QTableView>("matrixView");
    const MatrixModel* model = matrix()->model();
    int withTechs = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->unitColumns(); ++c) {
            const MatrixCell* cell = model->cell(r, c);
            QVERIFY(cell && cell->Ok);
            // The signal is emitted directly, so cells scrolled out of sight are reached too. The
            // index comes from the view's own model, and as nothing is sorted, its row r is the
            // model's row r.
            emit view->doubleClicked(view->model()->index(r, model->unitColumn(c)));
            const Matchup& matchup = window->matchup();
            // No applied techs in the main window counts the same as an empty list in the cell.
            QCOMPARE(matchup.side(Side::One).AppliedTechs.value_or(QStringList()), cell->Techs1);
            QCOMPARE(matchup.side(Side::Two).AppliedTechs.value_or(QStringList()), cell->Techs2);
            withTechs += cell->Techs1.isEmpty() && cell->Techs2.isEmpty() ? 0 : 1;
            // The main window now fights the cell's battle.
            BattleSetup setup;
            QString message;
            QVERIFY2(matchup.setup(QDateTime(), &setup, &message), qPrintable(message));
            QCOMPARE(setup.Side1.Quantity, cell->Quantity1);
            QCOMPARE(setup.Side2.Quantity, cell->Quantity2);
            const BattleOutcome fought = FightBattle(setup, BattleOptions{});
            QVERIFY(fought.ok);
            QCOMPARE(fought.result.winner, cell->Battle.winner);
            QCOMPARE(fought.result.survivors1, cell->Battle.survivors1);
            QCOMPARE(fought.result.survivors2, cell->Battle.survivors2);
            QCOMPARE(fought.result.rounds, cell->Battle.rounds);
        }
    // Fails if no cell had techs, as the comparisons above would then have matched only empty
    // lists.
    QVERIFY(withTechs > 0);
}

// Cells arriving one by one, a new run resetting the table and sorting by a
// share column keep the model's promises to its views.
void TestMatrixTab::modelPassesTheTester() {
    open();
    // Both testers are attached before the first run, one to the tab's model and one to the model
    // the view shows, because they check the signals as changes happen.
    QAbstractItemModelTester tester(matrix()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* view = child<QTableView>("matrixView");
    QAbstractItemModelTester sorted(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(runMatrix());
    // Sorting between the two runs makes the second one reset and refill the table while the
    // view's model is sorted.
    view->sortByColumn(matrix()->model()->winShareColumn(), Qt::DescendingOrder);
    tickKinds(2, UnitFilter::Air);
    QVERIFY(runMatrix());
    QCOMPARE(matrix()->model()->unitColumns(), 1);
    // With flyers alone on side 2 there is one column, so the finished cells must number as many
    // as the rows; cells left over from the first run would raise the count.
    QCOMPARE(matrix()->model()->cellsDone(), qint64(matrix()->model()->rowCount()));
}

void TestMatrixTab::changesMarkTheMatrix_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stale");
    // The matrix takes its units and quantities from its own controls: only
    // the range box and the weights of the set-up count.
    QTest::newRow("range box") << "range" << true;
    // Being out of date depends on how the set-up differs now from the one that was run, not on
    // whether it was ever touched.
    QTest::newRow("range box and back") << "range and back" << false;
    QTest::newRow("a value weight") << "weight" << true;
    QTest::newRow("side 1's quantity") << "qty1" << false;
    QTest::newRow("side 2's unit") << "unit2" << false;
}

void TestMatrixTab::changesMarkTheMatrix() {
    QFETCH(QString, change);
    QFETCH(bool, stale);
    open();
    QVERIFY(runMatrix());
    auto* label = child<QLabel>("lblMatrixStale");
    QVERIFY(!matrix()->isStale());
    // isHidden() is used and not isVisible(), which would also be false just because the tab or
    // window is not on screen.
    QVERIFY(label->isHidden());

    Matchup& matchup = window->matchup();
    // Matches "range" and "range and back" alike; the second then sets the value again in the next
    // step.
    if (change.startsWith(QLatin1String("range")))
        matchup.setSimRange(false);
    if (change == QLatin1String("range and back"))
        matchup.setSimRange(true);
    if (change == QLatin1String("weight"))
        child<QDoubleSpinBox>("spnWood")->setValue(3);
    if (change == QLatin1String("qty1"))
        matchup.setQuantity(Side::One, QStringLiteral("55"));
    if (change == QLatin1String("unit2"))
        matchup.pickUnit(Side::Two, 1);
    QCOMPARE(matrix()->isStale(), stale);
    QCOMPARE(label->isHidden(), !stale);

    // Export writes the matrix as it was run, and says when it is out of date.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("matrix.csv"));
    QVERIFY(matrix()->exportMatrix(path));
    // The file must equal, byte for byte, what the writer gives for the stored query and run, so
    // changed weights or a changed range box cannot slip into an export of the older matrix.
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(WriteMatrix(&expected, MatrixFormat::Csv, *matchup.catalog(), matrix()->query(),
                        *matrix()->run(), &error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected.data());
    const QString status = child<QLabel>("lblMatrixStatus")->text();
    // It says where it wrote.
    QVERIFY2(status.startsWith(QStringLiteral("Exported to ") + QDir::toNativeSeparators(path)),
             qPrintable(status));
    // The note must appear exactly when the matrix is out of date, so its absence is tested as
    // well.
    QCOMPARE(status.contains(QStringLiteral("as it was run: the range box or the value weights "
                                            "have changed since")),
             stale);

    // A new run answers the set-up as it is.
    QVERIFY(runMatrix());
    QVERIFY(!matrix()->isStale());
    QVERIFY(label->isHidden());
}

void TestMatrixTab::exportStartsInDocuments_data() {
    QTest::addColumn<bool>("documents");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("folder"); // under the home folder
    QTest::newRow("documents folder") << true << false << "Documents";
    QTest::newRow("no documents folder: home") << false << false << "";
    // After an export only the folder is kept: having written exports/first.html, the next
    // proposal is exports/matrix.csv, with the usual file name.
    QTest::newRow("after an export: its folder") << true << true << "exports";
}

void TestMatrixTab::exportStartsInDocuments() {
    QFETCH(bool, documents);
    QFETCH(bool, exported);
    QFETCH(QString, folder);
    // A home of the test's own, without a list of the user's folders.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // On Linux Qt finds the documents folder through these two variables. The config folder named
    // here is never created, so no list of user folders from the machine can redirect the result.
    // They are set before open() so that the window never sees the real home.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // The folder's presence is what tells the first two cases apart: without it the proposal falls
    // back to the home folder itself.
    if (documents)
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    open();
    if (exported) {
        QVERIFY(runMatrix());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("exports")));
        QVERIFY(matrix()->exportMatrix(home.filePath(QStringLiteral("exports/first.html"))));
    }
    // Read while HOME still names the temporary folder. The variables are put back before the
    // comparison, since a mismatch there returns from the function at once.
    const QString start = matrix()->exportStartPath();
    qputenv("HOME", savedHome);
    // qgetenv() gives an empty value both for an unset and for an empty variable, so an empty one
    // is put back as unset.
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    // Never the program's folder or the working folder.
    QCOMPARE(
        QDir::cleanPath(start),
        QDir::cleanPath(QDir(home.path())
                            .filePath((folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                                      QStringLiteral("matrix.csv"))));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMatrixTab)
#include "tst_matrixtab.moc"
