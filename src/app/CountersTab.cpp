/*
 * Lets the user choose candidates, techs and filters, searches on a worker thread for what beats
 * the enemy, and loads a chosen result into side 1. currentQuery turns the choices and the
 * Matchup's state into one query, used both for the enemy text and for the search. findCounters
 * starts the work, and its completion handler stores the tech choice and fingerprint before
 * showRows stores the query and fills the model. Those three record what the rows answer; isStale
 * compares them with the present state, and loadRow makes its own check of the enemy before it
 * changes side 1.
 */
#include "CountersTab.h"

#include "CountersModel.h"
#include "TabWidgets.h"
#include "UnitFilterBox.h"
#include "Worker.h"
#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmySetup.h"
#include "analysis/types/MatrixUnit.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QComboBox* Combo(const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    return box;
}

// A side's applied techs as a tech set: none without SET, else its Names
// ("SET with nothing ticked" is an empty list, as --techsN "" is).
TechSet AppliedSet(const MatchupSide& side) {
    if (!side.AppliedTechs)
        return {};
    return {TechSet::Listed, *side.AppliedTechs};
}

// The parts of the set-up that make the enemy group: side 2 and the range box.
FingerprintParts EnemyParts() {
    FingerprintParts parts;
    // Side 1 is left out on purpose: resultParts adds the pieces of it that a given search used,
    // and loadRow must not refuse a row because side 1 has changed.
    parts.Sides[Side::Two] =
        FingerprintParts::Selection | FingerprintParts::Quantity | FingerprintParts::Applied;
    parts.Range = true;
    return parts;
}

QString AppliedText(const Matchup& matchup, const QStringList& names) {
    return CountersModel::TechsText(matchup.techCatalog().get(), names);
}

} // namespace

