/*
 * Compares the payoff functions with figures found another way, either from a Matchup driven as
 * the window drives it or from plain loops in the tests. One Matchup and one tech catalogue are
 * loaded by initTestCase and shared by the tests, so setUp has to put both sides into a known
 * state before queryOfWindow reads them. The query goes to ComputePayoff, while tickSide1 changes
 * side 1's techs and breakEvenOfWindow or fightUpTo100 finds the expected quantities. Other tests
 * fill a row or a query by hand to check the text, CSV and JSON forms and the error rows, and the
 * survey test recounts SurveyPayoff from single ComputePayoff calls.
 */
#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/Payoff.h"
#include "analysis/compute/PayoffSurvey.h"
#include "analysis/formats/PayoffText.h"
#include "analysis/types/BudgetQuantity.h"
#include "analysis/types/Outcome.h"
#include "rules/TechRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The data rows of missingBreakEvensAreShownAsSuch hold PayoffQuantity values, and a QTest column
// needs a type that Qt's meta-type system knows. The macro has to stand outside the class.
Q_DECLARE_METATYPE(PayoffQuantity)

// The payoff of a tech is made of break-evens the window can find one by
// one: every figure is checked against the window's own path (units picked,
// the tech ticked in the dialog and SET, then break-even or single battles).
class TestPayoff : public QObject {
    Q_OBJECT

    Matchup m_shipped;
    // Filled from the same data folder as m_shipped, so that the techs ticked in the window and
    // those given to ComputePayoff come from one set of data.
    TechCatalog m_techs;

    MatrixUnit unitOf(const QString& civ, const QString& unit) const {
        const int c = static_cast<int>(m_shipped.catalog()->CivEntries.indexOf(civ));
        const int u = static_cast<int>(FillUnitList(*m_shipped.catalog(), 1, c).indexOf(unit));
        if (c < 0 || u < 0)
            qFatal("no unit %s of %s", qPrintable(unit), qPrintable(civ));
        return {c, u};
    }

    // Side 1's unit without techs against side 2's group with its techs ticked
    // by Name ("" ticks none, "-" makes no SET), as the window holds them.
    void setUp(const QString& civ1, const QString& unit1, const QString& civ2, const QString& unit2,
               int quantity2, const QString& techs2) {
        QVERIFY(windowpath::pick(m_shipped, Side::One, civ1, unit1));
        QVERIFY(windowpath::pick(m_shipped, Side::Two, civ2, unit2));
        if (techs2 != QLatin1String("-")) {
            // Skipping empty parts turns "" into an empty list, so the SET is still made but the
            // predicate matches no tech. "ThickHide,ShieldWall" gives two names to match.
            const QStringList names = techs2.split(',', Qt::SkipEmptyParts);
            windowpath::setTechs(m_shipped, Side::Two, m_techs,
                                 [&](const TechRecord& t) { return names.contains(t.Name); });
        }
        // Side 1's quantity does not enter the query, and the break-even is itself a search for
        // that quantity, so 1 only makes the set-up complete. Side 2's quantity is the one that
        // counts.
        m_shipped.setQuantity(Side::One, QStringLiteral("1"));
        m_shipped.setQuantity(Side::Two, QString::number(quantity2));
    }

    // Turns the window's present state into a payoff query, so it has to run after setUp. Side 2
    // comes from the finished set-up with its techs and quantity, but side 1 is the bare catalogue
    // record, because the payoff adds side 1's techs itself.
    PayoffQuery queryOfWindow() const {
        BattleSetup setup;
        QString message;
        // The QVERIFY macros return without a value on failure and so cannot be used in a function
        // that returns one. A set-up that fails ends the run here instead.
        if (!m_shipped.setup(QDateTime(), &setup, &message))
            qFatal("%s", qPrintable(message));
        const MatchupSide& side1 = m_shipped.side(Side::One);
        PayoffQuery q;
        q.Unit1 = m_shipped.catalog()->At(side1.CivIndex, side1.UnitIndex);
        q.Enemy.Group = setup.Side2;
        q.Separator = QStringLiteral(".");
        return q;
    }

