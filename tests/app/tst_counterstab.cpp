#include "AppFixture.h"
#include "WindowPath.h"

#include "analysis/compute/Counters.h"
#include "analysis/types/MatrixUnit.h"
#include "app/CountersModel.h"
#include "app/CountersTab.h"
#include "app/FrmAnalysis.h"
#include "platform/NumberText.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// The filter is a column of the test data in filtersPassThrough_data, and such values are carried
// in a QVariant, which has to know the type.
Q_DECLARE_METATYPE(UnitFilter)

// The Counters tab against the shipped data: its table is FindCounters for
// the main window's side 2, and a row loads into side 1 through the Matchup.
class TestCountersTab : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, but init and cleanup around each data row, so two rows of
    // one test never see each other's window.
    void initTestCase();
    void init();
    void cleanup();

    void tableEqualsCore_data();
    void tableEqualsCore();
    void filtersPassThrough_data();
    void filtersPassThrough();
    void noKindTickedFindsNothing();
    void ageLimitsTheCandidatesTechs_data();
    void ageLimitsTheCandidatesTechs();
    void enemyLineNamesTheGroup();
    void candidatesNameTheCivilizationWhole_data();
    void candidatesNameTheCivilizationWhole();
    void rowLoadsIntoSide1_data();
    void rowLoadsIntoSide1();
    void unwinnableRowLoadsNothing_data();
    void unwinnableRowLoadsNothing();
    void changesMarkTheResults_data();
    void changesMarkTheResults();
    void changedEnemyLoadsNothing();
    void restrictedEnemyTechIsNoted();
    void modelPassesTheTester();

private:
    // Dereferences the loaded catalog, so it is valid only between a successful init and cleanup.
    const Catalog& catalog() const { return *matchup->catalog(); }
    CountersTab* tab() const { return Control<CountersTab>(analysis.get(), "tabCounters"); }
    // The control is looked up by object name at each call, so no test keeps a pointer from an
    // earlier window.
    template <typename T> T* child(const char* name) const {
        return Control<T>(analysis.get(), name);
    }

    MatrixUnit unitOf(const QString& civ, const QString& unit) const {
        const int c = static_cast<int>(catalog().CivEntries.indexOf(civ));
        const int u = static_cast<int>(FillUnitList(catalog(), 1, c).indexOf(unit));
        if (c < 0 || u < 0)
            qFatal("no unit %s of %s", qPrintable(unit), qPrintable(civ));
        return {c, u};
    }
    // A side's unit picked, then its techs ticked in the dialog and SET; "-"
    // for no SET at all, else tech Names separated by ",".
    void pick(Side side, const QString& civ, const QString& unit, const QString& quantity) {
        if (!windowpath::pick(*matchup, side, civ, unit))
            qFatal("cannot pick %s", qPrintable(unit));
        matchup->setQuantity(side, quantity);
    }
    void setTechs(Side side, const QString& techs) {
        if (techs == QLatin1String("-"))
            return;
        const QStringList names = techs.split(QLatin1Char(','), Qt::SkipEmptyParts);
        windowpath::setTechs(*matchup, side, *matchup->techCatalog(),
                             [&names](const TechRecord& t) { return names.contains(t.Name); });
    }
    void choose(int candidates, int techs) {
        child<QComboBox>("cboCandidates")->setCurrentIndex(candidates);
        child<QComboBox>("cboCounterTechs")->setCurrentIndex(techs);
    }
    bool find() {
        QSignalSpy finished(tab(), &CountersTab::finished);
        QTest::mouseClick(child<QPushButton>("btnFindCounters"), Qt::LeftButton);
        return finished.wait(60000);
    }
    // The query as the command line would build it from the main window's set-up.
    CounterQuery expectedQuery(bool allCivs, int techChoice) const {
        const MatchupSide& side1 = matchup->side(Side::One);
        const MatchupSide& side2 = matchup->side(Side::Two);
        const auto techSet = [](const MatchupSide& s) {
            return s.AppliedTechs ? ParseTechSet(s.AppliedTechs->join(QLatin1Char(',')))
                                  : TechSet();
        };
        CounterQuery q;
        q.Unit2 = {side2.CivIndex, side2.UnitIndex};
        q.Quantity2 = side2.QtyText.toInt();
        q.Techs2 = techSet(side2);
        if (!allCivs)
            q.Civs1 = {side1.CivIndex};
        q.Techs1 = techChoice == 0   ? TechSet()
                   : techChoice == 1 ? ParseTechSet(QStringLiteral("all"))
                                     : techSet(side1);
        q.SimRange = matchup->simRange();
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        return q;
    }
    std::vector<CounterRow> core(const CounterQuery& q) const {
        return FindCounters(catalog(), *matchup->techCatalog(), q);
    }
    // The tab's header and cells, each column aligned as the tab aligns it,
    // laid out as the command line lays out its table. The tab shows techs by
    // their display names: checked apart, and here the row's Names stand in.
    QString tableText() const {
        const QAbstractItemModel* table = child<QTableView>("tblCounters")->model();
        std::vector<QStringList> lines(1);
        for (int c = 0; c < table->columnCount(); ++c)
            lines[0].append(table->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList line;
            for (int c = 0; c < table->columnCount(); ++c)
                line.append(table->index(r, c).data().toString());
            const QStringList& names = tab()->rows()[size_t(r)].Techs1;
            if (!names.isEmpty())
                line[CounterColumn::Techs] = names.join(QLatin1Char('-'));
            lines.push_back(line);
        }
        QList<bool> right;
        for (int c = 0; c < table->columnCount(); ++c)
            right.append(table->rowCount() > 0 &&
                         (table->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                          Qt::AlignRight));
        std::vector<qsizetype> width(lines[0].size(), 0);
        for (const QStringList& line : lines)
            for (qsizetype k = 0; k < line.size(); ++k)
                width[size_t(k)] = std::max(width[size_t(k)], line.at(k).size());
        QString out;
        for (const QStringList& line : lines) {
            for (qsizetype k = 0; k < line.size(); ++k) {
                const int w = int(width[size_t(k)]);
                out += (k > 0 ? QStringLiteral("  ") : QString()) +
                       (right.at(k)           ? line.at(k).rightJustified(w)
                        : k + 1 < line.size() ? line.at(k).leftJustified(w)
                                              : line.at(k));
            }
            out += QLatin1Char('\n');
        }
        return out;
    }
    static void compareRows(const std::vector<CounterRow>& shown,
                            const std::vector<CounterRow>& expected) {
        QCOMPARE(shown.size(), expected.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            const CounterRow& a = shown[k];
            const CounterRow& b = expected[k];
            QCOMPARE(a.Unit.Civ, b.Unit.Civ);
            QCOMPARE(a.Unit.Unit, b.Unit.Unit);
            QCOMPARE(a.Ok, b.Ok);
            QCOMPARE(a.Found, b.Found);
            QCOMPARE(a.NoFight, b.NoFight);
            QCOMPARE(a.Quantity, b.Quantity);
            QCOMPARE(a.Battle.winner, b.Battle.winner);
            QCOMPARE(a.Battle.survivors1, b.Battle.survivors1);
            QCOMPARE(a.Battle.survivors2, b.Battle.survivors2);
            QCOMPARE(a.Battle.rounds, b.Battle.rounds);
            QCOMPARE(a.Value1, b.Value1);
            QCOMPARE(a.Value2, b.Value2);
            QCOMPARE(a.Techs1, b.Techs1);
            QCOMPARE(a.Techs2, b.Techs2);
        }
    }
    int rowWhere(const std::function<bool(const CounterRow&)>& wanted) const {
        const std::vector<CounterRow>& rows = tab()->rows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (wanted(rows[k]))
                return int(k);
        return -1;
    }
    void doubleClickRow(int row) {
        auto* table = child<QTableView>("tblCounters");
        // The rows are laid out (and the scroll range known) once events ran.
        QCoreApplication::processEvents();
        const QModelIndex cell = table->model()->index(row, 1);
        table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        const QPoint at = table->visualRect(cell).center();
        QVERIFY(table->viewport()->rect().contains(at));
        // A press first, as a real double-click begins.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }

    // Members are destroyed in reverse order, so the window goes before the Matchup it refers to.
    // Keep analysis declared after matchup.
    FakeSeams fakes;
    std::unique_ptr<Matchup> matchup;
    std::unique_ptr<FrmAnalysis> analysis;
};