CountersTab::CountersTab(Matchup& matchup, const Seams& seams,
                         std::function<ValueWeights()> weights, std::function<void(QThread*)> track)
    : m_matchup(matchup), m_seams(seams), m_weights(std::move(weights)), m_track(std::move(track)) {
    setObjectName(QStringLiteral("tabCounters"));
    const Catalog& catalog = *m_matchup.catalog();

    m_lblEnemy = WrappedLabel(QStringLiteral("lblCountersEnemy"));
    QFont bold = m_lblEnemy->font();
    bold.setBold(true);
    m_lblEnemy->setFont(bold);

    m_btnMainEnemy = NamedButton(QStringLiteral("btnCountersMainEnemy"),
                                 QStringLiteral("Against the main window's side 2"));
    m_btnMainEnemy->setAccessibleName(QStringLiteral("Counters against the main window's side 2"));
    m_btnMainEnemy->hide();
    // An empty army makes the main window's side 2 the enemy again; setEnemyArmy also hides this
    // button.
    connect(m_btnMainEnemy, &QPushButton::clicked, this, [this] { setEnemyArmy(std::nullopt); });

    m_cboCandidates = Combo(QStringLiteral("cboCandidates"));
    // As wide as its longest entry: the side's civilization is named in full.
    m_cboCandidates->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The text stays empty until showEnemy writes the civilization's name into item 0, so this
    // entry must remain the first. The choice itself is read from the item data, not from the
    // position.
    m_cboCandidates->addItem(QString(), static_cast<int>(Candidates::Side1Civ));
    m_cboCandidates->addItem(QStringLiteral("All civilizations"),
                             static_cast<int>(Candidates::AllCivs));
    m_cboTechs = Combo(QStringLiteral("cboCounterTechs"));
    m_cboTechs->addItem(QStringLiteral("No techs"), static_cast<int>(Techs::None));
    m_cboTechs->addItem(QStringLiteral("All techs they can take"), static_cast<int>(Techs::All));
    m_cboTechs->addItem(QStringLiteral("Side 1's techs, as set"), static_cast<int>(Techs::AsSet));
    m_cboTechs->setToolTip(QStringLiteral(
        "The candidates' techs. All: every tech their upgrades list against the enemy. As set: "
        "the techs applied to side 1 in the main window, for each candidate whose upgrades list "
        "them"));

    m_filter = new UnitFilterBox(catalog, QStringLiteral("Counter"), QString(), true);
    m_filter->nameControls(QStringLiteral("Candidates'"));
    m_cboCandidates->setAccessibleName(QStringLiteral("Candidates"));
    m_cboTechs->setAccessibleName(QStringLiteral("Candidates' techs"));

    // Alt+F is the Food weight's, Alt+I Find break-even's.
    m_btnFind = new QPushButton(QStringLiteral("Fin&d counters"));
    m_btnFind->setObjectName(QStringLiteral("btnFindCounters"));
    connect(m_btnFind, &QPushButton::clicked, this, &CountersTab::findCounters);

    m_lblStale = StaleLabel(
        QStringLiteral("lblCountersStale"),
        QStringLiteral("These counters are of an earlier set-up (side 2's unit, quantity or techs, "
                       "side 1's civilization or techs, the range box or the value weights have "
                       "changed since): press Find counters again."));
    m_lblStatus = WrappedLabel(QStringLiteral("lblCountersStatus"));

    m_model = new CountersModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tblCounters"));
    m_table->setAccessibleName(QStringLiteral("Counters"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table at once; the arrow keys move within it.
    m_table->setTabKeyNavigation(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // Lets eventFilter turn Enter in the table into the same load as a double-click.
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { loadRow(index.row()); });

    auto* choices = new QHBoxLayout;
    const std::pair<QString, QWidget*> fields[] = {{QStringLiteral("Candidates:"), m_cboCandidates},
                                                   {QStringLiteral("Their techs:"), m_cboTechs}};
    for (const auto& [caption, field] : fields) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        choices->addWidget(label);
        choices->addWidget(field);
    }
    choices->addStretch();
    // The filters on a row of their own, so that the window fits beside the main window.
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_filter);
    filters->addStretch();
    auto* find = new QHBoxLayout;
    find->addWidget(m_btnFind);
    find->addWidget(m_lblStatus, 1);

    auto* layout = new QVBoxLayout(this);
    auto* enemy = new QHBoxLayout;
    enemy->addWidget(m_lblEnemy, 1);
    enemy->addWidget(m_btnMainEnemy);
    layout->addLayout(enemy);
    layout->addLayout(choices);
    layout->addLayout(filters);
    layout->addLayout(find);
    layout->addWidget(m_lblStale);
    layout->addWidget(m_table, 1);

    // The choices refresh the enemy text but do not mark the rows stale: the rows still answer the
    // query they were found with. Connected only now, because showEnemy reads both boxes, the
    // filter and the label.
    connect(m_cboCandidates, &QComboBox::currentIndexChanged, this, &CountersTab::showEnemy);
    connect(m_cboTechs, &QComboBox::currentIndexChanged, this, &CountersTab::showEnemy);
    connect(&m_matchup, &Matchup::setupChanged, this, &CountersTab::setupChanged);
    setupChanged();
}

// Returns nothing on the first choice that cannot be used and puts the reason in message, which
// must not be null; on success message is left alone. It changes no state, so showEnemy can call
// it at every refresh just to describe the enemy.
std::optional<CounterQuery> CountersTab::currentQuery(QString* message) const {
    const Catalog& catalog = *m_matchup.catalog();
    const MatchupSide& side1 = m_matchup.side(Side::One);
    const MatchupSide& side2 = m_matchup.side(Side::Two);
    if (!m_enemyArmy && !catalog.Has(side2.CivIndex, side2.UnitIndex)) {
        *message = QStringLiteral("Side 2 has no unit: pick one in the main window.");
        return std::nullopt;
    }
    CounterQuery query;
    if (m_enemyArmy) {
        query.Army2 = m_enemyArmy;
        query.Techs2 = ArmyTechSet(*m_enemyArmy);
    } else if (!m_matchup.fightingQuantity(Side::Two, &query.Quantity2)) {
        *message =
            QStringLiteral("The quantity of side 2 is not a number between 1 and 100: \"%1\"")
                .arg(side2.QtyText);
        return std::nullopt;
    }
    query.Unit2 = {side2.CivIndex, side2.UnitIndex};
    query.Techs2 = AppliedSet(side2);
    // For all civilizations Civs1 stays empty. resultParts relies on that to tell whether side 1's
    // civilization matters to the rows.
    if (static_cast<Candidates>(m_cboCandidates->currentData().toInt()) == Candidates::Side1Civ) {
        // A valid index runs from 0 to the size less one: with 40 entries, 0 to 39 pass, while -1
        // and 40 give the message.
        if (side1.CivIndex < 0 || side1.CivIndex >= catalog.CivEntries.size()) {
            *message = QStringLiteral("Side 1 has no civilization: pick one in the main window.");
            return std::nullopt;
        }
        query.Civs1 = {side1.CivIndex};
    }
    switch (static_cast<Techs>(m_cboTechs->currentData().toInt())) {
    case Techs::None:
        break;
    case Techs::All:
        query.Techs1.kind = TechSet::All;
        break;
    case Techs::AsSet:
        // Copies the list as it is now, so a later change of side 1's techs does not reach a
        // search already under way; resultParts makes such a change mark the rows stale.
        query.Techs1 = AppliedSet(side1);
        break;
    }
    if (!m_filter->read(&query.Filter1)) {
        *message = QStringLiteral("Tick at least one kind: land, sea or air.");
        return std::nullopt;
    }
    query.Weights = m_weights();
    // An army brings its own range setting from setEnemyArmy; the main window's box counts only
    // against side 2.
    query.SimRange = m_enemyArmy ? m_enemyRange : m_matchup.simRange();
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    return query;
}

