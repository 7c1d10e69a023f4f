#include "FrmAnalysis.h"

#include "BattleChart.h"
#include "FrmMain.h"
#include "MatrixTab.h"
#include "analysis/BattleCommand.h"
#include "analysis/ValueMatch.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "upgrades/AppliedTechs.h"
#include "upgrades/StateBattle.h"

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

namespace {

struct FoughtBattle {
    BattleOutcome outcome;
    std::vector<RoundTally> tallies;
};

bool SameSide(const Combatant& a, const Combatant& b) {
    return a.Unit == b.Unit && a.Quantity == b.Quantity && a.CurrentTech == b.CurrentTech &&
           a.TechCost.Food == b.TechCost.Food && a.TechCost.Wood == b.TechCost.Wood &&
           a.TechCost.Gold == b.TechCost.Gold && a.TechCost.Favor == b.TechCost.Favor;
}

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

QString Rounds(int n) {
    return IntText(n) + (n == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}

} // namespace

FrmAnalysis::FrmAnalysis(FrmMain* main, const Seams& seams)
    : QWidget(main, Qt::Window), m_main(main), m_seams(seams) {
    setObjectName(QStringLiteral("frmAnalysis"));
    setWindowTitle(QStringLiteral("Kelvador - Analysis"));
    setWindowIcon(main->windowIcon());
    resize(980, 640);

    auto* weights = new QHBoxLayout;
    weights->addWidget(new QLabel(QStringLiteral("Value weights:")));
    const char* const names[] = {"spnFood", "spnWood", "spnGold", "spnFavor"};
    const QString captions[] = {QStringLiteral("&Food"), QStringLiteral("&Wood"),
                                QStringLiteral("&Gold"), QStringLiteral("Fa&vor")};
    for (int k = 0; k < 4; ++k) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QLatin1String(names[k]));
        box->setRange(0, 1000);
        box->setDecimals(2);
        box->setSingleStep(0.25);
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
    m_matrix = new MatrixTab(
        main, seams, [this] { return this->weights(); },
        [this](QThread* thread) { track(thread); });
    connect(m_matrix, &MatrixTab::finished, this, &FrmAnalysis::matrixFinished);
    m_tabs->addTab(m_matrix, QStringLiteral("&Matrix"));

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

    connect(main, &FrmMain::battleSimulated, this, &FrmAnalysis::battleSimulated);
    connect(main, &FrmMain::setupChanged, this, &FrmAnalysis::setupChanged);
    setupChanged();
}

