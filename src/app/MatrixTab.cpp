/*
 * Builds the tab that fights the chosen units of side 1 against those of side 2 and shows the
 * outcomes in a sortable table. Run reads the controls into a query, stores it with the catalog
 * and the set-up's fingerprint, and gives copies to a worker thread. Cells and progress come back
 * as queued calls to the GUI thread while the run goes on, and matrixDone puts the buttons and the
 * result in order at its end. Export, the stale notice and opening a cell work from the stored
 * query, so later changes to the controls do not alter what they refer to.
 */
#include "MatrixTab.h"

#include "MatrixModel.h"
#include "TabWidgets.h"
#include "UnitFilterBox.h"
#include "Worker.h"
#include "analysis/formats/MatrixWriter.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "rules/TechRules.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Made without a parent: the layout a button is added to hands it to the tab, which then deletes
// it.
QPushButton* Button(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

QComboBox* Combo(const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    return box;
}

// The sorted matrix: the header of the sorted column ends in the HTML page's
// arrow, down for highest first, up for lowest first (the style's own
// indicator is not shown, as styles point it either way).
class ArrowSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const QVariant text = QSortFilterProxyModel::headerData(section, orientation, role);
        // Before a sort sortColumn() is -1, which no section equals, so a matrix in catalog order
        // shows no arrow.
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != sortColumn())
            return text;
        return text.toString() + (sortOrder() == Qt::DescendingOrder ? QStringLiteral(" \u25bc")
                                                                     : QStringLiteral(" \u25b2"));
    }
    // The arrow is part of the header text, so the view has to be told that the text changed. The
    // whole width is announced because the column sorted before loses its arrow as the new one
    // gains it. With no columns the last section would be -1, hence the check.
    void sort(int column, Qt::SortOrder order) override {
        QSortFilterProxyModel::sort(column, order);
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
};

// The parts of the set-up a matrix depends on: the range box alone.
FingerprintParts RunParts() {
    FingerprintParts parts;
    parts.Range = true;
    return parts;
}

} // namespace

