/*
 * Checks the break-even search, the battle matrix and their text outputs against battles fought
 * one at a time through windowpath::single. The tests share one Matchup, loaded once in
 * initTestCase; picked() overwrites its units, quantities and range box, and setupOf() turns it
 * into the BattleSetup the search takes. The matrix tests read only its catalog, apart from the
 * one that fights sampled cells again through picked(). Texts are compared byte for byte, partly
 * on hand-built cells and results whose numbers can be worked out by hand.
 */
#include "MatrixText.h"
#include "WindowPath.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/SideValue.h"
#include "analysis/formats/MatrixMargin.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixWriter.h"
#include "analysis/formats/OverflowText.h"
#include "analysis/types/Outcome.h"
#include "matchup/Matchup.h"
#include "platform/NumberText.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>

// The sentence test passes whole results through a data column, and QTest stores column values by
// meta type, so the type has to be declared before the class uses it.
Q_DECLARE_METATYPE(BreakEvenResult)

// The analysis answers with the same battles a user fights one at a time in
// the window: every figure here is checked against single battles.
class TestAnalysis : public QObject {
    Q_OBJECT

    Matchup m_matchup; // the shipped data, as the window starts with it

    // The window's set-up with these two units picked (no techs), typed
    // quantities and the range box ticked.
    Matchup& picked(const QString& civ1, const QString& unit1, const QString& civ2,
                    const QString& unit2, int q1, int q2) {
        // The arguments are laid out by side, so that one loop can set up both; the value of Side
        // serves as the index, 0 for the first entry and 1 for the second.
        const QString civs[2] = {civ1, civ2};
        const QString units[2] = {unit1, unit2};
        const int quantities[2] = {q1, q2};
        for (const Side side : BothSides) {
            const auto k = static_cast<size_t>(side);
            // indexOf gives -1 for a name that is not listed. Both indexes are checked together
            // below, after the civilization's unit list has been searched.
            const int civ = static_cast<int>(m_matchup.catalog()->CivEntries.indexOf(civs[k]));
            const int unit = static_cast<int>(m_matchup.pickCiv(side, civ).indexOf(units[k]));
            // A misspelt name ends the whole program here. Carrying on would fight with whatever
            // unit an earlier test left picked, and the comparisons could still pass.
            if (civ < 0 || unit < 0 || !m_matchup.pickUnit(side, unit))
                qFatal("no unit %s of %s", qPrintable(units[k]), qPrintable(civs[k]));
            // The quantity goes in as text, the form in which a user types it.
            m_matchup.setQuantity(side, QString::number(quantities[k]));
        }
        // Set on each call because the Matchup outlives the test: a row that switched the range
        // off would otherwise change the battles of the tests after it. A test that wants it off
        // must do so after picked().
        m_matchup.setSimRange(true);
        return m_matchup;
    }

    // Takes the set-up as the matchup stands now; later changes to the matchup need a new call. A
    // refused set-up ends the program, so callers need no check of their own.
    static BattleSetup setupOf(const Matchup& matchup) {
        BattleSetup setup;
        QString message;
        if (!matchup.setup(QDateTime(), &setup, &message))
            qFatal("%s", qPrintable(message));
        return setup;
    }

    // Small enough to be run several times over: two civilizations against one. The number of jobs
    // is the only thing that varies, so runs with different jobs must agree in their cells.
    static MatrixQuery smallMatrix(int jobs) {
        MatrixQuery query;
        query.Civs1 = {1, 0}; // listed in civs.txt order whatever the order given
        query.Civs2 = {2};
        query.Budget = 1200;
        query.Separator = QStringLiteral(".");
        query.Jobs = jobs;
        return query;
    }

private slots:
    // QTest calls this before the other tests and runs none of them if it fails, so they may rely
    // on a complete catalog.
    void initTestCase() {
        QVERIFY(m_matchup.load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind ==
                LoadOutcome::Complete);
    }

