#include "TestSupport.h"

#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/MatrixSummary.h"
#include "matchup/Matchup.h"

#include <QTest>

namespace {

// A cell of a 2 × 4 run: row r against column c, with its outcome.
MatrixCell cell(int r, int c, int winner, float damage1, float damage2, double value1,
                double value2, bool ok = true) {
    MatrixCell x;
    x.Index = r * 4 + c;
    x.Unit1 = {0, r};
    x.Unit2 = {1, c};
    x.Ok = ok;
    x.Battle.winner = winner;
    x.Battle.hitDamage1 = damage1;
    x.Battle.hitDamage2 = damage2;
    x.Value1 = value1;
    x.Value2 = value2;
    return x;
}

} // namespace

class TestMatrixSummary : public QObject {
    Q_OBJECT

    static Catalog catalog() {
        Catalog c;
        c.CivEntries = QStringList{"Ardani", "Belmori"};
        const QStringList names[2] = {{"Pikeman", "Bowman"},
                                      {"Goat Rider", "Sky, \"Ancestor\"", "Barge", "Ram"}};
        for (int civ = 0; civ < 2; ++civ) {
            for (const QString& name : names[civ]) {
                UnitRecord u;
                u.Name = name;
                c.Units[civ].push_back(u);
            }
            c.UnitCount[civ] = static_cast<qint16>(names[civ].size());
        }
        return c;
    }