// Creates the widgets first and connects setupChanged last, because markStale needs the stale
// label. The buttons start as they stand between runs, with Export off until a run has finished.
MatrixTab::MatrixTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
                     std::function<void(QThread*)> track)
    : m_matchup(matchup), m_seams(seams), m_weights(std::move(weights)), m_track(std::move(track)) {
    const QStringList civs = m_matchup.catalog()->CivEntries;
    m_cboRows = new QComboBox;
    m_cboRows->setObjectName(QStringLiteral("cboRows"));
    m_cboColumns = new QComboBox;
    m_cboColumns->setObjectName(QStringLiteral("cboColumns"));
    // "All civilizations" takes index 0 in both boxes, so catalog entry n sits at index n + 1;
    // readQuery takes the 1 off again.
    for (QComboBox* box : {m_cboRows, m_cboColumns}) {
        box->addItem(QStringLiteral("All civilizations"));
        box->addItems(civs);
    }
    m_spnBudget = new QDoubleSpinBox;
    m_spnBudget->setObjectName(QStringLiteral("spnBudget"));
    // The range comes before the value: a new spin box ends at 99.99 and would cut 3000 down to
    // that.
    m_spnBudget->setRange(0, 1000000);
    m_spnBudget->setDecimals(0);
    m_spnBudget->setSingleStep(100);
    m_spnBudget->setValue(3000);
    m_cboRows->setAccessibleName(QStringLiteral("Rows' civilization"));
    m_cboColumns->setAccessibleName(QStringLiteral("Columns' civilization"));
    m_spnBudget->setAccessibleName(QStringLiteral("Budget"));
    m_spnBudget->setToolTip(QStringLiteral(
        "What each group may cost, in weighted value: floor(budget / unit value), 1 to 100"));
    m_cboAge = UnitFilterBox::ageBox(*m_matchup.catalog(), QStringLiteral("cboAge"));
    m_cboAge->setAccessibleName(QStringLiteral("Matrix age"));
    m_cboAge->setToolTip(QStringLiteral("Only units of this age or an earlier one, on both sides"));
    setObjectName(QStringLiteral("tabMatrix"));
    m_btnRun = Button(QStringLiteral("btnRun"), QStringLiteral("&Run"));
    m_btnCancel = Button(QStringLiteral("btnCancel"), QStringLiteral("C&ancel"));
    m_btnCancel->setEnabled(false);
    m_btnExport = Button(QStringLiteral("btnExport"), QStringLiteral("&Export..."));
    m_btnExport->setEnabled(false);
    connect(m_btnRun, &QPushButton::clicked, this, &MatrixTab::runMatrix);
    connect(m_btnCancel, &QPushButton::clicked, this, &MatrixTab::cancelMatrix);
    connect(m_btnExport, &QPushButton::clicked, this, &MatrixTab::exportClicked);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setValue(0);
    m_progress->setAccessibleName(QStringLiteral("Matrix progress"));
    m_lblMatrix = new QLabel;
    m_lblMatrix->setObjectName(QStringLiteral("lblMatrix"));
    m_lblMatrix->setWordWrap(true);
    m_lblMatrix->setTextFormat(Qt::PlainText);
    m_lblMatrix->setText(QStringLiteral(
        "Rows are side 1, columns side 2, each with the techs and only the units chosen above; "
        "the range box of the main window counts. Blue: the row's unit won, red: the column's; the "
        "deeper, the more of its value "
        "the winner kept. Double-click a cell to load it into the main window."));

    m_lblStatus = new QLabel;
    m_lblStatus->setObjectName(QStringLiteral("lblMatrixStatus"));
    m_lblStatus->setTextFormat(Qt::PlainText);
    m_lblStale = StaleLabel(QStringLiteral("lblMatrixStale"),
                            QStringLiteral("This matrix is of an earlier set-up (the range box or "
                                           "the value weights have changed since): press Run "
                                           "again."));

    // Both models are children of the tab, since a view does not own the model set on it.
    m_model = new MatrixModel(this);
    m_sorted = new ArrowSortProxy(this);
    m_sorted->setSourceModel(m_model);
    // Without this the proxy would compare the displayed text.
    m_sorted->setSortRole(MatrixModel::SortRole);
    m_matrixView = new QTableView;
    m_matrixView->setObjectName(QStringLiteral("matrixView"));
    m_matrixView->setModel(m_sorted);
    m_matrixView->setAccessibleName(QStringLiteral("Matrix"));
    // From here the rows follow the header's sort indicator: setting it to -1 puts them back in
    // the model's own order, which runMatrix uses again for a new matrix.
    m_matrixView->setSortingEnabled(true);
    // Rows in catalog order until a header is clicked.
    m_matrixView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_matrixView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table at once; the arrow keys move within it.
    m_matrixView->setTabKeyNavigation(false);
    m_matrixView->horizontalHeader()->setDefaultSectionSize(64);
    m_matrixView->horizontalHeader()->setSortIndicatorShown(false);
    connect(m_matrixView, &QTableView::doubleClicked, this, &MatrixTab::openCell);

    // Two rows, so that the window fits beside the main window on a small screen.
    auto* choices = new QHBoxLayout;
    auto* budget = new QHBoxLayout;
    const std::pair<QString, QWidget*> fields[] = {{QStringLiteral("R&ows:"), m_cboRows},
                                                   {QStringLiteral("Co&lumns:"), m_cboColumns},
                                                   {QStringLiteral("B&udget:"), m_spnBudget},
                                                   {QStringLiteral("Age:"), m_cboAge}};
    for (const auto& [caption, field] : fields) {
        auto* label = new QLabel(caption);
        // The letter after the ampersand in a caption becomes a shortcut that moves the focus to
        // its buddy; "Age:" has none.
        label->setBuddy(field);
        QHBoxLayout* row = field == m_cboRows || field == m_cboColumns ? choices : budget;
        row->addWidget(label);
        row->addWidget(field);
    }
    choices->addStretch();
    budget->addWidget(m_btnRun);
    budget->addWidget(m_btnCancel);
    budget->addWidget(m_btnExport);
    budget->addStretch();
    auto* sides = new QGridLayout;
    for (const Side n : BothSides)
        addSideControls(sides, n);
    // The empty fourth column takes the spare width, so the controls of both sides stay together
    // at the left.
    sides->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(budget);
    layout->addLayout(sides);
    layout->addWidget(m_progress);
    layout->addWidget(m_lblMatrix);
    layout->addWidget(m_lblStatus);
    layout->addWidget(m_lblStale);
    layout->addWidget(m_matrixView, 1);
    connect(&m_matchup, &Matchup::setupChanged, this, &MatrixTab::markStale);
}

