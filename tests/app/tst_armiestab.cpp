/*
 * Drives the Armies tab of a shown FrmAnalysis through its own controls and checks its battles
 * against an independent source: a run of kelvador-sim, the matchup's own simulate, or
 * FindCounters called directly. build and tick set a side up through the controls, armyOf makes
 * the same army straight from the catalog, and fight presses the button and waits for the shown
 * signal. init gives every test a new Matchup and a window built on it. Messages are gathered in
 * fakes.messages, and a test that expects one has to clear it before cleanup, which fails on any
 * that is left.
 */
#include "AppFixture.h"
#include "TestSupport.h"
#include "WindowPath.h"

#include "../cli/SimProcess.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/Counters.h"
#include "app/ArmiesTab.h"
#include "app/ArmyChart.h"
#include "app/ArmySideBox.h"
#include "app/CountersTab.h"
#include "app/FrmAnalysis.h"
#include "matchup/BattleCommand.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The Armies tab against the shipped data: its battle is kelvador-sim's army
// battle, its set-up file the command line's, and its armies taken from the
// main window fight the main window's battle.
class TestArmiesTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void battleEqualsCommandLine_data();
    void battleEqualsCommandLine();
    void takeFromMainIsTheOneGroupBattle_data();
    void takeFromMainIsTheOneGroupBattle();
    void takeFromMainNeedsUnits();
    void groupButtonsEditTheArmy();
    void setupRoundTrip_data();
    void setupRoundTrip();
    void saveNeedsAGroupASide();
    void openRefusesABadFile_data();
    void openRefusesABadFile();
    void changesMarkTheResult_data();
    void changesMarkTheResult();
    void everyControlHasAnAccessibleName();
    void countersAgainstTheArmy();

private:
    ArmiesTab* tab() const { return Control<ArmiesTab>(analysis.get(), "tabArmies"); }
    template <typename T> T* child(const char* name) const {
        return Control<T>(analysis.get(), name);
    }
    // Controls that exist once for each side carry the side's number at the end of their name:
    // cboArmyCiv with side 2 looks up cboArmyCiv2. The joined name is a temporary that lives until
    // the Control call has returned, so its constData pointer holds for the lookup but must not be
    // kept.
    template <typename T> T* sideChild(const char* name, int side) const {
        return Control<T>(analysis.get(),
                          (QByteArray(name) + QByteArray::number(side)).constData());
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A side built as a player builds it: the civilization picked, each group
    // of "20 Pikeman, 10 Bowman" added with its unit and quantity, then, for
    // techs other than "-", "Apply the ticked techs" and the named boxes ticked.
    void build(int side, const QString& civ, const QString& groups) {
        // Picking the civilization already shown changes nothing, so a second build with the same
        // one adds to the groups that are there; with another one the army starts again. The "add"
        // and "civilization" rows of changesMarkTheResult rely on this.
        auto* civs = sideChild<QComboBox>("cboArmyCiv", side);
        const int c = civs->findText(civ, Qt::MatchFixedString);
        QVERIFY2(c >= 0, qPrintable(civ));
        civs->setCurrentIndex(c);
        auto* units = sideChild<QComboBox>("cboArmyUnit", side);
        static const QRegularExpression group(QStringLiteral("^\\s*(\\d+)\\s+(.*\\S)\\s*$"));
        for (const QString& text : groups.split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = group.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            const int u = units->findText(m.captured(2), Qt::MatchFixedString);
            QVERIFY2(u >= 0, qPrintable(m.captured(2)));
            units->setCurrentIndex(u);
            sideChild<QSpinBox>("spnArmyQty", side)->setValue(m.captured(1).toInt());
            QTest::mouseClick(sideChild<QPushButton>("btnArmyAdd", side), Qt::LeftButton);
        }
    }
    // The text "-" leaves the apply box as it is. Any other text ticks the box first, and an empty
    // one then ticks no tech, which is a different set-up from not applying techs at all.
    void tick(int side, const QString& techs) {
        if (techs == QLatin1String("-"))
            return;
        sideChild<QCheckBox>("chkArmySet", side)->setChecked(true);
        const QStringList names = techs.split(QLatin1Char(','), Qt::SkipEmptyParts);
        auto* list = sideChild<QListWidget>("lstArmyTechs", side);
        // Counting the ticks catches a name the list does not have: LongString,EagleEye must tick
        // two items, and a misspelt one would leave the count at 1.
        int ticked = 0;
        for (int k = 0; k < list->count(); ++k)
            if (names.contains(list->item(k)->data(Qt::UserRole).toString())) {
                list->item(k)->setCheckState(Qt::Checked);
                ++ticked;
            }
        QCOMPARE(ticked, names.size());
    }
    // Returns false if the result is not shown within 60 seconds. Callers wrap it in QVERIFY: a
    // failed QVERIFY leaves only the function it stands in, so it has to stand in the test itself
    // to end the test.
    bool fight() {
        QSignalSpy shown(tab(), &ArmiesTab::shown);
        QTest::mouseClick(child<QPushButton>("btnArmyFight"), Qt::LeftButton);
        return shown.wait(60000);
    }
    // An army of "20 Pikeman, 10 Bowman" with techs as a list ("-": none).
    Army armyOf(const QString& civ, const QString& groups, const QString& techs) const {
        // Works on catalog numbers, not on the controls: Civ is the position in CivEntries and
        // Unit the position in that civilization's unit list. Each group is split at its first
        // blank, so "12 Goat Rider" gives 12 and "Goat Rider". Unit names must match in case here,
        // while build's lookup ignores case.
        const Catalog& catalog = *matchup->catalog();
        Army a;
        a.Civ = static_cast<int>(catalog.CivEntries.indexOf(civ));
        const QStringList units = FillUnitList(catalog, 1, a.Civ);
        for (const QString& group : groups.split(QLatin1Char(','))) {
            const QString g = group.trimmed();
            const qsizetype blank = g.indexOf(QLatin1Char(' '));
            const int unit = static_cast<int>(units.indexOf(g.mid(blank + 1)));
            // QVERIFY holds a plain return and so cannot stand in a function that returns an Army;
            // a wrong name in a test row stops the whole program instead.
            if (a.Civ < 0 || unit < 0)
                qFatal("no unit %s of %s", qPrintable(g), qPrintable(civ));
            a.Groups.push_back({unit, g.left(blank).toInt()});
        }
        if (techs != QLatin1String("-"))
            a.Techs = techs.split(QLatin1Char(','), Qt::SkipEmptyParts);
        return a;
    }

    // Members are destroyed from the last to the first: the window goes before the Matchup it was
    // built on and the fakes that gave it its seams.
    FakeSeams fakes;
    // One folder serves the whole run, so files left by one test or row are still there for the
    // next. Tests write their files anew before reading them, and a name tested for absence, such
    // as one-side.json, must not be used by another test.
    QTemporaryDir dir;
    std::unique_ptr<Matchup> matchup;
    std::unique_ptr<FrmAnalysis> analysis;
};