    static MatrixRun run() {
        MatrixRun r;
        r.Rows = {{0, 0}, {0, 1}};
        r.Columns = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
        // Pikeman: beats the rider, cannot reach the flyer (no damage, loses),
        // draws with the barge while both hurt each other; the ram and the
        // pikemen cannot hurt each other, and the battle names the pikemen,
        // the larger group, its winner: no fight, and not a win.
        r.Cells.push_back(cell(0, 0, 1, 5, 4, 1000, 500));
        r.Cells.push_back(cell(0, 1, 2, 0, 7, 1000, 1000));
        r.Cells.push_back(cell(0, 2, 0, 3, 2, 1000, 2000));
        r.Cells.push_back(cell(0, 3, 1, 0, 0, 1000, 250));
        // Bowman: loses to the rider, beats the flyer, one cell not fought,
        // and no fight with the ram, this time the larger group.
        r.Cells.push_back(cell(1, 0, 2, 6, 9, 800, 0));
        r.Cells.push_back(cell(1, 1, 1, 2, 3, 800, 400));
        r.Cells.push_back(cell(1, 2, 0, 0, 0, 0, 0, false));
        r.Cells.push_back(cell(1, 3, 2, 0, 0, 800, 1600));
        return r;
    }

private slots:
    // Every cell counts once, in one outcome; the shares and the value ratio
    // are taken over the won, drawn and lost ones only.
    void countsEachUnitFromItsOwnSide_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<qint64>("wins");
        QTest::addColumn<qint64>("draws");
        QTest::addColumn<qint64>("losses");
        QTest::addColumn<qint64>("noFights");
        QTest::addColumn<qint64>("notFought");
        QTest::addColumn<qint64>("bothDamageCells");
        QTest::addColumn<qint64>("bothDamageWins");
        QTest::addColumn<double>("share");          // -1: none
        QTest::addColumn<double>("meanValueRatio"); // -1: none
        QTest::newRow("Pikeman, the no fight named its win left out")
            << 1 << 0 << 4ll << 1ll << 1ll << 1ll << 1ll << 0ll << 2ll << 1ll << 1.0 / 3
            << (2.0 + 1.0 + 0.5) / 3;
        QTest::newRow("Bowman, the enemy's value 0 left out")
            << 1 << 1 << 4ll << 1ll << 0ll << 1ll << 1ll << 1ll << 2ll << 1ll << 0.5 << 2.0;
        QTest::newRow("Goat Rider, its own value 0 counted")
            << 2 << 0 << 2ll << 1ll << 0ll << 1ll << 0ll << 0ll << 2ll << 1ll << 0.5 << 0.25;
        QTest::newRow("flyer") << 2 << 1 << 2ll << 1ll << 0ll << 1ll << 0ll << 0ll << 1ll << 0ll
                               << 0.5 << (1.0 + 0.5) / 2;
        QTest::newRow("barge, a draw and a cell not fought")
            << 2 << 2 << 2ll << 0ll << 1ll << 0ll << 0ll << 1ll << 1ll << 0ll << 0.0 << 2.0;
        QTest::newRow("ram, only no fights: no share")
            << 2 << 3 << 2ll << 0ll << 0ll << 0ll << 2ll << 0ll << 0ll << 0ll << -1.0 << -1.0;
    }
    void countsEachUnitFromItsOwnSide() {
        QFETCH(int, side);
        QFETCH(int, index);
        QFETCH(qint64, cells);
        QFETCH(qint64, wins);
        QFETCH(qint64, draws);
        QFETCH(qint64, losses);
        QFETCH(qint64, noFights);
        QFETCH(qint64, notFought);
        QFETCH(qint64, bothDamageCells);
        QFETCH(qint64, bothDamageWins);
        QFETCH(double, share);
        QFETCH(double, meanValueRatio);
        const MatrixSummary summary = SummarizeMatrix(run());
        QCOMPARE(summary.Rows.size(), size_t(2));
        QCOMPARE(summary.Columns.size(), size_t(4));
        const UnitSummary& s = (side == 1 ? summary.Rows : summary.Columns)[size_t(index)];
        QCOMPARE(s.Side, side);
        QCOMPARE(s.Cells, cells);
        QCOMPARE(s.Wins, wins);
        QCOMPARE(s.Draws, draws);
        QCOMPARE(s.Losses, losses);
        QCOMPARE(s.NoFights, noFights);
        QCOMPARE(s.NotFought, notFought);
        QCOMPARE(s.BothDamageCells, bothDamageCells);
        QCOMPARE(s.BothDamageWins, bothDamageWins);
        QCOMPARE(s.HasShare(), share >= 0);
        if (s.HasShare())
            QCOMPARE(s.Share(), share);
        QCOMPARE(s.HasMeanValueRatio(), meanValueRatio >= 0);
        if (s.HasMeanValueRatio())
            QCOMPARE(s.MeanValueRatio(), meanValueRatio);
    }

    // A matrix streamed cell by cell, in any order, is summarised as a whole
    // run is; a cell outside the run counts nowhere.
    void cellsAddUpAsTheyCome() {
        const MatrixRun whole = run();
        MatrixSummary streamed = EmptyMatrixSummary(whole.Rows, whole.Columns);
        for (auto it = whole.Cells.rbegin(); it != whole.Cells.rend(); ++it)
            AddToMatrixSummary(streamed, *it);
        MatrixCell outside = whole.Cells.front();
        outside.Index = 8;
        AddToMatrixSummary(streamed, outside);
        outside.Index = -1;
        AddToMatrixSummary(streamed, outside);
        QCOMPARE(MatrixSummaryCsv(catalog(), streamed),
                 MatrixSummaryCsv(catalog(), SummarizeMatrix(whole)));
    }

    // The row units, then the column units, each by win share, highest first:
    // equal shares keep catalog order and a unit without a share comes last;
    // shares are written to 4 decimals.
    void csvHasOneRowPerRowUnitThenPerColumnUnit() {
        const QByteArray csv = MatrixSummaryCsv(catalog(), SummarizeMatrix(run()));
        QCOMPARE(csv, QByteArray("side,civ,unit,cells,wins,draws,losses,share,bothDamageCells,"
                                 "bothDamageShare,meanValueRatio,noFight,notFought\n"
                                 "1,Ardani,Bowman,4,1,0,1,0.5000,2,0.5000,2,1,1\n"
                                 "1,Ardani,Pikeman,4,1,1,1,0.3333,2,0.5000,"
                                 "1.1666666666666667,1,0\n"
                                 "2,Belmori,Goat Rider,2,1,0,1,0.5000,2,0.5000,0.25,0,0\n"
                                 "2,Belmori,\"Sky, \"\"Ancestor\"\"\",2,1,0,1,0.5000,1,0.0000,"
                                 "0.75,0,0\n"
                                 "2,Belmori,Barge,2,0,1,0,0.0000,1,0.0000,2,0,1\n"
                                 "2,Belmori,Ram,2,0,0,0,,0,,,2,0\n"));
    }

    // Rounding to 4 decimals, half away from zero as printed numbers round.
    void sharesAreRoundedTo4Decimals_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("field");
        QTest::newRow("two thirds") << 2.0 / 3.0 << "0.6667";
        QTest::newRow("one seventh") << 1.0 / 7.0 << "0.1429";
        QTest::newRow("all") << 1.0 << "1.0000";
        QTest::newRow("none") << 0.0 << "0.0000";
        QTest::newRow("just below all") << 49999.0 / 50000.0 << "1.0000";
    }
    void sharesAreRoundedTo4Decimals() {
        QFETCH(double, share);
        QFETCH(QString, field);
        QCOMPARE(ShareField(share), field);
    }

    // Ranking a side: shares from highest to lowest, equal ones in their
    // order, units without a share last in theirs.
    void unitsAreRankedByWinShare() {
        std::vector<UnitSummary> units(5);
        const qint64 wins[] = {1, 3, 0, 3, 0};
        const qint64 losses[] = {3, 1, 0, 1, 4};
        for (size_t k = 0; k < units.size(); ++k) {
            units[k].Unit = {0, int(k)};
            units[k].Wins = wins[k];
            units[k].Losses = losses[k];
        }
        QList<int> order;
        for (const UnitSummary& s : ByWinShare(units))
            order.append(s.Unit.Unit);
        QCOMPARE(order, (QList<int>{1, 3, 0, 4, 2}));
    }

    void sharesOfAUnitWithoutCellsAreEmpty() {
        MatrixRun r = run();
        r.Cells.clear();
        const MatrixSummary summary = SummarizeMatrix(r);
        QCOMPARE(MatrixSummaryCsvRow(catalog(), summary.Rows[0]),
                 QByteArray("1,Ardani,Pikeman,0,0,0,0,,0,,,0,0\n"));
    }

    // On the shipped data, ships and flyers win many cells only because land
    // melee units cannot hurt them: their both-damage share is lower.
    void bothDamageShareTakesOutTheUnreachable() {
        Matchup state;
        QCOMPARE(state.load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind,
                 LoadOutcome::Complete);
        MatrixQuery query;
        query.Civs1 = {9};
        query.Civs2 = {0};
        query.Budget = 2000;
        query.Separator = QStringLiteral(".");
        query.Jobs = 2;
        const MatrixRun run = RunMatrix(*state.catalog(), query);
        const MatrixSummary summary = SummarizeMatrix(run);
        // The battles' own winners name the larger group where neither side
        // can hurt the other; the tally counts those apart.
        qint64 side1Wins = 0, namedSide1 = 0, noFights = 0;
        for (const MatrixCell& c : run.Cells) {
            side1Wins += OutcomeOf(c.Ok, c.Battle) == Outcome::Side1 ? 1 : 0;
            namedSide1 += c.Ok && c.Battle.winner == 1 ? 1 : 0;
            noFights += OutcomeOf(c.Ok, c.Battle) == Outcome::NoFight ? 1 : 0;
        }
        QVERIFY(noFights > 0);
        QVERIFY(side1Wins < namedSide1);
        qint64 rowWins = 0, rowNoFights = 0, columnLosses = 0, columnNoFights = 0, cells = 0;
        bool flyerChecked = false;
        for (const UnitSummary& s : summary.Rows) {
            QCOMPARE(s.Fought() + s.NoFights + s.NotFought, s.Cells);
            QVERIFY(s.BothDamageCells <= s.Fought() && s.BothDamageWins <= s.Wins);
            rowWins += s.Wins;
            rowNoFights += s.NoFights;
            cells += s.Cells;
            const UnitRecord& u = state.catalog()->Units[s.Unit.Civ][size_t(s.Unit.Unit)];
            if (u.Name == QLatin1String("Sky Ancestor")) {
                QVERIFY(s.BothDamageCells < s.Cells);
                QVERIFY(s.BothDamageShare() < s.Share());
                flyerChecked = true;
            }
        }
        for (const UnitSummary& s : summary.Columns) {
            columnLosses += s.Losses;
            columnNoFights += s.NoFights;
        }
        QCOMPARE(rowWins, side1Wins);
        QCOMPARE(rowWins, columnLosses);
        QCOMPARE(rowNoFights, noFights);
        QCOMPARE(columnNoFights, noFights);
        QCOMPARE(cells, qint64(run.Cells.size()));
        QVERIFY(flyerChecked);
    }
};

QTEST_GUILESS_MAIN(TestMatrixSummary)
#include "tst_matrixsummary.moc"
