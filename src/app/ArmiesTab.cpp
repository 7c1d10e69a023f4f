/*
 * Lets the user pick two armies, fights them on a worker and shows the result as a line of text, a
 * table, a chart and a report. fight() copies the pickers into an ArmyFight, BuildArmyBattle plans
 * it, FightInMemory fills in report, tallies and outcome, and showFight stores the whole in
 * m_fought. What is shown of a result comes from m_fought, while set-up files and the command are
 * made from the pickers as they stand; isStale compares the two. Changes to the armies pass
 * through armiesChanged, which renews the techs on offer.
 */
#include "ArmiesTab.h"

#include "ArmyChart.h"
#include "ArmySideBox.h"
#include "TabWidgets.h"
#include "Worker.h"
#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/SideValue.h"
#include "analysis/formats/ArmyText.h"
#include "matchup/BattleCommand.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* Button(const char* name, const QString& text, const QString& accessible) {
    QPushButton* button = NamedButton(QLatin1String(name), text);
    button->setAccessibleName(accessible);
    return button;
}

// Accepts either of the catalog's two names for a civilization, in any case. The first match wins;
// -1 means that there is none.
int FindCiv(const Catalog& catalog, const QString& name) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k)
        if (catalog.CivEntries.at(k).compare(name, Qt::CaseInsensitive) == 0 ||
            catalog.CivName[static_cast<size_t>(k)].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// The battle fought without the window: the report into memory, a tally
// after every round.
ArmyFight FightInMemory(ArmyFight fight, const ArmyBattlePlan& plan) {
    // The buffer and the callback below point into this function's own copy of the fight. The copy
    // is handed back once the battle is over and the buffer closed, so nothing here is shared with
    // the tab while the worker runs.
    QBuffer buffer(&fight.Report);
    buffer.open(QIODevice::WriteOnly);
    ArmyBattleOptions options;
    options.Report = &buffer;
    // The tallies are copied one by one in the order of the rounds, which is the order the chart
    // receives them in.
    options.OnRound = [&fight](const ArmyRoundTally& t) { fight.Tallies.push_back(t); };
    fight.Outcome = FightArmies(fight.Setup, plan, options);
    buffer.close();
    return fight;
}

} // namespace

using cli::SetupFile;

// Turns the names of a set-up file into catalog indices, stopping at the first name that is not
// found. On failure *armies may be partly filled, so a caller must use it only after true.
bool ArmiesOfSetup(const Catalog& catalog, const SetupFile& file, std::array<Army, 2>* armies,
                   QString* why) {
    for (int s = 0; s < 2; ++s) {
        const cli::SetupSide& given = file.sides[s];
        Army& army = (*armies)[static_cast<size_t>(s)];
        army = Army{};
        army.Civ = FindCiv(catalog, given.civ);
        if (army.Civ < 0) {
            *why = QStringLiteral("side %1: unknown civilization \"%2\"").arg(s + 1).arg(given.civ);
            return false;
        }
        // Techs is optional and is set only when the file gives a list, even an empty one. Setting
        // it in every case would lose the difference between no choice and a choice of nothing.
        if (given.techsGiven)
            army.Techs = given.techs;
        // The position of a name in this list is used as the unit's index in the catalog, so the
        // list must not be sorted or filtered here.
        const QStringList units = FillUnitList(catalog, s + 1, army.Civ);
        for (size_t g = 0; g < given.groups.size(); ++g) {
            const cli::SetupGroup& group = given.groups[g];
            const QString where = QStringLiteral("side %1, group %2: ").arg(s + 1).arg(g + 1);
            int unit = -1;
            // The loop ends at the first match, as unit is then no longer negative.
            for (int j = 0; j < units.size() && unit < 0; ++j)
                if (units.at(j).compare(group.unit, Qt::CaseInsensitive) == 0)
                    unit = j;
            if (unit < 0) {
                *why = where + catalog.CivEntries.at(army.Civ) + QStringLiteral(" has no unit \"") +
                       group.unit + QLatin1Char('"');
                return false;
            }
            // A unit may stand in one group of an army only. Indices are compared, not texts, so
            // "pikeman" and "Pikeman" count as the same unit.
            for (const ArmyPick& earlier : army.Groups)
                if (earlier.Unit == unit) {
                    *why = where + QStringLiteral("its unit is already in an earlier group");
                    return false;
                }
            army.Groups.push_back({unit, group.quantity});
        }
    }
    return true;
}