void TestCountersTab::initTestCase() {
    // Numbers in cells and messages are compared as exact text, so the locale of the machine must
    // not choose their separators. It is set before the first window exists.
    QLocale::setDefault(QLocale::c());
}

void TestCountersTab::init() {
    // Messages recorded by the previous run are dropped here; otherwise one failure in cleanup
    // would repeat in each later test.
    fakes = FakeSeams();
    matchup = std::make_unique<Matchup>();
    // Only a complete load will do: the expected names and figures come from the data itself, so
    // partly loaded data would fail later and less clearly.
    QCOMPARE(matchup->load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind,
             LoadOutcome::Complete);
    // setTechs and core dereference the tech catalog without a check of their own.
    QVERIFY(matchup->techCatalog());
    analysis = std::make_unique<FrmAnalysis>(*matchup, QStringLiteral(KELVADOR_PROGRAM_DIR),
                                             fakes.seams());
    analysis->show();
    // Clicks and visualRect need a window that is really on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(analysis.get()));
    // The tab has to be the current page, or its button and table would not be visible to the
    // simulated mouse and keyboard.
    child<QTabWidget>("tabs")->setCurrentWidget(tab());
}

void TestCountersTab::cleanup() {
    // The window listens to the Matchup and holds a reference to it, so it has to go first.
    analysis.reset();
    matchup.reset();
    // Checked after the window is gone, so a message raised while closing counts too. Each test
    // thereby also asserts that no message was recorded.
    QVERIFY(fakes.messages.isEmpty());
}