// Makes one side's line of controls and fills that side's entries of m_cboTechs and m_filters. It
// has to run for both sides before readQuery, which reads both. The side's number ends the object
// names and picks the grid row: side 1 goes to row 0, side 2 to row 1.
void MatrixTab::addSideControls(QGridLayout* grid, Side n) {
    const int number = SideNumber(n);
    const int row = number - 1;
    const QString digit = QString::number(number);
    m_cboTechs[n] = Combo(QStringLiteral("cboTechs") + digit);
    // readQuery goes by position: index 1 means all techs, so the order of these two matters.
    m_cboTechs[n]->addItems({QStringLiteral("No techs"), QStringLiteral("All techs")});
    m_cboTechs[n]->setToolTip(
        QStringLiteral("All techs: each unit takes every tech its tech dialog lists against the "
                       "other unit, paid from the budget first"));
    m_filters[n] = new UnitFilterBox(*m_matchup.catalog(), QString(), digit, false);
    const QString whose = n == Side::One ? QStringLiteral("Rows'") : QStringLiteral("Columns'");
    m_cboTechs[n]->setAccessibleName(whose + QStringLiteral(" techs"));
    m_filters[n]->nameControls(whose);
    auto* caption = new QLabel(n == Side::One ? QStringLiteral("Rows (side 1):")
                                              : QStringLiteral("Columns (side 2):"));
    caption->setBuddy(m_cboTechs[n]);
    grid->addWidget(caption, row, 0);
    grid->addWidget(m_cboTechs[n], row, 1);
    grid->addWidget(m_filters[n], row, 2);
}

// Fills the query from the controls as they stand now. On false the query may be partly filled and
// only the reason counts, so runMatrix reads into a local one and leaves m_query alone. A
// civilization box at index 0 leaves its list untouched; index 3 asks for catalog entry 2.
bool MatrixTab::readQuery(MatrixQuery* query, QString* why) const {
    if (m_cboRows->currentIndex() > 0)
        query->Civs1 = {m_cboRows->currentIndex() - 1};
    if (m_cboColumns->currentIndex() > 0)
        query->Civs2 = {m_cboColumns->currentIndex() - 1};
    query->Budget = m_spnBudget->value();
    query->Weights = m_weights();
    query->SimRange = m_matchup.simRange();
    // The system's decimal separator is stored with the query, so a matrix keeps the one it was
    // run with even if the setting changes before an export.
    query->Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    for (const Side n : BothSides) {
        TechSet& techs = n == Side::One ? query->Techs1 : query->Techs2;
        techs.kind = m_cboTechs[n]->currentIndex() == 1 ? TechSet::All : TechSet::None;
        UnitFilter& filter = n == Side::One ? query->Filter1 : query->Filter2;
        // Each side has its own filter, but both are read with the one age of the age box.
        if (!m_filters[n]->read(&filter, m_cboAge->currentData().toInt())) {
            *why = QStringLiteral("Tick at least one of land, sea and air for side %1.")
                       .arg(SideNumber(n));
            return false;
        }
    }
    // The tech list is asked for only when a side takes techs, so a matrix without techs still
    // runs when techs.txt did not load.
    if (query->Techs1.kind != TechSet::None || query->Techs2.kind != TechSet::None) {
        // The tech list read last, as the tech dialog shows it.
        query->Techs = m_matchup.techCatalog();
        if (!query->Techs) {
            *why = QStringLiteral("The techs cannot be taken: techs.txt did not load.");
            return false;
        }
    }
    return true;
}