const std::vector<CounterRow>& CountersTab::rows() const {
    return m_model->rows();
}

// Starts from the enemy and adds only what the shown search took from side 1. A search over all
// civilizations without techs, for instance, stays current whatever is changed in side 1. It reads
// m_query and m_shownTechs, the stored search, and not the present state of the boxes.
FingerprintParts CountersTab::resultParts() const {
    // Against an army the main window's side 2 and range box play no part.
    FingerprintParts parts = m_query && m_query->Army2 ? FingerprintParts() : EnemyParts();
    if (m_query && !m_query->Civs1.isEmpty())
        parts.Sides[Side::One] |= FingerprintParts::Civ;
    if (m_shownTechs == Techs::AsSet)
        parts.Sides[Side::One] |= FingerprintParts::Applied;
    return parts;
}

bool CountersTab::isStale() const {
    // Without a finished search there are no rows that could be out of date.
    if (!m_query)
        return false;
    // Two empty armies compare equal, so this catches a switch between army and side 2 in either
    // direction, as well as a different army. The range setting is compared only when an army is
    // the enemy now.
    if (m_query->Army2 != m_enemyArmy || (m_enemyArmy && m_query->SimRange != m_enemyRange))
        return true;
    // The weights are compared on their own because they come from the callback and not from the
    // Matchup. That is also why markStale is public: a change of weights gives no setupChanged
    // signal here.
    return !m_matchup.fingerprint().matches(m_queryPrint, resultParts()) ||
           !(m_weights() == m_query->Weights);
}

void CountersTab::setupChanged() {
    showEnemy();
    markStale();
}

void CountersTab::markStale() {
    m_lblStale->setVisible(isStale());
}

// Describes a query that currentQuery accepted. Side 2's techs are read from the Matchup and not
// from the query, so the text is right only for a query made from the present set-up, as showEnemy
// makes it.
QString CountersTab::enemyText(const CounterQuery& query) const {
    if (query.Army2)
        return QStringLiteral("Against %1, techs: %2; range %3.")
            .arg(ArmyTitle(*m_matchup.catalog(), *query.Army2),
                 query.Army2->Techs ? AppliedText(m_matchup, *query.Army2->Techs)
                                    : QStringLiteral("none"),
                 query.SimRange ? QStringLiteral("on") : QStringLiteral("off"));
    const MatchupSide& side2 = m_matchup.side(Side::Two);
    return QStringLiteral("Against %1 %2 (%3), techs: %4.")
        .arg(IntText(query.Quantity2), MatrixUnitName(*m_matchup.catalog(), query.Unit2),
             MatrixCivName(*m_matchup.catalog(), query.Unit2),
             AppliedText(m_matchup, side2.AppliedTechs.value_or(QStringList())));
}