void TestCountersTab::tableEqualsCore_data() {
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("quantity2");
    // Both tech columns use the notation of setTechs: "-" for no SET, "" for SET with nothing
    // ticked.
    QTest::addColumn<QString>("techs2");
    QTest::addColumn<QString>("civ1");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("techs1");
    QTest::addColumn<bool>("allCivs");
    QTest::addColumn<int>("techChoice"); // none, all, as set
    // Side 2 is always a Belmori unit.
    QTest::newRow("infantry, bare") << "Shieldbearer"
                                    << "20"
                                    << "-"
                                    << "Ardani"
                                    << "Pikeman"
                                    << "-" << false << 0;
    QTest::newRow("infantry, techs as set on both sides") << "Shieldbearer"
                                                          << "15"
                                                          << "SharpEdge,ThickHide"
                                                          << "Ardani"
                                                          << "Pikeman"
                                                          << "SharpEdge,SpearWall" << false << 2;
    // The "" for side 1 and the choice 2 together cover an applied list that exists but is empty;
    // the row "as set without SET" covers the list that does not exist.
    QTest::newRow("infantry, as set with nothing ticked") << "Shieldbearer"
                                                          << "12"
                                                          << "-"
                                                          << "Ardani"
                                                          << "Axeman"
                                                          << "" << false << 2;
    QTest::newRow("cavalry, all techs, every civilization") << "Goat Rider"
                                                            << "20"
                                                            << "IronShoes"
                                                            << "Ardani"
                                                            << "Pikeman"
                                                            << "-" << true << 1;
    QTest::newRow("cavalry, as set without SET") << "Goat Rider"
                                                 << "20"
                                                 << "-"
                                                 << "Ardani"
                                                 << "Axeman"
                                                 << "-" << false << 2;
    QTest::newRow("flyer, bare, every civilization") << "Cliff Harrier"
                                                     << "5"
                                                     << "-"
                                                     << "Ardani"
                                                     << "Pikeman"
                                                     << "-" << true << 0;
    // The one row whose side 1 is not Ardani, which is civilization 0. A search that ignored side
    // 1's civilization and stayed with index 0 would pass the others.
    QTest::newRow("flyer, all techs") << "Cliff Harrier"
                                      << "5"
                                      << "WindBlessing"
                                      << "Corvalen"
                                      << "Crowbill Guard"
                                      << "-" << false << 1;
}

void TestCountersTab::tableEqualsCore() {
    QFETCH(QString, unit2);
    QFETCH(QString, quantity2);
    QFETCH(QString, techs2);
    QFETCH(QString, civ1);
    QFETCH(QString, unit1);
    QFETCH(QString, techs1);
    QFETCH(bool, allCivs);
    QFETCH(int, techChoice);
    pick(Side::One, civ1, unit1, QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), unit2, quantity2);
    setTechs(Side::Two, techs2);
    setTechs(Side::One, techs1);
    choose(allCivs ? 1 : 0, techChoice);
    QVERIFY(find());

    const CounterQuery expected = expectedQuery(allCivs, techChoice);
    const CounterQuery& asked = *tab()->query();
    QCOMPARE(asked.Techs1, expected.Techs1);
    QCOMPARE(asked.Techs2, expected.Techs2);
    QCOMPARE(asked.Civs1, expected.Civs1);
    QCOMPARE(asked.Quantity2, expected.Quantity2);
    const std::vector<CounterRow> rows = core(expected);
    QVERIFY(rows.size() >= size_t(19));
    compareRows(tab()->rows(), rows);
    // Row for row and cell for cell what kelvador-sim counters prints, its
    // header, alignment and notes included.
    QCOMPARE(tableText(), CounterTable(catalog(), rows));
    QVERIFY(child<QLabel>("lblCountersStale")->isHidden());
    // The techs as players know them, in the order of the row's Names.
    const QAbstractItemModel* shownTable = child<QTableView>("tblCounters")->model();
    for (int r = 0; r < shownTable->rowCount(); ++r) {
        const QStringList& names = rows[size_t(r)].Techs1;
        QStringList display;
        for (const QString& name : names)
            for (const TechRecord& tech : matchup->techCatalog()->Techs)
                if (tech.Name == name) {
                    display.append(tech.DisplayName);
                    break;
                }
        QCOMPARE(display.size(), names.size());
        QCOMPARE(shownTable->index(r, CounterColumn::Techs).data().toString(),
                 names.isEmpty() ? QStringLiteral("-") : display.join(QStringLiteral(", ")));
    }
    // A noted row says its note when pointed at, in the command line's words.
    const QAbstractItemModel* table = child<QTableView>("tblCounters")->model();
    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString note = CounterNote(rows[size_t(r)]);
        QCOMPARE(table->index(r, CounterColumn::Note).data().toString(),
                 note.isEmpty() ? QStringLiteral("-") : note);
        if (note.isEmpty())
            continue;
        QCOMPARE(table->index(r, CounterColumn::Quantity).data(Qt::ToolTipRole).toString(), note);
        if (!shown.contains(note))
            shown.append(note);
    }
    // Among the candidates of each set-up here are some that cannot fight
    // side 2's unit and some that it cannot hurt.
    shown.sort();
    QCOMPARE(shown, (QStringList{"cannot be hurt", "no fight"}));
}

