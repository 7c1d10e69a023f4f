/*
 * Runs the matrix with tech sets and compares it with battles set up another way: picked through
 * the window's own path in Matchup, or fought singly with FightMatrixCell. One unit catalog and
 * one tech catalog, loaded once in initTestCase, serve all the tests, and each test starts from
 * query() and changes only the fields it is about. The first two tests cover techs and their cost,
 * the third the filters, and the last the text the writers make of a run. The first test also
 * re-picks units, techs and quantities in the shared Matchup, while the others read only its
 * catalog.
 */
#include "MatrixText.h"
#include "TestSupport.h"
#include "WindowPath.h"

#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/formats/MatrixWriter.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The matrix with tech sets and filters: every cell is the matchup the
// window makes with the same units, the same boxes ticked and SET, and as
// many units as the budget buys once the techs are paid.
class TestMatrixTechs : public QObject {
    Q_OBJECT

    Matchup m_shipped;
    // Filled in place by initTestCase; query() hands out this same pointer, so the load must come
    // before the first run.
    std::shared_ptr<TechCatalog> m_techs = std::make_shared<TechCatalog>();

    // Civ 0 gives the rows and civ 1 the columns, with no filter set; a test that needs other civs
    // or a filter changes the returned query.
    MatrixQuery query(const QString& techs1, const QString& techs2) const {
        MatrixQuery q;
        q.Civs1 = {0};
        q.Civs2 = {1};
        q.Budget = 1500;
        q.Separator = QStringLiteral(".");
        q.Jobs = 2;
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Techs = m_techs;
        return q;
    }

private slots:
    // Qt Test skips the test functions when this fails, so they may rely on both catalogs being
    // loaded.
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(m_shipped.load(data).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(*m_techs, data, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    void cellsAreTheWindowsMatchups_data() {
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("all against none") << "all"
                                          << "none";
        QTest::newRow("a list against all") << "Sharp Edge,spearwall,LongString"
                                            << "all";
    }
    void cellsAreTheWindowsMatchups() {
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        const MatrixQuery q = query(techs1, techs2);
        const MatrixRun run = RunMatrix(*m_shipped.catalog(), q);
        // With no filter each unit of civ 0 meets each unit of civ 1. The cast comes first so that
        // the product is taken in 64 bits.
        QCOMPARE(qint64(run.Cells.size()),
                 qint64(m_shipped.catalog()->UnitCount[0]) * m_shipped.catalog()->UnitCount[1]);
        // Counts the sides that got fewer units because of their techs. Without the check on it at
        // the end, the comparison would also pass if no tech had cost anything.
        int cheaper = 0;
        for (const MatrixCell& cell : run.Cells) {
            Matchup& state = m_shipped; // picked again for every cell
            // Must come before the sides are read below: their Unit and TechCost belong to this
            // pick, and the Matchup still holds the previous cell's until then.
            QVERIFY(windowpath::pickWithTechs(state, cell.Unit1, cell.Unit2, *m_techs, q.Techs1,
                                              q.Techs2));
            int quantity[2] = {};
            double value[2] = {};
            for (int k = 0; k < 2; ++k) {
                const MatchupSide& s = state.side(k == 0 ? Side::One : Side::Two);
                const double techValue = TechValue(s.TechCost, q.Weights);
                const double unitValue = UnitValue(s.Unit, q.Weights);
                quantity[k] = BudgetQuantityWithTechs(q.Budget, unitValue, techValue);
                // The techs count towards the side's value, not just against its budget: 10 units
                // worth 100 each with techs worth 300 make 1300.
                value[k] = quantity[k] * unitValue + techValue;
                cheaper += quantity[k] < BudgetQuantity(q.Budget, unitValue);
            }
            // Set after the pick and before the battle, so that the window's path fights with the
            // quantities worked out here and not with any it held before.
            state.setQuantity(Side::One, QString::number(quantity[0]));
            state.setQuantity(Side::Two, QString::number(quantity[1]));
            const BattleResult expected = windowpath::single(state);
            QVERIFY(cell.Ok);
            QCOMPARE(cell.Quantity1, quantity[0]);
            QCOMPARE(cell.Quantity2, quantity[1]);
            QCOMPARE(cell.Battle.winner, expected.winner);
            QCOMPARE(cell.Battle.survivors1, expected.survivors1);
            QCOMPARE(cell.Battle.survivors2, expected.survivors2);
            QCOMPARE(cell.Battle.rounds, expected.rounds);
            QCOMPARE(cell.Value1, value[0]);
            QCOMPARE(cell.Value2, value[1]);
            QCOMPARE(cell.Techs1, windowpath::appliedTechNames(state, Side::One));
            QCOMPARE(cell.Techs2, windowpath::appliedTechNames(state, Side::Two));
        }
        // The techs were paid for.
        QVERIFY(cheaper > 0);
    }

    // An age filter limits each side's techs as it limits its units: no cell
    // carries a tech of a later age, and every cell is the one whose boxes
    // were ticked by hand with the techs it kept.
    void anAgeFilterLimitsTheTechs_data() {
        QTest::addColumn<int>("maxAge");
        QTest::addColumn<QString>("unit");
        // Techs the unit must lose under the age limit; the run without a filter at the end shows
        // that the limit is what removed them.
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("Classic: Crawler")
            << 2 << "Crawler" << QStringList{"StoneSkin", "FrenzyRite"};
        QTest::newRow("Classic: Axeman") << 2 << "Axeman" << QStringList{"TemperedBlade"};
        QTest::newRow("Classic: Marsh Lancer") << 2 << "Marsh Lancer" << QStringList{"HeavyLance"};
        QTest::newRow("Archaic: Pikeman")
            << 1 << "Pikeman" << QStringList{"SpearWall", "ShieldWall", "BelmoriGrudge"};
    }
    void anAgeFilterLimitsTheTechs() {
        QFETCH(int, maxAge);
        QFETCH(QString, unit);
        QFETCH(QStringList, gone);
        // Both sides ask for all techs, so the age limit alone decides what is missing.
        MatrixQuery q = query("all", "all");
        q.Filter1.MaxAge = maxAge;
        q.Filter2.MaxAge = maxAge;
        const MatrixRun limited = RunMatrix(*m_shipped.catalog(), q);
        const TechCatalog& techs = *m_techs;
        // Looks a tech's age up by name, reading it from Extra. An unknown name gives -1, which
        // fails the lower bound of 1 in the check below.
        auto ageOf = [&techs](const QString& name) {
            for (int k = 0; k < techs.TechCount; ++k)
                if (techs.Techs[size_t(k)].Name == name)
                    return int(techs.Techs[size_t(k)].Extra);
            return -1;
        };
        // Guards against a unit name that matches no row, which would leave the checks below the
        // continue unrun.
        int withUnit = 0;
        for (const MatrixCell& cell : limited.Cells) {
            for (const QStringList& names : {cell.Techs1, cell.Techs2})
                for (const QString& name : names)
                    QVERIFY2(ageOf(name) >= 1 && ageOf(name) <= maxAge, qPrintable(name));
            // The age check above covers every cell; the rest is only for cells with the named
            // unit on side 1.
            if (m_shipped.catalog()->Units[cell.Unit1.Civ][size_t(cell.Unit1.Unit)].Name != unit)
                continue;
            ++withUnit;
            for (const QString& name : gone)
                QVERIFY(!cell.Techs1.contains(name));
            // Ticked by hand, without the filter, the same cell.
            MatrixQuery byHand = query(cell.Techs1.join(','), cell.Techs2.join(','));
            // The kept techs go in as an explicit list and byHand has no age limit, so equal
            // results mean the filter did nothing but shorten the tech list.
            const MatrixCell same =
                FightMatrixCell(*m_shipped.catalog(), byHand, cell.Index, cell.Unit1, cell.Unit2);
            QCOMPARE(same.Techs1, cell.Techs1);
            QCOMPARE(same.Techs2, cell.Techs2);
            QCOMPARE(same.Quantity1, cell.Quantity1);
            QCOMPARE(same.Quantity2, cell.Quantity2);
            QCOMPARE(same.Value1, cell.Value1);
            QCOMPARE(same.Battle.survivors1, cell.Battle.survivors1);
            QCOMPARE(same.Battle.survivors2, cell.Battle.survivors2);
            QCOMPARE(same.Battle.rounds, cell.Battle.rounds);
        }
        QVERIFY(withUnit > 0);
        // Without the filter the unit takes them.
        const MatrixRun unlimited = RunMatrix(*m_shipped.catalog(), query("all", "all"));
        // A single listed tech on side 1 of one cell is enough to set this.
        bool taken = false;
        for (const MatrixCell& cell : unlimited.Cells)
            for (const QString& name : gone)
                taken = taken || cell.Techs1.contains(name);
        QVERIFY(taken);
    }

    void filtersPickTheRowsAndColumns() {
        MatrixQuery q = query("none", "none");
        // With no civs named, the filters alone narrow each side.
        q.Civs1 = {};
        q.Civs2 = {};
        q.Filter1.Kinds = UnitFilter::Air;
        q.Filter2.MaxAge = 1;
        // Given in lower case while the catalog holds "Cavalry", so the match has to ignore case.
        q.Filter2.Types = {QStringLiteral("cavalry")};
        const MatrixRun run = RunMatrix(*m_shipped.catalog(), q);
        // These counts come from the shipped data: adding or removing a flyer, or a cavalry unit
        // of the first age, changes them, and the 9 is also the row length used below.
        QCOMPARE(run.Rows.size(), size_t(16));
        QCOMPARE(run.Columns.size(), size_t(9));
        QCOMPARE(run.Cells.size(), size_t(16 * 9));
        for (const MatrixUnit& u : run.Rows)
            QCOMPARE(m_shipped.catalog()->Units[u.Civ][size_t(u.Unit)].Flying, quint8(1));
        for (const MatrixUnit& u : run.Columns)
            QCOMPARE(m_shipped.catalog()->Units[u.Civ][size_t(u.Unit)].UnitType,
                     QStringLiteral("Cavalry"));
        // Cells are numbered row by row: with 9 columns, index 20 is row 20 / 9 = 2 and column 20
        // % 9 = 2.
        for (const MatrixCell& c : run.Cells) {
            QCOMPARE(c.Unit1.Civ, run.Rows[size_t(c.Index) / 9].Civ);
            QCOMPARE(c.Unit2.Unit, run.Columns[size_t(c.Index) % 9].Unit);
        }
    }

    // The CSV and JSON lines keep their columns and end with the applied
    // tech Names of each side, "-" separated; the summary is its own CSV.
    void writersCarryTheTechs() {
        MatrixQuery q = query("all", "IronShoes");
        q.Civs1 = {0};
        q.Civs2 = {1};
        const MatrixRun run = RunMatrix(*m_shipped.catalog(), q);
        // Trimming drops the final newline, which would otherwise add an empty last element and
        // upset the line counts.
        const QList<QByteArray> csv =
            testsupport::written(*m_shipped.catalog(), q, run, MatrixFormat::Csv)
                .trimmed()
                .split('\n');
        const QList<QByteArray> jsonl =
            testsupport::written(*m_shipped.catalog(), q, run, MatrixFormat::JsonLines)
                .trimmed()
                .split('\n');
        QCOMPARE(csv.first(), QByteArray("cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,"
                                         "survivors2,rounds,value1,value2,lost1,lost2,techs1,"
                                         "techs2,outcome"));
        QCOMPARE(csv.size() - 1, qsizetype(run.Cells.size()));
        QCOMPARE(jsonl.size(), qsizetype(run.Cells.size()));
        bool sawRider = false;
        for (size_t k = 0; k < run.Cells.size(); ++k) {
            const MatrixCell& c = run.Cells[k];
            const QList<QByteArray> fields = csv[qsizetype(k) + 1].split(',');
            QCOMPARE(fields.size(), 18);
            // Counted from 0, fields 15, 16 and 17 are techs1, techs2 and outcome, the last three
            // of the header.
            QCOMPARE(QString::fromUtf8(fields[15]), c.Techs1.join('-'));
            QCOMPARE(QString::fromUtf8(fields[16]), c.Techs2.join('-'));
            const QJsonObject o = QJsonDocument::fromJson(jsonl[qsizetype(k)]).object();
            QCOMPARE(o.keys().size(), 18);
            QCOMPARE(o["techs1"].toString(), c.Techs1.join('-'));
            QCOMPARE(o["techs2"].toString(), c.Techs2.join('-'));
            QCOMPARE(o["outcome"].toString().toUtf8(), fields[17]);
            // Side 2 asked for one tech only, so a unit that can take it must show exactly that
            // name. The flag makes sure such a cell was met.
            if (MatrixUnitName(*m_shipped.catalog(), c.Unit2) == QLatin1String("Goat Rider")) {
                QCOMPARE(o["techs2"].toString(), QStringLiteral("IronShoes"));
                sawRider = true;
            }
        }
        QVERIFY(sawRider);
        QCOMPARE(testsupport::written(*m_shipped.catalog(), q, run, MatrixFormat::Summary),
                 MatrixSummaryCsv(*m_shipped.catalog(), SummarizeMatrix(run)));
        const QByteArray page =
            testsupport::written(*m_shipped.catalog(), q, run, MatrixFormat::Html);
        // The page words the two kinds of tech set differently: "all" as a phrase, a list by its
        // names.
        QVERIFY(page.contains("techs paid first (side 1: every tech it can take against the other "
                              "unit; side 2: IronShoes)"));
    }
};

QTEST_GUILESS_MAIN(TestMatrixTechs)
#include "tst_matrixtechs.moc"
