/*
 * Builds the analysis window and ties its parts to each other and to the Matchup. The four weight
 * boxes are shared input: the tabs get a function that reads them on demand, and a changed box
 * also calls five of the tabs directly. Threads that the tabs report through a second function are
 * kept in one list, which the destructor waits on. Questions about the battle and the break-even
 * go straight to the tab that holds the answer, while the command line is put together here, from
 * the battle shown or else from the current set-up.
 */
#include "FrmAnalysis.h"

#include "AccessibleCombo.h"
#include "ArmiesTab.h"
#include "BattleTab.h"
#include "BreakEvenTab.h"
#include "CountersTab.h"
#include "MatrixTab.h"
#include "PayoffTab.h"
#include "TabWidgets.h"
#include "matchup/BattleCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

FrmAnalysis::FrmAnalysis(Matchup& matchup, const QString& programFolder, const Seams& seams,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_matchup(matchup), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmAnalysis"));
    NameDropDownLists();
    setWindowTitle(QStringLiteral("Kelvador - Analysis"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    resize(980, 640);

    auto* weights = new QHBoxLayout;
    weights->addWidget(new QLabel(QStringLiteral("Value weights:")));
    const char* const names[] = {"spnFood", "spnWood", "spnGold", "spnFavor"};
    // The ampersand marks the access key. Favor uses V because Food already has F.
    const QString captions[] = {QStringLiteral("&Food"), QStringLiteral("&Wood"),
                                QStringLiteral("&Gold"), QStringLiteral("Fa&vor")};
    for (int k = 0; k < 4; ++k) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QLatin1String(names[k]));
        // Negative weights cannot be entered. All four start at 1, so the resources count equally
        // until the user changes one, and the value is set before anything is connected, so no tab
        // hears of it.
        box->setRange(0, 1000);
        box->setDecimals(2);
        box->setSingleStep(0.25);
        box->setValue(1);
        auto* label = new QLabel(captions[k]);
        label->setBuddy(box);
        // The label text without its key marker names the box for screen readers: "Fa&vor" gives
        // "Favor weight".
        box->setAccessibleName(QString(captions[k]).remove(QLatin1Char('&')) +
                               QStringLiteral(" weight"));
        weights->addWidget(label);
        weights->addWidget(box);
        // The position in this array is the meaning of the weight: weights() reads 0 to 3 as food,
        // wood, gold and favor.
        m_weights[k] = box;
    }
    weights->addStretch();

    // The boxes already exist here, so a tab may ask for the weights while it is still being
    // built. Both functions hold this window's pointer and are of use only while it lives.
    const auto weightsNow = [this] { return this->weights(); };
    const auto tracker = [this](QThread* thread) { track(thread); };
    m_battle = new BattleTab(matchup, weightsNow, tracker);
    connect(m_battle, &BattleTab::shown, this, &FrmAnalysis::battleShown);
    m_breakEven = new BreakEvenTab(matchup, seams, weightsNow, tracker);
    connect(m_breakEven, &BreakEvenTab::shown, this, &FrmAnalysis::breakEvenShown);
    m_matrix = new MatrixTab(matchup, seams, weightsNow, tracker);
    connect(m_matrix, &MatrixTab::finished, this, &FrmAnalysis::matrixFinished);
    m_counters = new CountersTab(matchup, seams, weightsNow, tracker);
    m_payoff = new PayoffTab(matchup, seams, weightsNow, tracker);
    // commandProgram() may be called in the constructor because it needs just the folder and the
    // Matchup, which the initializer list has set.
    m_armies = new ArmiesTab(matchup, seams, commandProgram(), weightsNow, tracker);
    for (QDoubleSpinBox* box : m_weights) {
        connect(box, &QDoubleSpinBox::valueChanged, m_armies, &ArmiesTab::showValues);
        connect(box, &QDoubleSpinBox::valueChanged, m_battle, &BattleTab::showValues);
        connect(box, &QDoubleSpinBox::valueChanged, m_matrix, &MatrixTab::markStale);
        connect(box, &QDoubleSpinBox::valueChanged, m_counters, &CountersTab::markStale);
        connect(box, &QDoubleSpinBox::valueChanged, m_payoff, &PayoffTab::markStale);
    }

    // The tabs were made without a parent; addTab hands them to the tab widget, which then deletes
    // them.
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Analysis"));
    m_tabs->addTab(m_battle, QStringLiteral("&Battle"));
    m_tabs->addTab(m_breakEven, QStringLiteral("Brea&k-even"));
    m_tabs->addTab(m_matrix, QStringLiteral("&Matrix"));
    m_tabs->addTab(m_counters, QStringLiteral("Cou&nters"));
    m_tabs->addTab(m_payoff, QStringLiteral("&Techs"));
    m_tabs->addTab(m_armies, QStringLiteral("Armie&s"));
    // The enemy army is filled in, with the range setting of the armies tab, before the counters
    // tab comes to the front.
    connect(m_armies, &ArmiesTab::countersWanted, this, [this](const Army& enemy) {
        m_counters->setEnemyArmy(enemy, m_armies->simRange());
        m_tabs->setCurrentWidget(m_counters);
    });

    auto* bottom = new QHBoxLayout;
    auto* copy = NamedButton(QStringLiteral("btnCopyCommand"), QStringLiteral("&Copy as command"));
    copy->setToolTip(QStringLiteral("Copies the kelvador-sim command line that fights the "
                                    "battle of the Battle tab again"));
    connect(copy, &QPushButton::clicked, this, &FrmAnalysis::copyCommand);
    m_lblCommand = WrappedLabel(QStringLiteral("lblCommand"));
    m_lblCommand->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblCommand->setAccessibleName(QStringLiteral("Copied command"));
    bottom->addWidget(copy);
    bottom->addWidget(m_lblCommand, 1);

    // Installing the layouts on this window also makes it the parent of the widgets they hold, so
    // none of them needs deleting by hand.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(weights);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    // A copied command of another set-up would mislead.
    connect(&matchup, &Matchup::setupChanged, m_lblCommand, &QLabel::clear);
}