// The weights come as a function, not a value, so each showing asks for the current ones. Track is
// given the thread of each battle that is started.
ArmiesTab::ArmiesTab(Matchup& matchup, const Seams& seams, const QString& program,
                     std::function<ValueWeights()> weights, std::function<void(QThread*)> track)
    : m_matchup(matchup), m_seams(seams), m_program(program), m_weights(std::move(weights)),
      m_track(std::move(track)) {
    setObjectName(QStringLiteral("tabArmies"));
    const Catalog& catalog = *m_matchup.catalog();
    for (int s = 0; s < 2; ++s) {
        // The boxes number their sides from 1, the arrays here from 0.
        m_sides[s] = new ArmySideBox(catalog, s + 1);
        connect(m_sides[s], &ArmySideBox::changed, this, &ArmiesTab::armiesChanged);
    }
    m_chkRange = new QCheckBox(QStringLiteral("Simulate range"));
    m_chkRange->setObjectName(QStringLiteral("chkArmyRange"));
    m_chkRange->setAccessibleName(QStringLiteral("Simulate range in the army battle"));
    m_chkRange->setChecked(true);
    // The range box has no influence on which techs are offered, so it only needs the check for an
    // outdated result.
    connect(m_chkRange, &QCheckBox::toggled, this, &ArmiesTab::showStale);

    auto* take = Button("btnArmyTake", QStringLiteral("Take from the main window"),
                        QStringLiteral("Take both armies from the main window"));
    take->setToolTip(QStringLiteral("Each side a one-group army of the main window's unit, "
                                    "quantity and applied techs"));
    connect(take, &QPushButton::clicked, this, &ArmiesTab::takeFromMain);
    // Alt+F is the Food weight's, Alt+I Find break-even's.
    m_btnFight =
        Button("btnArmyFight", QStringLiteral("Fig&ht"), QStringLiteral("Fight the army battle"));
    connect(m_btnFight, &QPushButton::clicked, this, &ArmiesTab::fight);
    auto* open = Button("btnArmyOpenSetup", QStringLiteral("Open set-up..."),
                        QStringLiteral("Open an army set-up file"));
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(window(), QStringLiteral("Open a set-up"), QString(),
                                         QStringLiteral("Set-up (*.json);;All files (*)"));
        // A cancelled dialog returns an empty path, and nothing is opened.
        if (!path.isEmpty())
            openSetup(path);
    });
    auto* save = Button("btnArmySaveSetup", QStringLiteral("Save set-up..."),
                        QStringLiteral("Save the armies as a set-up file"));
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            window(), QStringLiteral("Save the set-up"), QStringLiteral("setup.json"),
            QStringLiteral("Set-up (*.json)"));
        if (!path.isEmpty())
            saveSetup(path);
    });
    auto* copy = Button("btnArmyCopyCommand", QStringLiteral("Copy as command"),
                        QStringLiteral("Copy the army battle as a kelvador-sim command"));
    connect(copy, &QPushButton::clicked, this, &ArmiesTab::copyCommand);
    auto* counters = Button("btnArmyCounters", QStringLiteral("Counters against this army"),
                            QStringLiteral("Find counters against side 2's army"));
    counters->setToolTip(QStringLiteral("Opens the Counters tab with side 2's army as the enemy"));
    // The army is read at the click, so the Counters tab gets side 2 as it stands then, fought or
    // not.
    connect(counters, &QPushButton::clicked, this,
            [this] { emit countersWanted(m_sides[1]->army()); });

    m_lblStatus = WrappedLabel(QStringLiteral("lblArmyStatus"));
    m_lblStatus->setAccessibleName(QStringLiteral("Army battle status"));
    m_lblResult = WrappedLabel(QStringLiteral("lblArmyResult"));
    m_lblResult->setAccessibleName(QStringLiteral("Army battle result"));
    m_lblResult->setText(QStringLiteral("No army battle yet: pick both armies and press Fight."));
    QFont bold = m_lblResult->font();
    bold.setBold(true);
    m_lblResult->setFont(bold);
    m_lblStale = StaleLabel(
        QStringLiteral("lblArmyStale"),
        QStringLiteral("This result is of other armies (groups, quantities, techs or the range "
                       "box have changed since): press Fight again."));
    m_lblStale->setAccessibleName(QStringLiteral("Army battle out of date"));
    m_lblCommand = WrappedLabel(QStringLiteral("lblArmyCommand"));
    m_lblCommand->setAccessibleName(QStringLiteral("Army battle command"));
    m_lblCommand->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_tblGroups = new QTableWidget(0, 5);
    m_tblGroups->setTabKeyNavigation(false); // Tab leaves the table, arrows move in it
    m_tblGroups->setObjectName(QStringLiteral("tblArmyResult"));
    m_tblGroups->setAccessibleName(QStringLiteral("Each group's survivors and value lost"));
    m_tblGroups->setHorizontalHeaderLabels({QStringLiteral("Side"), QStringLiteral("Group"),
                                            QStringLiteral("Start"), QStringLiteral("Survivors"),
                                            QStringLiteral("Value lost")});
    m_tblGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblGroups->verticalHeader()->hide();
    // The group names take the width that the other columns leave.
    m_tblGroups->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_chart = new ArmyChart;
    m_chart->setMinimumHeight(200);
    m_txtReport = new QPlainTextEdit;
    m_txtReport->setObjectName(QStringLiteral("txtArmyReport"));
    m_txtReport->setAccessibleName(QStringLiteral("Army battle report"));
    m_txtReport->setReadOnly(true);
    m_txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* saveReport = Button("btnArmySaveReport", QStringLiteral("Save report as..."),
                              QStringLiteral("Save the army battle report as"));
    connect(saveReport, &QPushButton::clicked, this, [this] {
        // Before the first battle there is no report, so the dialog is not even opened.
        if (!m_fought)
            return;
        const QString path = QFileDialog::getSaveFileName(
            window(), QStringLiteral("Save the report"), QStringLiteral("armies.txt"),
            QStringLiteral("Text (*.txt);;All files (*)"));
        // Inside this constructor the plain name saveReport is the button; this-> reaches the
        // method.
        if (!path.isEmpty())
            this->saveReport(path);
    });

    auto* sides = new QHBoxLayout;
    sides->addWidget(m_sides[0]);
    sides->addWidget(m_sides[1]);
    // The commands on two rows: fighting first, the set-up's files second.
    auto* actions = new QVBoxLayout;
    auto* fightRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_chkRange, take, m_btnFight, counters})
        fightRow->addWidget(w);
    fightRow->addStretch();
    auto* fileRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{open, save, copy})
        fileRow->addWidget(w);
    fileRow->addStretch();
    actions->addLayout(fightRow);
    actions->addLayout(fileRow);
    // Above: the armies and each group's result; below: the chart and the
    // report. The splitter gives either more room.
    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addLayout(sides, 3);
    topLayout->addWidget(m_tblGroups, 2);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(m_chart, 3);
    auto* report = new QVBoxLayout;
    auto* reportRow = new QHBoxLayout;
    reportRow->addStretch();
    reportRow->addWidget(saveReport);
    report->addLayout(reportRow);
    report->addWidget(m_txtReport, 1);
    bottomLayout->addLayout(report, 2);
    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("splitArmies"));
    split->addWidget(top);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Two armies side by side want more room than a small screen leaves
    // beside the main window: there they scroll. The labels stay outside, as
    // text that wraps would make the scrolled part as tall as it likes.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollArmies"));
    // The splitter grows with the scroll area and scrolls only when the area is smaller than its
    // minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(split);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(actions);
    layout->addWidget(m_lblStatus);
    layout->addWidget(m_lblResult);
    layout->addWidget(m_lblStale);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_lblCommand);
    // Comes last because it writes to the labels and asks the pickers for their armies, all of
    // which must exist by now.
    armiesChanged();
}

