/*
 * Weighs the techs of side 1's unit against side 2's group and lists what each gains and costs,
 * with a curve of the net for the selected row. Find payoffs turns the set-up into a query, a
 * worker computes rows and curves from it, and showRows stores and shows them together. Table
 * rows, m_rows and m_curves share one index, which showCurve and applyRow rely on. The query and
 * fingerprint of the last search stay stored, so that later changes mark the results as stale and
 * block applying them.
 */
#include "PayoffTab.h"

#include "TabWidgets.h"
#include "Worker.h"
#include "analysis/compute/TechSet.h"
#include "analysis/formats/PayoffText.h"
#include "analysis/types/MatrixUnit.h"
#include "platform/NumberText.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

// Builds the widgets, the chart and the layout, then follows the Matchup's changes. The table
// starts without rows; showRows fills it.
PayoffTab::PayoffTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
                     std::function<void(QThread*)> track)
    : m_matchup(matchup), m_seams(seams), m_weights(std::move(weights)), m_track(std::move(track)) {
    setObjectName(QStringLiteral("tabPayoff"));
    auto* intro = WrappedLabel(QString());
    intro->setText(QStringLiteral(
        "Whether each tech of side 1's unit pays for itself against side 2's group as set: the "
        "break-even quantity without and with the tech, the units it saves and their value, the "
        "tech's cost and the net; \"Pays from\" is the smallest quantity of side 2 at which the "
        "net is above 0. Double-click a row (or press Enter) to apply that tech alone to side 1."));
    m_lblSetup = WrappedLabel(QStringLiteral("lblPayoffSetup"));
    m_btnFind = NamedButton(QStringLiteral("btnFindPayoff"), QStringLiteral("Find &payoffs"));
    m_btnFind->setAccessibleName(QStringLiteral("Find payoffs"));
    connect(m_btnFind, &QPushButton::clicked, this, &PayoffTab::findPayoff);
    m_lblStale = StaleLabel(
        QStringLiteral("lblPayoffStale"),
        QStringLiteral("These payoffs are of an earlier set-up (side 1's unit, side 2's unit, "
                       "quantity or techs, the range box or the value weights have changed "
                       "since): press Find payoffs again."));
    m_lblStatus = WrappedLabel(QStringLiteral("lblPayoffStatus"));

    m_table = new QTableWidget(0, PayoffColumn::Count);
    m_table->setObjectName(QStringLiteral("tblPayoff"));
    m_table->setTabKeyNavigation(false); // Tab leaves the table, arrows move in it
    m_table->setAccessibleName(QStringLiteral("Tech payoffs"));
    m_table->setHorizontalHeaderLabels(PayoffHeader());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) { applyRow(row); });
    // This brings in the Enter key. A double-click may raise both signals, and the second call
    // then loads the same techs again.
    connect(m_table, &QTableWidget::cellActivated, this, [this](int row) { applyRow(row); });
    // The series and the chart that showCurve draws on are made further down; an empty table has
    // no current cell to change before then.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { showCurve(row); });

    m_net = new QLineSeries;
    m_net->setPen(QPen(QColor(30, 90, 200), 2));
    m_zero = new QLineSeries;
    m_zero->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    m_axisX = new QValueAxis;
    m_axisX->setTitleText(QStringLiteral("Side 2's quantity"));
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    // Fixed at side 2's quantities 1 to 100, so the curves of different rows can be compared by
    // eye.
    m_axisX->setRange(1, 100);
    m_axisY = new QValueAxis;
    m_axisY->setTitleText(QStringLiteral("Net"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    // The zero line is added first so that the net is drawn over it. A series must be in the chart
    // before an axis can be attached to it.
    for (QLineSeries* s : {m_zero, m_net}) {
        chart->addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    chart->setTitle(QStringLiteral("No tech selected"));
    m_chart = new QChartView(chart);
    m_chart->setObjectName(QStringLiteral("chartPayoff"));
    m_chart->setAccessibleName(
        QStringLiteral("Net of the selected tech against side 2's quantity"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(180);

    auto* find = new QHBoxLayout;
    find->addWidget(m_btnFind);
    find->addWidget(m_lblStatus, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_lblSetup);
    layout->addLayout(find);
    layout->addWidget(m_lblStale);
    layout->addWidget(m_table, 2);
    layout->addWidget(m_chart, 1);

    connect(&m_matchup, &Matchup::setupChanged, this, &PayoffTab::markStale);
    // Called once by hand, to fill the set-up line before the first change is signalled.
    markStale();
}

// Turns the present set-up into a query, or returns nothing and says why in message. The checks
// run from side 1's unit over the tech list to the set-up as a whole, and the first that fails
// supplies the text. Both the set-up line and the search use it, so they describe the same battle.
std::optional<PayoffQuery> PayoffTab::currentQuery(QString* message) const {
    const Catalog& catalog = *m_matchup.catalog();
    const MatchupSide& side1 = m_matchup.side(Side::One);
    if (!catalog.Has(side1.CivIndex, side1.UnitIndex)) {
        *message = QStringLiteral("Side 1 has no unit: pick one in the main window.");
        return std::nullopt;
    }
    if (!m_matchup.techCatalog()) {
        *message = QStringLiteral("techs.txt could not be read: there are no techs to weigh.");
        return std::nullopt;
    }
    BattleSetup setup;
    if (!m_matchup.setup(QDateTime(), &setup, message))
        return std::nullopt;
    PayoffQuery q;
    q.Unit1 = catalog.At(side1.CivIndex, side1.UnitIndex);
    q.Enemy.Group = setup.Side2; // as the main window fights it
    q.Weights = m_weights();
    q.SimRange = setup.SimRange;
    q.Separator = setup.Separator;
    return q;
}

FingerprintParts PayoffTab::resultParts() {
    // Side 1's quantity and techs do not count: every row finds its own.
    FingerprintParts parts;
    // Side 1's techs are left out on purpose: applyRow changes them, and the table must not go
    // stale from applying one of its own rows. Side 2 counts with its quantity and techs, as it is
    // the fixed group the rows were measured against.
    parts.Sides[Side::One] = FingerprintParts::Selection;
    parts.Sides[Side::Two] = FingerprintParts::Selection | FingerprintParts::Unit |
                             FingerprintParts::Quantity | FingerprintParts::Applied |
                             FingerprintParts::Reported;
    parts.Range = true;
    return parts;
}

// Without a stored query there are no results that could be out of date. The weights are compared
// on their own because the fingerprint does not cover them.
bool PayoffTab::isStale() const {
    if (!m_query)
        return false;
    return !m_matchup.fingerprint().matches(m_queryPrint, resultParts()) ||
           !(m_weights() == m_query->Weights);
}

// Runs on every change of the set-up, so besides the stale notice it renews the line saying what a
// search would weigh now. When no search is possible, that line gives the reason instead.
void PayoffTab::markStale() {
    m_lblStale->setVisible(isStale());
    QString message;
    const std::optional<PayoffQuery> q = currentQuery(&message);
    if (!q) {
        m_lblSetup->setText(message);
        return;
    }
    const Combatant& enemy = q->Enemy.Group;
    // The names are filled in by one call of arg, so a percent sign and digit inside a name is not
    // taken for a place to fill. A line may read "Pikeman against 20 Knight, techs: none."
    m_lblSetup->setText(
        QStringLiteral("%1 against %2 %3, techs: %4.")
            .arg(q->Unit1.Name, IntText(enemy.Quantity), enemy.Unit.Name,
                 enemy.CurrentTech.isEmpty() ? QStringLiteral("none") : enemy.CurrentTech));
}

// Starts a search on a worker thread, one at a time. When no query can be made, the reason goes to
// the status line and the earlier results stay.
void PayoffTab::findPayoff() {
    if (m_running)
        return;
    QString message;
    const std::optional<PayoffQuery> query = currentQuery(&message);
    if (!query) {
        m_lblStatus->setText(message);
        return;
    }
    // Shared, not copied: the catalog never changes after its load.
    const std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
    m_running = true;
    m_btnFind->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Weighing techs..."));
    // Taken together with the query, before the worker starts, so a change made during the search
    // shows up as stale when the results arrive.
    const SetupFingerprint print = m_matchup.fingerprint();
    m_track(StartWorker(
        this,
        [techs, q = *query] {
            Found f;
            f.rows = ComputePayoff(*techs, q);
            for (const PayoffRow& row : f.rows) {
                std::vector<std::optional<double>> nets;
                QString message;
                // A row that could not be fought gets no curve. Of the curves that fail, the first
                // message is kept for the status line.
                if (row.Ok && !PayoffNetCurve(*techs, q, row, &nets, &message) &&
                    f.message.isEmpty())
                    f.message = message;
                // Added for failed rows too, if need be empty, so that curve r always belongs to
                // row r.
                f.curves.push_back(nets);
            }
            return f;
        },
        [this, q = *query, print](const Found& f) {
            m_running = false;
            m_btnFind->setEnabled(true);
            // Must be set before showRows, which ends in markStale and so compares against it.
            m_queryPrint = print;
            showRows(q, f);
            emit finished();
        }));
}

void PayoffTab::showRows(const PayoffQuery& query, const Found& found) {
    m_query = query;
    // Rows and curves are replaced before the table is touched, because emptying the table can
    // change the current cell and so call showCurve.
    m_rows = found.rows;
    m_curves = found.curves;
    // Emptied first so that no cell stays current: selecting the first row below is then a real
    // change, and its curve is drawn even if that row was current before.
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const QStringList texts =
            PayoffRowTexts(m_rows[static_cast<size_t>(r)], NumberStyle::Locale);
        for (int c = 0; c < PayoffColumn::Count; ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (c != PayoffColumn::Tech)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A row that failed explains itself in the tooltip of its cells.
            if (!m_rows[static_cast<size_t>(r)].Ok)
                item->setToolTip(m_rows[static_cast<size_t>(r)].Message);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    QString status;
    if (m_rows.empty()) {
        status = QStringLiteral("%1 can take no tech against %2: nothing to weigh.")
                     .arg(query.Unit1.Name, query.Enemy.Group.Unit.Name);
    } else {
        // Net() is asked only of rows that have one, and a net of exactly 0 does not count as
        // paying. The status speaks of rows, not techs, since a row can stand for all techs
        // together.
        const auto pays = std::count_if(m_rows.begin(), m_rows.end(), [](const PayoffRow& r) {
            return r.HasNet() && r.Net() > 0;
        });
        status = QStringLiteral("%1 of %2 rows pay for themselves against this group.")
                     .arg(pays)
                     .arg(m_rows.size());
        if (!found.message.isEmpty())
            status += QLatin1Char(' ') + found.message;
    }
    m_lblStatus->setText(status);
    // Selecting a row draws its curve through currentCellChanged. With no rows there is nothing to
    // select, so the chart is cleared directly.
    if (!m_rows.empty())
        m_table->setCurrentCell(0, 0);
    else
        showCurve(-1);
    markStale();
}

// Draws the net of one row, or an empty chart for a row outside the results, such as -1 when
// nothing is selected.
void PayoffTab::showCurve(int row) {
    m_net->clear();
    m_zero->clear();
    if (row < 0 || row >= static_cast<int>(m_curves.size())) {
        m_chart->chart()->setTitle(QStringLiteral("No tech selected"));
        return;
    }
    const std::vector<std::optional<double>>& nets = m_curves[static_cast<size_t>(row)];
    double low = 0;
    double high = 0;
    // Only the quantities where both break-evens exist have a net.
    for (size_t k = 0; k < nets.size(); ++k) {
        if (!nets[k])
            continue;
        // Entry k belongs to quantity k + 1: entries of none, -30 and 50 give the points (2, -30)
        // and (3, 50). The line runs straight across a gap between two points.
        m_net->append(static_cast<double>(k + 1), *nets[k]);
        low = std::min(low, *nets[k]);
        high = std::max(high, *nets[k]);
    }
    m_zero->append(1, 0);
    m_zero->append(100, 0);
    // Low and high start at 0, so the zero line is always in view: nets from -30 to 50 give that
    // range, nets from -30 to -5 give -30 to 0. When both are still 0 the axis runs from 0 to 1,
    // so that it has a height.
    m_axisY->setRange(low, high > low ? high : low + 1);
    const PayoffRow& r = m_rows[static_cast<size_t>(row)];
    m_chart->chart()->setTitle((r.All ? QStringLiteral("All techs") : r.Tech) +
                               (r.PaysFrom > 0
                                    ? QStringLiteral(": pays from %1").arg(IntText(r.PaysFrom))
                                    : QStringLiteral(": never pays up to 100")));
}

// Puts the row's techs on side 1 in the main window. Rows that could not be fought and stale
// results are refused with a message, and nothing is changed.
void PayoffTab::applyRow(int row) {
    if (!m_query || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const PayoffRow& r = m_rows[static_cast<size_t>(row)];
    if (!r.Ok) {
        m_lblStatus->setText(r.Tech + QStringLiteral(" could not be fought: nothing applied."));
        return;
    }
    // The row's techs were listed against the group it was found for.
    if (isStale()) {
        m_lblStatus->setText(QStringLiteral("The set-up has changed since: press Find payoffs "
                                            "again. Nothing applied."));
        return;
    }
    const MatchupSide& side1 = m_matchup.side(Side::One);
    // Civilization, unit and quantity are passed back as they are; the row's techs replace those
    // side 1 had. The load may signal setupChanged, but markStale leaves m_rows alone, so r can
    // still be used for the status below.
    m_matchup.loadUnit(Side::One, {side1.CivIndex, side1.UnitIndex, side1.QtyText, r.Names});
    m_lblStatus->setText(QStringLiteral("Side 1 now takes %1: press Simulate to fight it.")
                             .arg(r.All ? QStringLiteral("all its techs") : r.Tech));
}
