#include "CountersTab.h"

#include "MatrixTab.h"
#include "analysis/types/MatrixUnit.h"
#include "matchup/TechDialog.h"
#include "platform/LocaleText.h"
#include "platform/NumberReader.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"
#include "rules/TechRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* WrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QComboBox* Combo(const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    return box;
}

// The parts of a query that come from the Matchup: the enemy group and the range box.
bool SameEnemy(const CounterQuery& a, const CounterQuery& b) {
    return a.Unit2.Civ == b.Unit2.Civ && a.Unit2.Unit == b.Unit2.Unit &&
           a.Quantity2 == b.Quantity2 && a.Techs2 == b.Techs2 && a.SimRange == b.SimRange;
}

// The whole quantity a side fights with: the whole part of its text, 1 to 100.
bool FightingQuantity(const MatchupSide& side, int* quantity) {
    double q = 0;
    if (!ReadQuantity(side.QtyText, &q) || q < 1 || q > 100)
        return false;
    *quantity = static_cast<int>(q);
    return true;
}

// The kinds of the three check boxes, in their order.
constexpr UnitFilter::Kind BoxKinds[] = {UnitFilter::Land, UnitFilter::Sea, UnitFilter::Air};

// The whole Matchup's part, the candidates' civilizations and techs too.
bool SameSetup(const CounterQuery& a, const CounterQuery& b) {
    return SameEnemy(a, b) && a.Civs1 == b.Civs1 && a.Techs1 == b.Techs1;
}

// A side's applied techs as a tech set: none without SET, else its Names
// ("SET with nothing ticked" is an empty list, as --techsN "" is).
TechSet AppliedSet(const MatchupSide& side) {
    if (!side.AppliedTechs)
        return {};
    return {TechSet::Listed, *side.AppliedTechs};
}

// The display names of applied techs, or their Names when techs.txt no longer holds them.
QString AppliedText(const TechCatalog* catalog, const QStringList& names) {
    if (names.isEmpty())
        return QStringLiteral("none");
    QStringList shown;
    if (catalog)
        for (const TechRecord& tech : FindTechs(*catalog, names))
            shown.append(tech.DisplayName);
    if (shown.size() < names.size())
        shown = names;
    return shown.join(QStringLiteral(", "));
}

// The command line's texts, with the user's decimal separator.
QString RatioText(const CounterRow& r) {
    if (!r.HasRatio())
        return QStringLiteral("-");
    QString text = QString::number(r.Ratio(), 'f', 2);
    return text.replace(QLatin1Char('.'), QChar(CurrentNumberFormat().decimal));
}