// Called for changes of either box, of the set-up and of the enemy army. It rewrites the first
// entry each time, because the civilization's name is part of its text.
void CountersTab::showEnemy() {
    const MatchupSide& side1 = m_matchup.side(Side::One);
    const Catalog& catalog = *m_matchup.catalog();
    const QString civ1 = side1.CivIndex >= 0 && side1.CivIndex < catalog.CivEntries.size()
                             ? catalog.CivEntries.at(side1.CivIndex)
                             : QStringLiteral("none");
    // Changes the text only; the item data that currentQuery reads stays as it was.
    m_cboCandidates->setItemText(0, QStringLiteral("Side 1's civilization (%1)").arg(civ1));
    m_cboCandidates->setToolTip(m_cboCandidates->currentText());
    QString message;
    const std::optional<CounterQuery> query = currentQuery(&message);
    // When no query can be made, the reason takes the place of the enemy's description, so the
    // user sees what is wanting before pressing the button.
    QString text = query ? enemyText(*query) : message;
    if (static_cast<Techs>(m_cboTechs->currentData().toInt()) == Techs::AsSet)
        text += QStringLiteral("\nCandidates' techs as set in side 1: ") +
                AppliedText(m_matchup, side1.AppliedTechs.value_or(QStringList())) +
                QStringLiteral(" (each candidate takes those its upgrades list).");
    m_lblEnemy->setText(text);
}

// Army and range are stored before setupChanged, which rebuilds the enemy text and compares the
// shown rows with the new enemy. The rows stay in the table, marked stale if they answer another
// enemy.
void CountersTab::setEnemyArmy(const std::optional<Army>& army, bool simRange) {
    m_enemyArmy = army;
    m_enemyRange = simRange;
    m_btnMainEnemy->setVisible(army.has_value());
    setupChanged();
}

void CountersTab::findCounters() {
    // The disabled button stops clicks only; this method is public, so a direct call during a
    // search must be turned away here.
    if (m_running)
        return;
    QString message;
    const std::optional<CounterQuery> query = currentQuery(&message);
    // The reason goes to the status line, and the rows of the last search stay as they are.
    if (!query) {
        m_lblStatus->setText(message);
        return;
    }
    // Shared, not copied: neither catalog changes after its load. Without a
    // readable techs.txt no candidate takes a tech.
    const std::shared_ptr<const Catalog> catalog = m_matchup.catalog();
    std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
    // Remembered before the empty catalog takes its place, since techs is never null afterwards;
    // showRows needs to know it for the tooltips and the status text.
    const bool noTechs = !techs;
    if (noTechs)
        techs = std::make_shared<const TechCatalog>();
    // Read now and not at the end, because the user may pick another entry while the search runs.
    const Techs shownTechs = static_cast<Techs>(m_cboTechs->currentData().toInt());
    m_running = true;
    m_btnFind->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Finding counters..."));
    const SetupFingerprint print = m_matchup.fingerprint();
    // The work owns a copy of the query and shares in both catalogs, so it does not touch the tab
    // or the Matchup. The second function gets the same query, tech choice and fingerprint, so the
    // rows are always paired with what they were found for.
    m_track(StartWorker(
        this, [catalog, techs, q = *query] { return FindCounters(*catalog, *techs, q); },
        [this, q = *query, noTechs, shownTechs, print](const std::vector<CounterRow>& rows) {
            // The tech choice and the fingerprint must be stored before showRows, which ends in
            // markStale and reads both. finished is emitted last, when rows, query and status
            // agree and a new search is allowed.
            m_running = false;
            m_btnFind->setEnabled(true);
            m_shownTechs = shownTechs;
            m_queryPrint = print;
            showRows(q, rows, noTechs);
            emit finished();
        }));
}

// Also handles an empty result, which clears the table. The query is stored along with the rows,
// so query() and rows() belong together.
void CountersTab::showRows(const CounterQuery& query, const std::vector<CounterRow>& rows,
                           bool noTechs) {
    m_query = query;
    m_model->reset(m_matchup.catalog(), noTechs ? nullptr : m_matchup.techCatalog(), rows);
    int winners = 0;
    int failed = 0;
    for (const CounterRow& r : rows) {
        // Each row falls into one of three groups: winner, failed, or fought without a winning
        // quantity. Of 10 rows with 4 winners and 1 failed, 4 + 1 < 10, so the status adds the
        // remark on the other 5.
        winners += r.Ok && r.Found ? 1 : 0;
        failed += r.Ok ? 0 : 1;
    }
    // Must come after the reset, since the widths are measured on the new cells.
    m_table->resizeColumnsToContents();
    QString status;
    if (rows.empty())
        status = QStringLiteral("No unit of the candidates passes the filters.");
    else
        status = QStringLiteral("%1 of %2 candidates win at some quantity up to 100")
                     .arg(winners)
                     .arg(rows.size());
    if (winners + failed < static_cast<int>(rows.size()))
        status += QStringLiteral("; the others come last, with the quantity \"none\"");
    if (!rows.empty())
        status += QStringLiteral(". Double-click a row (or press Enter) to load it into side 1.");
    if (failed > 0)
        status += QStringLiteral(" %1 could not be fought.").arg(failed);
    // The missing techs are mentioned only if the query wanted some on either side; otherwise they
    // changed nothing.
    if (noTechs && (query.Techs1.kind != TechSet::None || query.Techs2.kind != TechSet::None))
        status += QStringLiteral(" techs.txt could not be read: no techs.");
    m_lblStatus->setText(status);
    // The set-up, the enemy or the weights may have changed while the search ran, in which case
    // the new rows show the warning straight away.
    markStale();
}