void TestCountersTab::filtersPassThrough_data() {
    QTest::addColumn<int>("age");   // index in the age list: 0 any, N up to age N
    QTest::addColumn<int>("kinds"); // the kinds ticked
    QTest::addColumn<QString>("type");
    QTest::addColumn<UnitFilter>("filter");
    const int all = UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air;
    QTest::newRow("land only") << 0 << int(UnitFilter::Land) << ""
                               << UnitFilter{0, UnitFilter::Land, {}};
    QTest::newRow("sea and air") << 0 << (UnitFilter::Sea | UnitFilter::Air) << ""
                                 << UnitFilter{0, UnitFilter::Sea | UnitFilter::Air, {}};
    // All three boxes ticked is expected as Kinds 0, meaning no restriction, and not as the three
    // flags joined. The next row relies on the same rule.
    QTest::newRow("up to Classic") << 2 << all << "" << UnitFilter{2, 0, {}};
    QTest::newRow("Archaic cavalry")
        << 1 << all << "Cavalry" << UnitFilter{1, 0, {QStringLiteral("Cavalry")}};
    // Air and Ship exclude each other in the data, so this row covers a valid search with no
    // result.
    QTest::newRow("flying ships: none") << 0 << int(UnitFilter::Air) << "Ship"
                                        << UnitFilter{0, UnitFilter::Air, {QStringLiteral("Ship")}};
}

void TestCountersTab::filtersPassThrough() {
    QFETCH(int, age);
    QFETCH(int, kinds);
    QFETCH(QString, type);
    QFETCH(UnitFilter, filter);
    // Side 1 is not picked: with every civilization and no techs, expectedQuery uses nothing of
    // it.
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("10"));
    choose(1, 0);
    child<QComboBox>("cboCounterAge")->setCurrentIndex(age);
    const char* const boxes[] = {"chkCounterLand", "chkCounterSea", "chkCounterAir"};
    // Box k stands for bit k, so the order of the names must follow the flags Land, Sea, Air. Sea
    // and Air together are 6: box 0 is cleared, boxes 1 and 2 are ticked.
    for (int k = 0; k < 3; ++k)
        child<QCheckBox>(boxes[k])->setChecked((kinds & (1 << k)) != 0);
    auto* types = child<QComboBox>("cboCounterType");
    // Entry 0 is the choice without a type. findText gives -1 for a name the list lacks, which the
    // next check catches before the search would run without a type.
    types->setCurrentIndex(type.isEmpty() ? 0 : types->findText(type));
    QVERIFY(types->currentIndex() >= 0);
    QVERIFY(find());

    QCOMPARE(tab()->query()->Filter1, filter);
    CounterQuery expected = expectedQuery(true, 0);
    // expectedQuery knows nothing of the filters, so the expected one is added by hand.
    expected.Filter1 = filter;
    const std::vector<CounterRow> rows = core(expected);
    compareRows(tab()->rows(), rows);
    // Each admitted unit once, and nothing else.
    QCOMPARE(rows.size(), MatrixUnits(catalog(), {}, filter).size());
    for (const CounterRow& r : tab()->rows()) {
        const UnitRecord& u = catalog().Units[r.Unit.Civ][size_t(r.Unit.Unit)];
        QVERIFY2(FilterAdmits(filter, u), qPrintable(u.Name));
        // Looks at the record's own fields, so land only is checked without relying on
        // FilterAdmits, which the search could share.
        if (filter.Kinds == UnitFilter::Land)
            QVERIFY2(u.Flying == 0 && u.AtSea == 0, qPrintable(u.Name));
    }
    QCOMPARE(child<QTableView>("tblCounters")->model()->rowCount(), int(rows.size()));
    // An empty result still ends in finished and says why the table is empty.
    if (rows.empty())
        QCOMPARE(child<QLabel>("lblCountersStatus")->text(),
                 QStringLiteral("No unit of the candidates passes the filters."));
}

// "Up to 2 Classic" with "All techs they can take": no candidate takes a tech
// first studied in a later age, and the table is the core's for that filter.
void TestCountersTab::ageLimitsTheCandidatesTechs_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("Crawler") << "Crawler" << QStringList{"StoneSkin", "FrenzyRite"}
                             << QStringList{"FavorOfDeep"};
    QTest::newRow("Axeman") << "Axeman" << QStringList{"TemperedBlade"}
                            << QStringList{"SharpEdge", "BronzeScale"};
    QTest::newRow("Marsh Lancer") << "Marsh Lancer" << QStringList{"HeavyLance"}
                                  << QStringList{"IronShoes", "Barding"};
}