void TestArmiesTab::initTestCase() {
    QLocale::setDefault(QLocale::c());
    QVERIFY(dir.isValid());
}

void TestArmiesTab::init() {
    // New fakes come first, for the window takes its seams from them. This also keeps messages
    // left by a failed test from failing the next one.
    fakes = FakeSeams();
    matchup = std::make_unique<Matchup>();
    QCOMPARE(matchup->load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind,
             LoadOutcome::Complete);
    QVERIFY(matchup->techCatalog());
    analysis = std::make_unique<FrmAnalysis>(*matchup, QStringLiteral(KELVADOR_PROGRAM_DIR),
                                             fakes.seams());
    analysis->show();
    QVERIFY(QTest::qWaitForWindowExposed(analysis.get()));
    child<QTabWidget>("tabs")->setCurrentWidget(tab());
}

void TestArmiesTab::cleanup() {
    analysis.reset();
    matchup.reset();
    QVERIFY(fakes.messages.isEmpty());
}

void TestArmiesTab::battleEqualsCommandLine_data() {
    QTest::addColumn<QString>("civ1");
    QTest::addColumn<QString>("army1");
    QTest::addColumn<QString>("techs1"); // "-": no SET
    QTest::addColumn<QString>("civ2");
    QTest::addColumn<QString>("army2");
    QTest::addColumn<QString>("techs2");
    QTest::addColumn<bool>("range");
    QTest::newRow("mixed armies") << "Ardani"
                                  << "20 Pikeman, 10 Bowman"
                                  << "-"
                                  << "Belmori"
                                  << "12 Goat Rider, 5 Pebble Hurler"
                                  << "-" << true;
    QTest::newRow("archers approach, techs both sides") << "Ardani"
                                                        << "30 Bowman, 10 Pikeman"
                                                        << "LongString,EagleEye"
                                                        << "Belmori"
                                                        << "15 Hammerman, 6 Stonebeast"
                                                        << "" << true;
    QTest::newRow("restricted tech, no range") << "Ardani"
                                               << "100 Pikeman, 20 Axeman"
                                               << "SharpEdge,BelmoriGrudge"
                                               << "Belmori"
                                               << "100 Stonebeast, 5 Cliff Harrier"
                                               << "-" << false;
    QTest::newRow("one group a side, a flyer melee cannot reach") << "Ardani"
                                                                  << "5 Axeman"
                                                                  << "-"
                                                                  << "Belmori"
                                                                  << "3 Cliff Harrier"
                                                                  << "-" << true;
}

