/*
 * Shows a fought battle as a chart, a line of text and a table of values, next to the techs
 * applied now. A battle announced by the Matchup is counted again in a worker, and showBattle
 * stores the outcome in the members that the values, the stale label and shownBattle read. The
 * tech labels follow the Matchup's current set-up instead, so they can differ from the battle on
 * show; the stale label tells when that battle's set-up is out of date. New weights need only
 * showValues, not another count.
 */
#include "BattleTab.h"

#include "BattleChart.h"
#include "TabWidgets.h"
#include "Worker.h"
#include "battle/HitCounting.h"
#include "platform/NumberText.h"
#include "rules/TechRules.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// What a worker hands back: the tallies stay empty when the battle could not be planned.
struct RoundByRound {
    BattleOutcome outcome;
    std::vector<RoundTally> tallies;
};

// The battle without a report, counted: the same result as the report's, and
// a tally after every round.
RoundByRound CountRounds(const BattleSetup& setup) {
    RoundByRound fought;
    BattlePlan plan;
    // On failure PlanBattle's message travels in the outcome, and showBattle prints it in place of
    // a result.
    if (!PlanBattle(setup, &plan, &fought.outcome.message))
        return fought;
    // The callback holds fought by reference, so it may run only while this function does.
    fought.outcome.result =
        CountBattle(setup, plan, [&fought](const RoundTally& t) { fought.tallies.push_back(t); });
    fought.outcome.ok = true;
    return fought;
}

} // namespace

// The matchup is kept by reference and must outlive the tab. The weights are asked for at each
// showValues, so the table uses the values of that moment.
BattleTab::BattleTab(Matchup& matchup, std::function<ValueWeights()> weights,
                     std::function<void(QThread*)> track)
    : m_matchup(matchup), m_weights(std::move(weights)), m_track(std::move(track)) {
    setObjectName(QStringLiteral("tabBattle"));
    m_lblBattle = WrappedLabel(QStringLiteral("lblBattle"));
    m_lblBattle->setText(QStringLiteral("No battle yet: press Simulate in the main window."));
    QFont bold = m_lblBattle->font();
    bold.setBold(true);
    m_lblBattle->setFont(bold);
    m_lblStale = StaleLabel(
        QStringLiteral("lblStale"),
        QStringLiteral("This result is older than the main window's current set-up (units, "
                       "quantities, techs or range have changed since): press Simulate to see "
                       "the current battle."));
    m_chart = new BattleChart;
    m_chart->setMinimumHeight(260);
    m_chart->setAccessibleName(QStringLiteral("Battle chart"));
    m_chart->setAccessibleDescription(
        QStringLiteral("Units alive and hit points of both sides, round by round"));

    m_tblValues = new QTableWidget(7, 2);
    m_tblValues->setObjectName(QStringLiteral("tblValues"));
    m_tblValues->setAccessibleName(QStringLiteral("Values of both sides"));
    m_tblValues->setHorizontalHeaderLabels({QStringLiteral("Side 1"), QStringLiteral("Side 2")});
    m_tblValues->setVerticalHeaderLabels(
        {QStringLiteral("Food"), QStringLiteral("Wood"), QStringLiteral("Gold"),
         QStringLiteral("Favor"), QStringLiteral("Value (weighted)"), QStringLiteral("Value lost"),
         QStringLiteral("Value killed")});
    m_tblValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table at once; the arrow keys move within it.
    m_tblValues->setTabKeyNavigation(false);
    m_tblValues->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tblValues->setMinimumWidth(260);
    m_tblValues->resizeRowsToContents();
    // Header, rows and both frame edges add up to a height that shows all seven rows without
    // scrolling. The rows must be sized first, because length() is the sum of their heights.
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
    // Chart and side column share the width 5 to 2: of 1400 pixels about 1000 go to the chart, as
    // far as the minimum widths allow.
    middle->addWidget(m_chart, 5);
    middle->addLayout(side, 2);
    // The chart and the table were made without a parent; joining the layout of this widget makes
    // the tab their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblBattle);
    layout->addWidget(m_lblStale);
    layout->addLayout(middle, 1);

    connect(&m_matchup, &Matchup::battleFought, this, &BattleTab::battleFought);
    connect(&m_matchup, &Matchup::setupChanged, this, &BattleTab::setupChanged);
    // The signal reports later changes only, so the first state is shown by hand: the stale label
    // hidden, the tech labels filled.
    setupChanged();
    // Opened after a battle: that battle is shown.
    if (m_matchup.lastBattle())
        battleFought();
}

void BattleTab::battleFought() {
    const std::optional<FoughtBattle>& last = m_matchup.lastBattle();
    if (!last)
        return;
    // Counted again without a report, for its tallies. Of two quick Simulates
    // only the later one is shown, whichever ends first.
    const BattleSetup setup = last->Setup;
    // Set-up and fingerprint are copied, since the Matchup may hold a newer battle by the time the
    // worker ends.
    const SetupFingerprint print = last->Fingerprint;
    // Two battles in a row get serials 1 and 2. From then on the member is 2, so the result of 1
    // is dropped even if it arrives first.
    const quint64 serial = ++m_battleSerial;
    m_track(StartWorker(
        this, [setup] { return CountRounds(setup); },
        [this, setup, print, serial](const RoundByRound& fought) {
            if (serial == m_battleSerial)
                showBattle(setup, print, fought.outcome, fought.tallies);
        }));
}