void TestCountersTab::ageLimitsTheCandidatesTechs() {
    QFETCH(QString, unit);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    choose(0, 1);
    auto* age = child<QComboBox>("cboCounterAge");
    age->setCurrentIndex(age->findData(2));
    QVERIFY(age->currentIndex() > 0);
    QVERIFY(find());

    CounterQuery expected = expectedQuery(false, 1);
    expected.Filter1.MaxAge = 2;
    compareRows(tab()->rows(), core(expected));
    const MatrixUnit candidate = unitOf(QStringLiteral("Ardani"), unit);
    const int row = rowWhere([&](const CounterRow& r) {
        return r.Unit.Civ == candidate.Civ && r.Unit.Unit == candidate.Unit;
    });
    QVERIFY(row >= 0);
    const CounterRow& shown = tab()->rows()[size_t(row)];
    const QString cell = child<QTableView>("tblCounters")
                             ->model()
                             ->index(row, CounterColumn::Techs)
                             .data()
                             .toString();
    for (const QString& name : gone) {
        QVERIFY2(!shown.Techs1.contains(name), qPrintable(name));
        QVERIFY2(!cell.contains(name), qPrintable(cell));
    }
    for (const QString& name : kept)
        QVERIFY2(shown.Techs1.contains(name), qPrintable(name));
}

void TestCountersTab::noKindTickedFindsNothing() {
    for (const char* name : {"chkCounterLand", "chkCounterSea", "chkCounterAir"})
        child<QCheckBox>(name)->setChecked(false);
    QSignalSpy finished(tab(), &CountersTab::finished);
    child<QPushButton>("btnFindCounters")->click();
    // That no search starts can only be shown by waiting a little; 300 ms are spent here on each
    // run.
    QVERIFY(!finished.wait(300));
    // The window is new, so an unset query means the click was refused before any query was kept.
    QVERIFY(!tab()->query());
    QCOMPARE(child<QLabel>("lblCountersStatus")->text(),
             QStringLiteral("Tick at least one kind: land, sea or air."));
}

void TestCountersTab::candidatesNameTheCivilizationWhole_data() {
    QTest::addColumn<int>("civ");
    QTest::addColumn<int>("width"); // of the window
    QTest::newRow("first civilization") << 0 << 1000;
    QTest::newRow("Fenwarr") << 5 << 1000;
    QTest::newRow("last civilization, narrow window") << 9 << 700;
}

void TestCountersTab::candidatesNameTheCivilizationWhole() {
    QFETCH(int, civ);
    QFETCH(int, width);
    analysis->resize(width, analysis->height());
    matchup->pickCiv(Side::One, civ);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    auto* box = child<QComboBox>("cboCandidates");
    const QString text = box->itemText(0);
    QCOMPARE(text, QStringLiteral("Side 1's civilization (%1)").arg(catalog().CivEntries.at(civ)));
    // The box is wide enough for its longest entry, as the style measures it.
    QStyleOptionComboBox option;
    option.initFrom(box);
    for (int k = 0; k < box->count(); ++k) {
        const QSize contents(box->fontMetrics().horizontalAdvance(box->itemText(k)),
                             box->fontMetrics().height());
        const QSize needed =
            box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box);
        QVERIFY2(box->width() >= needed.width(), qPrintable(box->itemText(k)));
    }
    QCOMPARE(box->toolTip(), box->currentText());
}

void TestCountersTab::enemyLineNamesTheGroup() {
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    auto* line = child<QLabel>("lblCountersEnemy");
    // The line follows the Matchup at once, without a search.
    QCOMPARE(line->text(), QStringLiteral("Against 20 Goat Rider (Belmori), techs: none."));
    setTechs(Side::Two, QStringLiteral("IronShoes,RemountCamp"));
    // setTechs takes the internal Names, while the line shows the display names: "IronShoes" goes
    // in and "Iron Shoes" comes out.
    QCOMPARE(line->text(),
             QStringLiteral("Against 20 Goat Rider (Belmori), techs: Iron Shoes, Remount Camp."));
    QCOMPARE(child<QComboBox>("cboCandidates")->itemText(0),
             QStringLiteral("Side 1's civilization (Ardani)"));
    // The candidates' techs as set are named too.
    setTechs(Side::One, QStringLiteral("SharpEdge"));
    // The second line appears for the choice "as set"; with the others, side 1's techs play no
    // part in the search.
    choose(0, 2);
    QVERIFY(line->text().endsWith(QStringLiteral(
        "\nCandidates' techs as set in side 1: Sharp Edge (each candidate takes those its "
        "upgrades list).")));
    // A quantity that cannot be fought is said, and nothing is searched.
    matchup->setQuantity(Side::Two, QStringLiteral("abc"));
    // Only the first line is compared, because the candidates' techs still stand in the second.
    QCOMPARE(line->text().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("The quantity of side 2 is not a number between 1 and 100: \"abc\""));
    child<QPushButton>("btnFindCounters")->click();
    QVERIFY(!tab()->query());
    QCOMPARE(child<QLabel>("lblCountersStatus")->text(),
             QStringLiteral("The quantity of side 2 is not a number between 1 and 100: \"abc\""));
    // A fractional quantity fights its whole part, as the main window does.
    matchup->setQuantity(Side::Two, QStringLiteral("7.5"));
    // The text stays "7.5" in the Matchup; the line names the 7 that will fight.
    QVERIFY(line->text().startsWith(QStringLiteral("Against 7 Goat Rider (Belmori)")));
}

