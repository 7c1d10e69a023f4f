/*
 * Builds the analysis window around a shared Matchup: a row of value weights, four tabs and a line
 * for copying the current battle as a command. When a battle is fought, a worker thread fights the
 * same set-up again to collect its rounds, and showBattle stores the set-up, outcome and tallies
 * that the chart, values table and stale notice are drawn from. The break-even search likewise
 * runs on a worker and keeps its results with the set-up they were found for. Each setupChanged
 * signal compares both stored set-ups with the Matchup's current one. Worker threads started here
 * or by the matrix and counters tabs are handed to track, and the destructor waits for them.
 */
#include "FrmAnalysis.h"

#include "BattleChart.h"
#include "CountersTab.h"
#include "MatrixTab.h"
#include "OutcomeCurve.h"
#include "analysis/compute/Sweep.h"
#include "analysis/compute/ValueMatch.h"
#include "matchup/BattleCommand.h"
#include "platform/NumberText.h"
#include "rules/TechRules.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {

// What the battle worker returns: the final outcome together with one tally per round, in the
// order fought. It goes back as one value, so the worker needs no member of the window to store
// its rounds in.
struct RoundByRound {
    BattleOutcome outcome;
    std::vector<RoundTally> tallies;
};

// The same battle: units, quantities, techs and range alike (the quantity's
// text and the report's date aside).
bool SameBattle(const BattleSetup& a, const BattleSetup& b) {
    const auto same = [](const Combatant& x, const Combatant& y) {
        return x.Unit == y.Unit && x.Quantity == y.Quantity && x.CurrentTech == y.CurrentTech &&
               x.TechCost == y.TechCost;
    };
    return same(a.Side1, b.Side1) && same(a.Side2, b.Side2) && a.SimRange == b.SimRange;
}

const Combatant& SideOf(const BattleSetup& setup, Side side) {
    return side == Side::One ? setup.Side1 : setup.Side2;
}