    // Side 1 with exactly these boxes ticked and SET (none: no SET at all).
    void tickSide1(const QStringList& names, bool set) {
        // Loads side 1 again with its own civilization, unit and quantity text, so that only the
        // techs change. With set true and an empty list there is a SET without techs, which is not
        // the same state as no SET at all.
        const MatchupSide& side1 = m_shipped.side(Side::One);
        m_shipped.loadUnit(Side::One, {side1.CivIndex, side1.UnitIndex, side1.QtyText,
                                       set ? std::optional<QStringList>(names) : std::nullopt});
    }

    // The break-even of the window's set-up as the Break-even tab finds it.
    PayoffQuantity breakEvenOfWindow() const {
        BattleSetup setup;
        QString message;
        if (!m_shipped.setup(QDateTime(), &setup, &message))
            qFatal("%s", qPrintable(message));
        BreakEvenResult r;
        if (!FindBreakEven(setup, 1, ValueWeights(), &r, &message))
            qFatal("%s", qPrintable(message));
        // The quantity is put to 0 when no break-even was found, so that whatever r.quantity holds
        // in that case cannot upset the comparison with a row.
        return {r.found, r.noFight, r.found ? r.quantity : 0};
    }

    // Side 1's smallest winning quantity, single battles fought one by one.
    std::optional<int> fightUpTo100() {
        // Counting upwards makes the first win the smallest winning quantity. Side 1 is left at
        // the last quantity tried, which does no harm to a later call because it starts again at
        // 1.
        for (int q = 1; q <= 100; ++q) {
            m_shipped.setQuantity(Side::One, QString::number(q));
            const BattleResult b = windowpath::single(m_shipped);
            // A pair that does not fight ends the scan at once. The caller gets the same empty
            // result as for a side 1 that has not won by 100.
            if (IsNoFight(b))
                return std::nullopt;
            if (b.winner == 1)
                return q;
        }
        return std::nullopt;
    }

private slots:
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(m_shipped.load(data).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(m_techs, data, QStringLiteral(".")).kind, TechLoadOutcome::Loaded);
    }

    void rowsAreBreakEvensWithAndWithoutTheTech_data() {
        QTest::addColumn<QString>("civ1");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("infantry against riders") << "Ardani"
                                                 << "Pikeman"
                                                 << "Belmori"
                                                 << "Goat Rider" << 20 << "-";
        QTest::newRow("archers against shields with techs")
            << "Ardani"
            << "Bowman"
            << "Belmori"
            << "Shieldbearer" << 15 << "ThickHide,ShieldWall";
        QTest::newRow("cavalry against archers, a restricted tech") << "Belmori"
                                                                    << "Ridge Ironhorn"
                                                                    << "Ardani"
                                                                    << "Heron Bolter" << 8 << "-";
        QTest::newRow("a melee unit against a flyer: no fight") << "Ardani"
                                                                << "Pikeman"
                                                                << "Belmori"
                                                                << "Cliff Harrier" << 5 << "-";
        // The row with an empty tech text: side 2 has its SET made with nothing ticked, unlike the
        // rows with "-", where no SET is made.
        QTest::newRow("too many to beat") << "Ardani"
                                          << "Reed Scout"
                                          << "Belmori"
                                          << "High Thane" << 60 << "";
    }
    void rowsAreBreakEvensWithAndWithoutTheTech() {
        QFETCH(QString, civ1);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(QString, techs2);
        setUp(civ1, unit1, civ2, unit2, quantity2, techs2);
        const PayoffQuery q = queryOfWindow();
        const std::vector<PayoffRow> rows = ComputePayoff(m_techs, q);

        const MatchupSide& enemy = m_shipped.side(Side::Two);
        // The expected tech names come from the same kind of listing the dialog needs: side 1's
        // tech list seen against this enemy's name, type and civilization.
        const std::vector<TechRecord> listed = ListTechs(
            m_techs, m_shipped.side(Side::One).Unit.TechList, enemy.Name, enemy.Type, enemy.Civ);
        QStringList names;
        // Several records can share one Name, and a payoff row stands for a Name, so repeated
        // names are counted once.
        for (const TechRecord& t : listed)
            if (!names.contains(t.Name))
                names.append(t.Name);
        // The extra row is the one with All set, which has the listed techs applied together.
        QCOMPARE(qsizetype(rows.size()), names.size() + 1);

        // The figure without techs is taken before the loop, since each round leaves side 1 with
        // techs ticked. One value serves as the expected Without of all the rows.
        tickSide1({}, false);
        const PayoffQuantity without = breakEvenOfWindow();
        double lastNet = 0;
        bool netsDone = false;
        QStringList seen;
        for (const PayoffRow& row : rows) {
            QVERIFY2(row.Ok, qPrintable(row.Message));
            tickSide1(row.All ? names : QStringList{row.Tech}, true);
            QCOMPARE(row.Names, windowpath::appliedTechNames(m_shipped, Side::One));
            QCOMPARE(row.Without, without);
            QCOMPARE(row.With, breakEvenOfWindow());
            // TechCost is read from side 1 as the window holds it now, so this has to follow the
            // tickSide1 call for the same row.
            QCOMPARE(row.TechCost, TechValue(m_shipped.side(Side::One).TechCost, ValueWeights()));
            // Nothing is made up for a missing break-even.
            QCOMPARE(row.HasNet(), row.Without.Found && row.With.Found);
            if (row.HasNet()) {
                // Rows with a net have to come first, in falling order, and rows without one after
                // them. Nets of 50, 20 and then none pass; 50, none, 20 fails here because
                // netsDone is already set, and 20, 50 fails at the comparison with lastNet.
                QVERIFY(!netsDone);
                QCOMPARE(row.ValueSaved(), (row.Without.Quantity - row.With.Quantity) *
                                               UnitValue(q.Unit1, ValueWeights()));
                // On the first row lastNet is still its starting 0 and not a net, so a positive
                // first net would fail without this condition.
                if (!seen.isEmpty())
                    QVERIFY(row.Net() <= lastNet);
                lastNet = row.Net();
            } else {
                netsDone = true;
            }
            seen.append(row.Tech);
        }
        // Every listed tech once, all of them too.
        seen.sort();
        // The All row carries the Tech text "all", so the expected names need it too. Both lists
        // are sorted because the rows stand in order of net, and a tech given twice would still
        // show as a difference.
        names.append(QStringLiteral("all"));
        names.sort();
        QCOMPARE(seen, names);
    }

    // pays_from is the first quantity of side 2 at which the window, fighting
    // single battles, would find the tech saves more than it costs.
    void paysFromIsAScanOfSingleBattles_data() {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<QString>("tech");
        QTest::newRow("spear wall against riders") << "Pikeman"
                                                   << "Goat Rider"
                                                   << "SpearWall";
        QTest::newRow("thick hide against riders") << "Pikeman"
                                                   << "Goat Rider"
                                                   << "ThickHide";
        QTest::newRow("sharp edge against shields") << "Pikeman"
                                                    << "Shieldbearer"
                                                    << "SharpEdge";
    }
    void paysFromIsAScanOfSingleBattles() {
        QFETCH(QString, unit1);
        QFETCH(QString, unit2);
        QFETCH(QString, tech);
        // The 10 is only side 2's quantity in the query. The scan below replaces it with each q2
        // in turn.
        setUp("Ardani", unit1, "Belmori", unit2, 10, "-");
        const PayoffQuery q = queryOfWindow();
        const std::vector<PayoffRow> rows = ComputePayoff(m_techs, q);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const PayoffRow& r) { return r.Tech == tech; });
        QVERIFY(row != rows.end());
        const double unitValue = UnitValue(q.Unit1, ValueWeights());
        int paysFrom = 0;
        // The second condition ends the scan at the first quantity that pays, so paysFrom keeps
        // the smallest one and stays 0 if none up to 100 does.
        for (int q2 = 1; q2 <= 100 && paysFrom == 0; ++q2) {
            m_shipped.setQuantity(Side::Two, QString::number(q2));
            // The round before left the tech ticked, so side 1 has to lose its SET before the
            // fights without it.
            tickSide1({}, false);
            const std::optional<int> without = fightUpTo100();
            tickSide1({tech}, true);
            const std::optional<int> with = fightUpTo100();
            // Both quantities must exist, and the saving has to be greater than the cost: one that
            // just equals it does not count as paying.
            if (without && with && (*without - *with) * unitValue > row->TechCost)
                paysFrom = q2;
        }
        // Without this, a scan that found nothing would agree with a row whose PaysFrom is 0 and
        // the test would prove nothing.
        QVERIFY(paysFrom > 0);
        QCOMPARE(row->PaysFrom, paysFrom);
    }

    // Drill Yard saves a pikeman nowhere near its cost against riders: at no
    // size of fight does it pay, and the tables say so without a number.
    void aTechThatCostsMoreThanItEverSaves() {
        setUp("Ardani", "Pikeman", "Belmori", "Goat Rider", 20, "-");
        const PayoffQuery q = queryOfWindow();
        const std::vector<PayoffRow> rows = ComputePayoff(m_techs, q);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const PayoffRow& r) { return r.Tech == "DrillYard"; });
        QVERIFY(row != rows.end());
        QCOMPARE(row->PaysFrom, 0);
        // Holds one net for each quantity of side 2 from 1 to 100, empty where a break-even is
        // missing.
        std::vector<std::optional<double>> nets;
        QString message;
        QVERIFY(PayoffNetCurve(m_techs, q, *row, &nets, &message));
        QCOMPARE(nets.size(), size_t(100));
        int known = 0;
        for (const std::optional<double>& net : nets) {
            if (!net)
                continue;
            ++known;
            QVERIFY(*net <= 0);
        }
        // The loop skips empty nets, so a curve with hardly any figures would pass it. More than
        // half of the 100 have to be known for the check to mean something.
        QVERIFY(known > 50);
        // Index 0 stands for a quantity of 1, so index 19 is the 20 given to setUp, and the curve
        // has to meet the row's own net there.
        QCOMPARE(*nets[19], row->Net());
        QCOMPARE(PayoffRowTexts(*row, NumberStyle::Plain).at(PayoffColumn::PaysFrom),
                 QStringLiteral("none"));
        const QJsonArray json = QJsonDocument::fromJson(PayoffJson({*row}).toUtf8()).array();
        QVERIFY(json.at(0).toObject().value("pays_from").isNull());
        // Only pays_from becomes null. The net is known, and stays a number although it is
        // negative.
        QVERIFY(json.at(0).toObject().value("net").toDouble() < 0);
    }

    // A missing break-even reads as such in every format, never as 0 or 100.
    void missingBreakEvensAreShownAsSuch_data() {
        QTest::addColumn<PayoffQuantity>("without");
        QTest::addColumn<PayoffQuantity>("with");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("csv");
        // With no quantity to compare against, the 40 is shown but units saved, value saved and
        // net stay blank. The cost of 75 does not depend on the fights and is still given.
        QTest::newRow("only with the tech")
            << PayoffQuantity{false, false, 0} << PayoffQuantity{true, false, 40}
            << QStringList{"none", "40", "-", "-", "75", "-"} << "T,,40,,,75,,";
        // The text form tells "no fight" from "none", while the CSV leaves the field empty for
        // both.
        QTest::newRow("no fight either way")
            << PayoffQuantity{false, true, 0} << PayoffQuantity{false, true, 0}
            << QStringList{"no fight", "no fight", "-", "-", "75", "-"} << "T,,,,,75,,";
        // The full sum with the UnitValue of 2 and TechCost of 75 set below: 100 - 1 = 99 units
        // saved, 99 * 2 = 198 value saved, 198 - 75 = 123 net.
        QTest::newRow("both") << PayoffQuantity{true, false, 100} << PayoffQuantity{true, false, 1}
                              << QStringList{"100", "1", "99", "198", "75", "123"}
                              << "T,100,1,99,198,75,123,";
    }
    void missingBreakEvensAreShownAsSuch() {
        QFETCH(PayoffQuantity, without);
        QFETCH(PayoffQuantity, with);
        QFETCH(QStringList, texts);
        QFETCH(QString, csv);
        PayoffRow row;
        row.Tech = QStringLiteral("T");
        row.Without = without;
        row.With = with;
        row.UnitValue = 2;
        row.TechCost = 75;
        // Skips the first text and takes the next six, from the quantity without the tech to the
        // net. Pays-from is left out of this comparison.
        QCOMPARE(PayoffRowTexts(row, NumberStyle::Plain).mid(1, 6), texts);
        QCOMPARE(PayoffCsv({row}).split('\n').at(1), csv);
        const QJsonObject o =
            QJsonDocument::fromJson(PayoffJson({row}).toUtf8()).array().at(0).toObject();
        // A figure that is not known keeps its key with a null value. The isNull checks rely on
        // this, because Qt gives an undefined value and not a null one for a key that is absent.
        QCOMPARE(o.keys().size(), 8);
        QCOMPARE(o.value("quantity_without").isNull(), !without.Found);
        QCOMPARE(o.value("quantity_with").isNull(), !with.Found);
        QCOMPARE(o.value("units_saved").isNull(), !row.HasNet());
        QCOMPARE(o.value("net").isNull(), !row.HasNet());
        QCOMPARE(o.value("tech_cost").toDouble(), 75.0);
    }

    // A unit whose dialog lists nothing: no rows, and each format is empty
    // but whole.
    void aUnitWithNoTechs() {
        UnitRecord plain = testsupport::unit({.name = "Plain", .pierce = 5});
        plain.CostFood = 10;
        const UnitRecord enemy = testsupport::unit({.name = "Foe", .pierce = 5});
        PayoffQuery q;
        q.Unit1 = plain;
        q.Enemy.Group.Unit = enemy;
        q.Enemy.Group.Quantity = 5;
        QVERIFY(ComputePayoff(m_techs, q).empty());
        // The header line remains when there are no rows.
        QCOMPARE(PayoffTable({}).split('\n', Qt::SkipEmptyParts).size(), 1);
        QCOMPARE(PayoffJson({}), QStringLiteral("[]\n"));
        QCOMPARE(PayoffCsv({}),
                 QStringLiteral("tech,quantity_without,quantity_with,units_saved,value_saved,"
                                "tech_cost,net,pays_from\n"));
    }

    // A battle that cannot be set up (a bonus multiplier that is not a
    // number) makes every row an error with the reason, never a figure.
    void aBattleThatCannotBeSetUp() {
        UnitRecord broken = testsupport::unit({.name = "Broken", .bonus = "lots*soldier"});
        // Two techs are listed, so three rows are expected: one for each and the "all" row.
        broken.TechList = QStringLiteral("SharpEdge-ThickHide");
        PayoffQuery q;
        q.Unit1 = broken;
        q.Enemy.Group.Unit = testsupport::unit({.name = "Foe", .pierce = 5});
        q.Enemy.Group.Quantity = 5;
        const std::vector<PayoffRow> rows = ComputePayoff(m_techs, q);
        QCOMPARE(rows.size(), size_t(3));
        for (const PayoffRow& row : rows) {
            QVERIFY(!row.Ok);
            QVERIFY(!row.Message.isEmpty());
            QVERIFY(!row.HasNet());
            QCOMPARE(row.PaysFrom, 0);
            // Both quantity columns say "error", which keeps a failed set-up apart from "none" and
            // "no fight".
            QCOMPARE(PayoffRowTexts(row, NumberStyle::Plain).mid(1, 2),
                     (QStringList{"error", "error"}));
        }
        QCOMPARE(rows.back().Tech, QStringLiteral("all"));
    }

    // Each survey row counts the payoffs of its unit's matchups, one by one.
    void surveyCountsEachMatchup() {
        const Catalog& catalog = *m_shipped.catalog();
        PayoffSurveyQuery s;
        s.Civ1 = static_cast<int>(catalog.CivEntries.indexOf("Ardani"));
        s.Filter1.MaxAge = 1;
        s.Civs2 = {static_cast<int>(catalog.CivEntries.indexOf("Belmori"))};
        s.Budget = 1500;
        s.Separator = QStringLiteral(".");
        // Several jobs here and a single one at the end, to show that the result does not depend
        // on how the work is shared out.
        s.Jobs = 3;
        const std::vector<PayoffSurveyRow> rows = SurveyPayoff(catalog, m_techs, s);
        const std::vector<MatrixUnit> enemies = MatrixUnits(catalog, s.Civs2);
        // The checks are inside the loop over the rows, so a short or empty survey has to fail
        // first.
        QVERIFY(rows.size() > 8);
        for (const PayoffSurveyRow& row : rows) {
            // The age filter limits the techs as well as the units.
            if (!row.All)
                for (const TechRecord& tech : TechsNamed(m_techs, row.Tech))
                    QVERIFY2(tech.Extra <= s.Filter1.MaxAge, qPrintable(row.Tech));
            const UnitRecord& u1 = catalog.At(row.Unit.Civ, row.Unit.Unit);
            int matchups = 0, pays = 0, onlyWith = 0;
            std::vector<double> nets;
            std::optional<double> best;
            int bestUnit = -1;
            for (const MatrixUnit& e : enemies) {
                const UnitRecord& u2 = catalog.At(e.Civ, e.Unit);
                PayoffQuery q;
                q.Unit1 = u1;
                q.Separator = s.Separator;
                // ComputePayoff needs the survey's age limit as well, or it could list techs that
                // the survey leaves out and the counts for "all" would differ.
                q.MaxAge = s.Filter1.MaxAge;
                QString message;
                // The enemy has no techs, and its quantity comes from the budget of 1500 and its
                // own unit value, so it differs from enemy to enemy.
                QVERIFY(MakePayoffEnemy(TechSet(), u2, u1, m_techs,
                                        BudgetQuantity(s.Budget, UnitValue(u2, s.Weights)),
                                        &q.Enemy, &message));
                for (const PayoffRow& p : ComputePayoff(m_techs, q)) {
                    // An enemy against which this tech has no row adds nothing, so Matchups can be
                    // smaller than the number of enemies.
                    if (p.Tech != row.Tech)
                        continue;
                    ++matchups;
                    if (p.HasNet()) {
                        nets.push_back(p.Net());
                        pays += p.Net() > 0 ? 1 : 0;
                        // Only a net above 0 can be the best, so a row may have a median and yet
                        // no best. On equal nets the strict comparison keeps the first enemy in
                        // the order of MatrixUnits, and the survey has to choose the same one.
                        if (p.Net() > 0 && (!best || p.Net() > *best)) {
                            best = p.Net();
                            bestUnit = e.Unit;
                        }
                    } else if (p.With.Found) {
                        ++onlyWith;
                    }
                }
            }
            QCOMPARE(row.Matchups, matchups);
            QCOMPARE(row.Pays, pays);
            QCOMPARE(row.OnlyWith, onlyWith);
            QCOMPARE(row.Best.has_value(), best.has_value());
            if (best) {
                QCOMPARE(row.BestNet, *best);
                // Comparing the unit index is enough because Civs2 holds a single civilization.
                QCOMPARE(row.Best->Unit, bestUnit);
            }
            QCOMPARE(row.MedianNet.has_value(), !nets.empty());
            if (!nets.empty()) {
                // At least half the nets on each side of the median.
                const auto below = std::count_if(nets.begin(), nets.end(),
                                                 [&](double n) { return n <= *row.MedianNet; });
                const auto above = std::count_if(nets.begin(), nets.end(),
                                                 [&](double n) { return n >= *row.MedianNet; });
                // For nets of -5, 3 and 8 with a median of 3, two are at or below it and two at or
                // above, and 2 * 2 >= 3 holds both times. The test accepts either middle value, or
                // one between them, when the number of nets is even.
                QVERIFY(2 * below >= qsizetype(nets.size()));
                QVERIFY(2 * above >= qsizetype(nets.size()));
            }
        }
        s.Jobs = 1;
        const std::vector<PayoffSurveyRow> one = SurveyPayoff(catalog, m_techs, s);
        // The JSON text covers the rows and their order in one comparison.
        QCOMPARE(PayoffSurveyJson(catalog, one), PayoffSurveyJson(catalog, rows));
    }
};

QTEST_MAIN(TestPayoff)
#include "tst_payoff.moc"