void TestCountersTab::rowLoadsIntoSide1_data() {
    QTest::addColumn<bool>("enter");
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

void TestCountersTab::rowLoadsIntoSide1() {
    QFETCH(bool, enter);
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Shieldbearer"),
         QStringLiteral("20"));
    setTechs(Side::Two, QStringLiteral("SharpEdge"));
    // Every civilization with all techs makes sure that there are rows which change both the
    // civilization and the techs of side 1.
    choose(1, 1);
    QVERIFY(find());
    // A winner of another civilization, with techs, not the cheapest.
    const int row = rowWhere([](const CounterRow& r) {
        // Each condition makes a part of the load visible: side 1 starts as Ardani, civilization
        // 0, with no techs applied, so a row sharing these would look loaded even if that part
        // were skipped.
        return r.Found && r.Unit.Civ != 0 && !r.Techs1.isEmpty() && r.Quantity > 1;
    });
    // Rules out -1 for no match as well as row 0, which a handler that ignores the clicked row
    // might load.
    QVERIFY(row > 0);
    // A copy, so the comparisons below do not depend on what loading does to the tab's rows.
    const CounterRow chosen = tab()->rows()[size_t(row)];
    if (enter) {
        auto* table = child<QTableView>("tblCounters");
        // Return acts on the current row, so that is set first; the table then needs the focus to
        // be the one that gets the key.
        table->setCurrentIndex(table->model()->index(row, 0));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
    } else {
        doubleClickRow(row);
    }

    const MatchupSide& side1 = matchup->side(Side::One);
    QCOMPARE(side1.CivIndex, chosen.Unit.Civ);
    QCOMPARE(side1.UnitIndex, chosen.Unit.Unit);
    QCOMPARE(side1.QtyText, IntText(chosen.Quantity));
    QCOMPARE(windowpath::appliedTechNames(*matchup, Side::One), chosen.Techs1);
    // The main window now fights the row's battle: side 1 wins it.
    const BattleResult fought = windowpath::single(*matchup);
    QCOMPARE(fought.winner, 1);
    QCOMPARE(fought.survivors1, chosen.Battle.survivors1);
    QCOMPARE(fought.survivors2, chosen.Battle.survivors2);
    QCOMPARE(fought.rounds, chosen.Battle.rounds);
    // Neither the enemy nor the choices changed: the rows still hold.
    QVERIFY(child<QLabel>("lblCountersStale")->isHidden());
    // Only the beginning is compared; the techs that follow depend on the row.
    QVERIFY(child<QLabel>("lblCountersStatus")
                ->text()
                .startsWith(QStringLiteral("Loaded %1 %2 into side 1 with ")
                                .arg(chosen.Quantity)
                                .arg(MatrixUnitName(catalog(), chosen.Unit))));
}

void TestCountersTab::unwinnableRowLoadsNothing_data() {
    QTest::addColumn<QString>("unit"); // an Ardani candidate against 5 Cliff Harriers
    QTest::addColumn<bool>("noFight");
    QTest::addColumn<QString>("status"); // after the row's double-click
    // Melee land units cannot reach a flyer: the Pikeman never wins.
    QTest::newRow("no quantity wins")
        << "Pikeman" << false << "No quantity up to 100 of Pikeman wins: nothing loaded.";
    // Two flying melee groups cannot hurt each other: the battle would name
    // the larger group the winner after 0 rounds, but that is no win.
    QTest::newRow("no fight") << "Storm Heron" << true
                              << "No quantity up to 100 of Storm Heron wins (no fight): nothing "
                                 "loaded.";
}