// Each check that fails leaves side 1 as it was, and all but the first give the reason in the
// status line. Only a row that was fought, has a winning quantity and passes the check of its
// enemy is loaded.
void CountersTab::loadRow(int row) {
    // A row of -1 is normal here: the table has no current index before a row is picked, and Enter
    // passes that on.
    if (!m_query || row < 0 || row >= static_cast<int>(rows().size()))
        return;
    // A copy, so the steps below hold no reference into the model's rows, which a reset replaces.
    const CounterRow r = rows()[static_cast<size_t>(row)];
    const QString name = MatrixUnitName(*m_matchup.catalog(), r.Unit);
    if (!r.Ok) {
        m_lblStatus->setText(name + QStringLiteral(" could not be fought: nothing loaded."));
        return;
    }
    // No quantity wins (neither can damage the other, or the enemy is too
    // strong): there is no group to load.
    if (!r.Found) {
        const QString note = CounterNote(r);
        m_lblStatus->setText(
            QStringLiteral("No quantity up to 100 of %1 wins%2: nothing loaded.")
                .arg(name, note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(note)));
        return;
    }
    // A quantity found against another enemy would mislead.
    if (m_query->Army2 && m_query->Army2 != m_enemyArmy) {
        m_lblStatus->setText(QStringLiteral("The enemy army has changed since: press Find "
                                            "counters again. Nothing loaded."));
        return;
    }
    // Narrower than isStale: only the enemy's parts count, so a row marked stale because of side 1
    // can still be loaded. This lets the user load one row after another, although each load
    // changes side 1.
    if (!m_query->Army2 && !m_matchup.fingerprint().matches(m_queryPrint, EnemyParts())) {
        m_lblStatus->setText(QStringLiteral("Side 2 or the range box has changed since: press "
                                            "Find counters again. Nothing loaded."));
        return;
    }

    // The techs stay unset for a search without techs. For any other search the row's list is
    // passed on even when it is empty, which tells loadUnit that techs were considered and none
    // apply.
    UnitLoad load{r.Unit.Civ, r.Unit.Unit, IntText(r.Quantity), std::nullopt};
    // The row's techs, ticked and SET as the tech dialog would.
    if (m_query->Techs1.kind != TechSet::None)
        load.Techs = r.Techs1;
    m_matchup.loadUnit(Side::One, load);
    QString status = QStringLiteral("Loaded %1 %2 into side 1").arg(IntText(r.Quantity), name);
    if (!r.Techs1.isEmpty())
        status += QStringLiteral(" with ") + AppliedText(m_matchup, r.Techs1);
    status += QLatin1Char('.');
    // The message depends on the enemy of the search. Against an army, side 2 has no bearing on
    // the quantity; against side 2, its applied techs are compared with those the row counted, and
    // a side without applied techs counts as an empty list.
    if (m_query->Army2)
        status += QStringLiteral(" Its quantity beats the army, not the main window's side 2.");
    // Side 2's techs were SET against its enemy then; the row judged them against this one.
    else if (m_matchup.side(Side::Two).AppliedTechs.value_or(QStringList()) != r.Techs2)
        status +=
            QStringLiteral(" Side 2's applied techs differ from those the row counted (") +
            (r.Techs2.isEmpty() ? QStringLiteral("none") : r.Techs2.join(QStringLiteral(", "))) +
            QStringLiteral("): a tech restricted to other enemies; the battle may differ.");
    m_lblStatus->setText(status);
}

// Takes Return and the keypad's Enter from the table and returns true, so the view does not handle
// them as well. Every other event goes on to the base class.
bool CountersTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            loadRow(m_table->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
