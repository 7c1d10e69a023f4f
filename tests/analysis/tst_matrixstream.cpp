#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixWriter.h"
#include "catalog/Catalog.h"
#include "platform/LocaleText.h"

#include <QTest>

#include <mutex>
#include <set>

// The streamed matrix against the plain one: every cell fought one after the
// other on the calling thread, in index order, and written row by row.
class TestMatrixStream : public QObject {
    Q_OBJECT

    Catalog m_catalog; // the shipped data

    static MatrixQuery query(int jobs, int shardIndex = 1, int shardCount = 1) {
        MatrixQuery q;
        q.Civs1 = {0, 1};
        q.Civs2 = {2};
        q.Budget = 1200;
        q.Separator = QStringLiteral(".");
        q.Jobs = jobs;
        q.ShardIndex = shardIndex;
        q.ShardCount = shardCount;
        return q;
    }

    static QByteArray text(const Catalog& catalog, MatrixFormat format, const MatrixCell& cell) {
        return format == MatrixFormat::Csv ? MatrixCsvRow(catalog, cell)
                                           : MatrixJsonLine(catalog, cell);
    }

    // The plain path: the shard's cells in index order, one thread, no window.
    static QList<QByteArray> plainRows(const Catalog& catalog, const MatrixQuery& q,
                                       MatrixFormat format) {
        const std::vector<MatrixUnit> rows = MatrixUnits(catalog, q.Civs1);
        const std::vector<MatrixUnit> columns = MatrixUnits(catalog, q.Civs2);
        const qint64 total = static_cast<qint64>(rows.size() * columns.size());
        QList<QByteArray> out;
        for (qint64 i = q.ShardIndex - 1; i < total; i += q.ShardCount) {
            const qint64 c = static_cast<qint64>(columns.size());
            out.append(text(catalog, format,
                            FightMatrixCell(catalog, q, i, rows[static_cast<size_t>(i / c)],
                                            columns[static_cast<size_t>(i % c)])));
        }
        return out;
    }

    // What a run hands on and fights, seen from both sides.
    struct Seen {
        std::mutex mutex;
        std::set<qint64> fought; // cell indices formatted on the workers
        QList<qint64> handedOn;  // in the order the sink got them
        QList<QByteArray> rows;  // the text the sink got
        std::atomic<qint64> sunk{0};
        bool beyondWindow = false; // a worker ran further ahead than the window
    };

    static MatrixStream watched(const Catalog& catalog, const MatrixQuery& q, MatrixFormat format,
                                qint64 window, Seen& seen) {
        MatrixStream stream;
        stream.Window = window;
        stream.Format = [&catalog, &seen, q, format, window](const MatrixCell& cell) {
            const qint64 slot = (cell.Index - (q.ShardIndex - 1)) / q.ShardCount;
            if (slot >= seen.sunk.load() + window)
                seen.beyondWindow = true;
            const std::lock_guard lock(seen.mutex);
            seen.fought.insert(cell.Index);
            return text(catalog, format, cell);
        };
        stream.Sink = [&seen](const MatrixCell& cell, const QByteArray& row) {
            seen.handedOn.append(cell.Index);
            seen.rows.append(row);
            ++seen.sunk;
            return true;
        };
        return stream;
    }

private slots:
    void initTestCase() {
        QVERIFY(LoadCatalog(m_catalog, QStringLiteral(KELVADOR_PROGRAM_DIR "/data"),
                            GetLocaleText(LOCALE_SMONDECIMALSEP))
                    .kind == LoadOutcome::Complete);
    }

