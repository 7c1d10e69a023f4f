#include "MatrixText.h"
#include "PreparedCells.h"
#include "TestSupport.h"

#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/MatrixPrepared.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/compute/TechSet.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QTest>

// The whole shipped matrix fought from units prepared once equals the plain
// way, cell by cell, at several budgets, with and without range, with and
// without techs; its CSV rows and JSON lines are the texts of their fields
// joined. The release build checks every cell; under the sanitizers the cells
// whose row and column add up to a multiple of SampleStride(), so that every
// row and every column is checked against a share of the others.
class TestMatrixPreparedShipped : public QObject {
    Q_OBJECT

    Catalog m_catalog; // the shipped data
    std::shared_ptr<TechCatalog> m_techs = std::make_shared<TechCatalog>();

private slots:
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(LoadCatalog(m_catalog, data, QStringLiteral(".")).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(*m_techs, data, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    void preparedCellsArePlainCells_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<bool>("stepwise");
        for (const double budget : {500.0, 3000.0, 10000.0}) {
            for (const bool range : {true, false}) {
                const QByteArray name =
                    QByteArray::number(budget) + (range ? " range" : " no range");
                // Against the stepwise engine at 3000, against the counted
                // fight at the other budgets.
                QTest::newRow(name.constData()) << budget << range << "none"
                                                << "none" << (budget == 3000.0);
            }
        }
        // Tech sets: a unit's techs depend on the enemy where they are restricted.
        QTest::newRow("all against all") << 3000.0 << true << "all"
                                         << "all" << false;
        QTest::newRow("a list against all")
            << 800.0 << false << "Sharp Edge,Ardani Grudge,crawler bane,FrenzyRite"
            << "all" << false;
    }
    void preparedCellsArePlainCells() {
        QFETCH(double, budget);
        QFETCH(bool, range);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(bool, stepwise);
        MatrixQuery q;
        q.Budget = budget;
        q.SimRange = range;
        q.Separator = QStringLiteral(".");
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Techs = m_techs;
        const std::vector<MatrixUnit> rows = MatrixUnits(m_catalog, q.Civs1);
        const std::vector<MatrixUnit> columns = MatrixUnits(m_catalog, q.Civs2);
        QVERIFY(rows.size() > 100 && rows.size() == columns.size());
        const PreparedMatrix prepared(m_catalog, q, rows, columns);
        const qint64 n = static_cast<qint64>(columns.size());
        const size_t stride = static_cast<size_t>(testsupport::SampleStride());
        int battles = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = (stride - r % stride) % stride; c < columns.size(); c += stride) {
                const qint64 index = static_cast<qint64>(r) * n + static_cast<qint64>(c);
                const MatrixCell cell = prepared.Fight(index, r, c);
                QString what;
                QVERIFY2(
                    preparedcells::same(
                        cell, FightMatrixCell(m_catalog, q, index, rows[r], columns[c]), &what),
                    qPrintable(what));
                // Tech sets: MatrixCellSetup has the techs, PlanBattle no message for them.
                if (q.Techs1.kind == TechSet::None && q.Techs2.kind == TechSet::None) {
                    QVERIFY2(
                        preparedcells::same(cell,
                                            preparedcells::plainCell(m_catalog, q, index, rows[r],
                                                                     columns[c], stepwise),
                                            &what),
                        qPrintable(what));
                }
                QCOMPARE(MatrixCsvRow(m_catalog, cell),
                         testsupport::CsvRowOfTexts(m_catalog, cell));
                QCOMPARE(MatrixJsonLine(m_catalog, cell),
                         testsupport::JsonLineOfTexts(m_catalog, cell));
                battles += cell.Ok && cell.Battle.rounds > 0;
            }
        }
        QVERIFY(battles > 0);
    }
};

QTEST_GUILESS_MAIN(TestMatrixPreparedShipped)
#include "tst_matrixprepared_shipped.moc"