// Starts a run, or says in the status line why it cannot. The checks come before the first change
// to the stored run, so a refused run leaves the matrix shown before, and its export, as they
// were.
void MatrixTab::runMatrix() {
    // One run at a time: the model, the progress bar and the cancel flag serve a single worker.
    if (m_matrixThread)
        return;
    MatrixQuery query;
    QString why;
    if (!readQuery(&query, &why)) {
        m_lblStatus->setText(why);
        return;
    }
    // Shared, not copied: the catalog never changes after its load.
    const std::shared_ptr<const Catalog> catalog = m_matchup.catalog();
    const std::vector<MatrixUnit> rows = MatrixUnits(*catalog, query.Civs1, query.Filter1);
    const std::vector<MatrixUnit> columns = MatrixUnits(*catalog, query.Civs2, query.Filter2);
    // A side without units would give a matrix without cells; side 1 is looked at first, so it is
    // the one named when both are empty.
    for (const Side n : BothSides)
        if ((n == Side::One ? rows : columns).empty()) {
            m_lblStatus->setText(
                QStringLiteral("No unit of side %1 is of the age, kind and type chosen.")
                    .arg(SideNumber(n)));
            return;
        }
    // Kept for export, openCell and isStale, which must refer to this run and not to what the
    // controls say later. Holding the catalog keeps it alive for as long as the matrix is shown.
    m_query = query;
    m_matrixCatalog = catalog;
    // Dropped before markStale is called: without a run isStale is false, so a notice about the
    // matrix before disappears, and exportMatrix refuses until the new run has finished.
    m_run.reset();
    // Taken at the start, so that a range box changed during the run makes the matrix stale as
    // soon as it is done.
    m_runPrint = m_matchup.fingerprint();
    markStale();
    // The new matrix starts in catalog order, whatever column the last one was sorted by.
    m_matrixView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->reset(*catalog, rows, columns);
    // Sized once to the headers: sizing to every arriving cell would cost more than the battles.
    m_matrixView->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // 40 rows against 50 columns give a bar from 0 to 2000. The upper end is kept at 1 or more
    // because a range of 0 to 0 turns the bar into a busy indicator.
    const qint64 total = static_cast<qint64>(rows.size() * columns.size());
    m_progress->setRange(0, static_cast<int>(std::max<qint64>(total, 1)));
    m_progress->setValue(0);
    // Cleared before the worker starts: a flag left from a cancelled run would stop this one too.
    m_cancel = false;
    m_lblStatus->clear();
    m_btnRun->setEnabled(false);
    m_btnExport->setEnabled(false);
    m_btnCancel->setEnabled(true);

    QPointer<MatrixModel> model = m_model;
    QPointer<QProgressBar> progress = m_progress;
    // The worker reads this flag while the GUI thread may set it, so it is atomic. The pointer
    // leads into the tab itself, so the worker has to end before the tab is destroyed.
    std::atomic<bool>* cancel = &m_cancel;
    m_matrixThread = StartWorker(
        this,
        [catalog, query, model, progress, cancel] {
            // Called on the worker thread, while the model belongs to the GUI thread, so the cell
            // is queued there. It is captured by value because the reference need not outlast this
            // call.
            const auto onCell = [model](const MatrixCell& cell) {
                QMetaObject::invokeMethod(
                    model, [model, cell] { model->addCell(cell); }, Qt::QueuedConnection);
            };
            // Queued for the same reason as the cells. The total is ignored, as the bar's range
            // was set before the start.
            const auto onProgress = [progress](qint64 done, qint64) {
                QMetaObject::invokeMethod(
                    progress, [progress, done] { progress->setValue(static_cast<int>(done)); },
                    Qt::QueuedConnection);
            };
            return RunMatrix(*catalog, query, onCell, onProgress, cancel);
        },
        [this](const MatrixRun& run) { matrixDone(run); });
    m_track(m_matrixThread);
}

// Only raises the flag. The run counts as running, and Run stays disabled, until the worker has
// returned and matrixDone is called.
void MatrixTab::cancelMatrix() {
    m_cancel = true;
    m_btnCancel->setEnabled(false);
}

