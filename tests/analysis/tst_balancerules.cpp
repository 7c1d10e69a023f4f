/*
 * Tests balance rules from text to verdict. ParseBalanceRules reads the lines, ResolveBalanceRules
 * finds the units, civilizations and techs they name, and CheckBalanceRules fights them; the
 * helpers resolved, rule and check stop after the second or third step. Verdicts are compared with
 * results got by other routes: the window's Matchup, FindBreakEven, a matrix summary and single
 * matrix cells. initTestCase must have loaded the fixture first. The tests that use the window's
 * battle share m_window and change its state, so each sets the units, range and quantities it
 * relies on.
 */
#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/BalanceRules.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/BalanceCheck.h"
#include "analysis/formats/MatrixSummary.h"
#include "matchup/Matchup.h"

#include <QTest>

#include <cmath>

// The balance-rule language: what each line reads as, where each fault is, and
// whether a rule holds, checked against the window's battle and the matrix.
// The fixture has two civilizations that both have an Axeman.
class TestBalanceRules : public QObject {
    Q_OBJECT

    Matchup m_window;
    // Held by shared_ptr because the matrix query and CheckBalanceRules take the pointer itself,
    // while ResolveBalanceRules gets the plain one.
    std::shared_ptr<TechCatalog> m_techs = std::make_shared<TechCatalog>();

    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/balance-two-marches"); }
    const Catalog& catalog() const { return *m_window.catalog(); }