FrmAnalysis::~FrmAnalysis() {
    // The tab is a child: it goes only after every thread here has ended.
    m_matrix->stopWorker();
    for (const QPointer<QThread>& thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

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
    m_tblValues->resizeRowsToContents();
    m_tblValues->setFixedHeight(m_tblValues->horizontalHeader()->sizeHint().height() +
                                m_tblValues->verticalHeader()->length() +
                                2 * m_tblValues->frameWidth());
    m_tblValues->setToolTip(QStringLiteral(
        "Units and techs as paid: each resource, then their sum by the weights above"));

    auto* techs = new QGroupBox(QStringLiteral("Applied techs"));
    auto* techLayout = new QVBoxLayout(techs);
    for (int n = 1; n <= 2; ++n) {
        m_lblTechs[n - 1] = WrappedLabel(QStringLiteral("lblTechs%1").arg(n));
        m_lblTechNotes[n - 1] = WrappedLabel(QStringLiteral("lblTechNotes%1").arg(n));
        m_lblTechNotes[n - 1]->setStyleSheet(QStringLiteral("color: #b00000"));
        techLayout->addWidget(m_lblTechs[n - 1]);
        techLayout->addWidget(m_lblTechNotes[n - 1]);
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

void FrmAnalysis::battleSimulated() {
    BattleSetup setup;
    QString message;
    if (!BattleSetupFromState(m_main->state(), QDateTime::currentDateTime(), &setup, &message))
        return;
    // The same battle again, without a report, to count every round. Of two
    // quick Simulates only the later one is shown, whichever ends first.
    const quint64 serial = ++m_battleSerial;
    track(StartWorker(
        this,
        [setup] {
            FoughtBattle fought;
            BattleOptions options;
            options.OnRound = [&fought](const RoundTally& t) { fought.tallies.push_back(t); };
            fought.outcome = FightBattle(setup, options);
            return fought;
        },
        [this, setup, serial](const FoughtBattle& fought) {
            if (serial == m_battleSerial)
                showBattle(setup, fought.outcome, fought.tallies);
        }));
}

void FrmAnalysis::showBattle(const BattleSetup& setup, const BattleOutcome& outcome,
                             const std::vector<RoundTally>& tallies) {
    m_battleSetup = setup;
    m_outcome = outcome;
    m_tallies = tallies;
    const QString name1 = setup.Side1.Unit.Name;
    const QString name2 = setup.Side2.Unit.Name;
    m_chart->setTallies(tallies, name1, name2);
    const BattleResult& r = outcome.result;
    QString text = IntText(setup.Side1.Quantity) + QLatin1Char(' ') + name1 +
                   QStringLiteral(" against ") + IntText(setup.Side2.Quantity) + QLatin1Char(' ') +
                   name2 + QStringLiteral(": ");
    if (!outcome.ok)
        text += outcome.message;
    else if (r.winner == 0)
        text += QStringLiteral("a draw after ") + Rounds(r.rounds);
    else
        text += QStringLiteral("side ") + IntText(r.winner) + QStringLiteral(" (") +
                (r.winner == 1 ? name1 : name2) + QStringLiteral(") wins after ") +
                Rounds(r.rounds) + QStringLiteral(", survivors ") + IntText(r.survivors1) +
                QStringLiteral(" and ") + IntText(r.survivors2);
    m_lblBattle->setText(text + QLatin1Char('.'));
    showValues();
    setupChanged();
    emit battleShown();
}

void FrmAnalysis::showValues() {
    if (!m_battleSetup)
        return;
    const Combatant* sides[] = {&m_battleSetup->Side1, &m_battleSetup->Side2};
    const int survivors[] = {m_outcome.result.survivors1, m_outcome.result.survivors2};
    const ValueWeights w = weights();
    const ValueWeights single[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int k = 0; k < 2; ++k) {
        const double lost = ValueLost(*sides[k], survivors[k], w);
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
            m_tblValues->setItem(r, k, item);
        }
    }
}

bool FrmAnalysis::battleIsStale() const {
    if (!m_battleSetup)
        return false;
    BattleSetup now;
    QString message;
    if (!BattleSetupFromState(m_main->state(), QDateTime(), &now, &message))
        return true;
    return !SameSide(now.Side1, m_battleSetup->Side1) ||
           !SameSide(now.Side2, m_battleSetup->Side2) || now.SimRange != m_battleSetup->SimRange;
}

void FrmAnalysis::setupChanged() {
    const bool stale = battleIsStale();
    m_lblStale->setText(QStringLiteral(
        "This result is older than the main window's current set-up (units, quantities, techs or "
        "range have changed since): press Simulate to see the current battle."));
    m_lblStale->setVisible(stale);
    showTechs();
}

void FrmAnalysis::showTechs() {
    const AppState& state = m_main->state();
    TechCatalog catalog;
    const bool loaded =
        LoadTechCatalog(catalog, m_main->paths().dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP))
            .kind == TechLoadOutcome::Loaded;
    for (int n = 1; n <= 2; ++n) {
        const SideState& side = state.Side(n);
        const SideState& enemy = state.OtherSide(n);
        const QStringList names = AppliedTechNames(side);
        const std::vector<TechRecord> techs =
            loaded ? FindTechs(catalog, names) : std::vector<TechRecord>{};
        QStringList shown;
        QStringList notes;
        for (const TechRecord& tech : techs) {
            shown.append(tech.DisplayName);
            const QString note = TechMismatchNote(tech, enemy.Name, enemy.Type, enemy.Civ);
            if (!note.isEmpty())
                notes.append(QStringLiteral("\u26a0 ") + note);
        }
        // A Name techs.txt no longer holds is still listed as applied.
        if (!loaded || shown.size() < names.size())
            shown = names;
        m_lblTechs[n - 1]->setText(
            QStringLiteral("Side %1 (%2): ").arg(n).arg(side.Unit.Name) +
            (shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "))));
        m_lblTechNotes[n - 1]->setText(notes.join(QLatin1Char('\n')));
        m_lblTechNotes[n - 1]->setVisible(!notes.isEmpty());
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
        "smallest quantity of one side, from 1 to 100, that beats the other side's quantity."));
    layout->addWidget(intro);
    m_btnBreakEven = Button(QStringLiteral("btnBreakEven"), QStringLiteral("&Find break-even"));
    connect(m_btnBreakEven, &QPushButton::clicked, this, &FrmAnalysis::findBreakEven);
    layout->addWidget(m_btnBreakEven, 0, Qt::AlignLeft);
    for (int n = 1; n <= 2; ++n) {
        auto* box = new QGroupBox(QStringLiteral("Side %1").arg(n));
        auto* row = new QHBoxLayout(box);
        m_lblBreakEven[n - 1] = WrappedLabel(QStringLiteral("lblBreakEven%1").arg(n));
        m_btnUse[n - 1] = Button(QStringLiteral("btnUse%1").arg(n), QStringLiteral("Use"));
        m_btnUse[n - 1]->setEnabled(false);
        connect(m_btnUse[n - 1], &QPushButton::clicked, this, [this, n] {
            if (m_breakEven[n - 1] && m_breakEven[n - 1]->found)
                m_main->setQuantityText(n, IntText(m_breakEven[n - 1]->quantity));
        });
        auto* match = Button(QStringLiteral("btnMatch%1").arg(n), QStringLiteral("Match value"));
        match->setToolTip(QStringLiteral("Sets side %1's quantity so that its value comes "
                                         "closest to side %2's")
                              .arg(n)
                              .arg(3 - n));
        connect(match, &QPushButton::clicked, this, [this, n] { matchValue(n); });
        row->addWidget(m_lblBreakEven[n - 1], 1);
        row->addWidget(m_btnUse[n - 1]);
        row->addWidget(match);
        layout->addWidget(box);
    }
    layout->addStretch();
    return page;
}

void FrmAnalysis::findBreakEven() {
    BattleSetup setup;
    QString message;
    if (!BattleSetupFromState(m_main->state(), QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    struct Found {
        bool ok[2] = {};
        BreakEvenResult result[2];
        QString message[2];
    };
    m_btnBreakEven->setEnabled(false);
    const ValueWeights w = weights();
    track(StartWorker(
        this,
        [setup, w] {
            Found f;
            for (int k = 0; k < 2; ++k)
                f.ok[k] = FindBreakEven(setup, k + 1, w, &f.result[k], &f.message[k]);
            return f;
        },
        [this, setup](const Found& f) {
            for (int k = 0; k < 2; ++k)
                showBreakEven(k + 1, setup, f.ok[k], f.result[k], f.message[k]);
            m_btnBreakEven->setEnabled(true);
            emit breakEvenShown();
        }));
}

void FrmAnalysis::showBreakEven(int n, const BattleSetup& setup, bool ok, const BreakEvenResult& r,
                                const QString& message) {
    QLabel* label = m_lblBreakEven[n - 1];
    QPushButton* use = m_btnUse[n - 1];
    m_breakEven[n - 1].reset();
    use->setEnabled(false);
    use->setText(QStringLiteral("Use"));
    if (!ok) {
        label->setText(message);
        return;
    }
    m_breakEven[n - 1] = r;
    const Combatant& mine = n == 1 ? setup.Side1 : setup.Side2;
    const Combatant& theirs = n == 1 ? setup.Side2 : setup.Side1;
    const QString against = IntText(theirs.Quantity) + QLatin1Char(' ') + theirs.Unit.Name;
    if (!r.found) {
        label->setText(QStringLiteral("No quantity up to 100 of ") + mine.Unit.Name +
                       QStringLiteral(" beats ") + against + QLatin1Char('.'));
        return;
    }
    const double myValue = n == 1 ? r.value1 : r.value2;
    const double theirValue = n == 1 ? r.value2 : r.value1;
    const int survivors = n == 1 ? r.battle.survivors1 : r.battle.survivors2;
    QString text = IntText(r.quantity) + QLatin1Char(' ') + mine.Unit.Name +
                   QStringLiteral(" beat ") + against + QStringLiteral(" after ") +
                   Rounds(r.battle.rounds) + QStringLiteral(", ") + IntText(survivors) +
                   (survivors == 1 ? QStringLiteral(" survivor") : QStringLiteral(" survivors")) +
                   QStringLiteral(". Value ") + DoubleText(myValue) + QStringLiteral(" against ") +
                   DoubleText(theirValue);
    if (theirValue > 0)
        text += QStringLiteral(", ratio ") + DoubleText(myValue / theirValue);
    label->setText(text + QLatin1Char('.'));
    use->setText(QStringLiteral("Use %1").arg(r.quantity));
    use->setToolTip(QStringLiteral("Puts %1 into side %2's quantity box").arg(r.quantity).arg(n));
    use->setEnabled(true);
}

void FrmAnalysis::matchValue(int n) {
    BattleSetup setup;
    QString message;
    if (!BattleSetupFromState(m_main->state(), QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    const ValueWeights w = weights();
    const Combatant& mine = n == 1 ? setup.Side1 : setup.Side2;
    const Combatant& theirs = n == 1 ? setup.Side2 : setup.Side1;
    m_main->setQuantityText(n, IntText(MatchValueQuantity(mine, SideValue(theirs, w), w)));
}

// ---------------------------------------------------------------------------
// Matrix

MatrixModel* FrmAnalysis::matrixModel() const {
    return m_matrix->model();
}

bool FrmAnalysis::matrixRunning() const {
    return m_matrix->running();
}

const std::optional<MatrixRun>& FrmAnalysis::matrixRun() const {
    return m_matrix->run();
}

const MatrixQuery& FrmAnalysis::matrixQuery() const {
    return m_matrix->query();
}

void FrmAnalysis::runMatrix() {
    m_matrix->runMatrix();
}

void FrmAnalysis::cancelMatrix() {
    m_matrix->cancelMatrix();
}

bool FrmAnalysis::exportMatrix(const QString& path) {
    return m_matrix->exportMatrix(path);
}

// ---------------------------------------------------------------------------
// The command line

QString FrmAnalysis::commandProgram() const {
    return m_main->paths().programFolder + QStringLiteral("/kelvador-sim");
}

QStringList FrmAnalysis::commandArguments() const {
    return BattleCommandArguments(m_main->state(), m_main->paths().dataDir);
}

void FrmAnalysis::copyCommand() {
    const QString line = ShellCommandLine(commandProgram(), commandArguments());
    QApplication::clipboard()->setText(line);
    QString shown = QStringLiteral("Copied: ") + line;
    QStringList notes;
    for (QLabel* label : m_lblTechNotes)
        if (!label->text().isEmpty())
            notes.append(label->text());
    // kelvador-sim lists techs against the current enemy, as the dialog would.
    if (!notes.isEmpty())
        shown += QStringLiteral("\nkelvador-sim will refuse a tech that does not apply: ") +
                 notes.join(QStringLiteral("; "));
    m_lblCommand->setText(shown);
}