    void weights_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value"); // of a unit costing 60 food, 20 wood, 10 gold, 5 favor
        QTest::newRow("default") << "1,1,1,1" << true << 95.0;
        QTest::newRow("gold counts double") << "1,1,2,1" << true << 105.0;
        // Blanks after the commas are accepted: 0.5 * 60 + 1 * 20 + 1 * 10 + 0 * 5 = 60.
        QTest::newRow("fractions and blanks") << "0.5, 1, 1, 0" << true << 60.0;
        QTest::newRow("three numbers") << "1,1,1" << false << 0.0;
        QTest::newRow("not a number") << "1,x,1,1" << false << 0.0;
        QTest::newRow("infinite") << "1,inf,1,1" << false << 0.0;
    }
    void weights() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        ValueWeights w;
        QCOMPARE(ParseWeights(text, &w), ok);
        // For a refused text the value column is only a filler, and the weights are not looked at.
        if (!ok)
            return;
        UnitRecord unit;
        unit.CostFood = 60;
        unit.CostWood = 20;
        unit.CostGold = 10;
        unit.CostFavor = 5;
        QCOMPARE(UnitValue(unit, w), value);
        // A side: quantity times the unit plus its techs, weighted alike.
        Combatant side{unit, 3, {}, {}, {100, 0, 50, 0}};
        // With the default weights this is 3 * 95 + 100 + 50 = 435.
        QCOMPARE(SideValue(side, w), 3 * value + 100 * w.Food + 50 * w.Gold);
        // One survivor of three means two units lost, 2 * 95 = 190 by default. The cost of the
        // techs is not part of the loss.
        QCOMPARE(ValueLost(side, 1, w), 2 * value);
    }

    void budgetQuantity_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<int>("quantity");
        // 3000 / 70 is 42.86, and a part of a unit cannot be bought, so 42.
        QTest::newRow("floor") << 3000.0 << 70.0 << 42;
        QTest::newRow("exact") << 3000.0 << 100.0 << 30;
        // 50 / 70 would give 0 units; the result is raised to 1 so that there is a side to fight
        // with.
        QTest::newRow("at least one") << 50.0 << 70.0 << 1;
        // 3000 / 20 would give 150, which is cut to 100, the largest quantity a battle set-up
        // accepts.
        QTest::newRow("at most 100") << 3000.0 << 20.0 << 100;
        // A unit that costs nothing, or less than nothing under negative weights, has no
        // meaningful quotient; it gets the upper limit instead of a division by zero or a negative
        // count.
        QTest::newRow("value 0") << 3000.0 << 0.0 << 100;
        QTest::newRow("negative value") << 3000.0 << -5.0 << 100;
    }
    void budgetQuantity() {
        QFETCH(double, budget);
        QFETCH(double, unitValue);
        QFETCH(int, quantity);
        QCOMPARE(BudgetQuantity(budget, unitValue), quantity);
    }

    void breakEvenIsTheFirstWinOfAScan_data() {
        QTest::addColumn<QString>("civ1");
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("civ2");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<int>("quantity2");
        QTest::addColumn<bool>("simRange");
        QTest::newRow("spears against riders") << "Ardani"
                                               << "Pikeman"
                                               << "Belmori"
                                               << "Goat Rider" << 20 << true;
        QTest::newRow("bows against spears, no range") << "Ardani"
                                                       << "Bowman"
                                                       << "Ardani"
                                                       << "Pikeman" << 10 << false;
        QTest::newRow("riders against bows") << "Belmori"
                                             << "Goat Rider"
                                             << "Ardani"
                                             << "Bowman" << 15 << true;
        // A flyer cannot be hurt by melee units: no quantity wins.
        QTest::newRow("spears against a flyer") << "Ardani"
                                                << "Pikeman"
                                                << "Belmori"
                                                << "Cliff Harrier" << 5 << true;
    }
    void breakEvenIsTheFirstWinOfAScan() {
        QFETCH(QString, civ1);
        QFETCH(QString, unit1);
        QFETCH(QString, civ2);
        QFETCH(QString, unit2);
        QFETCH(int, quantity2);
        QFETCH(bool, simRange);
        Matchup& state = picked(civ1, unit1, civ2, unit2, 1, quantity2);
        // Has to follow picked(), which ticks the range box.
        state.setSimRange(simRange);

        int expected = 0;
        BattleResult expectedBattle;
        // The plain scan that the search must agree with. It stops at the first win, so
        // expectedBattle is then the winning battle; without a win it is the battle at 100, which
        // is what the search must report too.
        for (int q = 1; q <= 100 && expected == 0; ++q) {
            state.setQuantity(Side::One, QString::number(q));
            expectedBattle = windowpath::single(state);
            if (expectedBattle.winner == 1)
                expected = q;
        }

        // Side 1 still has the quantity at which the loop stopped. The expected answer comes from
        // a scan starting at 1, so the search must not depend on that number.
        const BattleSetup setup = setupOf(state);
        QString message;
        BreakEvenResult result;
        QVERIFY2(FindBreakEven(setup, 1, ValueWeights(), &result, &message), qPrintable(message));
        // Holds for the flyer row as well: not winning at any quantity is a different answer from
        // neither side being able to hurt the other.
        QVERIFY(!result.noFight);
        QCOMPARE(result.found, expected != 0);
        QCOMPARE(result.quantity, expected != 0 ? expected : 100);
        QCOMPARE(result.battle.survivors1, expectedBattle.survivors1);
        QCOMPARE(result.battle.survivors2, expectedBattle.survivors2);
        QCOMPARE(result.battle.rounds, expectedBattle.rounds);
        // The value belongs to the reported quantity, so a row without a win expects the value of
        // 100 units.
        QCOMPARE(result.value1,
                 result.quantity * UnitValue(state.side(Side::One).Unit, ValueWeights()));
        QCOMPARE(result.value2, quantity2 * UnitValue(state.side(Side::Two).Unit, ValueWeights()));
    }

    void breakEvenForSide2() {
        Matchup& state = picked("Ardani", "Bowman", "Belmori", "Goat Rider", 12, 1);
        const BattleSetup setup = setupOf(state);
        QString message;
        BreakEvenResult result;
        QVERIFY(FindBreakEven(setup, 2, ValueWeights(), &result, &message));
        QVERIFY(result.found);
        QCOMPARE(result.battle.winner, 2);
        // One unit fewer must not win. At quantity 1 there is nothing lower to try, and 0 would be
        // refused as a quantity.
        if (result.quantity > 1) {
            state.setQuantity(Side::Two, QString::number(result.quantity - 1));
            QVERIFY(windowpath::single(state).winner != 2);
        }
    }

    // Where neither side can hurt the other, the battle names the larger group
    // its winner after 0 rounds; the scan takes no quantity for a win.
    void breakEvenOfUnitsThatCannotFight_data() {
        QTest::addColumn<int>("searched");
        QTest::addColumn<int>("other"); // the quantity of the side not searched
        QTest::newRow("spears searched against rams") << 1 << 4;
        QTest::newRow("rams searched against spears") << 2 << 7;
    }
    void breakEvenOfUnitsThatCannotFight() {
        QFETCH(int, searched);
        QFETCH(int, other);
        // Both sides get the same number, so the side that is not searched has it whichever one
        // that is.
        Matchup& state = picked("Ardani", "Pikeman", "Ardani", "Prow Ram", other, other);
        const BattleSetup setup = setupOf(state);
        QString message;
        BreakEvenResult result;
        QVERIFY(FindBreakEven(setup, searched, ValueWeights(), &result, &message));
        QVERIFY(result.noFight);
        QVERIFY(!result.found);
        // Nothing counts as a win, so the search runs to its end and reports the battle at 100: no
        // rounds, and the 100 searched units still standing.
        QCOMPARE(result.quantity, 100);
        QCOMPARE(result.battle.rounds, 0);
        QCOMPARE(searched == 1 ? result.battle.survivors1 : result.battle.survivors2, 100);
        QCOMPARE(OutcomeOf(result.battle), Outcome::NoFight);
        QCOMPARE(BreakEvenSentence(setup, searched, result, NumberStyle::Plain),
                 NoFightSentence(setup, searched, NumberStyle::Plain));
        // What a scan of the battles' own winners would have taken.
        state.setQuantity(searched == 1 ? Side::One : Side::Two, QString::number(other + 1));
        // In the first row 5 spears face 4 rams and are named the winner after 0 rounds. A search
        // that looked at the winner alone would therefore answer 5.
        const BattleResult named = windowpath::single(state);
        QCOMPARE(named.winner, searched);
        QCOMPARE(named.rounds, 0);
    }

    // The one sentence the command line and the window say of a scan; only
    // the decimal separator follows the style. Run in a locale whose
    // separator is ",".
    void breakEvenSentence_data() {
        QTest::addColumn<int>("searched");
        QTest::addColumn<BreakEvenResult>("result");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("sentence");
        BreakEvenResult won;
        won.found = true;
        won.quantity = 13;
        // The hit damages are not zero, as in a real fight. The ratio in the sentence is 715 /
        // 1300 = 0.55.
        won.battle = {.rounds = 41, .survivors1 = 2, .winner = 1, .hitDamage1 = 3, .hitDamage2 = 4};
        won.value1 = 715;
        won.value2 = 1300;
        QTest::newRow("side 1 wins")
            << 1 << won << true
            << "13 Pikeman beat 20 Goat Rider: 2 left after 41 rounds; value 715 against 1300 "
               "(0.55)";
        // Here side 2 is searched, so its value comes first although it is stored in value2: 585 /
        // 1300.5 = 0.4498, shown as 0,45. The row also covers the singular "1 round".
        BreakEvenResult second = won;
        second.quantity = 9;
        second.battle = {
            .rounds = 1, .survivors2 = 3, .winner = 2, .hitDamage1 = 3, .hitDamage2 = 4};
        second.value1 = 1300.5;
        second.value2 = 585;
        QTest::newRow("side 2 searched, in the locale")
            << 2 << second << false
            << "9 Goat Rider beat 12 Pikeman: 3 left after 1 round; value 585 against 1300,5 "
               "(0,45)";
        // Dividing by an enemy value of 0 gives no usable ratio, so the brackets are left out
        // altogether.
        BreakEvenResult free = won;
        free.value2 = 0;
        QTest::newRow("an enemy without value: no ratio")
            << 1 << free << false
            << "13 Pikeman beat 20 Goat Rider: 2 left after 41 rounds; value 715 against 0";
        BreakEvenResult none;
        none.quantity = 100;
        none.battle = {
            .rounds = 30, .survivors2 = 20, .winner = 2, .hitDamage1 = 1, .hitDamage2 = 9};
        QTest::newRow("no quantity wins")
            << 1 << none << true << "No quantity of Pikeman up to 100 beats 20 Goat Rider";
        // The battle still shows 30 rounds and damage on both sides, so the expected wording can
        // only come from the noFight flag.
        BreakEvenResult noFight = none;
        noFight.noFight = true;
        QTest::newRow("no fight")
            << 1 << noFight << false
            << "Pikeman against 20 Goat Rider: no fight: neither can damage the other";
    }
    void breakEvenSentence() {
        QFETCH(int, searched);
        QFETCH(BreakEvenResult, result);
        QFETCH(bool, plain);
        QFETCH(QString, sentence);
        BattleSetup setup;
        setup.Side1.Unit.Name = QStringLiteral("Pikeman");
        // The searched side gets a quantity of 1 that must not show up in the sentence; the number
        // there comes from the result. The other side's 12 or 20 is read from the set-up.
        setup.Side1.Quantity = searched == 1 ? 1 : 12;
        setup.Side2.Unit.Name = QStringLiteral("Goat Rider");
        setup.Side2.Quantity = searched == 2 ? 1 : 20;
        // Copied at once, because the text setlocale returns may be overwritten by the next call
        // to it.
        const QByteArray was = std::setlocale(LC_ALL, nullptr);
        // A failed call leaves the locale as it was, so skipping here needs no restoring.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("the de_DE.UTF-8 locale is not installed");
        const QString got = BreakEvenSentence(setup, searched, result,
                                              plain ? NumberStyle::Plain : NumberStyle::Locale);
        // Restored before the comparison, since a failing QCOMPARE leaves the function at once and
        // would carry the German locale into the tests that follow.
        std::setlocale(LC_ALL, was.constData());
        QCOMPARE(got, sentence);
    }

    void matrixCellsAreSingleBattles() {
        const MatrixQuery query = smallMatrix(2);
        const MatrixRun run = RunMatrix((*m_matchup.catalog()), query);
        const qint64 rows =
            (*m_matchup.catalog()).UnitCount[0] + (*m_matchup.catalog()).UnitCount[1];
        QCOMPARE(qint64(run.Rows.size()), rows);
        QCOMPARE(qint64(run.Columns.size()), qint64((*m_matchup.catalog()).UnitCount[2]));
        QCOMPARE(qint64(run.Cells.size()), rows * qint64(run.Columns.size()));
        QCOMPARE(run.Rows.front().Civ, 0); // civilizations in list order
        for (const MatrixCell& cell : run.Cells) {
            // Row-major order: the cell's index says where it is.
            const qint64 columns = qint64(run.Columns.size());
            // Dividing the index by the number of columns gives the row, and the remainder gives
            // the column: with 10 columns, cell 23 is in row 2, column 3, counted from 0.
            QCOMPARE(cell.Unit1.Civ, run.Rows[size_t(cell.Index / columns)].Civ);
            QCOMPARE(cell.Unit2.Unit, run.Columns[size_t(cell.Index % columns)].Unit);
            // The position is checked for every cell, but only indexes divisible by 7 are fought
            // again, which keeps the test short.
            if (cell.Index % 7 != 0)
                continue; // a sample is enough
            const UnitRecord& u1 =
                (*m_matchup.catalog()).Units[cell.Unit1.Civ][size_t(cell.Unit1.Unit)];
            const UnitRecord& u2 =
                (*m_matchup.catalog()).Units[cell.Unit2.Civ][size_t(cell.Unit2.Unit)];
            QCOMPARE(cell.Quantity1, BudgetQuantity(query.Budget, UnitValue(u1, ValueWeights())));
            // The single battle uses the quantities the matrix chose, so a difference below lies
            // in the fight and not in the budget.
            const Matchup& state =
                picked((*m_matchup.catalog()).CivEntries.at(cell.Unit1.Civ), u1.Name,
                       (*m_matchup.catalog()).CivEntries.at(cell.Unit2.Civ), u2.Name,
                       cell.Quantity1, cell.Quantity2);
            const BattleResult r = windowpath::single(state);
            QVERIFY(cell.Ok);
            QCOMPARE(cell.Battle.winner, r.winner);
            QCOMPARE(cell.Battle.survivors1, r.survivors1);
            QCOMPARE(cell.Battle.survivors2, r.survivors2);
            QCOMPARE(cell.Battle.rounds, r.rounds);
            // The query names no techs, so the loss is simply the missing units times the value of
            // one.
            QCOMPARE(cell.Lost1, (cell.Quantity1 - r.survivors1) * UnitValue(u1, ValueWeights()));
            QCOMPARE(cell.Value2, cell.Quantity2 * UnitValue(u2, ValueWeights()));
        }
    }

    void matrixIsTheSameOnAnyNumberOfThreads() {
        const MatrixRun one = RunMatrix((*m_matchup.catalog()), smallMatrix(1));
        const MatrixRun two = RunMatrix((*m_matchup.catalog()), smallMatrix(2));
        const MatrixRun five = RunMatrix((*m_matchup.catalog()), smallMatrix(5));
        for (const MatrixFormat format :
             {MatrixFormat::Csv, MatrixFormat::JsonLines, MatrixFormat::Html}) {
            // The single-threaded run sets the standard. Neither the order in which threads finish
            // their cells nor the number of jobs may show in the written bytes.
            const QByteArray expected =
                testsupport::written((*m_matchup.catalog()), smallMatrix(1), one, format);
            QCOMPARE(testsupport::written((*m_matchup.catalog()), smallMatrix(2), two, format),
                     expected);
            QCOMPARE(testsupport::written((*m_matchup.catalog()), smallMatrix(5), five, format),
                     expected);
        }
    }

    void shardsMakeTheWholeMatrix() {
        const MatrixQuery whole = smallMatrix(2);
        const QByteArray full =
            testsupport::written((*m_matchup.catalog()), whole,
                                 RunMatrix((*m_matchup.catalog()), whole), MatrixFormat::Csv);
        QList<QByteArray> rows;
        for (int k = 1; k <= 3; ++k) {
            MatrixQuery shard = whole;
            // Shards are numbered from 1 while cells are numbered from 0, hence the k - 1 in the
            // check of the remainder below.
            shard.ShardIndex = k;
            shard.ShardCount = 3;
            QList<QByteArray> lines =
                testsupport::written((*m_matchup.catalog()), shard,
                                     RunMatrix((*m_matchup.catalog()), shard), MatrixFormat::Csv)
                    .split('\n');
            // Each shard is a complete CSV with its own header. It is taken off here so that only
            // rows are merged. Splitting at line ends relies on names without line breaks in the
            // shipped data.
            QCOMPARE(lines.takeFirst() + '\n', MatrixCsvHeader());
            for (const QByteArray& line : std::as_const(lines))
                if (!line.isEmpty()) {
                    // Cells are dealt out in turn: shard 2 of 3 holds cells 1, 4, 7 and so on. The
                    // empty piece that split leaves after the final line end is skipped above.
                    QCOMPARE(line.split(',').first().toLongLong() % 3, qint64(k - 1));
                    rows.append(line);
                }
        }
        // Sorted by the number in the first column; comparing the lines as text would put cell 10
        // before cell 2.
        std::sort(rows.begin(), rows.end(), [](const QByteArray& a, const QByteArray& b) {
            return a.split(',').first().toLongLong() < b.split(',').first().toLongLong();
        });
        // join puts line ends only between the rows, so the last one is added to match the whole
        // file.
        QCOMPARE(MatrixCsvHeader() + rows.join('\n') + '\n', full);
    }

    void matrixCancelKeepsFinishedCells() {
        // Set before the run starts, so the result does not depend on timing: no cell may be
        // fought, and the run must say that it was cancelled.
        std::atomic<bool> cancel{true};
        const MatrixRun run = RunMatrix((*m_matchup.catalog()), smallMatrix(2), {}, {}, &cancel);
        QVERIFY(run.Cancelled);
        QVERIFY(run.Cells.empty());
    }

    // A catalog of one civilization with one unit.
    static Catalog oneUnit(const QString& civ, const QString& name) {
        Catalog catalog;
        catalog.CivEntries = {civ};
        UnitRecord unit;
        unit.Name = name;
        catalog.Units[0] = {unit};
        // The count is stored apart from the list and has to be kept in step with it by hand.
        catalog.UnitCount[0] = 1;
        return catalog;
    }

    void csvQuotesAsRfc4180() {
        const Catalog catalog =
            oneUnit(QStringLiteral("North, \"Old\""), QStringLiteral("Pike\nman"));
        // Both units of a default cell have index 0, so the catalog's only unit stands on both
        // sides. Fields holding a comma, a quote or a line break are put in quotes, and quotes
        // inside them are doubled.
        MatrixCell cell;
        cell.Ok = true;
        QCOMPARE(MatrixCsvRow(catalog, cell),
                 QByteArray("0,\"North, \"\"Old\"\"\",\"Pike\nman\",0,\"North, \"\"Old\"\"\","
                            "\"Pike\nman\",0,0,0,0,0,0,0,0,0,,,no fight\n"));
    }

    // Values the weights drive beyond the range of numbers are marked in the
    // columns that hold them, never written as null, nan or inf.
    void overflowingValuesAreMarked() {
        const Catalog catalog = oneUnit(QStringLiteral("North"), QStringLiteral("Pike"));
        MatrixCell cell;
        cell.Ok = true;
        cell.Battle.winner = 1;
        cell.Value2 = 5;
        // The cell is still finite here, which shows that the check does not fire on ordinary
        // values.
        QVERIFY(!MatrixCellOverflows(cell));
        cell.Value1 = std::numeric_limits<double>::infinity();
        cell.Lost1 = std::nan("");
        QVERIFY(MatrixCellOverflows(cell));
        // Only the two columns with unusable numbers are marked; 5 and 0 stay as they are. With no
        // rounds and no damage the outcome reads "no fight", even though a winner is named.
        QCOMPARE(MatrixCsvRow(catalog, cell),
                 QByteArray("0,North,Pike,0,North,Pike,0,1,0,0,0,overflow,5,overflow,0,,,no fight\n"));
        // JSON has no way to write infinity or NaN as a number, so the mark is a quoted string in
        // place of the number.
        QCOMPARE(
            MatrixJsonLine(catalog, cell),
            QByteArray("{\"cell\":0,\"civ1\":\"North\",\"unit1\":\"Pike\",\"qty1\":0,"
                       "\"civ2\":\"North\",\"unit2\":\"Pike\",\"qty2\":0,\"winner\":1,"
                       "\"survivors1\":0,\"survivors2\":0,\"rounds\":0,\"value1\":\"overflow\","
                       "\"value2\":5,\"lost1\":\"overflow\",\"lost2\":0,\"techs1\":\"\","
                       "\"techs2\":\"\",\"outcome\":\"no fight\"}\n"));
        // No share of the value kept can be told.
        QCOMPARE(MatrixMargin(cell), 0.0);
    }

    // Never more threads than cells, nor than the cap; the run says how many.
    void matrixThreadsUsed_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("threads");
        // Counted from a real run, so the expected thread numbers follow the shipped data when
        // units are added or removed.
        const int cells =
            static_cast<int>(RunMatrix((*m_matchup.catalog()), smallMatrix(1)).Cells.size());
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << std::min(3, cells);
        // Far more jobs than can be used: the smaller of the two limits decides, whichever that is
        // for this data.
        QTest::newRow("more than cells and the cap") << 100000 << std::min(cells, MaxMatrixThreads);
    }
    void matrixThreadsUsed() {
        QFETCH(int, jobs);
        QFETCH(int, threads);
        const MatrixRun run = RunMatrix((*m_matchup.catalog()), smallMatrix(jobs));
        QCOMPARE(run.Threads, threads);
        QVERIFY(run.ThreadError.isEmpty());
        QVERIFY(!run.Cancelled);
    }
};

// The tests need no windows, so they run on a QCoreApplication and work without a display. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