    // Faults of both steps end up in the one faults list, and a line with a fault from either step
    // leaves no rule in file.rules.
    BalanceFile resolved(const QString& text) const {
        BalanceFile file = ParseBalanceRules(text);
        ResolveBalanceRules(file, catalog(), m_techs.get());
        return file;
    }
    // The one rule of a line that must read.
    BalanceRule rule(const QString& text) const {
        // A fault is printed before the count is checked, so that when the run aborts, the reason
        // stands just above it. Any text passed in must therefore be one valid rule; the tests of
        // faulty text call resolved instead.
        const BalanceFile file = resolved(text);
        if (!file.faults.empty())
            qWarning("%s", qPrintable(file.faults.front().message));
        if (file.rules.size() != 1)
            qFatal("not one rule: %s", qPrintable(text));
        return file.rules.front();
    }
    // Runs a single rule through the whole check. One rule must give one result; if it does not,
    // the check's own error is printed and the run ends.
    RuleCheck check(const QString& text) const {
        const BalanceCheck c =
            CheckBalanceRules(catalog(), m_techs, {rule(text)}, QStringLiteral("."), 2);
        if (c.checks.size() != 1)
            qFatal("no check: %s", qPrintable(c.error));
        return c.checks.front();
    }
    // Writes a unit as civilization, slash, unit name. The tables use the same form, unitNamed
    // reads it back, and several tests split it at the slash again.
    QString unitText(const RuleUnit& u) const {
        return MatrixCivName(catalog(), u.unit) + QLatin1Char('/') +
               MatrixUnitName(catalog(), u.unit);
    }
    QStringList unitTexts(const BalanceRule& r) const {
        QStringList names;
        for (const RuleUnit& u : r.units)
            names << unitText(u);
        return names;
    }
    // Searches all units of the catalog for the one whose written form matches exactly, case
    // included. qFatal does not return, so no value is needed after the loop.
    MatrixUnit unitNamed(const QString& civUnit) const {
        for (const MatrixUnit& u : MatrixUnits(catalog(), {}))
            if (MatrixCivName(catalog(), u) + QLatin1Char('/') + MatrixUnitName(catalog(), u) ==
                civUnit)
                return u;
        qFatal("no unit %s", qPrintable(civUnit));
    }

private slots:
    void initTestCase() {
        QCOMPARE(m_window.load(dataDir()).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(*m_techs, dataDir(), QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    void readsMatchups_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("quantity1");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<double>("budget"); // -1: none
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("simRange");
        // Only Westmarch has a Bowman, so that name can stand alone in the rules, while an Axeman
        // needs its civilization in front.
        const QStringList bowAxe{"Westmarch/Bowman", "Eastmarch/Axeman"};
        const int beats = int(Outcome::Side1);
        QTest::newRow("quantities")
            << "10 Bowman beats 8 Eastmarch Axeman" << bowAxe << 10 << 8 << -1.0 << beats << true;
        // With a budget the rule gives no quantities and both read as 0. The row also shows that a
        // budget may have a fraction and that a civilization is found in any case.
        QTest::newRow("a budget, range off")
            << "Bowman loses to eastmarch axeman at 1500.5 range off" << bowAxe << 0 << 0 << 1500.5
            << int(Outcome::Side2) << false;
        QTest::newRow("either case, plural verb")
            << "3 BOWMAN DRAW WITH 100 EASTMARCH AXEMAN" << bowAxe << 3 << 100 << -1.0
            << int(Outcome::Draw) << true;
        QTest::newRow("quoted names with blanks")
            << "\"Hill Archer\" beats \"Crag Hawk\" at 900"
            << QStringList{"Eastmarch/Hill Archer", "Westmarch/Crag Hawk"} << 0 << 0 << 900.0
            << beats << true;
        // The comment and the blanks before it must be gone from the rule's text, which the last
        // line of the test looks at.
        QTest::newRow("a comment after it")
            << "1 Bowman beats 1 Westmarch Axeman # the archers win  "
            << QStringList{"Westmarch/Bowman", "Westmarch/Axeman"} << 1 << 1 << -1.0 << beats
            << true;
    }
    void readsMatchups() {
        QFETCH(QString, text);
        const BalanceRule r = rule(text);
        QCOMPARE(r.kind, BalanceRule::Matchup);
        QTEST(unitTexts(r), "units");
        QTEST(r.quantity1, "quantity1");
        QTEST(r.quantity2, "quantity2");
        QFETCH(double, budget);
        // The table uses -1 for no budget because 0 is a budget a rule may give, so hasBudget is
        // expected for 0 and above only.
        QCOMPARE(r.hasBudget, budget >= 0);
        if (budget >= 0)
            QCOMPARE(r.budget, budget);
        QTEST(int(r.expected), "expected");
        QTEST(r.simRange, "simRange");
        QCOMPARE(r.line, 1);
        // Looking for a bare hash works because no row here has one inside a quoted name, where it
        // would belong to the text.
        QVERIFY(!r.text.contains('#') && r.text == r.text.trimmed());
    }

    void readsShares_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("civ");  // the subject civilization, or empty
        QTest::addColumn<int>("civIndex"); // its place in civs.txt, or -1
        QTest::addColumn<QString>("unit"); // the subject unit, or empty
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<UnitFilter>("filter1");
        QTest::addColumn<UnitFilter>("filter2");
        QTest::addColumn<QList<int>>("against");
        QTest::newRow("a civilization") << "Westmarch share 45% to 55% at 3000"
                                        << "Westmarch" << 0 << "" << 45.0 << 55.0 << UnitFilter()
                                        << UnitFilter() << QList<int>();
        // The percent sign may stand apart from its number or be left out: 12.5 and 60 are read
        // either way. For a unit the civilization's name stays empty and its index -1.
        QTest::newRow("a unit, percent apart") << "Bowman share 12.5 % to 60 at 3000"
                                               << "" << -1 << "Westmarch/Bowman" << 12.5 << 60.0
                                               << UnitFilter() << UnitFilter() << QList<int>();
        // A one-sided bound is filled up to a full range: at least 40 reads as 40 to 100. The age
        // goes into both filters, whereas kind2 and type2 touch the second alone, and a list of
        // kinds becomes flags joined together.
        QTest::newRow("at least, filters")
            << "Eastmarch Axeman share at least 40% at 3000 age 2 kind2 land,air type2 archer"
            << "" << -1 << "Eastmarch/Axeman" << 40.0 << 100.0 << UnitFilter{2, 0, {}}
            << UnitFilter{2, UnitFilter::Land | UnitFilter::Air, {"archer"}} << QList<int>();
        // The counterpart of at least: at most 70 reads as 0 to 70. The name is kept as the rule
        // wrote it, in lower case, although the index shows that it was found.
        QTest::newRow("at most, against one civilization")
            << "eastmarch share at most 70% at 3000 against westmarch kind1 land"
            << "eastmarch" << 1 << "" << 0.0 << 70.0 << UnitFilter{0, UnitFilter::Land, {}}
            << UnitFilter() << QList<int>{0};
        // Several opponents may be parted by blanks and come out as indexes in the order written.
        // A budget of 0 is accepted here and still counts as given.
        QTest::newRow("against both") << "Westmarch share 0% to 100% at 0 against Westmarch "
                                         "Eastmarch"
                                      << "Westmarch" << 0 << "" << 0.0 << 100.0 << UnitFilter()
                                      << UnitFilter() << QList<int>{0, 1};
    }
    void readsShares() {
        QFETCH(QString, text);
        QFETCH(QString, civ);
        QFETCH(QString, unit);
        const BalanceRule r = rule(text);
        QCOMPARE(r.kind, BalanceRule::Share);
        QCOMPARE(r.civName, civ);
        QTEST(r.civ, "civIndex");
        // A civilization is covered by its name and index; only a unit as the subject has an entry
        // in units to compare.
        if (civ.isEmpty())
            QCOMPARE(unitTexts(r), QStringList{unit});
        QTEST(r.lowPercent, "low");
        QTEST(r.highPercent, "high");
        QTEST(r.filter1, "filter1");
        QTEST(r.filter2, "filter2");
        QTEST(r.against, "against");
        QVERIFY(r.hasBudget);
    }

    void readsBreakEvensAndChains_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<bool>("atMost");
        QTest::addColumn<int>("limit");
        QTest::newRow("break-even at most")
            << "break-even Bowman against 20 Eastmarch Axeman at most 13"
            << int(BalanceRule::BreakEven) << QStringList{"Westmarch/Bowman", "Eastmarch/Axeman"}
            << 20 << true << 13;
        // The opening word is read in any case, and options may follow the bound just as they
        // follow a budget.
        QTest::newRow("break-even at least, techs")
            << "Break-Even Westmarch Axeman against 5 \"Hill Archer\" at least 2 techs all"
            << int(BalanceRule::BreakEven)
            << QStringList{"Westmarch/Axeman", "Eastmarch/Hill Archer"} << 5 << false << 2;
        // A chain may come back to its first unit. All four names are kept in order, repeated one
        // included, which makes three links. The last two columns are only fillers for chains.
        QTest::newRow("a cycle") << "Bowman > Westmarch Axeman > \"Hill Archer\" > Bowman at 2000"
                                 << int(BalanceRule::Chain)
                                 << QStringList{"Westmarch/Bowman", "Westmarch/Axeman",
                                                "Eastmarch/Hill Archer", "Westmarch/Bowman"}
                                 << 0 << true << 0;
        // Neither the arrow nor a closing quote needs a blank next to it to end a name.
        QTest::newRow("two units, no blanks")
            << "Bowman>\"Crag Hawk\"at 10" << int(BalanceRule::Chain)
            << QStringList{"Westmarch/Bowman", "Westmarch/Crag Hawk"} << 0 << true << 0;
    }
    void readsBreakEvensAndChains() {
        QFETCH(QString, text);
        const BalanceRule r = rule(text);
        QTEST(int(r.kind), "kind");
        QTEST(unitTexts(r), "units");
        QTEST(r.quantity2, "quantity2");
        // Chains have no bound, so atMost and limit are read from the table for break-evens alone.
        if (r.kind == BalanceRule::BreakEven) {
            QTEST(r.atMost, "atMost");
            QTEST(r.limit, "limit");
        }
    }

