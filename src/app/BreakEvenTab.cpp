/*
 * Builds a page that searches on a worker thread for the smallest winning quantity of either side
 * and draws both sides' survivors over the quantities of side 1. findBreakEven copies the set-up,
 * the weights and a fingerprint and starts the work; its completion handler fills the labels
 * through showBreakEven, feeds the curve and ends with markStale. The stored fingerprint then
 * decides whether the results still fit the current set-up, which governs the warning, the curve's
 * look and the Use buttons. matchValue needs no search: it works out a quantity at once from the
 * current set-up.
 */
#include "BreakEvenTab.h"

#include "OutcomeCurve.h"
#include "TabWidgets.h"
#include "Worker.h"
#include "analysis/compute/Sweep.h"
#include "analysis/compute/ValueMatch.h"
#include "platform/NumberText.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const Combatant& SideOf(const BattleSetup& setup, Side side) {
    return side == Side::One ? setup.Side1 : setup.Side2;
}

} // namespace

// The weights come through a callback, so findBreakEven and matchValue read the values in force
// when they run, not those at construction.
BreakEvenTab::BreakEvenTab(Matchup& matchup, const Seams& seams,
                           std::function<ValueWeights()> weights,
                           std::function<void(QThread*)> track)
    : m_matchup(matchup), m_seams(seams), m_weights(std::move(weights)), m_track(std::move(track)) {
    setObjectName(QStringLiteral("tabBreakEven"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = WrappedLabel(QString());
    intro->setText(QStringLiteral(
        "For the main window's current set-up (units, applied techs, quantities, range box): the "
        "smallest quantity of one side, from 1 to 100, that beats the other side's quantity; "
        "below, both sides' survivors for every quantity of side 1."));
    layout->addWidget(intro);
    // Alt+F is the Food weight's.
    m_btnBreakEven =
        NamedButton(QStringLiteral("btnBreakEven"), QStringLiteral("F&ind break-even"));
    connect(m_btnBreakEven, &QPushButton::clicked, this, &BreakEvenTab::findBreakEven);
    layout->addWidget(m_btnBreakEven, 0, Qt::AlignLeft);
    m_lblStale = StaleLabel(
        QStringLiteral("lblBreakEvenStale"),
        QStringLiteral("These results are of an earlier set-up (units, quantities, techs or range "
                       "have changed since): press Find break-even again."));
    layout->addWidget(m_lblStale);
    for (const Side n : BothSides) {
        const int number = SideNumber(n);
        auto* box = new QGroupBox(QStringLiteral("Side %1").arg(number));
        auto* row = new QHBoxLayout(box);
        m_lblBreakEven[n] = WrappedLabel(QStringLiteral("lblBreakEven%1").arg(number));
        m_btnUse[n] = NamedButton(QStringLiteral("btnUse%1").arg(number), QStringLiteral("Use"));
        // There is no result to use yet; showBreakEven and markStale enable the button once a
        // winning quantity is stored.
        m_btnUse[n]->setEnabled(false);
        m_btnUse[n]->setAccessibleName(QStringLiteral("Use side %1's break-even").arg(number));
        connect(m_btnUse[n], &QPushButton::clicked, this, [this, n] {
            // The handler tests the stored result and its staleness itself, so it does not depend
            // on markStale having already updated the button.
            if (m_breakEven[n] && m_breakEven[n]->found && !isStale())
                m_matchup.setQuantity(n, IntText(m_breakEven[n]->quantity));
        });
        auto* match =
            NamedButton(QStringLiteral("btnMatch%1").arg(number), QStringLiteral("Match value"));
        match->setToolTip(QStringLiteral("Sets side %1's quantity so that its value comes "
                                         "closest to side %2's")
                              .arg(number)
                              .arg(SideNumber(OtherSide(n))));
        match->setAccessibleName(QStringLiteral("Match side %1's value").arg(number));
        connect(match, &QPushButton::clicked, this, [this, n] { matchValue(n); });
        row->addWidget(m_lblBreakEven[n], 1);
        row->addWidget(m_btnUse[n]);
        row->addWidget(match);
        layout->addWidget(box);
    }
    m_curve = new OutcomeCurve;
    m_curve->setMinimumHeight(240);
    m_curve->setAccessibleName(QStringLiteral("Outcome curve"));
    m_curve->setAccessibleDescription(
        QStringLiteral("Survivors of both sides for every quantity of side 1 from 1 to 100"));
    m_curve->setToolTip(QStringLiteral(
        "The survivors of both sides for every quantity of side 1 from 1 to 100 against side 2's "
        "group as set; the first quantity that wins is marked"));
    layout->addWidget(m_curve, 1);
    connect(&m_matchup, &Matchup::setupChanged, this, &BreakEvenTab::markStale);
    // Sets the starting state: without a fingerprint isStale is false, so the warning is hidden,
    // and without results both Use buttons stay disabled. It touches the label, the curve and the
    // buttons, so it must come after all of them are created.
    markStale();
}

void BreakEvenTab::findBreakEven() {
    BattleSetup setup;
    QString message;
    // A set-up that cannot be read stops here, before anything is changed, so the results of the
    // last search stay on screen.
    if (!m_matchup.setup(QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    // Carries everything from the worker to the completion handler in one value. Index 0 is side 1
    // and index 1 is side 2; ok, result and message of one index belong together.
    struct Found {
        bool ok[2] = {};
        BreakEvenResult result[2];
        QString message[2];
        bool swept = false; // side 1 at every quantity against side 2's group
        std::vector<SweepRow> rows;
        QString sweepMessage;
    };
    // Stays disabled until the completion handler runs, so the button cannot start a second search
    // over a running one.
    m_btnBreakEven->setEnabled(false);
    const ValueWeights w = m_weights();
    // Taken before the work starts: if the user edits the set-up meanwhile, the fingerprints
    // differ at the end and the results show as stale at once.
    const SetupFingerprint print = m_matchup.fingerprint();
    // The work gets copies of the set-up and weights and touches no member, because the Matchup
    // and the widgets may change while it runs. Only the second function updates the tab.
    m_track(StartWorker(
        this,
        [setup, w] {
            Found f;
            for (int k = 0; k < 2; ++k)
                f.ok[k] = FindBreakEven(setup, k + 1, w, &f.result[k], &f.message[k]);
            f.swept = SweepQuantities(setup, w, &f.rows, &f.sweepMessage);
            return f;
        },
        [this, setup, print](const Found& f) {
            m_breakEvenPrint = print;
            for (const Side n : BothSides) {
                const auto k = static_cast<size_t>(n);
                showBreakEven(n, setup, f.ok[k], f.result[k], f.message[k]);
            }
            if (f.swept)
                m_curve->setRows(f.rows, QStringLiteral("Side 1: ") + setup.Side1.Unit.Name,
                                 QStringLiteral("Side 2: ") + setup.Side2.Unit.Name);
            else
                m_curve->clear(QStringLiteral("No curve: ") + f.sweepMessage);
            m_btnBreakEven->setEnabled(true);
            // Must follow the showBreakEven calls: those enable Use for any winning quantity, and
            // this takes it back if the set-up changed during the search.
            markStale();
            emit shown();
        }));
}

// Before the first search there is no fingerprint and so nothing to be stale. Setting the old
// set-up back makes the results current again, since the fingerprints are compared afresh on each
// call.
bool BreakEvenTab::isStale() const {
    return m_breakEvenPrint &&
           !m_matchup.fingerprint().matches(*m_breakEvenPrint, FingerprintParts::Battle());
}

void BreakEvenTab::markStale() {
    // Results of an earlier set-up stay readable, but "Use" would load a
    // quantity found against another enemy.
    const bool stale = isStale();
    m_lblStale->setVisible(stale);
    m_curve->setStale(stale);
    for (const Side n : BothSides)
        m_btnUse[n]->setEnabled(!stale && m_breakEven[n] && m_breakEven[n]->found);
}

// Clears the side's old result and button first, so the early returns for a failure or for no
// winning quantity cannot leave an earlier number usable.
void BreakEvenTab::showBreakEven(Side n, const BattleSetup& setup, bool ok,
                                 const BreakEvenResult& r, const QString& message) {
    QLabel* label = m_lblBreakEven[n];
    QPushButton* use = m_btnUse[n];
    m_breakEven[n].reset();
    use->setEnabled(false);
    use->setText(QStringLiteral("Use"));
    if (!ok) {
        label->setText(message);
        return;
    }
    // Stored even when no quantity wins. An empty m_breakEven[n] thus means no search or a failed
    // one, while a stored result with found false means the search ran without a winner.
    m_breakEven[n] = r;
    // The command line's sentence, in the user's number format.
    label->setText(BreakEvenSentence(setup, SideNumber(n), r, NumberStyle::Locale));
    if (!r.found)
        return;
    // A break-even of 37, for example, makes the button read "Use 37".
    use->setText(QStringLiteral("Use %1").arg(r.quantity));
    use->setToolTip(
        QStringLiteral("Puts %1 into side %2's quantity box").arg(r.quantity).arg(SideNumber(n)));
    use->setEnabled(true);
}

// Changes side n only: for side 1, side 2's total value is the target and side 1's unit gets the
// quantity. Both values use the same weights w, or they could not be compared.
void BreakEvenTab::matchValue(Side n) {
    BattleSetup setup;
    QString message;
    if (!m_matchup.setup(QDateTime(), &setup, &message)) {
        m_seams.notifier->showMessage(message);
        return;
    }
    const ValueWeights w = m_weights();
    const Combatant& mine = SideOf(setup, n);
    const Combatant& theirs = SideOf(setup, OtherSide(n));
    m_matchup.setQuantity(n, IntText(MatchValueQuantity(mine, SideValue(theirs, w), w)));
}