// Stores the battle before anything is drawn from it, as showValues and showStale read the
// members, not the arguments. The signal comes last, so that listeners find the tab complete.
void BattleTab::showBattle(const BattleSetup& setup, const SetupFingerprint& print,
                           const BattleOutcome& outcome, const std::vector<RoundTally>& tallies) {
    m_battleSetup = setup;
    m_battlePrint = print;
    m_outcome = outcome;
    m_tallies = tallies;
    const QString name1 = setup.Side1.Unit.Name;
    const QString name2 = setup.Side2.Unit.Name;
    m_chart->setTallies(tallies, QStringLiteral("Side 1: ") + name1,
                        QStringLiteral("Side 2: ") + name2);
    const BattleResult& r = outcome.result;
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
    // The set-up may have changed while the worker ran, so a battle can be stale from the moment
    // it appears.
    showStale();
    emit shown();
}

// Works from the stored battle and does nothing before the first one, so a change of weights may
// call it at any time.
void BattleTab::showValues() {
    if (!m_battleSetup)
        return;
    const Combatant* sides[] = {&m_battleSetup->Side1, &m_battleSetup->Side2};
    const int survivors[] = {m_outcome.result.survivors1, m_outcome.result.survivors2};
    const ValueWeights w = m_weights();
    // A weight of 1 for one resource and 0 for the rest makes SideValue return that resource
    // alone. The order must match the first four row headers.
    const ValueWeights single[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int k = 0; k < 2; ++k) {
        const double lost = ValueLost(*sides[k], survivors[k], w);
        // What a side killed is what the other side lost: for k = 0 this prices side 2's losses,
        // the same figure as "Value lost" in the second column.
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
            // The table owns its items and deletes the one replaced here, so repeated calls do not
            // pile up.
            m_tblValues->setItem(r, k, item);
        }
    }
}

// Built from the stored members rather than the Matchup's last battle, which may be newer and
// still being counted.
std::optional<FoughtBattle> BattleTab::shownBattle() const {
    if (!m_battleSetup)
        return std::nullopt;
    return FoughtBattle{*m_battleSetup, m_outcome, m_battlePrint};
}

// Compares only the fingerprint parts that matter to a battle; other changes leave it current.
// Without a battle nothing is stale.
bool BattleTab::isStale() const {
    return m_battleSetup &&
           !m_matchup.fingerprint().matches(m_battlePrint, FingerprintParts::Battle());
}

void BattleTab::showStale() {
    m_lblStale->setVisible(isStale());
}

void BattleTab::setupChanged() {
    showStale();
    showTechs();
}

// Reads the notes back from the labels, so it returns what showTechs last wrote. A side gives at
// most one entry, with several notes parted by line breaks.
QStringList BattleTab::techNotes() const {
    QStringList notes;
    for (const Side n : BothSides)
        if (!m_lblTechNotes[n]->text().isEmpty())
            notes.append(m_lblTechNotes[n]->text());
    return notes;
}

void BattleTab::showTechs() {
    // The catalog read last (at the start or at the tech dialog's last opening).
    const std::shared_ptr<const TechCatalog> catalog = m_matchup.techCatalog();
    for (const Side n : BothSides) {
        const MatchupSide& side = m_matchup.side(n);
        const MatchupSide& enemy = m_matchup.side(OtherSide(n));
        const QStringList names = side.AppliedTechs.value_or(QStringList());
        // With three names applied and two found, the raw names of all three are listed below,
        // while notes can come only from the two records found.
        const std::vector<TechRecord> techs =
            catalog ? FindTechs(*catalog, names) : std::vector<TechRecord>{};
        QStringList shown;
        QStringList notes;
        for (const TechRecord& tech : techs) {
            shown.append(tech.DisplayName);
            // The check is made against the enemy chosen now, so switching the enemy can add or
            // clear a note while the techs stay the same.
            const QString note = TechMismatchNote(tech, enemy.Name, enemy.Type, enemy.Civ);
            if (!note.isEmpty())
                notes.append(QStringLiteral("\u26a0 ") + note);
        }
        // A Name techs.txt no longer holds is still listed as applied.
        if (!catalog || shown.size() < names.size())
            shown = names;
        // The number is filled in before the unit's name, so a percent marker within a name cannot
        // be taken for a place to fill.
        m_lblTechs[n]->setText(
            QStringLiteral("Side %1 (%2): ").arg(SideNumber(n)).arg(side.Unit.Name) +
            (shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "))));
        m_lblTechNotes[n]->setText(notes.join(QLatin1Char('\n')));
        m_lblTechNotes[n]->setVisible(!notes.isEmpty());
    }
}