void TestCountersTab::unwinnableRowLoadsNothing() {
    QFETCH(QString, unit);
    QFETCH(bool, noFight);
    QFETCH(QString, status);
    // Side 1 holds a Bowman, which is neither of the two tested units, so a row loaded by mistake
    // would change it.
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Bowman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Cliff Harrier"),
         QStringLiteral("5"));
    choose(0, 0);
    QVERIFY(find());
    const MatrixUnit wanted = unitOf(QStringLiteral("Ardani"), unit);
    const int row = rowWhere([&wanted](const CounterRow& r) {
        return r.Unit.Civ == wanted.Civ && r.Unit.Unit == wanted.Unit;
    });
    QVERIFY(row >= 0);
    // A reference into the tab's rows, good as long as no new search replaces them; none runs in
    // this test.
    const CounterRow& found = tab()->rows()[size_t(row)];
    QVERIFY(found.Ok);
    QVERIFY(!found.Found);
    QCOMPARE(found.NoFight, noFight);
    // The figures are those of 100, whatever the battle's own winner field says.
    QCOMPARE(found.Quantity, 100);
    if (noFight) {
        // With 100 against 5 and no damage on either side, no round is fought and all 100 survive.
        // The winner field still says 1, so Found and not the winner decides whether a row can be
        // loaded.
        QCOMPARE(found.Battle.rounds, 0);
        QCOMPARE(found.Battle.survivors1, 100);
        QCOMPARE(found.Battle.winner, 1);
    }
    const QAbstractItemModel* table = child<QTableView>("tblCounters")->model();
    const auto text = [table](int r, int c) { return table->index(r, c).data().toString(); };
    QCOMPARE(text(row, CounterColumn::Quantity), QStringLiteral("none"));
    QCOMPARE(text(row, CounterColumn::Note),
             noFight ? QStringLiteral("no fight") : QStringLiteral("-"));
    QCOMPARE(table->index(row, CounterColumn::Value).data(Qt::ToolTipRole).toString(),
             noFight ? CounterNote(found)
                     : QStringLiteral("No quantity up to 100 wins: the figures are of 100"));
    // Every winner comes first; then those that cannot fight, then the rest
    // of those that never win.
    for (int k = 0; k < table->rowCount(); ++k) {
        const CounterRow& r = tab()->rows()[size_t(k)];
        // The text "none" has to appear exactly where Found is false, in both directions.
        QCOMPARE(text(k, CounterColumn::Quantity) == QLatin1String("none"), !r.Found);
        // The two checks trace three blocks: winners, no fight, then the rest. For a no-fight row,
        // those above must be winners or no fight. For a row that merely never wins, nothing below
        // may be a no-fight row, as these belong above it.
        if (k < row && noFight)
            QVERIFY(r.Found || r.NoFight);
        if (k > row)
            QVERIFY(!r.Found && (noFight || !r.NoFight));
    }
    QVERIFY(child<QLabel>("lblCountersStatus")
                ->text()
                .contains(QStringLiteral("; the others come last, with the quantity \"none\".")));

    const MatchupSide before = matchup->side(Side::One);
    QSignalSpy changed(matchup.get(), &Matchup::setupChanged);
    doubleClickRow(row);
    // Counting the signal also catches a side that was changed and put back, which the comparison
    // of the two states would miss.
    QCOMPARE(changed.count(), 0);
    QVERIFY(matchup->side(Side::One) == before);
    QCOMPARE(child<QLabel>("lblCountersStatus")->text(), status);
}

void TestCountersTab::changesMarkTheResults_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stale");
    // Side 1's quantity is no part of the query, so changing it leaves the results valid.
    QTest::newRow("side 1's quantity") << "qty1" << false;
    // Staleness is a comparison with the searched set-up, not a flag that stays on: going back to
    // 20 makes the rows hold again.
    QTest::newRow("the same set-up again") << "qty2 and back" << false;
    QTest::newRow("side 2's quantity") << "qty2" << true;
    QTest::newRow("side 2's unit") << "unit2" << true;
    QTest::newRow("side 2's techs") << "techs2" << true;
    QTest::newRow("range box") << "range" << true;
    // Counts only because the candidates are side 1's civilization here; the same goes for its
    // techs with the choice "as set".
    QTest::newRow("side 1's civilization") << "civ1" << true;
    QTest::newRow("side 1's unit, its techs gone") << "unit1" << true;
    QTest::newRow("a value weight") << "weight" << true;
    QTest::newRow("a value weight and back") << "weight and back" << false;
}

void TestCountersTab::changesMarkTheResults() {
    QFETCH(QString, change);
    QFETCH(bool, stale);
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    setTechs(Side::One, QStringLiteral("SharpEdge,SpearWall"));
    // These two choices make the search depend on both the civilization and the techs of side 1,
    // which the rows civ1 and unit1 need.
    choose(0, 2);
    QVERIFY(find());
    auto* label = child<QLabel>("lblCountersStale");
    QVERIFY(label->isHidden());
    QVERIFY(!tab()->isStale());

    if (change == QLatin1String("qty1"))
        matchup->setQuantity(Side::One, QStringLiteral("55"));
    // Matches both qty2 changes: 20 becomes 21 here, and "qty2 and back" then returns to 20 below.
    if (change.startsWith(QLatin1String("qty2")))
        matchup->setQuantity(Side::Two, QStringLiteral("21"));
    if (change == QLatin1String("qty2 and back"))
        matchup->setQuantity(Side::Two, QStringLiteral("20"));
    if (change == QLatin1String("unit2"))
        matchup->pickUnit(Side::Two, 0);
    if (change == QLatin1String("techs2"))
        setTechs(Side::Two, QStringLiteral("IronShoes"));
    if (change == QLatin1String("range"))
        matchup->setSimRange(false);
    if (change == QLatin1String("civ1"))
        pick(Side::One, QStringLiteral("Corvalen"), QStringLiteral("Crowbill Guard"),
             QStringLiteral("10"));
    // The same unit is picked again. Its index does not change, but its applied techs are cleared,
    // and that alone makes the results stale.
    if (change == QLatin1String("unit1"))
        matchup->pickUnit(Side::One, matchup->side(Side::One).UnitIndex);
    if (change.startsWith(QLatin1String("weight")))
        child<QDoubleSpinBox>("spnGold")->setValue(2);
    // The weight goes from 1 to 2 and back to the 1 that the search used.
    if (change == QLatin1String("weight and back"))
        child<QDoubleSpinBox>("spnGold")->setValue(1);
    // The tab's answer and the label are checked separately, as one could change without the
    // other.
    QCOMPARE(tab()->isStale(), stale);
    QCOMPARE(label->isHidden(), !stale);
}