    void readsOptions_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<TechSet>("techs1");
        QTest::addColumn<TechSet>("techs2");
        QTest::addColumn<bool>("simRange");
        QTest::addColumn<double>("gold"); // the gold weight
        const TechSet none;
        const TechSet all{TechSet::All, {}};
        // This row fixes the defaults the other tests lean on when they write no options: no
        // techs, range on and a gold weight of 1.
        QTest::newRow("none given") << "" << none << none << true << 1.0;
        QTest::newRow("techs for both") << "techs all" << all << all << true << 1.0;
        // Quotes let a list hold blanks: it is split at the comma, trimmed, and each name keeps
        // the case it was written in. Gold is the third of the four weights, hence 2.5.
        QTest::newRow("each side its own")
            << "techs1 Fletching techs2 \"sharper axes, ThickHide\" range ON weights 1,1,2.5,1"
            << TechSet{TechSet::Listed, {"Fletching"}}
            << TechSet{TechSet::Listed, {"sharper axes", "ThickHide"}} << true << 2.5;
        QTest::newRow("in any order")
            << "range off techs2 none techs1 ALL" << all << none << false << 1.0;
    }
    void readsOptions() {
        QFETCH(QString, options);
        const BalanceRule r = rule("Bowman beats Eastmarch Axeman at 3000 " + options);
        QTEST(r.techs1, "techs1");
        QTEST(r.techs2, "techs2");
        QTEST(r.simRange, "simRange");
        QTEST(r.weights.Gold, "gold");
        // Parsing the rule's stored text again must give the same rule, and techs are needed
        // exactly when at least one side has a tech set other than none.
        QCOMPARE(BalanceRulesNeedTechs(resolved(r.text)),
                 r.techs1.kind != TechSet::None || r.techs2.kind != TechSet::None);
    }

    // Each row: one faulty line, the column of its fault and what it says.
    void faultsSayWhereAndWhat_data() {
        // Columns count from 1 in the line as written, leading blanks included, so the first row's
        // fault is at 3. If something is missing at the end, the column is one past the last
        // character: "Bowman draws" has 12 characters and its fault is at 13.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a rule") << "  Bowman is strong" << 3 << "not a rule";
        // The fault is placed at the quote that opens the name, not at the end of the line where
        // the search for its partner gave up.
        QTest::newRow("open quote") << "Bowman beats \"Hill Archer at 3" << 14 << "not closed";
        QTest::newRow("empty name") << "\"\" beats Bowman at 3" << 1 << "an empty name";
        QTest::newRow("three names")
            << "Westmarch Hill Archer beats Bowman at 3" << 16 << "double quotes";
        QTest::newRow("no first unit") << "beats Bowman at 3" << 1 << "the first unit is missing";
        QTest::newRow("no second unit")
            << "Bowman beats at 3" << 14 << "the second unit is missing";
        QTest::newRow("loses without to") << "Bowman loses Axeman at 3" << 14 << "loses to";
        QTest::newRow("draws without with") << "Bowman draws" << 13 << "draws with";
        // Axeman without a civilization would be a fault as well, but a line reports one fault
        // only, and what is wrong with its form comes before the look-up of its names.
        QTest::newRow("quantity 0") << "0 Bowman beats 8 Axeman" << 1 << "from 1 to 100";
        QTest::newRow("quantity 101") << "1 Bowman beats 101 Bowman" << 16 << "from 1 to 100";
        QTest::newRow("one quantity") << "10 Bowman beats Bowman" << 17 << "both groups";
        // The quantities are taken as given first, so the later budget is the fault: the column is
        // that of the word "at", behind the range option.
        QTest::newRow("quantities and budget")
            << "1 Bowman beats 2 Bowman range off at 30" << 35 << "not both";
        QTest::newRow("neither") << "Bowman beats Bowman range off" << 8 << "needs quantities";
        QTest::newRow("negative budget") << "Bowman beats Bowman at -3" << 24 << "0 or more";
        QTest::newRow("budget not a number") << "Bowman beats Bowman at lots" << 24 << "0 or more";
        QTest::newRow("budget missing") << "Bowman beats Bowman at" << 23 << "needs a value";
        QTest::newRow("option twice")
            << "Bowman beats Bowman at 3 range on range off" << 35 << "given twice";
        // The short form sets both sides, so it clashes with an earlier option for just one of
        // them.
        QTest::newRow("techs after techs1")
            << "Bowman beats Bowman at 3 techs1 all techs none" << 37 << "given twice";
        QTest::newRow("range maybe") << "Bowman beats Bowman at 3 range maybe" << 32 << "on or off";
        QTest::newRow("weights all 0")
            << "Bowman beats Bowman at 3 weights 0,0,0,0" << 34 << "not all 0";
        QTest::newRow("a word after the rule")
            << "Bowman beats Bowman at 3 quickly" << 26 << "not an option";
        QTest::newRow("a filter on a matchup")
            << "Bowman beats Bowman at 3 age 2" << 26 << "only a share";
        QTest::newRow("share without budget")
            << "Westmarch share 1% to 2%" << 25 << "needs a budget";
        QTest::newRow("share above 100")
            << "Westmarch share 1% to 101% at 3" << 23 << "from 0 to 100";
        // The fault is at the second number: the first is fine by itself, and only the upper one
        // shows that the order is wrong.
        QTest::newRow("share bounds reversed")
            << "Westmarch share 60% to 40% at 3" << 24 << "below the lower";
        QTest::newRow("share without to") << "Westmarch share 40% 60% at 3" << 21 << "45% to 55%";
        QTest::newRow("share with no subject")
            << "share at least 5% at 3" << 1 << "a civilization or unit is missing";
        QTest::newRow("age not a number")
            << "Westmarch share at least 5% at 3 age old" << 38 << "whole number";
        QTest::newRow("kind water")
            << "Westmarch share at least 5% at 3 kind2 land,water" << 40 << "\"water\"";
        // For a list the column is where the list starts, 53 here, and the message names the bad
        // entry. Infantry passes in spite of its capital, so types are matched in any case.
        QTest::newRow("unknown type")
            << "Westmarch share at least 5% at 3 type1 archer type2 Infantry,cavalary" << 53
            << "no unit is of type \"cavalary\"; the types are: archer, flyer, infantry, ship";
        QTest::newRow("break-even without against")
            << "break-even Bowman at most 3" << 28 << "against";
        QTest::newRow("break-even without a quantity")
            << "break-even Bowman against Axeman at most 3" << 27 << "enemy's quantity";
        QTest::newRow("break-even without a bound")
            << "break-even Bowman against 3 Axeman" << 35 << "at most K";
        QTest::newRow("break-even limit 0")
            << "break-even Bowman against 3 Axeman at least 0" << 45 << "from 1 to 100";
        QTest::newRow("break-even with a budget")
            << "break-even Bowman against 3 Axeman at most 3 at 300" << 46 << "no budget";
        QTest::newRow("chain without budget") << "Bowman > Bowman" << 16 << "needs a budget";
        QTest::newRow("chain with a gap") << "Bowman > > Bowman at 3" << 10 << "a unit is missing";
        // Here the column points inside a word, at the very character that may not be in an
        // unquoted name.
        QTest::newRow("a percent in a name") << "Bow%man beats Bowman at 3" << 4 << "cannot stand";
        QTest::newRow("unknown unit")
            << "Bowman beats Swordsman at 3" << 14 << "no civilization has a unit \"Swordsman\"";
        QTest::newRow("unknown civilization") << "Bowman beats Northmarch Axeman at 3" << 14
                                              << "no civilization is named \"Northmarch\"";
        QTest::newRow("not in that civilization")
            << "Eastmarch Bowman beats Axeman at 3" << 1 << "Eastmarch has no unit \"Bowman\"";
        QTest::newRow("a unit of two civilizations")
            << "Bowman beats Axeman at 3" << 14 << "write the civilization first";
        // A single name could be a civilization or a unit; if it is neither, the message speaks of
        // a unit.
        QTest::newRow("unknown share subject")
            << "Southmarch share 1% to 2% at 3" << 1 << "no civilization has a unit \"Southmarch\"";
        // As with types, the column is that of the whole list, though its first name, Eastmarch,
        // is good.
        QTest::newRow("unknown opponents")
            << "Westmarch share 1% to 2% at 3 against Eastmarch,Farmarch" << 39
            << "no civilization is named \"Farmarch\"";
        QTest::newRow("unknown tech") << "Bowman beats Bowman at 3 techs2 Fletching,Slingshot" << 33
                                      << "no tech is named \"Slingshot\"";
    }
    void faultsSayWhereAndWhat() {
        QFETCH(QString, text);
        const BalanceFile file = resolved("# a comment first\n\n" + text + "\n");
        QVERIFY(file.rules.empty());
        QCOMPARE(file.faults.size(), size_t(1));
        const RuleFault& f = file.faults.front();
        QCOMPARE(f.line, 3);
        QTEST(f.column, "column");
        QFETCH(QString, message);
        QVERIFY2(f.message.contains(message), qPrintable(f.message));
    }

    // Every faulty line is reported, in order, whatever found it; the good
    // lines between them still read.
    void everyFaultyLineIsReported() {
        const QString text = QStringLiteral("Bowman beats Swordsman at 3\r\n"  // a name
                                            "Bowman > Bowman at 3\r\n"         // good
                                            "10 Bowman beats Bowman\r"         // a quantity
                                            "   \t  # only a comment\n"        // nothing
                                            "Westmarch share 5 to 1 at 3\n"    // bounds
                                            "Bowman beats Bowman at 3\n"       // good
                                            "Bowman beats Bowman at 3 age 2"); // an option
        const BalanceFile file = resolved(text);
        // The first fault is found only when names are looked up, the other three while reading,
        // yet they must come out sorted by line. This compares whole messages, not parts of them.
        const std::vector<RuleFault> expected{
            {1, 14, "no civilization has a unit \"Swordsman\""},
            {3, 17, "give both groups a quantity, or neither and a budget"},
            {5, 22, "the upper bound is below the lower"},
            {7, 26, "only a share takes \"age\""},
        };
        QCOMPARE(file.faults.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            QCOMPARE(file.faults[k], expected[k]);
        // The good rules keep the numbers of the lines they stood on, not their places in the
        // list, so a report can point back into the text.
        QCOMPARE(file.rules.size(), size_t(2));
        QCOMPARE(file.rules[0].line, 2);
        QCOMPARE(file.rules[1].line, 6);
    }

    // A "#" inside quotes belongs to the name.
    void aHashInQuotesIsNoComment() {
        // Parsing is enough for this, so the name need not exist in the fixture. The hash after
        // the blank is outside the quotes and does start a comment.
        const BalanceFile file = ParseBalanceRules("\"Bow#man\" beats Bowman at 3 # why");
        QCOMPARE(file.faults.size(), size_t(0));
        QCOMPARE(file.rules.front().units.front().name, QStringLiteral("Bow#man"));
        QCOMPARE(file.rules.front().text, QStringLiteral("\"Bow#man\" beats Bowman at 3"));
    }

    // Each row: a matchup at quantities; exactly the verb of the battle the
    // window fights holds.
    void matchupsHoldAsTheWindowsBattleEnds_data() {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<int>("quantity1");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("techs");
        QTest::addColumn<bool>("simRange");
        QTest::newRow("archers win")
            << "Westmarch/Bowman" << 10 << "Westmarch/Axeman" << 3 << "" << true;
        QTest::newRow("archers lose")
            << "Westmarch/Bowman" << 3 << "Eastmarch/Axeman" << 10 << "" << true;
        QTest::newRow("upgraded, no range")
            << "Westmarch/Axeman" << 6 << "Eastmarch/Hill Archer" << 7 << "all" << false;
        QTest::newRow("one each") << "Eastmarch/Axeman" << 1 << "Westmarch/Axeman" << 1 << ""
                                  << true;
        QTest::newRow("cannot reach the flyer")
            << "Westmarch/Axeman" << 5 << "Westmarch/Crag Hawk" << 1 << "" << true;
    }
    void matchupsHoldAsTheWindowsBattleEnds() {
        QFETCH(QString, unit1);
        QFETCH(int, quantity1);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(QString, techs);
        QFETCH(bool, simRange);
        const TechSet set = techs.isEmpty() ? TechSet() : ParseTechSet(techs);
        // The window must fight under the same conditions as the rule: these units, the same techs
        // on both sides, and then the quantities and range set below.
        QVERIFY(windowpath::pickWithTechs(m_window, unitNamed(unit1), unitNamed(unit2), *m_techs,
                                          set, set));
        m_window.setQuantity(Side::One, QString::number(quantity1));
        m_window.setQuantity(Side::Two, QString::number(quantity2));
        m_window.setSimRange(simRange);
        const Outcome outcome = OutcomeOf(windowpath::single(m_window));
        // Puts each part in double quotes, as a name with a blank such as Hill Archer would
        // otherwise fall apart: "Eastmarch/Hill Archer" becomes two quoted names side by side.
        auto named = [](const QString& civUnit) {
            return "\"" + civUnit.section('/', 0, 0) + "\" \"" + civUnit.section('/', 1) + "\"";
        };
        // Options are written only where they differ from the default, so the rows without any
        // also test that a bare rule fights with range on and no techs.
        const QString tail = (techs.isEmpty() ? QString() : " techs " + techs) +
                             (simRange ? QString() : QStringLiteral(" range off"));
        const std::pair<const char*, Outcome> verbs[] = {
            {"beats", Outcome::Side1}, {"loses to", Outcome::Side2}, {"draws with", Outcome::Draw}};
        // Trying all three verbs on one battle shows that a rule passes with the right one and
        // fails with the other two. The measured text must open the same way in each case, since
        // it tells of the battle and not of the verb.
        for (const auto& [verb, means] : verbs) {
            const RuleCheck c = check(QString::number(quantity1) + ' ' + named(unit1) + ' ' + verb +
                                      ' ' + QString::number(quantity2) + ' ' + named(unit2) + tail);
            QCOMPARE(c.pass, outcome == means);
            QVERIFY2(c.measured.startsWith(QString::number(quantity1) + ' ' +
                                           unit1.section('/', 1) + " against "),
                     qPrintable(c.measured));
        }
    }

    // A share is the summary's for the same matrix; bounds on either side of
    // it fail, bounds around it hold; a civilization's adds up its units.
    void sharesAreTheMatrixSummarys_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("options");
        QTest::newRow("a unit") << "Westmarch Bowman"
                                << "";
        QTest::newRow("a unit of the other") << "Eastmarch Axeman"
                                             << " techs all";
        QTest::newRow("a civilization") << "Westmarch"
                                        << "";
        QTest::newRow("against one, filtered") << "Eastmarch"
                                               << " against Westmarch kind2 land";
        QTest::newRow("range off") << "Westmarch"
                                   << " range off techs2 all";
    }
    void sharesAreTheMatrixSummarys() {
        QFETCH(QString, subject);
        QFETCH(QString, options);
        const QString budget = QStringLiteral(" at 700");
        // Bounds of 0% to 100% leave the verdict open; this rule is built just to have its options
        // read, so that the matrix query can take over the same techs, range, opponents and
        // filter.
        const BalanceRule r = rule(subject + " share 0% to 100%" + budget + options);
        // Only the options used by the rows above are copied. A row that sets weights, an age or a
        // filter for side 1 needs them copied here too, and the budget must stay equal to the one
        // in the text.
        MatrixQuery q;
        q.Budget = 700;
        q.SimRange = r.simRange;
        q.Techs1 = r.techs1;
        q.Techs2 = r.techs2;
        q.Techs = m_techs;
        q.Civs2 = r.against;
        q.Filter2 = r.filter2;
        q.Separator = ".";
        const MatrixSummary summary = SummarizeMatrix(RunMatrix(catalog(), q));
        qint64 wins = 0;
        qint64 fought = 0;
        for (const UnitSummary& s : summary.Rows) {
            // A rule about a civilization has no units and takes in each summary row of that
            // civilization; a rule about a unit takes only the row where both indexes match.
            const bool mine = r.units.empty() ? s.Unit.Civ == r.civ
                                              : s.Unit.Civ == r.units[0].unit.Civ &&
                                                    s.Unit.Unit == r.units[0].unit.Unit;
            if (mine) {
                // Wins and battles are summed before dividing, so units count by the battles they
                // fought. With 3 of 4 and 1 of 6 the share is 4 of 10, or 40 %, not the mean of
                // the two percentages.
                wins += s.Wins;
                fought += s.Fought();
            }
        }
        // Guards the division below, and also makes sure the row really tests something.
        QVERIFY(fought > 0);
        const double share = 100.0 * double(wins) / double(fought);
        // A share of 41.7 is checked against 41% to 42%. When the share is a whole number both
        // bounds are equal to it, which must still pass, so bounds include their ends. The percent
        // signs after the second and third markers are text for the rule.
        const RuleCheck around = check(QStringLiteral("%1 share %2% to %3%%4%5")
                                           .arg(subject)
                                           .arg(std::floor(share))
                                           .arg(std::ceil(share))
                                           .arg(budget, options));
        QVERIFY2(around.pass, qPrintable(around.measured));
        QVERIFY2(around.measured.contains(
                     QStringLiteral("(%1 of %2 battles won)").arg(wins).arg(fought)),
                 qPrintable(around.measured));
        // Half a percent above the rounded-up share must fail: for 41.7 that is at least 42.5. At
        // 100 the bound would be 100.5, which is a faulty rule, and check would abort the run
        // instead of failing.
        if (std::ceil(share) < 100)
            QVERIFY(!check(QStringLiteral("%1 share at least %2%%3%4")
                               .arg(subject)
                               .arg(std::ceil(share) + 0.5)
                               .arg(budget, options))
                         .pass);
        // The same from below: for 41.7, at most 40.5 must fail. A share under 1 is left out
        // because the bound would be negative.
        if (std::floor(share) > 0)
            QVERIFY(!check(QStringLiteral("%1 share at most %2%%3%4")
                               .arg(subject)
                               .arg(std::floor(share) - 0.5)
                               .arg(budget, options))
                         .pass);
    }

    // At most K holds from the break-even on, at least K up to it; none up to
    // 100 is more than any at most allows; without a fight neither holds.
    void breakEvenBounds_data() {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<bool>("found"); // what the row is there to show
        QTest::addColumn<bool>("noFight");
        QTest::newRow("found") << "Westmarch/Bowman" << 5 << "Eastmarch/Axeman" << true << false;
        QTest::newRow("none wins")
            << "Westmarch/Axeman" << 3 << "Westmarch/Crag Hawk" << false << false;
        QTest::newRow("no fight") << "Westmarch/Axeman" << 3 << "Westmarch/Reed Skiff" << false
                                  << true;
    }
    void breakEvenBounds() {
        QFETCH(QString, unit1);
        QFETCH(int, quantity2);
        QFETCH(QString, unit2);
        // Everything up to the bound is the same in each rule of this test, so only the last words
        // vary and any change of verdict comes from them.
        const QString head = "break-even \"" + unit1.section('/', 0, 0) + "\" \"" +
                             unit1.section('/', 1) + "\" against " + QString::number(quantity2) +
                             " \"" + unit2.section('/', 0, 0) + "\" \"" + unit2.section('/', 1) +
                             "\" ";
        QVERIFY(windowpath::pickWithTechs(m_window, unitNamed(unit1), unitNamed(unit2), *m_techs,
                                          {}, {}));
        // Only the enemy's quantity is set, as the quantity of side 1 is what the search is for.
        // The range is set again because the test before this one changes it on the same window.
        m_window.setQuantity(Side::Two, QString::number(quantity2));
        m_window.setSimRange(true);
        BattleSetup setup;
        QString message;
        QVERIFY(m_window.setup(QDateTime(), &setup, &message));
        BreakEvenResult found;
        // Searches side 1 with default weights, which is what a rule without a weights option
        // uses; with others the value part of the sentences could differ.
        QVERIFY(FindBreakEven(setup, 1, ValueWeights(), &found, &message));
        QTEST(found.found, "found");
        QTEST(found.noFight, "noFight");
        const RuleCheck atMost100 = check(head + "at most 100");
        // The search goes up to 100, so this bound passes exactly when there is a break-even at
        // all.
        QCOMPARE(atMost100.pass, found.found);
        QCOMPARE(atMost100.measured, BreakEvenSentence(setup, 1, found, NumberStyle::Plain));
        // At least 1 holds even if no quantity up to 100 wins, because the break-even is then
        // above any bound. It fails only when the units cannot fight.
        QCOMPARE(check(head + "at least 1").pass, !found.noFight);
        // With a break-even of 7, at most 7 and at least 7 both hold, at most 6 and at least 8 do
        // not. The neighbours are tried only inside 1 to 100, since a bound outside is a fault and
        // would abort the run.
        if (found.found) {
            QVERIFY(check(head + "at most " + QString::number(found.quantity)).pass);
            QVERIFY(check(head + "at least " + QString::number(found.quantity)).pass);
            if (found.quantity > 1)
                QVERIFY(!check(head + "at most " + QString::number(found.quantity - 1)).pass);
            if (found.quantity < 100)
                QVERIFY(!check(head + "at least " + QString::number(found.quantity + 1)).pass);
        }
    }

    // A chain holds when each link's matrix cell is won by its left unit; a
    // failed one names the links that failed.
    void chainsAreTheirMatrixCells() {
        // The four units are paired in both orders and also with themselves, 16 cells in all. The
        // budget of 600 in the query must be the one written in the rules below.
        const QList<MatrixUnit> units{unitNamed("Westmarch/Bowman"), unitNamed("Eastmarch/Axeman"),
                                      unitNamed("Eastmarch/Hill Archer"),
                                      unitNamed("Westmarch/Axeman")};
        MatrixQuery q;
        q.Budget = 600;
        q.Separator = ".";
        for (const MatrixUnit& a : units)
            for (const MatrixUnit& b : units) {
                const MatrixCell cell = FightMatrixCell(catalog(), q, 0, a, b);
                // A link asks for a win of the left unit, so a draw is as much a failure as a
                // loss.
                const bool won = OutcomeOf(cell.Ok, cell.Battle) == Outcome::Side1;
                auto name = [&](const MatrixUnit& u) {
                    return "\"" + MatrixCivName(catalog(), u) + "\" \"" +
                           MatrixUnitName(catalog(), u) + "\"";
                };
                // Both parts of each name are quoted, so the Axeman of either civilization and the
                // Hill Archer can be written the same way.
                const RuleCheck two = check(name(a) + " > " + name(b) + " at 600");
                QCOMPARE(two.pass, won);
                // A link that holds leaves a longer chain as it was.
                const RuleCheck three =
                    check(name(a) + " > " + name(b) + " > " + name(a) + " at 600");
                // Once the first link has failed, the longer chain must fail too, whatever its
                // second link does, and its report must open with the quantities the matrix cell
                // bought for that first link.
                if (!won)
                    QVERIFY(!three.pass &&
                            three.measured.startsWith(QString::number(cell.Quantity1) + ' ' +
                                                      MatrixUnitName(catalog(), a) + " against "));
            }
    }

    // Share rules of the same options share one matrix; others get their own.
    void sharesOfTheSameOptionsShareOneMatrix() {
        // Four of the five rules are shares. The first, second and last have equal options, as
        // range on is the default and 500.0 is the same budget as 500; the fourth has range off.
        // That makes two matrices. The matchup also has a budget but adds none to the count.
        const BalanceFile file = resolved("Westmarch share 0% to 100% at 500\n"
                                          "Eastmarch Axeman share 0% to 100% at 500 range on\n"
                                          "Bowman loses to Eastmarch Axeman at 500\n"
                                          "Eastmarch share 0% to 100% at 500 range off\n"
                                          "Bowman share 0% to 100% at 500.0\n");
        QVERIFY(file.faults.empty());
        const BalanceCheck c = CheckBalanceRules(catalog(), m_techs, file.rules, ".", 1);
        QCOMPARE(c.matrixRuns, 2);
        QCOMPARE(c.checks.size(), size_t(5));
        // The shares pass whatever is fought because their bounds are 0% to 100%; only the matchup
        // in the middle depends on how its battle ends. Five results for five rules show that
        // sharing a matrix loses none of them.
        for (const RuleCheck& r : c.checks)
            QVERIFY2(r.pass, qPrintable(r.measured));
    }
};

// Runs without an application object, unlike a test started with QTEST_MAIN, so nothing added here
// may rely on one.
QTEST_APPLESS_MAIN(TestBalanceRules)
#include "tst_balancerules.moc"