std::array<Army, 2> ArmiesTab::armies() const {
    return {m_sides[0]->army(), m_sides[1]->army()};
}

bool ArmiesTab::simRange() const {
    return m_chkRange->isChecked();
}

// Puts a whole set-up into the pickers as one change. With the signals blocked, the single call of
// armiesChanged at the end does the work for both armies and the range box.
void ArmiesTab::setArmies(const Army& army1, const Army& army2, bool simRange) {
    {
        // The techs offered to each side depend on both armies: they are
        // shown once both are in place.
        const QSignalBlocker block1(m_sides[0]);
        // Without the blockers, the first setArmy could check the new army's techs against the old
        // enemy and drop ticks that suit the new one.
        const QSignalBlocker block2(m_sides[1]);
        const QSignalBlocker blockRange(m_chkRange);
        m_sides[0]->setArmy(army1);
        m_sides[1]->setArmy(army2);
        m_chkRange->setChecked(simRange);
    }
    armiesChanged();
}

// An index outside the list, such as the -1 of a civilization not found, gives an empty name.
QString ArmiesTab::civName(int civ) const {
    const Catalog& catalog = *m_matchup.catalog();
    return civ >= 0 && civ < catalog.CivEntries.size() ? catalog.CivEntries.at(civ) : QString();
}