void TestArmiesTab::battleEqualsCommandLine() {
    QFETCH(QString, civ1);
    QFETCH(QString, army1);
    QFETCH(QString, techs1);
    QFETCH(QString, civ2);
    QFETCH(QString, army2);
    QFETCH(QString, techs2);
    QFETCH(bool, range);
    build(1, civ1, army1);
    build(2, civ2, army2);
    tick(1, techs1);
    tick(2, techs2);
    child<QCheckBox>("chkArmyRange")->setChecked(range);
    QVERIFY(fight());
    const ArmyFight& fought = *tab()->fought();
    QVERIFY(fought.Outcome.ok);

    // Copy as command gives the command line a player would type.
    QStringList expected{"--data", matchup->dataDir(), "--civ1", civ1.toLower(), "--army1", army1};
    // The arguments are compared in order, so options must be appended in the order the tab gives
    // them: side 1, side 2, then the range. Civilizations appear in lower case but the army text
    // exactly as in the row, so a row has to use the tab's own form, with a comma and one blank
    // between groups, and list its techs in the tab's order.
    if (techs1 != QLatin1String("-"))
        expected << "--techs1" << techs1;
    expected << "--civ2" << civ2.toLower() << "--army2" << army2;
    if (techs2 != QLatin1String("-"))
        expected << "--techs2" << techs2;
    if (!range)
        expected << "--no-range";
    QStringList arguments;
    QString why;
    QVERIFY(tab()->commandArguments(&arguments, &why));
    QCOMPARE(arguments, expected);
    QTest::mouseClick(child<QPushButton>("btnArmyCopyCommand"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(),
             ShellCommandLine(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"), expected));

    const simtest::Run run =
        simtest::sim(expected + QStringList{"--json", "--report", path("cli.txt")});
    QCOMPARE(run.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    const ArmyResult& r = fought.Outcome.result;
    QCOMPARE(r.rounds, json["rounds"].toInt());
    QCOMPARE(r.winner, json["winner"].toInt());
    QCOMPARE(r.survivors[0], json["survivors"][0].toInt());
    QCOMPARE(r.survivors[1], json["survivors"][1].toInt());
    // The two battles are fought at different moments, so the reports can agree only with date and
    // time taken out.
    const QByteArray cliReport = testsupport::readFile(path("cli.txt"));
    QCOMPARE(testsupport::withoutDateAndTime(fought.Report),
             testsupport::withoutDateAndTime(cliReport));

    // What the tab shows: each group's start and survivors, the chart's lines
    // ending at them, the report as fought.
    auto* table = child<QTableWidget>("tblArmyResult");
    const QList<QLineSeries*> lines = Control<ArmyChart>(analysis.get(), "chartArmies")->lines();
    // row and line run apart: the table closes each side with a row of totals, and the chart has
    // no line for it. With two groups a side the group rows are 0, 1, 3 and 4 and the totals 2 and
    // 5, while the lines are 0 to 3.
    int row = 0;
    int line = 0;
    for (int s = 0; s < 2; ++s) {
        const QJsonArray groups = json["groups"][s].toArray();
        QCOMPARE(r.groups[s], groups.size());
        for (const QJsonValue g : groups) {
            const QString unit = g["unit"].toString();
            QCOMPARE(table->item(row, 1)->text(), unit);
            QCOMPARE(table->item(row, 2)->text(), QString::number(g["quantity"].toInt()));
            QCOMPARE(table->item(row, 3)->text(), QString::number(g["survivors"].toInt()));
            QCOMPARE(lines.at(line)->name(), QStringLiteral("Side %1: ").arg(s + 1) + unit);
            // A line starts at the group's quantity and ends at its survivors, with the number of
            // rounds as its last x, so the chart must run through to the final round.
            QCOMPARE(lines.at(line)->points().constFirst().y(), g["quantity"].toDouble());
            QCOMPARE(lines.at(line)->points().constLast().y(), g["survivors"].toDouble());
            QCOMPARE(lines.at(line)->points().constLast().x(), double(r.rounds));
            ++row;
            ++line;
        }
        QCOMPARE(table->item(row, 3)->text(), QString::number(json["survivors"][s].toInt()));
        ++row;
    }
    // After the loops line holds the number of groups on both sides together; a line drawn twice
    // or for the totals would make the chart's list longer.
    QCOMPARE(lines.size(), line);
    // The view shows the report's lines; the file keeps its line ends.
    QCOMPARE(child<QPlainTextEdit>("txtArmyReport")->toPlainText().toUtf8(),
             QByteArray(fought.Report).replace("\r\n", "\n"));
    QVERIFY(tab()->saveReport(path("saved.txt")));
    QCOMPARE(testsupport::readFile(path("saved.txt")), fought.Report);
    QVERIFY(child<QLabel>("lblArmyStale")->isHidden());
}

void TestArmiesTab::takeFromMainIsTheOneGroupBattle_data() {
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("qty1"); // as typed into the main window's box
    QTest::addColumn<QString>("techs1");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("qty2");
    QTest::addColumn<QString>("techs2");
    QTest::addColumn<bool>("range");
    // Side 1 is Ardani, side 2 Belmori.
    QTest::newRow("bare") << "Pikeman"
                          << "12"
                          << "-"
                          << "Goat Rider"
                          << "20"
                          << "-" << true;
    QTest::newRow("techs, approach") << "Bowman"
                                     << "30"
                                     << "LongString,EagleEye"
                                     << "Hammerman"
                                     << "15"
                                     << "" << true;
    // The quantity goes to the main window as text, so 08 has to mean the same number to its
    // battle as to the army that is taken from it.
    QTest::newRow("restricted tech, quantity with a leading zero, no range") << "Pikeman"
                                                                             << "08"
                                                                             << "BelmoriGrudge"
                                                                             << "Stonebeast"
                                                                             << "3"
                                                                             << "-" << false;
}

void TestArmiesTab::takeFromMainIsTheOneGroupBattle() {
    QFETCH(QString, unit1);
    QFETCH(QString, qty1);
    QFETCH(QString, techs1);
    QFETCH(QString, unit2);
    QFETCH(QString, qty2);
    QFETCH(QString, techs2);
    QFETCH(bool, range);
    const QString units[] = {unit1, unit2};
    const QString civs[] = {QStringLiteral("Ardani"), QStringLiteral("Belmori")};
    const QString qtys[] = {qty1, qty2};
    const QString techs[] = {techs1, techs2};
    for (const Side n : BothSides) {
        const int k = SideNumber(n) - 1;
        QVERIFY(windowpath::pick(*matchup, n, civs[k], units[k]));
        matchup->setQuantity(n, qtys[k]);
    }
    for (const Side n : BothSides) {
        const int k = SideNumber(n) - 1;
        if (techs[k] == QLatin1String("-"))
            continue;
        // setTechs asks the lambda about techs by their record. Skipping the call for "-" leaves
        // the side as it was picked, which is kept apart from a call whose lambda accepts none,
        // just as tick keeps the two apart.
        const QStringList names = techs[k].split(QLatin1Char(','), Qt::SkipEmptyParts);
        windowpath::setTechs(*matchup, n, *matchup->techCatalog(),
                             [&names](const TechRecord& t) { return names.contains(t.Name); });
    }
    matchup->setSimRange(range);
    // The main battle is fought before the armies are taken, on the same Matchup the window was
    // built on. The Take button therefore finds exactly this set-up without any further copying.
    const BattleOutcome main = matchup->simulate(path("main.txt"), QDateTime::currentDateTime());
    QVERIFY(main.ok);

    QTest::mouseClick(child<QPushButton>("btnArmyTake"), Qt::LeftButton);
    QCOMPARE(child<QCheckBox>("chkArmyRange")->isChecked(), range);
    // A side of the main window is one unit with one quantity, so it must arrive as an army of one
    // group.
    for (int s = 1; s <= 2; ++s)
        QCOMPARE(tab()->side(s)->groupCount(), 1);
    QVERIFY(fight());
    const ArmyFight& fought = *tab()->fought();
    QVERIFY(fought.Outcome.ok);
    QCOMPARE(fought.Outcome.result.rounds, main.result.rounds);
    QCOMPARE(fought.Outcome.result.winner, main.result.winner);
    QCOMPARE(fought.Outcome.result.survivors[0], main.result.survivors1);
    QCOMPARE(fought.Outcome.result.survivors[1], main.result.survivors2);
    QCOMPARE(testsupport::withoutDateAndTime(fought.Report),
             testsupport::withoutDateAndTime(testsupport::readFile(path("main.txt"))));
}

void TestArmiesTab::takeFromMainNeedsUnits() {
    // A quantity the main window cannot fight with: nothing is taken.
    matchup->setQuantity(Side::Two, QStringLiteral("many"));
    // This is a copy, so the comparison after the refused take sees any change. The refusal is
    // told in the tab's status label and not as a message, or cleanup would fail.
    const std::array<Army, 2> before = tab()->armies();
    QVERIFY(!tab()->takeFromMain());
    QVERIFY(tab()->armies() == before);
    QVERIFY(child<QLabel>("lblArmyStatus")->text().startsWith("The main window's battle cannot"));
}

void TestArmiesTab::groupButtonsEditTheArmy() {
    build(1, QStringLiteral("Ardani"), QStringLiteral("20 Pikeman, 10 Bowman, 5 Axeman"));
    ArmySideBox* side = tab()->side(1);
    const auto groups = [this] {
        QList<QPair<QString, int>> shown;
        const Army a = tab()->side(1)->army();
        for (const ArmyPick& p : a.Groups)
            shown.append({matchup->catalog()->At(a.Civ, p.Unit).Name, p.Quantity});
        return shown;
    };
    using Groups = QList<QPair<QString, int>>;
    QCOMPARE(groups(), (Groups{{"Pikeman", 20}, {"Bowman", 10}, {"Axeman", 5}}));
    // The last one added is selected: up moves it forward, twice to the front.
    QCOMPARE(side->currentGroup(), 2);
    // currentGroup counts from 0, so 2 is Axeman. The first click gives Pikeman, Axeman, Bowman
    // and the second Axeman, Pikeman, Bowman, which works only if the selection moves along with
    // the group.
    QTest::mouseClick(sideChild<QPushButton>("btnArmyUp", 1), Qt::LeftButton);
    QTest::mouseClick(sideChild<QPushButton>("btnArmyUp", 1), Qt::LeftButton);
    QCOMPARE(groups(), (Groups{{"Axeman", 5}, {"Pikeman", 20}, {"Bowman", 10}}));
    QVERIFY(!sideChild<QPushButton>("btnArmyUp", 1)->isEnabled());
    QTest::mouseClick(sideChild<QPushButton>("btnArmyDown", 1), Qt::LeftButton);
    QCOMPARE(groups(), (Groups{{"Pikeman", 20}, {"Axeman", 5}, {"Bowman", 10}}));
    // A group's quantity box changes that group only.
    Control<QSpinBox>(analysis.get(), "spnArmyGroup1_3")->setValue(44);
    QCOMPARE(groups(), (Groups{{"Pikeman", 20}, {"Axeman", 5}, {"Bowman", 44}}));
    // Remove takes out the selected group. That is still Axeman, now in second place, since
    // setting the third group's box does not move the selection.
    QTest::mouseClick(sideChild<QPushButton>("btnArmyRemove", 1), Qt::LeftButton);
    QCOMPARE(groups(), (Groups{{"Pikeman", 20}, {"Bowman", 44}}));
    // A unit leads one group: adding it again adds to that group, up to 100.
    build(1, QStringLiteral("Ardani"), QStringLiteral("70 Bowman"));
    // Bowman had 44, and 44 + 70 = 114 is cut to 100 instead of being refused.
    QCOMPARE(groups(), (Groups{{"Pikeman", 20}, {"Bowman", 100}}));
    // Eight groups at most.
    const int units = sideChild<QComboBox>("cboArmyUnit", 1)->count();
    // With no more units than groups allowed, the loop below could not go past the limit.
    QVERIFY(units > MaxArmyGroups);
    // Every unit is tried once. Pikeman and Bowman are already there and only add to their own
    // groups; once MaxArmyGroups is reached, addGroup has to turn further units away. It is called
    // directly because the button is disabled by then, and a click on it would not put the limit
    // to the test.
    for (int u = 0; u < units; ++u) {
        sideChild<QComboBox>("cboArmyUnit", 1)->setCurrentIndex(u);
        side->addGroup();
    }
    QCOMPARE(side->groupCount(), MaxArmyGroups);
    QVERIFY(!sideChild<QPushButton>("btnArmyAdd", 1)->isEnabled());
    // Another civilization starts the army again.
    sideChild<QComboBox>("cboArmyCiv", 1)->setCurrentIndex(1);
    QCOMPARE(side->groupCount(), 0);
}

void TestArmiesTab::setupRoundTrip_data() {
    QTest::addColumn<QString>("civ1");
    QTest::addColumn<QString>("groups1");
    QTest::addColumn<QString>("techs1"); // "-": no SET
    QTest::addColumn<QString>("civ2");
    QTest::addColumn<QString>("groups2");
    QTest::addColumn<QString>("techs2");
    QTest::addColumn<bool>("range");
    QTest::newRow("no techs") << "Ardani"
                              << "20 Pikeman, 10 Bowman"
                              << "-"
                              << "Belmori"
                              << "12 Goat Rider"
                              << "-" << true;
    QTest::newRow("techs, an empty list, no range") << "Ardani"
                                                    << "30 Bowman, 1 Pikeman"
                                                    << "LongString,EagleEye"
                                                    << "Belmori"
                                                    << "15 Hammerman, 100 Stonebeast"
                                                    << "" << false;
}

void TestArmiesTab::setupRoundTrip() {
    QFETCH(QString, civ1);
    QFETCH(QString, groups1);
    QFETCH(QString, techs1);
    QFETCH(QString, civ2);
    QFETCH(QString, groups2);
    QFETCH(QString, techs2);
    QFETCH(bool, range);
    // These armies are made without the controls, and the same texts go to the command line, so
    // the tab and kelvador-sim start from one description.
    const Army army1 = armyOf(civ1, groups1, techs1);
    const Army army2 = armyOf(civ2, groups2, techs2);
    QStringList options{"--civ1", civ1, "--army1", groups1};
    if (techs1 != QLatin1String("-"))
        options << "--techs1" << techs1;
    options << "--civ2" << civ2 << "--army2" << groups2;
    if (techs2 != QLatin1String("-"))
        options << "--techs2" << techs2;
    if (!range)
        options << "--no-range";

    tab()->setArmies(army1, army2, range);
    QVERIFY(tab()->saveSetup(path("tab.json")));
    const simtest::Run run = simtest::sim(
        options + QStringList{"--save-setup", path("cli.json"), "--report", path("r.txt")});
    QCOMPARE(run.status, 0);
    QCOMPARE(testsupport::readFile(path("tab.json")), testsupport::readFile(path("cli.json")));
    // Opened over other armies, either file gives the armies back.
    for (const QString& file : {path("tab.json"), path("cli.json")}) {
        // The armies put in between have other groups and the range is turned round, so anything
        // openSetup failed to set would still show the value from here.
        tab()->setArmies(armyOf("Ardani", "3 Axeman", "-"), armyOf("Belmori", "4 Hammerman", ""),
                         !range);
        QVERIFY(tab()->openSetup(file));
        QVERIFY(tab()->armies()[0] == army1);
        QVERIFY(tab()->armies()[1] == army2);
        QCOMPARE(tab()->simRange(), range);
    }
}

void TestArmiesTab::saveNeedsAGroupASide() {
    // kelvador-sim reads no side without a group: no such file is written.
    build(1, QStringLiteral("Ardani"), QStringLiteral("20 Pikeman"));
    // Only side 1 has been built, so this set-up is one-sided. The refusal must leave no file
    // behind, and it must be told in exactly one message.
    QVERIFY(!tab()->saveSetup(path("one-side.json")));
    QVERIFY(!QFile::exists(path("one-side.json")));
    QCOMPARE(fakes.messages, QStringList{"A set-up needs at least one group on each side."});
    fakes.messages.clear();
}

void TestArmiesTab::openRefusesABadFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray side2 = R"({"civ":"belmori","groups":[{"unit":"Goat Rider","quantity":3}]})";
    QTest::newRow("not JSON") << QByteArray("{\"range\":") << "";
    QTest::newRow("unknown civilization")
        << R"({"sides":[{"civ":"nowhere","groups":[{"unit":"Pikeman","quantity":2}]},)" + side2 +
               "]}"
        << "side 1: unknown civilization \"nowhere\"";
    // Messages count sides and groups from 1: Dragon is the second entry of the list, index 1, and
    // is reported as group 2.
    QTest::newRow("unknown unit")
        << R"({"sides":[{"civ":"ardani","groups":[{"unit":"Pikeman","quantity":2},{"unit":"Dragon","quantity":1}]},)" +
               side2 + "]}"
        << "side 1, group 2: Ardani has no unit \"Dragon\"";
    // Unit names are compared without regard to case, so pikeman is Pikeman again, and the later
    // of the two is the one reported.
    QTest::newRow("a unit twice")
        << R"({"sides":[{"civ":"ardani","groups":[{"unit":"Pikeman","quantity":2},{"unit":"pikeman","quantity":1}]},)" +
               side2 + "]}"
        << "side 1, group 2: its unit is already in an earlier group";
}

void TestArmiesTab::openRefusesABadFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QFile file(path("bad.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    tab()->setArmies(armyOf("Ardani", "3 Axeman", "-"), armyOf("Belmori", "4 Hammerman", "-"),
                     true);
    // These armies must survive the refusal whole. In two of the rows the first group of side 1 is
    // valid, and it must not be taken over before the error in the second is met.
    const std::array<Army, 2> before = tab()->armies();
    QVERIFY(!tab()->openSetup(path("bad.json")));
    QCOMPARE(fakes.messages.size(), 1);
    QVERIFY2(fakes.messages.constFirst().startsWith(QDir::toNativeSeparators(path("bad.json"))),
             qPrintable(fakes.messages.constFirst()));
    QVERIFY2(fakes.messages.constFirst().endsWith(why), qPrintable(fakes.messages.constFirst()));
    QVERIFY(tab()->armies() == before);
    fakes.messages.clear();
}

void TestArmiesTab::changesMarkTheResult_data() {
    QTest::addColumn<QString>("change");
    // The text is both the row's name and its value, which QTest stores as a QString. A name added
    // here needs its own branch in the test: without one nothing is changed and the isStale check
    // fails.
    for (const char* change : {"group quantity", "add", "remove", "move", "civilization", "tick",
                               "apply box", "range", "open"})
        QTest::newRow(change) << change;
}

void TestArmiesTab::changesMarkTheResult() {
    QFETCH(QString, change);
    build(1, QStringLiteral("Ardani"), QStringLiteral("20 Pikeman, 10 Bowman"));
    build(2, QStringLiteral("Belmori"), QStringLiteral("12 Goat Rider"));
    auto* stale = child<QLabel>("lblArmyStale");
    QVERIFY(fight());
    QVERIFY(stale->isHidden());
    // Written before the change, so that the "open" row can later bring back exactly the armies
    // that were fought.
    QVERIFY(tab()->saveSetup(path("same.json")));
    // build leaves the last group added, Bowman, selected, and Down could not move that one any
    // further. With Pikeman selected both Down and Remove have something to change.
    tab()->side(1)->setCurrentGroup(0);
    if (change == QLatin1String("group quantity"))
        Control<QSpinBox>(analysis.get(), "spnArmyGroup1_1")->setValue(21);
    else if (change == QLatin1String("add"))
        build(2, QStringLiteral("Belmori"), QStringLiteral("3 Hammerman"));
    else if (change == QLatin1String("remove"))
        QTest::mouseClick(sideChild<QPushButton>("btnArmyRemove", 1), Qt::LeftButton);
    else if (change == QLatin1String("move"))
        QTest::mouseClick(sideChild<QPushButton>("btnArmyDown", 1), Qt::LeftButton);
    else if (change == QLatin1String("civilization"))
        build(2, QStringLiteral("Ardani"), QStringLiteral("12 Pikeman"));
    else if (change == QLatin1String("tick"))
        sideChild<QListWidget>("lstArmyTechs", 1)->item(0)->setCheckState(Qt::Checked);
    else if (change == QLatin1String("apply box"))
        sideChild<QCheckBox>("chkArmySet", 2)->setChecked(true);
    else if (change == QLatin1String("range"))
        child<QCheckBox>("chkArmyRange")->setChecked(false);
    else if (change == QLatin1String("open")) {
        tab()->setArmies(armyOf("Ardani", "3 Axeman", "-"), armyOf("Belmori", "4 Hammerman", "-"),
                         true);
        QVERIFY(!stale->isHidden());
        // The battle's own armies again: up to date.
        QVERIFY(tab()->openSetup(path("same.json")));
        // No battle was fought in between: the mark goes away because the armies and the range
        // equal those of the result again, so it depends on what is set now and not on whether
        // something was edited.
        QVERIFY(stale->isHidden());
        QVERIFY(!tab()->isStale());
        return;
    }
    QVERIFY(tab()->isStale());
    QVERIFY(!stale->isHidden());
    QVERIFY(fight());
    QVERIFY(stale->isHidden());
    QVERIFY(!tab()->isStale());
}

void TestArmiesTab::everyControlHasAnAccessibleName() {
    // Each group brings its own quantity box, so groups are added on both sides before the
    // controls are gathered.
    build(1, QStringLiteral("Ardani"), QStringLiteral("20 Pikeman, 10 Bowman"));
    build(2, QStringLiteral("Belmori"), QStringLiteral("12 Goat Rider"));
    QVERIFY(fight());
    QHash<QString, QString> names;
    int checked = 0;
    for (QWidget* w : tab()->findChildren<QWidget*>()) {
        // A spin box's or a list's inner parts speak through their owner.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractScrollArea*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A new kind of control is checked only once its class is listed here; labels and plain
        // containers are passed over. Lists and tables come in as QAbstractItemView, push buttons
        // and tick boxes as QAbstractButton.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<ArmyChart*>(w);
        if (!control)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(face, qPrintable(w->objectName()));
        const QString name = face->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
        // Two controls of one name cannot be told apart by ear.
        QVERIFY2(!names.contains(name),
                 qPrintable(name + ": " + w->objectName() + ", " + names.value(name)));
        names.insert(name, w->objectName());
        ++checked;
    }
    // Both sides' controls, the groups' quantity boxes and the tab's own.
    QVERIFY(names.contains("Side 2 group 1 quantity"));
    QVERIFY(names.contains("Side 1 tick every tech"));
    QVERIFY(names.contains("Fight the army battle"));
    QVERIFY(names.contains("Army battle report"));
}

void TestArmiesTab::countersAgainstTheArmy() {
    build(1, QStringLiteral("Ardani"), QStringLiteral("5 Pikeman"));
    build(2, QStringLiteral("Belmori"), QStringLiteral("20 Goat Rider, 10 Pebble Hurler"));
    // The button sends side 2's army to the Counters tab as the enemy and brings that tab to the
    // front. Side 1's five Pikeman have no part in the search, as the query built below shows.
    QTest::mouseClick(child<QPushButton>("btnArmyCounters"), Qt::LeftButton);
    auto* counters = Control<CountersTab>(analysis.get(), "tabCounters");
    QCOMPARE(child<QTabWidget>("tabs")->currentWidget(), counters);
    QVERIFY2(child<QLabel>("lblCountersEnemy")
                 ->text()
                 .startsWith("Against 20 Goat Rider, 10 Pebble Hurler (Belmori)"),
             qPrintable(child<QLabel>("lblCountersEnemy")->text()));
    // The candidates are all civilizations': side 1 of the main window has none.
    child<QComboBox>("cboCandidates")->setCurrentIndex(1);
    QSignalSpy finished(counters, &CountersTab::finished);
    QTest::mouseClick(child<QPushButton>("btnFindCounters"), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    // The expected rows come from FindCounters itself. The enemy is made from the text and not
    // read back from the tab, so a wrongly sent army would show up as different rows. The filter
    // and the weights are taken over from the tab and the window, so this test does not check
    // them.
    CounterQuery q;
    q.Army2 = armyOf("Belmori", "20 Goat Rider, 10 Pebble Hurler", "-");
    q.Filter1 = counters->query()->Filter1;
    q.Weights = analysis->weights();
    q.SimRange = true;
    q.Separator = QStringLiteral(".");
    q.Jobs = 2;
    const std::vector<CounterRow> expected =
        FindCounters(*matchup->catalog(), *matchup->techCatalog(), q);
    const std::vector<CounterRow>& shown = counters->rows();
    QCOMPARE(shown.size(), expected.size());
    // Two empty lists would agree as well, and the steps further down need a row 0.
    QVERIFY(!shown.empty());
    for (size_t k = 0; k < shown.size(); ++k) {
        QCOMPARE(shown[k].Unit.Civ, expected[k].Unit.Civ);
        QCOMPARE(shown[k].Unit.Unit, expected[k].Unit.Unit);
        QCOMPARE(shown[k].Quantity, expected[k].Quantity);
        QCOMPARE(shown[k].Value2, expected[k].Value2);
    }
    QVERIFY(!counters->isStale());
    // The main window's side 2 and range box are not the enemy now.
    matchup->setQuantity(Side::Two, QStringLiteral("3"));
    matchup->setSimRange(false);
    QVERIFY(!counters->isStale());
    // A row loads the candidate with the quantity that beats the army.
    const size_t first = 0;
    // Only a row with Found set has a quantity that beats the army, and the checks below compare
    // that quantity. They also need loadRow to number the rows as rows() does.
    QVERIFY(shown[first].Found);
    counters->loadRow(0);
    QCOMPARE(matchup->side(Side::One).UnitIndex, shown[first].Unit.Unit);
    QCOMPARE(matchup->side(Side::One).QtyText, QString::number(shown[first].Quantity));
    QVERIFY(child<QLabel>("lblCountersStatus")->text().endsWith("not the main window's side 2."));
    // Another army on the Armies tab leaves the enemy as it was sent.
    build(2, QStringLiteral("Belmori"), QStringLiteral("4 Hammerman"));
    // Belmori is already picked, so build adds Hammerman as a third group to the tab's army, while
    // the enemy remains the two groups that q.Army2 describes.
    QVERIFY(counters->enemyArmy() == q.Army2);
    QVERIFY(!counters->isStale());
    // The main window's side 2 again: the rows are then of another enemy.
    QTest::mouseClick(child<QPushButton>("btnCountersMainEnemy"), Qt::LeftButton);
    // An empty enemyArmy stands for the main window's side 2 as the enemy.
    QVERIFY(!counters->enemyArmy());
    QVERIFY(!child<QLabel>("lblCountersEnemy")->text().startsWith("Against 20 Goat Rider"));
    QVERIFY(counters->isStale());
}

QTEST_MAIN(TestArmiesTab)
#include "tst_armiestab.moc"