void TestCountersTab::changedEnemyLoadsNothing() {
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("20"));
    choose(0, 0);
    QVERIFY(find());
    // No second search follows, so the rows still belong to 20 while the enemy is now 30.
    matchup->setQuantity(Side::Two, QStringLiteral("30"));
    // Has to be a winner: a row that never wins loads nothing anyway and would hide the reason
    // tested here.
    const int row = rowWhere([](const CounterRow& r) { return r.Found; });
    QVERIFY(row >= 0);
    const MatchupSide before = matchup->side(Side::One);
    doubleClickRow(row);
    QVERIFY(matchup->side(Side::One) == before);
    QVERIFY(child<QLabel>("lblCountersStatus")->text().endsWith(QStringLiteral("Nothing loaded.")));
}

// Side 2's techs count against each candidate as its dialog would have judged
// them; a tech restricted to side 1's civilization does not count against
// the others. Loading such a row says that the main window's side 2 still
// carries it.
void TestCountersTab::restrictedEnemyTechIsNoted() {
    pick(Side::One, QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("10"));
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Shieldbearer"),
         QStringLiteral("20"));
    setTechs(Side::Two, QStringLiteral("SharpEdge,ArdaniGrudge"));
    // A precondition of the rest: with an Ardani side 1 the main window accepts the restricted
    // tech, so both are applied before the search.
    QCOMPARE(windowpath::appliedTechNames(*matchup, Side::Two),
             (QStringList{"SharpEdge", "ArdaniGrudge"}));
    choose(1, 0);
    QVERIFY(find());
    compareRows(tab()->rows(), core(expectedQuery(true, 0)));
    // The two rows differ in whether ArdaniGrudge counts against them; both must be winners, or
    // they could not be loaded.
    const int ardani = rowWhere([](const CounterRow& r) { return r.Found && r.Unit.Civ == 0; });
    const int other = rowWhere([](const CounterRow& r) { return r.Found && r.Unit.Civ != 0; });
    QVERIFY(ardani >= 0 && other >= 0);
    QCOMPARE(tab()->rows()[size_t(ardani)].Techs2, (QStringList{"SharpEdge", "ArdaniGrudge"}));
    QCOMPARE(tab()->rows()[size_t(other)].Techs2, QStringList{"SharpEdge"});

    auto* status = child<QLabel>("lblCountersStatus");
    doubleClickRow(other);
    // Side 1 is now of another civilization, while side 2 keeps both techs. The row counted
    // SharpEdge alone, hence the warning in the status.
    QCOMPARE(matchup->side(Side::One).CivIndex, tab()->rows()[size_t(other)].Unit.Civ);
    QVERIFY2(status->text().endsWith(QStringLiteral(
                 " Side 2's applied techs differ from those the row counted (SharpEdge): a tech "
                 "restricted to other enemies; the battle may differ.")),
             qPrintable(status->text()));
    // Against an Ardani candidate the grudge counts, as the main window has it.
    doubleClickRow(ardani);
    QVERIFY2(!status->text().contains(QStringLiteral("differ")), qPrintable(status->text()));
    const CounterRow& row = tab()->rows()[size_t(ardani)];
    const BattleResult fought = windowpath::single(*matchup);
    QCOMPARE(fought.survivors1, row.Battle.survivors1);
    QCOMPARE(fought.survivors2, row.Battle.survivors2);
    QCOMPARE(fought.rounds, row.Battle.rounds);
}

// A search, a second one and a search that finds nothing keep the model's
// promises to its view.
void TestCountersTab::modelPassesTheTester() {
    // Attached before the first search, so the tester sees each change of the model from empty
    // onwards and reports a broken one as a test failure.
    QAbstractItemModelTester tester(tab()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    pick(Side::Two, QStringLiteral("Belmori"), QStringLiteral("Goat Rider"), QStringLiteral("10"));
    choose(1, 0);
    QVERIFY(find());
    QVERIFY(tab()->model()->rowCount() > 0);
    QCOMPARE(tab()->model()->rowCount(), int(tab()->rows().size()));
    // The second search has fewer candidates, so rows that were there before have to go.
    choose(0, 1);
    QVERIFY(find());
    QCOMPARE(tab()->model()->rowCount(), int(tab()->rows().size()));
    auto* types = child<QComboBox>("cboCounterType");
    types->setCurrentIndex(types->findText(QStringLiteral("Ship")));
    // Ships without the kind sea leave no candidate, yet at least one kind stays ticked, so the
    // search runs instead of being refused.
    child<QCheckBox>("chkCounterSea")->setChecked(false);
    QVERIFY(find());
    QCOMPARE(tab()->model()->rowCount(), 0);
}

// Supplies a main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestCountersTab)
#include "tst_counterstab.moc"