// Plain text keeps a unit or tech name containing characters such as < from being read as markup.
// The label has no parent yet; it gets one, and with it an owner, when its layout is set on a
// widget.
QLabel* WrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* Button(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

FrmAnalysis::FrmAnalysis(Matchup& matchup, const QString& programFolder, const Seams& seams,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_matchup(matchup), m_programFolder(programFolder),
      m_seams(seams) {
    setObjectName(QStringLiteral("frmAnalysis"));
    setWindowTitle(QStringLiteral("Kelvador - Analysis"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    resize(980, 640);

    auto* weights = new QHBoxLayout;
    weights->addWidget(new QLabel(QStringLiteral("Value weights:")));
    const char* const names[] = {"spnFood", "spnWood", "spnGold", "spnFavor"};
    const QString captions[] = {QStringLiteral("&Food"), QStringLiteral("&Wood"),
                                QStringLiteral("&Gold"), QStringLiteral("Fa&vor")};
    // The order food, wood, gold, favor is fixed here by k. weights() passes the boxes on in the
    // same order, and the first four rows of the values table follow it too.
    for (int k = 0; k < 4; ++k) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QLatin1String(names[k]));
        box->setRange(0, 1000);
        box->setDecimals(2);
        box->setSingleStep(0.25);
        // Set before the connection below, so giving the box its starting value does not call
        // showValues.
        box->setValue(1);
        auto* label = new QLabel(captions[k]);
        label->setBuddy(box);
        weights->addWidget(label);
        weights->addWidget(box);
        m_weights[k] = box;
        connect(box, &QDoubleSpinBox::valueChanged, this, &FrmAnalysis::showValues);
    }
    weights->addStretch();

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildBattleTab(), QStringLiteral("&Battle"));
    m_tabs->addTab(buildBreakEvenTab(), QStringLiteral("Brea&k-even"));
    // The weights are passed as a function, so the tab reads the boxes as they stand when it asks.
    // The explicit this-> is needed because the local layout called weights hides the method of
    // that name.
    m_matrix = new MatrixTab(
        matchup, seams, [this] { return this->weights(); },
        [this](QThread* thread) { track(thread); });
    connect(m_matrix, &MatrixTab::finished, this, &FrmAnalysis::matrixFinished);
    m_tabs->addTab(m_matrix, QStringLiteral("&Matrix"));
    m_counters = new CountersTab(
        matchup, seams, [this] { return this->weights(); },
        [this](QThread* thread) { track(thread); });
    m_tabs->addTab(m_counters, QStringLiteral("Cou&nters"));
    // A second connection on each box, made here because m_counters does not exist when the boxes
    // are built. Slots run in the order they were connected, so a changed weight first refreshes
    // the values table and then the counters' stale mark.
    for (QDoubleSpinBox* box : m_weights)
        connect(box, &QDoubleSpinBox::valueChanged, m_counters, &CountersTab::markStale);

    auto* bottom = new QHBoxLayout;
    auto* copy = Button(QStringLiteral("btnCopyCommand"), QStringLiteral("&Copy as command"));
    copy->setToolTip(QStringLiteral("Copies the kelvador-sim command line that fights the main "
                                    "window's current battle again"));
    connect(copy, &QPushButton::clicked, this, &FrmAnalysis::copyCommand);
    m_lblCommand = WrappedLabel(QStringLiteral("lblCommand"));
    m_lblCommand->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bottom->addWidget(copy);
    bottom->addWidget(m_lblCommand, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(weights);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    connect(&matchup, &Matchup::battleFought, this,
            [this](const BattleSetup& setup) { battleFought(setup); });
    connect(&matchup, &Matchup::setupChanged, this, &FrmAnalysis::setupChanged);
    // Fills the tech lists and the stale marks for the set-up as it is now. It writes to labels of
    // the battle and break-even tabs and to m_lblCommand, so it has to come after all of them are
    // built.
    setupChanged();
    // Opened after a battle: that battle is shown.
    if (const auto& last = matchup.lastBattle())
        battleFought(last->Setup);
}

// The body runs before the QWidget base deletes the child widgets, so the tabs and labels still
// exist while the threads are waited for. Closing can therefore take as long as the longest
// calculation still running.
FrmAnalysis::~FrmAnalysis() {
    // The tab is a child: it goes only after every thread here has ended.
    m_matrix->stopWorker();
    // A QPointer turns null when its thread object is deleted, hence the test before wait.
    for (const QPointer<QThread>& thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

// Entries whose thread object has been deleted have become null and are dropped first, so the list
// does not grow with every battle fought while the window is open.
void FrmAnalysis::track(QThread* thread) {
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
}

ValueWeights FrmAnalysis::weights() const {
    return {m_weights[0]->value(), m_weights[1]->value(), m_weights[2]->value(),
            m_weights[3]->value()};
}

// ---------------------------------------------------------------------------
// Battle

QWidget* FrmAnalysis::buildBattleTab() {
    auto* page = new QWidget;
    m_lblBattle = WrappedLabel(QStringLiteral("lblBattle"));
    m_lblBattle->setText(QStringLiteral("No battle yet: press Simulate in the main window."));
    QFont bold = m_lblBattle->font();
    bold.setBold(true);
    m_lblBattle->setFont(bold);
    m_lblStale = WrappedLabel(QStringLiteral("lblStale"));
    m_lblStale->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_lblStale->hide();
    m_chart = new BattleChart;
    m_chart->setMinimumHeight(260);

    // showValues writes to these rows by number: 0 to 3 are the resources, 4 the weighted sum, 5
    // the value lost and 6 the value killed. A row added or moved here has to be changed there as
    // well.
    m_tblValues = new QTableWidget(7, 2);
    m_tblValues->setObjectName(QStringLiteral("tblValues"));
    m_tblValues->setHorizontalHeaderLabels({QStringLiteral("Side 1"), QStringLiteral("Side 2")});
    m_tblValues->setVerticalHeaderLabels(
        {QStringLiteral("Food"), QStringLiteral("Wood"), QStringLiteral("Gold"),
         QStringLiteral("Favor"), QStringLiteral("Value (weighted)"), QStringLiteral("Value lost"),
         QStringLiteral("Value killed")});
    m_tblValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblValues->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tblValues->setMinimumWidth(260);
    // The rows get their final heights first, because the fixed height below adds up the header,
    // the length of all rows and the frame at top and bottom. With the steps swapped, the sum
    // would use the old row heights.
    m_tblValues->resizeRowsToContents();
    m_tblValues->setFixedHeight(m_tblValues->horizontalHeader()->sizeHint().height() +
                                m_tblValues->verticalHeader()->length() +
                                2 * m_tblValues->frameWidth());
    m_tblValues->setToolTip(QStringLiteral(
        "Units and techs as paid: each resource, then their sum by the weights above"));

    auto* techs = new QGroupBox(QStringLiteral("Applied techs"));
    auto* techLayout = new QVBoxLayout(techs);
    for (const Side n : BothSides) {
        m_lblTechs[n] = WrappedLabel(QStringLiteral("lblTechs%1").arg(SideNumber(n)));
        m_lblTechNotes[n] = WrappedLabel(QStringLiteral("lblTechNotes%1").arg(SideNumber(n)));
        m_lblTechNotes[n]->setStyleSheet(QStringLiteral("color: #b00000"));
        techLayout->addWidget(m_lblTechs[n]);
        techLayout->addWidget(m_lblTechNotes[n]);
    }

    auto* side = new QVBoxLayout;
    side->addWidget(m_tblValues);
    side->addWidget(techs);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_chart, 5);
    middle->addLayout(side, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_lblBattle);
    layout->addWidget(m_lblStale);
    layout->addLayout(middle, 1);
    return page;
}

void FrmAnalysis::battleFought(const BattleSetup& setup) {
    // The same battle again, without a report, to count every round. Of two
    // quick Simulates only the later one is shown, whichever ends first.
    const quint64 serial = ++m_battleSerial;
    // The first function works on its own copy of the set-up and touches no member, so the user
    // may go on changing the Matchup meanwhile. Widgets are updated only in the second function,
    // which receives the finished result.
    track(StartWorker(
        this,
        [setup] {
            RoundByRound fought;
            BattleOptions options;
            // Captures fought by reference, which holds because FightBattle is called, and
            // returns, while fought is still in scope.
            options.OnRound = [&fought](const RoundTally& t) { fought.tallies.push_back(t); };
            fought.outcome = FightBattle(setup, options);
            return fought;
        },
        [this, setup, serial](const RoundByRound& fought) {
            // Example: two Simulates take the serials 1 and 2. If battle 2 ends first it is shown;
            // when battle 1 arrives, its 1 no longer equals m_battleSerial, which is 2, and it is
            // dropped.
            if (serial == m_battleSerial)
                showBattle(setup, fought.outcome, fought.tallies);
        }));
}

void FrmAnalysis::showBattle(const BattleSetup& setup, const BattleOutcome& outcome,
                             const std::vector<RoundTally>& tallies) {
    // The members are set before showValues and showStale are called below, since both read them
    // and not the parameters. battleShown is emitted last, when the whole tab shows the new
    // battle.
    m_battleSetup = setup;
    m_outcome = outcome;
    m_tallies = tallies;
    const QString name1 = setup.Side1.Unit.Name;
    const QString name2 = setup.Side2.Unit.Name;
    m_chart->setTallies(tallies, QStringLiteral("Side 1: ") + name1,
                        QStringLiteral("Side 2: ") + name2);
    const BattleResult& r = outcome.result;
    // Reads, for example, "10 A against 8 B: side 1 (A) wins after ...". ok is tested before the
    // winner, so a battle that could not be fought shows its message and not a draw or a win.
    QString text = IntText(setup.Side1.Quantity) + QLatin1Char(' ') + name1 +
                   QStringLiteral(" against ") + IntText(setup.Side2.Quantity) + QLatin1Char(' ') +
                   name2 + QStringLiteral(": ");
    if (!outcome.ok)
        text += outcome.message;
    else if (r.winner == 0)
        text += QStringLiteral("a draw after ") + RoundsText(r.rounds);
    else
        text += QStringLiteral("side ") + IntText(r.winner) + QStringLiteral(" (") +
                (r.winner == 1 ? name1 : name2) + QStringLiteral(") wins after ") +
                RoundsText(r.rounds) + QStringLiteral(", survivors ") + IntText(r.survivors1) +
                QStringLiteral(" and ") + IntText(r.survivors2);
    m_lblBattle->setText(text + QLatin1Char('.'));
    showValues();
    showStale();
    emit battleShown();
}

// Works from the stored battle, so a changed weight refreshes the table without fighting again.
// Until a first battle is stored there is nothing to value, and the table stays empty.
void FrmAnalysis::showValues() {
    if (!m_battleSetup)
        return;
    const Combatant* sides[] = {&m_battleSetup->Side1, &m_battleSetup->Side2};
    const int survivors[] = {m_outcome.result.survivors1, m_outcome.result.survivors2};
    const ValueWeights w = weights();
    // Each entry weighs one resource with 1 and the others with 0, so the weighted sum of
    // SideValue comes down to the amount of that resource alone.
    const ValueWeights single[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int k = 0; k < 2; ++k) {
        const double lost = ValueLost(*sides[k], survivors[k], w);
        // What one side killed is what the other side lost, valued with the same weights. If side
        // 1 lost 300 and side 2 lost 500, the last two rows read 300 and 500 for side 1, and 500
        // and 300 for side 2.
        const double killed = ValueLost(*sides[1 - k], survivors[1 - k], w);
        double cells[7] = {};
        for (int r = 0; r < 4; ++r)
            cells[r] = SideValue(*sides[k], single[r]);
        cells[4] = SideValue(*sides[k], w);
        cells[5] = lost;
        cells[6] = killed;
        for (int r = 0; r < 7; ++r) {
            auto* item = new QTableWidgetItem(DoubleText(cells[r]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // refreshes do not pile up items.
            m_tblValues->setItem(r, k, item);
        }
    }
}

bool FrmAnalysis::battleIsStale() const {
    if (!m_battleSetup)
        return false;
    BattleSetup now;
    QString message;
    // An empty date will do, as SameBattle does not compare dates. A set-up that cannot be made at
    // the moment counts as changed, since it cannot be the battle shown.
    if (!m_matchup.setup(QDateTime(), &now, &message))
        return true;
    return !SameBattle(now, *m_battleSetup);
}

void FrmAnalysis::showStale() {
    m_lblStale->setText(QStringLiteral(
        "This result is older than the main window's current set-up (units, quantities, techs or "
        "range have changed since): press Simulate to see the current battle."));
    m_lblStale->setVisible(battleIsStale());
}

void FrmAnalysis::setupChanged() {
    showStale();
    showTechs();
    markBreakEven();
    // A copied command of another set-up would mislead.
    m_lblCommand->clear();
}

void FrmAnalysis::showTechs() {
    // The catalog read last (at the start or at the tech dialog's last opening).
    const std::shared_ptr<const TechCatalog> catalog = m_matchup.techCatalog();
    for (const Side n : BothSides) {
        const MatchupSide& side = m_matchup.side(n);
        const MatchupSide& enemy = m_matchup.side(OtherSide(n));
        const QStringList names = side.AppliedTechs.value_or(QStringList());
        const std::vector<TechRecord> techs =
            catalog ? FindTechs(*catalog, names) : std::vector<TechRecord>{};
        // Only the list of names falls back to the raw names below. With three names applied and
        // two found in the catalog, all three raw names are listed, while notes on the two found
        // are kept.
        QStringList shown;
        QStringList notes;
        for (const TechRecord& tech : techs) {
            shown.append(tech.DisplayName);
            // The note depends on the enemy's name, type and civilization, so changing one side
            // can add or remove a note on the other. That is why both sides are redone at every
            // change.
            const QString note = TechMismatchNote(tech, enemy.Name, enemy.Type, enemy.Civ);
            if (!note.isEmpty())
                notes.append(QStringLiteral("\u26a0 ") + note);
        }
        // A Name techs.txt no longer holds is still listed as applied.
        if (!catalog || shown.size() < names.size())
            shown = names;
        m_lblTechs[n]->setText(
            QStringLiteral("Side %1 (%2): ").arg(SideNumber(n)).arg(side.Unit.Name) +
            (shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "))));
        m_lblTechNotes[n]->setText(notes.join(QLatin1Char('\n')));
        m_lblTechNotes[n]->setVisible(!notes.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Break-even

QWidget* FrmAnalysis::buildBreakEvenTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* intro = WrappedLabel(QString());
    intro->setText(QStringLiteral(
        "For the main window's current set-up (units, applied techs, quantities, range box): the "
        "smallest quantity of one side, from 1 to 100, that beats the other side's quantity; "
        "below, both sides' survivors for every quantity of side 1."));
    layout->addWidget(intro);
    // Alt+F is the Food weight's.
    m_btnBreakEven = Button(QStringLiteral("btnBreakEven"), QStringLiteral("F&ind break-even"));
    connect(m_btnBreakEven, &QPushButton::clicked, this, &FrmAnalysis::findBreakEven);
    layout->addWidget(m_btnBreakEven, 0, Qt::AlignLeft);
    m_lblBreakEvenStale = WrappedLabel(QStringLiteral("lblBreakEvenStale"));
    m_lblBreakEvenStale->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_lblBreakEvenStale->setText(
        QStringLiteral("These results are of an earlier set-up (units, quantities, techs or range "
                       "have changed since): press Find break-even again."));
    m_lblBreakEvenStale->hide();
    layout->addWidget(m_lblBreakEvenStale);
    for (const Side n : BothSides) {
        const int number = SideNumber(n);
        auto* box = new QGroupBox(QStringLiteral("Side %1").arg(number));
        auto* row = new QHBoxLayout(box);
        m_lblBreakEven[n] = WrappedLabel(QStringLiteral("lblBreakEven%1").arg(number));
        m_btnUse[n] = Button(QStringLiteral("btnUse%1").arg(number), QStringLiteral("Use"));
        m_btnUse[n]->setEnabled(false);
        // Checks again at the click that a quantity was found and still fits the current set-up,
        // so the rule does not rest on the button's enabled state alone. The side is captured by
        // value because n changes with the loop.
        connect(m_btnUse[n], &QPushButton::clicked, this, [this, n] {
            if (m_breakEven[n] && m_breakEven[n]->found && !breakEvenIsStale())
                m_matchup.setQuantity(n, IntText(m_breakEven[n]->quantity));
        });
        auto* match =
            Button(QStringLiteral("btnMatch%1").arg(number), QStringLiteral("Match value"));
        match->setToolTip(QStringLiteral("Sets side %1's quantity so that its value comes "
                                         "closest to side %2's")
                              .arg(number)
                              .arg(SideNumber(OtherSide(n))));
        connect(match, &QPushButton::clicked, this, [this, n] { matchValue(n); });
        row->addWidget(m_lblBreakEven[n], 1);
        row->addWidget(m_btnUse[n]);
        row->addWidget(match);
        layout->addWidget(box);
    }
    m_curve = new OutcomeCurve;
    m_curve->setMinimumHeight(240);
    m_curve->setToolTip(QStringLiteral(
        "The survivors of both sides for every quantity of side 1 from 1 to 100 against side 2's "
        "group as set; the first quantity that wins is marked"));
    layout->addWidget(m_curve, 1);
    return page;
}

// Searches both sides and sweeps side 1's quantities in one worker run, all from a single copy of
// the set-up, so the two answers and the curve belong together. If no set-up can be made, the
// message is shown and earlier results stay as they were.
void FrmAnalysis::findBreakEven() {
    BattleSetup setup;
    QString message;
    if (!m_matchup.setup(QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    struct Found {
        bool ok[2] = {};
        BreakEvenResult result[2];
        QString message[2];
        bool swept = false; // side 1 at every quantity against side 2's group
        std::vector<SweepRow> rows;
        QString sweepMessage;
    };
    // Stays disabled until the results are shown, so a second search cannot be started from the
    // button while one is running.
    m_btnBreakEven->setEnabled(false);
    // Read here because the worker must not touch the spin boxes; it gets its own copy.
    const ValueWeights w = weights();
    track(StartWorker(
        this,
        [setup, w] {
            Found f;
            // The index k is 0 or 1, while FindBreakEven takes the side as 1 or 2. Each side keeps
            // its own success flag and message, so one side's failure does not hide the other's
            // answer.
            for (int k = 0; k < 2; ++k)
                f.ok[k] = FindBreakEven(setup, k + 1, w, &f.result[k], &f.message[k]);
            f.swept = SweepQuantities(setup, w, &f.rows, &f.sweepMessage);
            return f;
        },
        [this, setup](const Found& f) {
            m_breakEvenSetup = setup;
            for (const Side n : BothSides) {
                // Found was filled with side 1 at index 0 and side 2 at index 1, so the numeric
                // values of Side have to be 0 and 1 for this to pick the right entry.
                const auto k = static_cast<size_t>(n);
                showBreakEven(n, setup, f.ok[k], f.result[k], f.message[k]);
            }
            if (f.swept)
                m_curve->setRows(f.rows, QStringLiteral("Side 1: ") + setup.Side1.Unit.Name,
                                 QStringLiteral("Side 2: ") + setup.Side2.Unit.Name);
            else
                m_curve->clear(QStringLiteral("No curve: ") + f.sweepMessage);
            m_btnBreakEven->setEnabled(true);
            // Has to follow showBreakEven, which enables "Use" for any quantity found. If the
            // set-up changed while the search ran, this disables the button again and shows the
            // notice.
            markBreakEven();
            emit breakEvenShown();
        }));
}

bool FrmAnalysis::breakEvenIsStale() const {
    if (!m_breakEvenSetup)
        return false;
    BattleSetup now;
    QString message;
    // The comparison is reached only when a set-up could be made, so now is not read unfilled; a
    // set-up that cannot be made counts as stale.
    return !m_matchup.setup(QDateTime(), &now, &message) || !SameBattle(now, *m_breakEvenSetup);
}

void FrmAnalysis::markBreakEven() {
    // Results of an earlier set-up stay readable, but "Use" would load a
    // quantity found against another enemy.
    const bool stale = breakEvenIsStale();
    // Staleness is worked out afresh from the values and not remembered. If a quantity goes from
    // 10 to 12 and back to 10, the notice disappears and "Use" is enabled again.
    m_lblBreakEvenStale->setVisible(stale);
    m_curve->setStale(stale);
    for (const Side n : BothSides)
        m_btnUse[n]->setEnabled(!stale && m_breakEven[n] && m_breakEven[n]->found);
}

void FrmAnalysis::showBreakEven(Side n, const BattleSetup& setup, bool ok, const BreakEvenResult& r,
                                const QString& message) {
    QLabel* label = m_lblBreakEven[n];
    QPushButton* use = m_btnUse[n];
    // Clears the previous answer first, so the early returns below leave neither an old quantity
    // to load nor an old number on the button.
    m_breakEven[n].reset();
    use->setEnabled(false);
    use->setText(QStringLiteral("Use"));
    if (!ok) {
        label->setText(message);
        return;
    }
    m_breakEven[n] = r;
    const Combatant& mine = SideOf(setup, n);
    const Combatant& theirs = SideOf(setup, OtherSide(n));
    const QString against = IntText(theirs.Quantity) + QLatin1Char(' ') + theirs.Unit.Name;
    if (!r.found) {
        label->setText(QStringLiteral("No quantity up to 100 of ") + mine.Unit.Name +
                       QStringLiteral(" beats ") + against + QLatin1Char('.'));
        return;
    }
    // The result numbers its values and survivors by side, not by who was searched for. For side
    // 2, "my" value is therefore value2 and the enemy's is value1.
    const double myValue = n == Side::One ? r.value1 : r.value2;
    const double theirValue = n == Side::One ? r.value2 : r.value1;
    const int survivors = n == Side::One ? r.battle.survivors1 : r.battle.survivors2;
    QString text = IntText(r.quantity) + QLatin1Char(' ') + mine.Unit.Name +
                   QStringLiteral(" beat ") + against + QStringLiteral(" after ") +
                   RoundsText(r.battle.rounds) + QStringLiteral(", ") + IntText(survivors) +
                   (survivors == 1 ? QStringLiteral(" survivor") : QStringLiteral(" survivors")) +
                   QStringLiteral(". Value ") + DoubleText(myValue) + QStringLiteral(" against ") +
                   DoubleText(theirValue);
    // The weight boxes allow 0, so the enemy's value can be 0; the ratio is then left out and not
    // divided by zero. Otherwise it is rounded to hundredths: 250 against 120 gives 2.0833, times
    // 100 is 208.33, rounded 208, shown as 2.08.
    if (theirValue > 0)
        // Two decimals, as the command line gives it.
        text +=
            QStringLiteral(", ratio ") + DoubleText(std::round(myValue / theirValue * 100) / 100);
    label->setText(text + QLatin1Char('.'));
    use->setText(QStringLiteral("Use %1").arg(r.quantity));
    use->setToolTip(
        QStringLiteral("Puts %1 into side %2's quantity box").arg(r.quantity).arg(SideNumber(n)));
    use->setEnabled(true);
}

// Takes the other side's value at the current weights as the target and changes only side n's
// quantity. mine and theirs refer to the local copy of the set-up, so they stay valid while the
// Matchup is being changed.
void FrmAnalysis::matchValue(Side n) {
    BattleSetup setup;
    QString message;
    if (!m_matchup.setup(QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    const ValueWeights w = weights();
    const Combatant& mine = SideOf(setup, n);
    const Combatant& theirs = SideOf(setup, OtherSide(n));
    m_matchup.setQuantity(n, IntText(MatchValueQuantity(mine, SideValue(theirs, w), w)));
}

// ---------------------------------------------------------------------------
// The command line

QString FrmAnalysis::commandProgram() const {
    return m_programFolder + QStringLiteral("/kelvador-sim");
}

// Built from the Matchup as it is now, not from the stored battle, so after a change the command
// can differ from the result on the battle tab.
QStringList FrmAnalysis::commandArguments() const {
    return BattleCommandArguments(m_matchup, m_matchup.dataDir());
}

// Only the bare command line goes to the clipboard; the notes appear in the label alone, so they
// cannot end up in a pasted command. The tech notes are read from the labels showTechs filled,
// whose text is empty when a side has none.
void FrmAnalysis::copyCommand() {
    const QString line = ShellCommandLine(commandProgram(), commandArguments());
    QApplication::clipboard()->setText(line);
    QString shown = QStringLiteral("Copied: ") + line;
    QStringList notes;
    for (const Side n : BothSides)
        if (!m_lblTechNotes[n]->text().isEmpty())
            notes.append(m_lblTechNotes[n]->text());
    // kelvador-sim lists techs against the current enemy, as the dialog would.
    if (!notes.isEmpty())
        shown += QStringLiteral("\nkelvador-sim will refuse a tech that does not apply: ") +
                 notes.join(QStringLiteral("; "));
    const QString reportNote = ReportTechLineNote(m_matchup);
    if (!reportNote.isEmpty())
        shown += QLatin1Char('\n') + reportNote;
    m_lblCommand->setText(shown);
}