// wait() has no time limit here, so destroying the window blocks until the longest tracked job is
// done.
FrmAnalysis::~FrmAnalysis() {
    // The tabs are children: they go only after every thread here has ended.
    m_matrix->stopWorker();
    // A thread object that is already deleted has turned its QPointer null and is skipped.
    // as_const keeps the loop from detaching the shared list.
    for (const QPointer<QThread>& thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

void FrmAnalysis::track(QThread* thread) {
    // Entries of deleted threads are dropped at each new one, so the list does not grow with every
    // run.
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

// Looked up afresh at each call. findExecutable searches the PATH and gives an empty string when
// it finds nothing.
CommandPlace FrmAnalysis::commandPlace() const {
    return {m_programFolder, QStandardPaths::findExecutable(QStringLiteral("kelvador-sim")),
            m_matchup.dataDir()};
}

QString FrmAnalysis::commandProgram() const {
    return CommandProgram(commandPlace());
}

// A shown battle is written out from its own record, without the Matchup, so later changes to the
// set-up do not alter the line.
QStringList FrmAnalysis::commandArguments() const {
    const QString data = CommandDataDir(commandPlace());
    // The battle the Battle tab shows; before the first, the set-up as it stands.
    if (const std::optional<FoughtBattle> shown = m_battle->shownBattle())
        return FoughtBattleArguments(*shown, data);
    return BattleCommandArguments(m_matchup, data);
}

void FrmAnalysis::copyCommand() {
    const QString line = ShellCommandLine(commandProgram(), commandArguments());
    // The clipboard gets the bare command; the prefix and the notes below go to the label alone.
    QApplication::clipboard()->setText(line);
    QString shown = QStringLiteral("Copied: ") + line;
    const std::optional<FoughtBattle> battle = m_battle->shownBattle();
    if (battle && m_battle->isStale()) {
        shown += QStringLiteral("\nThis is the battle shown on the Battle tab: the set-up has "
                                "changed since. Press Simulate to copy the current one.");
    } else {
        // Reached when the shown battle is current or none has been fought, so the notes belong to
        // the set-up being copied.
        const QStringList notes = m_battle->techNotes();
        // kelvador-sim lists techs against the current enemy, as the dialog would.
        if (!notes.isEmpty())
            shown += QStringLiteral("\nkelvador-sim will refuse a tech that does not apply: ") +
                     notes.join(QStringLiteral("; "));
    }
    // The note follows the same source as the arguments: the record of the shown battle if there
    // is one, otherwise the Matchup.
    const QString reportNote =
        battle ? ReportTechLineNote(battle->Fingerprint) : ReportTechLineNote(m_matchup);
    if (!reportNote.isEmpty())
        shown += QLatin1Char('\n') + reportNote;
    m_lblCommand->setText(shown);
}