// Ends a finished run and a cancelled one alike. After a cancelled run m_run stays empty, as
// runMatrix left it, so the partial matrix can be looked at but is never stale and cannot be
// exported.
void MatrixTab::matrixDone(const MatrixRun& run) {
    m_matrixThread = nullptr;
    m_btnRun->setEnabled(true);
    m_btnCancel->setEnabled(false);
    // A cancelled run is only partly fought: shown, but not exported.
    if (!run.Cancelled)
        m_run = run;
    m_btnExport->setEnabled(!run.Cancelled);
    m_progress->setValue(static_cast<int>(run.Cells.size()));
    markStale();
    // The first number counts the cells in the table, the second is the full size: 40 rows and 50
    // columns give "of 2000".
    if (run.Cancelled)
        m_lblStatus->setText(QStringLiteral("Cancelled after %1 of %2 cells.")
                                 .arg(m_model->cellsDone())
                                 .arg(static_cast<qint64>(run.Rows.size() * run.Columns.size())));
    // Sent last, so that a listener finds the buttons, the run and the status already settled. It
    // comes after a cancelled run too.
    emit finished();
}

// Compares the set-up now with the one stored at the start of the run. The weights are not covered
// by the fingerprint and are compared on their own. The tab's own controls, such as the budget or
// the filters, do not count: changing them only prepares the next run.
bool MatrixTab::isStale() const {
    if (!m_run)
        return false;
    return !m_matchup.fingerprint().matches(m_runPrint, RunParts()) ||
           !(m_weights() == m_query.Weights);
}

void MatrixTab::markStale() {
    m_lblStale->setVisible(isStale());
}

bool MatrixTab::exportMatrix(const QString& path) {
    if (!m_run || !m_matrixCatalog)
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const MatrixFormat format = suffix == QLatin1String("html") || suffix == QLatin1String("htm")
                                    ? MatrixFormat::Html
                                    : MatrixFormat::Csv;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    QString error;
    // The steps stop at the first failure, so commit is reached only after a complete write.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         WriteMatrix(&file, format, *m_matrixCatalog, m_query, *m_run, &error) &&
                         file.commit();
    if (!written) {
        // The writer's own message comes first; when opening or committing failed it is empty, and
        // the file's error is shown instead.
        m_seams.notifier->showMessage(QStringLiteral("Cannot write ") +
                                      QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                      (error.isEmpty() ? file.errorString() : error));
        return false;
    }
    // Remembered only after a successful export, so a folder that could not be written to is not
    // offered next time.
    m_exportFolder = QFileInfo(path).absolutePath();
    const QString where = QStringLiteral("Exported to ") +
                          QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A stale matrix may still be exported: the file holds the run as it was fought, and the
    // status says so.
    if (isStale())
        m_lblStatus->setText(where + QStringLiteral(" as it was run: the range box or the value "
                                                    "weights have changed since."));
    else
        m_lblStatus->setText(where + QLatin1Char('.'));
    return true;
}

QString MatrixTab::exportStartPath() const {
    QString folder = m_exportFolder;
    // The folder is looked up again each time, as it may have been removed since. The empty name
    // needs its own test because QDir takes it for the current directory, which would pass as
    // existing.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("matrix.csv"));
}

void MatrixTab::exportClicked() {
    const QString path = QFileDialog::getSaveFileName(
        window(), QStringLiteral("Export the matrix"), exportStartPath(),
        QStringLiteral("CSV (*.csv);;HTML page (*.html)"));
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        exportMatrix(path);
}

// Loads the battle behind a double-clicked cell into the main window. The index is the sorted
// view's, so it is mapped back to the model first; otherwise a sorted table would open a different
// row's battle. The model's column is then turned into the number of a unit.
void MatrixTab::openCell(const QModelIndex& index) {
    const QModelIndex source = m_sorted->mapToSource(index);
    const MatrixCell* cell =
        m_model->cell(source.row(), MatrixModel::unitOfColumn(source.column()));
    if (!cell)
        return;
    // The cell's techs too, as SET with them ticked: the same battle as the cell's.
    PerSide<UnitLoad> sides;
    sides[Side::One] = {cell->Unit1.Civ, cell->Unit1.Unit, IntText(cell->Quantity1), std::nullopt};
    sides[Side::Two] = {cell->Unit2.Civ, cell->Unit2.Unit, IntText(cell->Quantity2), std::nullopt};
    // Asks the run's query, not the tech boxes, which may have been changed since. A side that was
    // run without techs keeps nullopt.
    if (m_query.Techs1.kind != TechSet::None)
        sides[Side::One].Techs = cell->Techs1;
    if (m_query.Techs2.kind != TechSet::None)
        sides[Side::Two].Techs = cell->Techs2;
    m_matchup.loadMatchup(sides);
}