// Brings all that depends on the armies up to date: the techs offered to each side, the note about
// dropped ticks, the command and the out-of-date label. Each side is looked at against the other,
// so a change on one side renews both.
void ArmiesTab::armiesChanged() {
    // The tick boxes: the techs some group is offered against some enemy group.
    const Catalog& catalog = *m_matchup.catalog();
    const std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
    QStringList notes;
    for (int s = 0; s < 2; ++s) {
        const Army army = m_sides[s]->army();
        const Army enemy = m_sides[1 - s]->army();
        std::vector<TechRecord> offered;
        // Without a tech catalog, or with an army that has no groups, nothing can be offered and
        // the list stays empty.
        if (techs && !army.Groups.empty() && !enemy.Groups.empty())
            offered = ArmyOfferedTechs(catalog, *techs, army, enemy);
        // A changed signal sent from within setOffered would lead straight back into this method.
        const QSignalBlocker block(m_sides[s]);
        const QStringList dropped = m_sides[s]->setOffered(offered);
        if (!dropped.isEmpty())
            notes.append(QStringLiteral("Side %1: not offered against this army, so not ticked: ")
                             .arg(s + 1) +
                         dropped.join(QStringLiteral(", ")));
    }
    // The status is replaced only when a tech was dropped. Callers that set their own text first,
    // as openSetup does, keep it otherwise.
    if (!notes.isEmpty())
        m_lblStatus->setText(notes.join(QLatin1Char('\n')));
    // A command shown earlier was made from the former armies.
    m_lblCommand->clear();
    showStale();
}

// Copies the main window's battle into the pickers. The matchup checks its own input first; if
// that fails, the armies here stay as they were and the matchup's message is shown.
bool ArmiesTab::takeFromMain() {
    BattleSetup battle;
    QString message;
    if (!m_matchup.setup(QDateTime::currentDateTime(), &battle, &message)) {
        m_lblStatus->setText(QStringLiteral("The main window's battle cannot be taken: ") +
                             message);
        return false;
    }
    // The quantities come from the checked battle, the civilization, unit and techs from the
    // matchup's sides; both are in side order.
    const Combatant* combatants[] = {&battle.Side1, &battle.Side2};
    std::array<Army, 2> armies;
    for (const Side n : BothSides) {
        const MatchupSide& side = m_matchup.side(n);
        Army& army = armies[static_cast<size_t>(SideNumber(n) - 1)];
        army.Civ = side.CivIndex;
        army.Groups = {{side.UnitIndex, combatants[SideNumber(n) - 1]->Quantity}};
        army.Techs = side.AppliedTechs;
    }
    // Set before setArmies, so that a note about dropped techs can take its place.
    m_lblStatus->setText(QStringLiteral("Taken from the main window."));
    setArmies(armies[0], armies[1], battle.SimRange);
    // Keeps each side's quantity as it was typed, together with the army it belongs to. fight()
    // uses the text only while the picked army still equals this one, so an edited quantity never
    // appears under the old text.
    for (size_t s = 0; s < 2; ++s)
        m_taken[s] = std::make_pair(armies[s], combatants[s]->QtyText);
    return true;
}