QStringList CellTexts(const Catalog& catalog, const CounterRow& r) {
    QStringList f{MatrixCivName(catalog, r.Unit), MatrixUnitName(catalog, r.Unit)};
    if (!r.Ok)
        return f << QStringLiteral("error") << QString() << QString() << QString() << QString()
                 << QString() << r.Message;
    return f << (r.Found ? IntText(r.Quantity) : QStringLiteral("none")) << DoubleText(r.Value1)
             << RatioText(r) << IntText(r.Battle.survivors1) << IntText(r.Battle.survivors2)
             << IntText(r.Battle.rounds)
             << (r.Techs1.isEmpty() ? QStringLiteral("-") : r.Techs1.join(QLatin1Char('-')));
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

    m_cboCandidates = Combo(QStringLiteral("cboCandidates"));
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

    m_cboAge = Combo(QStringLiteral("cboCounterAge"));
    m_cboAge->addItem(QStringLiteral("Any age"), 0);
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    qint16 lastAge = 0;
    for (const MatrixUnit& u : units)
        lastAge = std::max(lastAge, catalog.At(u.Civ, u.Unit).Age);
    for (qint16 age = 1; age < lastAge; ++age)
        m_cboAge->addItem(QStringLiteral("Up to %1 %2").arg(age).arg(AgeName(age)), int(age));

    const QString kinds[] = {QStringLiteral("Land"), QStringLiteral("Sea"), QStringLiteral("Air")};
    const char* const kindNames[] = {"chkCounterLand", "chkCounterSea", "chkCounterAir"};
    for (int k = 0; k < 3; ++k) {
        m_chkKind[k] = new QCheckBox(kinds[k]);
        m_chkKind[k]->setObjectName(QLatin1String(kindNames[k]));
        m_chkKind[k]->setChecked(true);
    }
    m_chkKind[1]->setToolTip(QStringLiteral("Units at sea"));
    m_chkKind[2]->setToolTip(QStringLiteral("Flying units"));

    m_cboType = Combo(QStringLiteral("cboCounterType"));
    m_cboType->addItem(QStringLiteral("Any type"), QString());
    QStringList types;
    for (const MatrixUnit& u : units) {
        const QString& type = catalog.At(u.Civ, u.Unit).UnitType;
        if (!type.isEmpty() && !types.contains(type, Qt::CaseInsensitive))
            types.append(type);
    }
    types.sort(Qt::CaseInsensitive);
    for (const QString& type : std::as_const(types))
        m_cboType->addItem(type, type);

    // Alt+F is the Food weight's, Alt+I Find break-even's.
    m_btnFind = new QPushButton(QStringLiteral("Fin&d counters"));
    m_btnFind->setObjectName(QStringLiteral("btnFindCounters"));
    connect(m_btnFind, &QPushButton::clicked, this, &CountersTab::findCounters);

    m_lblStale = WrappedLabel(QStringLiteral("lblCountersStale"));
    m_lblStale->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_lblStale->setText(QStringLiteral(
        "These counters are of an earlier set-up (side 2's unit, quantity or techs, side 1's "
        "civilization or techs, the range box or the value weights have changed since): press "
        "Find counters again."));
    m_lblStale->hide();
    m_lblStatus = WrappedLabel(QStringLiteral("lblCountersStatus"));

    m_table = new QTableWidget(0, Columns);
    m_table->setObjectName(QStringLiteral("tblCounters"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Civilization"), QStringLiteral("Unit"), QStringLiteral("Quantity"),
         QStringLiteral("Value"), QStringLiteral("Ratio"), QStringLiteral("Left"),
         QStringLiteral("Enemy left"), QStringLiteral("Rounds"), QStringLiteral("Techs")});
    m_table->horizontalHeaderItem(Ratio)->setToolTip(
        QStringLiteral("The candidates' value divided by the enemy's"));
    m_table->horizontalHeaderItem(Left)->setToolTip(QStringLiteral("The candidates left"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { loadRow(row); });

    auto* choices = new QHBoxLayout;
    const std::pair<QString, QWidget*> fields[] = {{QStringLiteral("Candidates:"), m_cboCandidates},
                                                   {QStringLiteral("Their techs:"), m_cboTechs},
                                                   {QStringLiteral("Age:"), m_cboAge},
                                                   {QStringLiteral("Type:"), m_cboType}};
    for (const auto& [caption, field] : fields) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        choices->addWidget(label);
        choices->addWidget(field);
        if (field == m_cboAge)
            for (QCheckBox* kind : m_chkKind)
                choices->addWidget(kind);
    }
    choices->addStretch();
    auto* find = new QHBoxLayout;
    find->addWidget(m_btnFind);
    find->addWidget(m_lblStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblEnemy);
    layout->addLayout(choices);
    layout->addLayout(find);
    layout->addWidget(m_lblStale);
    layout->addWidget(m_table, 1);

    connect(m_cboCandidates, &QComboBox::currentIndexChanged, this, &CountersTab::showEnemy);
    connect(m_cboTechs, &QComboBox::currentIndexChanged, this, &CountersTab::showEnemy);
    connect(&m_matchup, &Matchup::setupChanged, this, &CountersTab::setupChanged);
    setupChanged();
}

std::optional<CounterQuery> CountersTab::currentQuery(QString* message) const {
    const Catalog& catalog = *m_matchup.catalog();
    const MatchupSide& side1 = m_matchup.side(Side::One);
    const MatchupSide& side2 = m_matchup.side(Side::Two);
    if (!catalog.Has(side2.CivIndex, side2.UnitIndex)) {
        *message = QStringLiteral("Side 2 has no unit: pick one in the main window.");
        return std::nullopt;
    }
    CounterQuery query;
    if (!FightingQuantity(side2, &query.Quantity2)) {
        *message =
            QStringLiteral("The quantity of side 2 is not a number between 1 and 100: \"%1\"")
                .arg(side2.QtyText);
        return std::nullopt;
    }
    query.Unit2 = {side2.CivIndex, side2.UnitIndex};
    query.Techs2 = AppliedSet(side2);
    if (static_cast<Candidates>(m_cboCandidates->currentData().toInt()) == Candidates::Side1Civ) {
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
        query.Techs1 = AppliedSet(side1);
        break;
    }
    query.Filter1.MaxAge = m_cboAge->currentData().toInt();
    for (int k = 0; k < 3; ++k)
        if (m_chkKind[k]->isChecked())
            query.Filter1.Kinds |= BoxKinds[k];
    if (query.Filter1.Kinds == 0) {
        *message = QStringLiteral("Tick at least one kind: land, sea or air.");
        return std::nullopt;
    }
    // Every kind ticked admits every unit.
    if (query.Filter1.Kinds == (UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air))
        query.Filter1.Kinds = 0;
    const QString type = m_cboType->currentData().toString();
    if (!type.isEmpty())
        query.Filter1.Types = {type};
    query.Weights = m_weights();
    query.SimRange = m_matchup.simRange();
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    return query;
}

