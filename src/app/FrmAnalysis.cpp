#include "FrmAnalysis.h"

#include "ArmiesTab.h"
#include "BattleTab.h"
#include "BreakEvenTab.h"
#include "CountersTab.h"
#include "MatrixTab.h"
#include "TabWidgets.h"
#include "matchup/BattleCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

FrmAnalysis::FrmAnalysis(Matchup& matchup, const QString& programFolder, const Seams& seams,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_matchup(matchup), m_programFolder(programFolder) {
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
    }
    weights->addStretch();

    const auto weightsNow = [this] { return this->weights(); };
    const auto tracker = [this](QThread* thread) { track(thread); };
    m_battle = new BattleTab(matchup, weightsNow, tracker);
    connect(m_battle, &BattleTab::shown, this, &FrmAnalysis::battleShown);
    m_breakEven = new BreakEvenTab(matchup, seams, weightsNow, tracker);
    connect(m_breakEven, &BreakEvenTab::shown, this, &FrmAnalysis::breakEvenShown);
    m_matrix = new MatrixTab(matchup, seams, weightsNow, tracker);
    connect(m_matrix, &MatrixTab::finished, this, &FrmAnalysis::matrixFinished);
    m_counters = new CountersTab(matchup, seams, weightsNow, tracker);
    m_armies = new ArmiesTab(matchup, seams, commandProgram(), weightsNow, tracker);
    for (QDoubleSpinBox* box : m_weights) {
        connect(box, &QDoubleSpinBox::valueChanged, m_armies, &ArmiesTab::showValues);
        connect(box, &QDoubleSpinBox::valueChanged, m_battle, &BattleTab::showValues);
        connect(box, &QDoubleSpinBox::valueChanged, m_matrix, &MatrixTab::markStale);
        connect(box, &QDoubleSpinBox::valueChanged, m_counters, &CountersTab::markStale);
    }

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(m_battle, QStringLiteral("&Battle"));
    m_tabs->addTab(m_breakEven, QStringLiteral("Brea&k-even"));
    m_tabs->addTab(m_matrix, QStringLiteral("&Matrix"));
    m_tabs->addTab(m_counters, QStringLiteral("Cou&nters"));
    m_tabs->addTab(m_armies, QStringLiteral("Armie&s"));
    connect(m_armies, &ArmiesTab::countersWanted, this, [this](const Army& enemy) {
        m_counters->setEnemyArmy(enemy, m_armies->simRange());
        m_tabs->setCurrentWidget(m_counters);
    });

    auto* bottom = new QHBoxLayout;
    auto* copy = NamedButton(QStringLiteral("btnCopyCommand"), QStringLiteral("&Copy as command"));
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

    // A copied command of another set-up would mislead.
    connect(&matchup, &Matchup::setupChanged, m_lblCommand, &QLabel::clear);
}

FrmAnalysis::~FrmAnalysis() {
    // The tabs are children: they go only after every thread here has ended.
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

const std::vector<RoundTally>& FrmAnalysis::tallies() const {
    return m_battle->tallies();
}

bool FrmAnalysis::battleIsStale() const {
    return m_battle->isStale();
}

std::optional<BreakEvenResult> FrmAnalysis::breakEven(Side side) const {
    return m_breakEven->breakEven(side);
}

bool FrmAnalysis::breakEvenIsStale() const {
    return m_breakEven->isStale();
}

void FrmAnalysis::findBreakEven() {
    m_breakEven->findBreakEven();
}

void FrmAnalysis::matchValue(Side side) {
    m_breakEven->matchValue(side);
}

QString FrmAnalysis::commandProgram() const {
    return m_programFolder + QStringLiteral("/kelvador-sim");
}

QStringList FrmAnalysis::commandArguments() const {
    return BattleCommandArguments(m_matchup, m_matchup.dataDir());
}

void FrmAnalysis::copyCommand() {
    const QString line = ShellCommandLine(commandProgram(), commandArguments());
    QApplication::clipboard()->setText(line);
    QString shown = QStringLiteral("Copied: ") + line;
    const QStringList notes = m_battle->techNotes();
    // kelvador-sim lists techs against the current enemy, as the dialog would.
    if (!notes.isEmpty())
        shown += QStringLiteral("\nkelvador-sim will refuse a tech that does not apply: ") +
                 notes.join(QStringLiteral("; "));
    const QString reportNote = ReportTechLineNote(m_matchup);
    if (!reportNote.isEmpty())
        shown += QLatin1Char('\n') + reportNote;
    m_lblCommand->setText(shown);
}