// Starts one battle at a time. Armies and range are copied before the build, and that copy goes
// with the battle to the result, where isStale compares it with the pickers.
void ArmiesTab::fight() {
    if (m_running)
        return;
    ArmyFight fight;
    fight.Armies = armies();
    fight.SimRange = simRange();
    std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
    // The builder takes the catalog by reference, so an empty one stands in when none is loaded.
    if (!techs)
        techs = std::make_shared<const TechCatalog>();
    const ArmyBuild build = BuildArmyBattle(
        *m_matchup.catalog(), *techs, fight.Armies[0], fight.Armies[1], fight.SimRange,
        GetLocaleText(LOCALE_SMONDECIMALSEP), QDateTime::currentDateTime());
    // A battle that cannot be built changes only the status line: the last result stays on view,
    // and m_running has not been set yet.
    if (build.error != ArmyBuild::None) {
        m_lblStatus->setText(build.message);
        return;
    }
    fight.Setup = build.setup;
    // A side taken from the main window shows its quantity as typed there,
    // as the one-group report does.
    for (size_t s = 0; s < 2; ++s)
        if (m_taken[s] && m_taken[s]->first == fight.Armies[s])
            fight.Setup.Sides[s].Groups.front().QtyText = m_taken[s]->second;
    // Set before the worker starts and reset when its result arrives. The flag also stops calls of
    // fight() that do not come through the disabled button.
    m_running = true;
    m_btnFight->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Fighting..."));
    // The work captures fight and plan by value, so the pickers can be changed during the battle
    // without reaching it. FightInMemory uses no widget; those are touched in the second function,
    // once the battle is over.
    m_track(StartWorker(
        this, [fight, plan = build.plan] { return FightInMemory(fight, plan); },
        [this](const ArmyFight& fought) {
            m_running = false;
            m_btnFight->setEnabled(true);
            showFight(fought);
        }));
}

// Shows a finished battle, including one that ended with an error, whose message then takes the
// place of the winner. m_fought is stored first because showValues and showStale read it.
void ArmiesTab::showFight(const ArmyFight& fight) {
    m_fought = fight;
    std::array<QStringList, 2> units;
    // The names are taken from the set-up that was fought, not from the pickers, which may hold
    // other armies by now.
    for (size_t s = 0; s < 2; ++s)
        for (const ArmyGroup& group : fight.Setup.Sides[s].Groups)
            units[s].append(group.Unit.Name);
    m_chart->setTallies(fight.Tallies, units);
    m_txtReport->setPlainText(QString::fromUtf8(fight.Report));
    const ArmyResult& r = fight.Outcome.result;
    const Catalog& catalog = *m_matchup.catalog();
    QString text = ArmyTitle(catalog, fight.Armies[0]) + QStringLiteral(" against ") +
                   ArmyTitle(catalog, fight.Armies[1]) + QStringLiteral(": ");
    // A winner of 0 is a draw; 1 and 2 name a side, so the civilization is found at the winner
    // less one.
    if (!fight.Outcome.ok)
        text += fight.Outcome.message;
    else if (r.winner == 0)
        text += QStringLiteral("a draw after ") + RoundsText(r.rounds);
    else
        text += QStringLiteral("side %1 (%2) wins after ")
                    .arg(r.winner)
                    .arg(civName(fight.Armies[static_cast<size_t>(r.winner - 1)].Civ)) +
                RoundsText(r.rounds);
    if (fight.Outcome.ok)
        text += QStringLiteral(", survivors ") + IntText(r.survivors[0]) + QStringLiteral(" and ") +
                IntText(r.survivors[1]);
    m_lblResult->setText(text + QLatin1Char('.'));
    // Clears "Fighting..." after a battle that went through, or gives the reason why it did not.
    m_lblStatus->setText(fight.Outcome.ok ? QString() : fight.Outcome.message);
    showValues();
    showStale();
    emit shown();
}