bool CountersTab::isStale() const {
    if (!m_query)
        return false;
    // The query the Matchup makes now with the choices of the shown rows.
    const MatchupSide& side1 = m_matchup.side(Side::One);
    const MatchupSide& side2 = m_matchup.side(Side::Two);
    CounterQuery now = *m_query;
    now.Unit2 = {side2.CivIndex, side2.UnitIndex};
    if (!FightingQuantity(side2, &now.Quantity2))
        return true;
    now.Techs2 = AppliedSet(side2);
    now.SimRange = m_matchup.simRange();
    if (!m_query->Civs1.isEmpty())
        now.Civs1 = {side1.CivIndex};
    if (m_shownTechs == Techs::AsSet)
        now.Techs1 = AppliedSet(side1);
    return !SameSetup(now, *m_query) || !(m_weights() == m_query->Weights);
}

void CountersTab::setupChanged() {
    showEnemy();
    markStale();
}

void CountersTab::markStale() {
    m_lblStale->setVisible(isStale());
}

QString CountersTab::enemyText(const CounterQuery& query) const {
    const MatchupSide& side2 = m_matchup.side(Side::Two);
    return QStringLiteral("Against %1 %2 (%3), techs: %4.")
        .arg(
            IntText(query.Quantity2), MatrixUnitName(*m_matchup.catalog(), query.Unit2),
            MatrixCivName(*m_matchup.catalog(), query.Unit2),
            AppliedText(m_matchup.techCatalog().get(), side2.AppliedTechs.value_or(QStringList())));
}

void CountersTab::showEnemy() {
    const MatchupSide& side1 = m_matchup.side(Side::One);
    const Catalog& catalog = *m_matchup.catalog();
    const QString civ1 = side1.CivIndex >= 0 && side1.CivIndex < catalog.CivEntries.size()
                             ? catalog.CivEntries.at(side1.CivIndex)
                             : QStringLiteral("none");
    m_cboCandidates->setItemText(0, QStringLiteral("Side 1's civilization (%1)").arg(civ1));
    QString message;
    const std::optional<CounterQuery> query = currentQuery(&message);
    QString text = query ? enemyText(*query) : message;
    if (static_cast<Techs>(m_cboTechs->currentData().toInt()) == Techs::AsSet)
        text +=
            QStringLiteral("\nCandidates' techs as set in side 1: ") +
            AppliedText(m_matchup.techCatalog().get(), side1.AppliedTechs.value_or(QStringList())) +
            QStringLiteral(" (each candidate takes those its upgrades list).");
    m_lblEnemy->setText(text);
}

void CountersTab::findCounters() {
    if (m_running)
        return;
    QString message;
    const std::optional<CounterQuery> query = currentQuery(&message);
    if (!query) {
        m_lblStatus->setText(message);
        return;
    }
    // Shared, not copied: neither catalog changes after its load. Without a
    // readable techs.txt no candidate takes a tech.
    const std::shared_ptr<const Catalog> catalog = m_matchup.catalog();
    std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
    const bool noTechs = !techs;
    if (noTechs)
        techs = std::make_shared<const TechCatalog>();
    const Techs shownTechs = static_cast<Techs>(m_cboTechs->currentData().toInt());
    m_running = true;
    m_btnFind->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Finding counters..."));
    m_track(StartWorker(
        this, [catalog, techs, q = *query] { return FindCounters(*catalog, *techs, q); },
        [this, q = *query, noTechs, shownTechs](const std::vector<CounterRow>& rows) {
            m_running = false;
            m_btnFind->setEnabled(true);
            m_shownTechs = shownTechs;
            showRows(q, rows);
            if (noTechs && (q.Techs1.kind != TechSet::None || q.Techs2.kind != TechSet::None))
                m_lblStatus->setText(m_lblStatus->text() +
                                     QStringLiteral(" techs.txt could not be read: no techs."));
            emit finished();
        }));
}