    // Any number of threads, any window (one cell; fewer cells than threads;
    // the whole matrix) and any shard give the plain path's rows, in order.
    void sameAsThePlainMatrix_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<int>("shardIndex");
        QTest::addColumn<int>("shardCount");
        QTest::addColumn<bool>("csv");
        QTest::newRow("1 thread, window 1") << 1 << qint64(1) << 1 << 1 << true;
        QTest::newRow("2 threads, window 1") << 2 << qint64(1) << 1 << 1 << true;
        QTest::newRow("5 threads, window 3") << 5 << qint64(3) << 1 << 1 << false;
        QTest::newRow("2 threads, window 7") << 2 << qint64(7) << 1 << 1 << true;
        QTest::newRow("3 threads, default window") << 3 << DefaultMatrixWindow << 1 << 1 << false;
        QTest::newRow("4 threads, window 2, shard 2/3") << 4 << qint64(2) << 2 << 3 << true;
        QTest::newRow("2 threads, window 5, shard 3/3") << 2 << qint64(5) << 3 << 3 << false;
        QTest::newRow("2 threads, shard 1/7") << 2 << DefaultMatrixWindow << 1 << 7 << true;
    }
    void sameAsThePlainMatrix() {
        QFETCH(int, jobs);
        QFETCH(qint64, window);
        QFETCH(int, shardIndex);
        QFETCH(int, shardCount);
        QFETCH(bool, csv);
        const MatrixFormat format = csv ? MatrixFormat::Csv : MatrixFormat::JsonLines;
        const MatrixQuery q = query(jobs, shardIndex, shardCount);
        const QList<QByteArray> expected = plainRows(m_catalog, q, format);
        QVERIFY(expected.size() > 100);
        Seen seen;
        const MatrixStreamResult result =
            StreamMatrix(m_catalog, q, watched(m_catalog, q, format, window, seen));
        QCOMPARE(result.ShardCells, qint64(expected.size()));
        QCOMPARE(result.Written, qint64(expected.size()));
        QVERIFY(!result.Cancelled && !result.SinkFailed && result.ThreadError.isEmpty());
        QCOMPARE(result.Threads, jobs);
        QCOMPARE(seen.rows, expected);
        QVERIFY(std::is_sorted(seen.handedOn.begin(), seen.handedOn.end()));
        QVERIFY2(!seen.beyondWindow, "a worker fought a cell beyond the window");
    }

    // The matrix kept whole (as the window shows it and HTML needs it) is
    // the same cells as the plain path, whatever the number of threads.
    void runMatrixKeepsEveryCell_data() {
        QTest::addColumn<int>("jobs");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("7") << 7;
    }
    void runMatrixKeepsEveryCell() {
        QFETCH(int, jobs);
        const MatrixQuery q = query(jobs);
        QList<qint64> given;
        const MatrixRun run =
            RunMatrix(m_catalog, q, [&given](const MatrixCell& c) { given.append(c.Index); });
        QList<QByteArray> rows;
        for (const MatrixCell& c : run.Cells)
            rows.append(MatrixCsvRow(m_catalog, c));
        QCOMPARE(rows, plainRows(m_catalog, q, MatrixFormat::Csv));
        QCOMPARE(given.size(), rows.size());
        QVERIFY(std::is_sorted(given.begin(), given.end()));
    }

    // A cancel keeps exactly the cells fought, in order, past any gap left
    // by a cell taken and never fought; nothing fought is lost.
    void cancelKeepsExactlyTheCellsFought_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<int>("after");   // cells handed on before the cancel
        QTest::addColumn<bool>("inSink"); // cancelled by the sink, or by a worker
        QTest::newRow("sink, 2 threads, window 8") << 2 << qint64(8) << 20 << true;
        QTest::newRow("sink, 4 threads, window 2") << 4 << qint64(2) << 5 << true;
        QTest::newRow("sink, 1 thread, window 1") << 1 << qint64(1) << 3 << true;
        QTest::newRow("worker, 3 threads, window 16") << 3 << qint64(16) << 10 << false;
        QTest::newRow("worker, 2 threads, window 1") << 2 << qint64(1) << 4 << false;
        QTest::newRow("at once") << 2 << qint64(8) << 0 << true;
    }
    void cancelKeepsExactlyTheCellsFought() {
        QFETCH(int, jobs);
        QFETCH(qint64, window);
        QFETCH(int, after);
        QFETCH(bool, inSink);
        const MatrixQuery q = query(jobs);
        std::atomic<bool> cancel{after == 0};
        Seen seen;
        MatrixStream stream = watched(m_catalog, q, MatrixFormat::Csv, window, seen);
        const auto format = stream.Format;
        const auto sink = stream.Sink;
        std::atomic<int> formatted{0};
        if (inSink)
            stream.Sink = [&](const MatrixCell& c, const QByteArray& row) {
                if (seen.sunk.load() + 1 >= after)
                    cancel = true;
                return sink(c, row);
            };
        else
            stream.Format = [&](const MatrixCell& c) {
                if (++formatted >= after)
                    cancel = true;
                return format(c);
            };
        const MatrixStreamResult result = StreamMatrix(m_catalog, q, stream, {}, &cancel);
        QVERIFY(result.Cancelled);
        QVERIFY(!result.SinkFailed);
        QVERIFY(result.Written < result.ShardCells);
        QCOMPARE(result.Written, qint64(seen.handedOn.size()));
        const QList<qint64> fought(seen.fought.begin(), seen.fought.end());
        QCOMPARE(seen.handedOn, fought); // every cell fought, each once, in order
        QVERIFY(seen.handedOn.size() >= after);
        // Each one the same row as the plain path's.
        const QList<QByteArray> plain = plainRows(m_catalog, q, MatrixFormat::Csv);
        for (qsizetype k = 0; k < seen.rows.size(); ++k)
            QCOMPARE(seen.rows.at(k), plain.at(seen.handedOn.at(k)));
    }

    // The same through the matrix kept whole: the window's cancel.
    void cancelledRunMatrixKeepsTheCellsFought() {
        std::atomic<bool> cancel{false};
        QList<qint64> given;
        // The whole shipped matrix: far more cells than the workers may run ahead.
        MatrixQuery whole = query(2);
        whole.Civs1.clear();
        whole.Civs2.clear();
        const MatrixRun run = RunMatrix(
            m_catalog, whole,
            [&](const MatrixCell& c) {
                given.append(c.Index);
                if (given.size() == 30)
                    cancel = true;
            },
            {}, &cancel);
        QVERIFY(run.Cancelled);
        QVERIFY(run.Cells.size() >= 30);
        QCOMPARE(qsizetype(run.Cells.size()), given.size());
        for (qsizetype k = 0; k < given.size(); ++k)
            QCOMPARE(run.Cells[size_t(k)].Index, given.at(k));
    }

    // A sink or a flush that fails stops the run: nothing more is handed on,
    // and the workers stop within the window.
    void failedSinkStopsTheRun_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<int>("failAt"); // the sink call that fails
        QTest::addColumn<bool>("inFlush");
        QTest::newRow("first cell") << 2 << qint64(4) << 1 << false;
        QTest::newRow("tenth cell, window 4") << 2 << qint64(4) << 10 << false;
        QTest::newRow("window 1, 3 threads") << 3 << qint64(1) << 6 << false;
        QTest::newRow("flush") << 2 << qint64(4) << 0 << true;
    }
    void failedSinkStopsTheRun() {
        QFETCH(int, jobs);
        QFETCH(qint64, window);
        QFETCH(int, failAt);
        QFETCH(bool, inFlush);
        const MatrixQuery q = query(jobs);
        std::atomic<int> formatted{0};
        int calls = 0;
        bool afterFailure = false;
        bool failed = false;
        MatrixStream stream;
        stream.Window = window;
        stream.Format = [&formatted](const MatrixCell&) {
            ++formatted;
            return QByteArray("x");
        };
        stream.Sink = [&](const MatrixCell&, const QByteArray&) {
            afterFailure = afterFailure || failed;
            failed = failed || ++calls == failAt;
            return !failed;
        };
        if (inFlush)
            stream.Flush = [] { return false; };
        const MatrixStreamResult result = StreamMatrix(m_catalog, q, stream);
        QVERIFY(result.SinkFailed);
        QVERIFY(!result.Cancelled);
        QVERIFY(!afterFailure);
        if (!inFlush) {
            QVERIFY(result.Written < result.ShardCells);
            QCOMPARE(result.Written, qint64(failAt - 1));
            // Nothing beyond the window past the last cell handed on.
            QVERIFY2(formatted.load() <= failAt - 1 + window,
                     qPrintable(QString::number(formatted.load())));
        }
    }

    // A cell that could not be fought (a bonus multiplier that is not a
    // number) tells its values but no battle and no lost values (the page's
    // own tests check the same of HTML).
    void failedCellWritesNoLostValues() {
        Catalog catalog;
        catalog.CivEntries = {QStringLiteral("North")};
        UnitRecord unit;
        unit.Name = QStringLiteral("Pike");
        unit.UnitType = QStringLiteral("infantry");
        unit.Bonus = QStringLiteral("x*infantry");
        unit.CostFood = 50;
        unit.HP = 10;
        unit.HackDmg = 3;
        catalog.Units[0] = {unit};
        catalog.UnitCount[0] = 1;
        MatrixQuery q;
        q.Budget = 100;
        q.Separator = QStringLiteral(".");
        q.Jobs = 1;
        const MatrixRun run = RunMatrix(catalog, q);
        QCOMPARE(run.Cells.size(), size_t(1));
        const MatrixCell& cell = run.Cells.front();
        QVERIFY(!cell.Ok);
        QVERIFY2(cell.Message.contains(QLatin1String("not a number")), qPrintable(cell.Message));
        QCOMPARE(MatrixCsvRow(catalog, cell),
                 QByteArray("0,North,Pike,2,North,Pike,2,,,,,100,100,,,,,not fought\n"));
        QCOMPARE(MatrixJsonLine(catalog, cell),
                 QByteArray("{\"cell\":0,\"civ1\":\"North\",\"unit1\":\"Pike\",\"qty1\":2,"
                            "\"civ2\":\"North\",\"unit2\":\"Pike\",\"qty2\":2,\"winner\":null,"
                            "\"survivors1\":null,\"survivors2\":null,\"rounds\":null,"
                            "\"value1\":100,\"value2\":100,\"lost1\":null,\"lost2\":null,"
                            "\"techs1\":\"\",\"techs2\":\"\",\"outcome\":\"not fought\"}\n"));
    }
};

QTEST_GUILESS_MAIN(TestMatrixStream)
#include "tst_matrixstream.moc"