// Fills the table from the stored battle and the weights as they are now. Survivors do not depend
// on the weights, so new weights need this call and not another battle.
void ArmiesTab::showValues() {
    if (!m_fought)
        return;
    const ValueWeights w = m_weights();
    const ArmyResult& r = m_fought->Outcome.result;
    int rows = 0;
    // One row per group and one for the side's total: sides of 3 and 2 groups take 4 + 3 = 7 rows.
    for (size_t s = 0; s < 2; ++s)
        rows += static_cast<int>(m_fought->Setup.Sides[s].Groups.size()) + 1;
    m_tblGroups->setRowCount(rows);
    int row = 0;
    // The row is captured by reference, so each ++row below moves the cells that follow to the
    // next line.
    const auto put = [this, &row](int column, const QString& text, bool number) {
        auto* item = new QTableWidgetItem(text);
        if (number)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tblGroups->setItem(row, column, item);
    };
    for (size_t s = 0; s < 2; ++s) {
        const ArmySide& side = m_fought->Setup.Sides[s];
        int start = 0;
        for (size_t g = 0; g < side.Groups.size(); ++g) {
            const ArmyGroup& group = side.Groups[g];
            const int survivors = r.groupSurvivors[s][g];
            start += group.Quantity;
            put(0, QStringLiteral("Side %1").arg(s + 1), false);
            put(1, group.Unit.Name, false);
            put(2, IntText(group.Quantity), true);
            put(3, IntText(survivors), true);
            // The fallen times the value of one unit: of 20 units worth 50 each, 5 survivors give
            // (20 - 5) × 50 = 750. The cost of techs has no part in a group's row.
            put(4, DoubleText((group.Quantity - survivors) * UnitValue(group.Unit, w)), true);
            ++row;
        }
        // The side's total closes its groups. Its starting number is the sum gathered above, while
        // survivors and value lost are taken for the whole army.
        put(0, QStringLiteral("Side %1").arg(s + 1), false);
        put(1,
            QStringLiteral("All groups (value %1 with techs)").arg(DoubleText(ArmyValue(side, w))),
            false);
        put(2, IntText(start), true);
        put(3, IntText(r.survivors[s]), true);
        put(4, DoubleText(ArmyValueLost(side, r, static_cast<int>(s), w)), true);
        ++row;
    }
    m_tblGroups->resizeColumnsToContents();
    m_tblGroups->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// Compares the armies and the range box with those of the last battle, so undoing a change makes
// the result current again. Weights are left out, as they price a battle but do not alter it.
// Before the first battle nothing is out of date.
bool ArmiesTab::isStale() const {
    return m_fought && (m_fought->Armies != armies() || m_fought->SimRange != simRange());
}

void ArmiesTab::showStale() {
    m_lblStale->setVisible(isStale());
}

// Writes the pickers as names instead of indices, so the file does not depend on the order of the
// catalog. The civilization goes out under CivName, one of the two names that FindCiv accepts.
SetupFile ArmiesTab::setupFile() const {
    const Catalog& catalog = *m_matchup.catalog();
    SetupFile file;
    file.range = simRange();
    const std::array<Army, 2> both = armies();
    for (size_t s = 0; s < 2; ++s) {
        const Army& army = both[s];
        cli::SetupSide& side = file.sides[s];
        side.civ = army.Civ >= 0 ? catalog.CivName[static_cast<size_t>(army.Civ)] : QString();
        for (const ArmyPick& pick : army.Groups)
            side.groups.push_back({catalog.At(army.Civ, pick.Unit).Name, pick.Quantity});
        // An army without a tech choice and one with an empty choice give the same list here, and
        // this flag alone tells them apart.
        side.techsGiven = army.Techs.has_value();
        side.techs = army.Techs.value_or(QStringList());
    }
    return file;
}

// QSaveFile writes beside the target and puts the new file in place at commit. A failed open, a
// short write or a failed commit therefore leaves an existing file as it was, and the user is told
// why.
bool ArmiesTab::writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    m_seams.notifier->showMessage(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) +
                                  QStringLiteral(": ") + file.errorString());
    return false;
}