void CountersTab::showRows(const CounterQuery& query, const std::vector<CounterRow>& rows) {
    m_query = query;
    m_rows = rows;
    const Catalog& catalog = *m_matchup.catalog();
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(rows.size()));
    int winners = 0;
    int failed = 0;
    const QString noFight = QStringLiteral(
        "Won without a fight: neither side can damage the other, and the larger group is named "
        "the winner");
    const QString unwinnable = QStringLiteral("No quantity up to 100 wins: the figures are of 100");
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        const CounterRow& r = rows[static_cast<size_t>(k)];
        winners += r.Ok && r.Found ? 1 : 0;
        failed += r.Ok ? 0 : 1;
        const QStringList cells = CellTexts(catalog, r);
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c != Civ && c != Unit && c != TechNames)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r.Ok && r.Found && r.Battle.rounds == 0 && r.Battle.survivors2 > 0) {
                // Neither side can hurt the other: the larger group is named the winner.
                item->setToolTip(noFight);
            } else if (!r.Ok || !r.Found) {
                item->setForeground(QColor(!r.Ok ? 0xb00000 : 0x707070));
                item->setToolTip(r.Ok ? unwinnable : r.Message);
            } else if (c == TechNames && !r.Techs1.isEmpty()) {
                item->setToolTip(AppliedText(m_matchup.techCatalog().get(), r.Techs1));
            }
            m_table->setItem(k, c, item);
        }
    }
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
    m_lblStatus->setText(status);
    markStale();
}

void CountersTab::loadRow(int row) {
    if (!m_query || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const CounterRow r = m_rows[static_cast<size_t>(row)];
    const QString name = MatrixUnitName(*m_matchup.catalog(), r.Unit);
    if (!r.Ok) {
        m_lblStatus->setText(name + QStringLiteral(" could not be fought: nothing loaded."));
        return;
    }
    if (!r.Found) {
        m_lblStatus->setText(
            QStringLiteral("No quantity up to 100 of %1 wins: nothing loaded.").arg(name));
        return;
    }
    // A quantity found against another enemy would mislead.
    QString message;
    const std::optional<CounterQuery> now = currentQuery(&message);
    CounterQuery enemyNow = *m_query;
    if (now)
        enemyNow = *now;
    if (!now || !SameEnemy(enemyNow, *m_query)) {
        m_lblStatus->setText(QStringLiteral("Side 2 or the range box has changed since: press "
                                            "Find counters again. Nothing loaded."));
        return;
    }

    m_matchup.pickCiv(Side::One, r.Unit.Civ);
    m_matchup.pickUnit(Side::One, r.Unit.Unit);
    m_matchup.setQuantity(Side::One, IntText(r.Quantity));
    // The row's techs, ticked and SET as the tech dialog would.
    if (m_query->Techs1.kind != TechSet::None) {
        const std::shared_ptr<const TechCatalog> techs = m_matchup.techCatalog();
        TechDialog dialog = TechDialog::Open(m_matchup, Side::One, techs.get());
        if (!dialog.noTech) {
            for (size_t i = 0; i < dialog.ShownTechs.size(); ++i)
                dialog.ticked[i] = r.Techs1.contains(dialog.ShownTechs[i].Name);
            m_matchup.beginTechSelection(Side::One);
            m_matchup.applyTechs(Side::One, dialog.tickedTechs());
        }
    }
    QString status = QStringLiteral("Loaded %1 %2 into side 1").arg(IntText(r.Quantity), name);
    if (!r.Techs1.isEmpty())
        status += QStringLiteral(" with ") + AppliedText(m_matchup.techCatalog().get(), r.Techs1);
    status += QLatin1Char('.');
    // Side 2's techs were SET against its enemy then; the row judged them against this one.
    if (m_matchup.side(Side::Two).AppliedTechs.value_or(QStringList()) != r.Techs2)
        status +=
            QStringLiteral(" Side 2's applied techs differ from those the row counted (") +
            (r.Techs2.isEmpty() ? QStringLiteral("none") : r.Techs2.join(QStringLiteral(", "))) +
            QStringLiteral("): a tech restricted to other enemies; the battle may differ.");
    m_lblStatus->setText(status);
}

bool CountersTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            loadRow(m_table->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