// Refuses an army without groups before anything is written, because the reader demands at least
// one group on each side and could not open such a file again.
bool ArmiesTab::saveSetup(const QString& path) {
    for (const Army& army : armies())
        if (army.Groups.empty()) {
            m_seams.notifier->showMessage(
                QStringLiteral("A set-up needs at least one group on each side."));
            return false;
        }
    if (!writeFile(path, cli::SetupJson(setupFile())))
        return false;
    m_lblStatus->setText(QStringLiteral("Set-up saved to ") + QDir::toNativeSeparators(path));
    return true;
}

// Reads the file, then looks its names up in the catalog. Both steps report through the same text,
// and the pickers are not touched until both have succeeded.
bool ArmiesTab::openSetup(const QString& path) {
    SetupFile file;
    QString why;
    std::array<Army, 2> read;
    if (!cli::LoadSetupFile(path, &file, &why) ||
        !ArmiesOfSetup(*m_matchup.catalog(), file, &read, &why)) {
        m_seams.notifier->showMessage(QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
        return false;
    }
    // A quantity typed in the main window must not be shown for an army from a file, even if the
    // two happen to be equal.
    m_taken = {};
    // A tech that no group is offered against the other army is said instead.
    m_lblStatus->setText(QStringLiteral("Opened ") + QDir::toNativeSeparators(path));
    setArmies(read[0], read[1], file.range);
    return true;
}

// Writes the report's bytes as they were fought, not the text of the view. Returns false without a
// message when there has been no battle.
bool ArmiesTab::saveReport(const QString& path) {
    return m_fought && writeFile(path, m_fought->Report);
}

// Builds the arguments from the pickers, not from the last battle. *arguments is written only at
// the end, so it is unchanged when *why is given.
bool ArmiesTab::commandArguments(QStringList* arguments, QString* why) const {
    const Catalog& catalog = *m_matchup.catalog();
    QStringList args{QStringLiteral("--data"), m_matchup.dataDir()};
    const std::array<Army, 2> both = armies();
    for (size_t s = 0; s < 2; ++s) {
        const Army& army = both[s];
        const QString n = QString::number(s + 1);
        if (army.Civ < 0 || army.Groups.empty()) {
            *why = QStringLiteral("side %1 has no group").arg(n);
            return false;
        }
        std::vector<cli::ArmyGroupText> groups;
        for (const ArmyPick& pick : army.Groups) {
            const QString name = catalog.At(army.Civ, pick.Unit).Name;
            // The groups text ends a name at ",".
            if (name.contains(QLatin1Char(','))) {
                *why = QStringLiteral("the unit name \"%1\" holds \",\": use Save set-up and "
                                      "kelvador-sim --setup")
                           .arg(name);
                return false;
            }
            groups.push_back({name, pick.Unit, pick.Quantity});
        }
        args << QStringLiteral("--civ") + n << catalog.CivName[static_cast<size_t>(army.Civ)]
             << QStringLiteral("--army") + n << cli::ArmyTextOf(groups);
        // An unset choice adds no argument, while an empty one adds the argument with an empty
        // text, matching the two cases of a set-up file.
        if (army.Techs)
            args << QStringLiteral("--techs") + n << army.Techs->join(QLatin1Char(','));
    }
    // Simulating the range needs no argument; just switching it off does.
    if (!simRange())
        args << QStringLiteral("--no-range");
    *arguments = args;
    return true;
}

// When no command can be made, the reason takes the command's place and the clipboard keeps what
// it held.
void ArmiesTab::copyCommand() {
    QStringList args;
    QString why;
    if (!commandArguments(&args, &why)) {
        m_lblCommand->setText(QStringLiteral("No command: ") + why + QLatin1Char('.'));
        return;
    }
    const QString line = ShellCommandLine(m_program, args);
    QApplication::clipboard()->setText(line);
    m_lblCommand->setText(QStringLiteral("Copied: ") + line);
}
