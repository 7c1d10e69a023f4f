#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/ByteWriter.h"
#include "analysis/formats/CsvText.h"
#include "analysis/formats/MatrixHtml.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/formats/MatrixWriter.h"
#include "analysis/types/Outcome.h"
#include "catalog/Catalog.h"

#include <QBuffer>
#include <QTest>

#include <charconv>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(MatrixCell)
Q_DECLARE_METATYPE(MatrixFormat)

// The matrix's file formats: the spreadsheet guard of CSV text cells, the
// outcome column, the byte writer's room, and the one writer that the
// command line streams through and the window's Export writes a run with.
class TestMatrixFormats : public QObject {
    Q_OBJECT

    Catalog m_shipped;

    // One civilization of two units with the names given.
    static Catalog twoUnits(const QString& civ, const QString& name1, const QString& name2) {
        Catalog catalog;
        catalog.CivEntries = {civ};
        for (const QString& name : {name1, name2}) {
            UnitRecord u;
            u.Name = name;
            catalog.Units[0].push_back(u);
        }
        catalog.UnitCount[0] = 2;
        return catalog;
    }

    static MatrixCell fought(int winner, float damage1, float damage2) {
        MatrixCell c;
        c.Index = 1;
        c.Unit1 = {0, 0};
        c.Unit2 = {0, 1};
        c.Quantity1 = 5;
        c.Quantity2 = 4;
        c.Ok = true;
        c.Battle.winner = winner;
        c.Battle.survivors1 = winner == 1 ? 5 : 0;
        c.Battle.survivors2 = winner == 2 ? 4 : 0;
        c.Battle.rounds = damage1 == 0 && damage2 == 0 ? 0 : 9;
        c.Battle.hitDamage1 = damage1;
        c.Battle.hitDamage2 = damage2;
        c.Value1 = 250;
        c.Value2 = 240;
        c.Lost1 = winner == 1 ? 0 : 250;
        c.Lost2 = winner == 2 ? 0 : 240;
        return c;
    }

    static MatrixQuery smallQuery(int jobs) {
        MatrixQuery q;
        q.Civs1 = {0};
        q.Civs2 = {1, 2};
        q.Budget = 900;
        q.Separator = QStringLiteral(".");
        q.Jobs = jobs;
        return q;
    }

private slots:
    void initTestCase() {
        QCOMPARE(LoadCatalog(m_shipped, QStringLiteral(KELVADOR_PROGRAM_DIR "/data"),
                             QStringLiteral("."))
                     .kind,
                 LoadOutcome::Complete);
    }

    // A text cell a spreadsheet would take for a formula is quoted with a
    // "'" first; any other text is quoted only where RFC 4180 asks.
    void csvField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Pikeman"
                               << "Pikeman";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("equals") << "=SUM(A1:A9)"
                                << "\"'=SUM(A1:A9)\"";
        QTest::newRow("plus") << "+1"
                              << "\"'+1\"";
        QTest::newRow("minus") << "-5"
                               << "\"'-5\"";
        QTest::newRow("at") << "@cmd"
                            << "\"'@cmd\"";
        QTest::newRow("tab") << "\tx"
                             << "\"'\tx\"";
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        QTest::newRow("formula with quotes and a comma") << "=HYPERLINK(\"x\",1)"
                                                         << "\"'=HYPERLINK(\"\"x\"\",1)\"";
        QTest::newRow("a sign inside") << "Pike-man=2"
                                       << "Pike-man=2";
        QTest::newRow("a blank first") << " =1"
                                       << " =1";
        QTest::newRow("comma") << "Pike, the"
                               << "\"Pike, the\"";
        QTest::newRow("quote") << "the \"Pike\""
                               << "\"the \"\"Pike\"\"\"";
        QTest::newRow("line end") << "a\nb"
                                  << "\"a\nb\"";
    }

    void csvField() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CsvField(text), field);
    }

    // Every CSV the matrix writes guards its text cells, and only those:
    // numbers, a negative one too, stay numbers.
    void csvFilesGuardTextCells_data() {
        QTest::addColumn<QString>("civ");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QByteArray>("civField");
        QTest::addColumn<QByteArray>("unitField");
        QTest::newRow("plain") << "Ardani"
                               << "Pikeman" << QByteArray("Ardani") << QByteArray("Pikeman");
        QTest::newRow("formula names")
            << "-Ardani"
            << "=1+1" << QByteArray("\"'-Ardani\"") << QByteArray("\"'=1+1\"");
        QTest::newRow("not ASCII")
            << "@Ärdani"
            << "+Pïke" << QByteArray("\"'@\xc3\x84rdani\"") << QByteArray("\"'+P\xc3\xafke\"");
    }

    void csvFilesGuardTextCells() {
        QFETCH(QString, civ);
        QFETCH(QString, unit);
        QFETCH(QByteArray, civField);
        QFETCH(QByteArray, unitField);
        const Catalog catalog = twoUnits(civ, unit, QStringLiteral("Bowman"));
        MatrixCell c = fought(1, 1, 1);
        c.Unit2 = {0, 0};
        c.Value1 = -12.5; // a number, however it begins
        c.Techs1 = {QStringLiteral("-Sharp"), QStringLiteral("Edge")};
        QCOMPARE(MatrixCsvRow(catalog, c), "1," + civField + ',' + unitField + ",5," + civField +
                                               ',' + unitField +
                                               ",4,1,5,0,9,-12.5,240,0,240,\"'-Sharp-Edge\",,1\n");

        MatrixSummary summary = EmptyMatrixSummary({{0, 0}}, {{0, 0}});
        const QByteArray row = MatrixSummaryCsvRow(catalog, summary.Rows[0]);
        QVERIFY2(row.startsWith("1," + civField + ',' + unitField + ",0,"), row.constData());
    }

    // The last column of a CSV row and the last key of a JSON line: how the
    // battle ended, no fight and not fought apart from wins.
    void outcomeColumn_data() {
        QTest::addColumn<MatrixCell>("cell");
        QTest::addColumn<QByteArray>("outcome");
        QTest::newRow("side 1") << fought(1, 2, 3) << QByteArray("1");
        QTest::newRow("side 2") << fought(2, 2, 3) << QByteArray("2");
        QTest::newRow("draw") << fought(0, 2, 3) << QByteArray("draw");
        // Neither can damage the other: the battle names the larger group.
        QTest::newRow("no fight") << fought(1, 0, 0) << QByteArray("no fight");
        QTest::newRow("one side cannot damage") << fought(2, 0, 3) << QByteArray("2");
        MatrixCell failed = fought(1, 2, 3);
        failed.Ok = false;
        failed.Message = QStringLiteral("The techs of Pikeman take its statistics out of range");
        QTest::newRow("not fought") << failed << QByteArray("not fought");
    }

    void outcomeColumn() {
        QFETCH(MatrixCell, cell);
        QFETCH(QByteArray, outcome);
        const Catalog catalog =
            twoUnits(QStringLiteral("Ardani"), QStringLiteral("Pikeman"), QStringLiteral("Bowman"));
        QVERIFY(MatrixCsvHeader().endsWith(",techs1,techs2,outcome\n"));
        const QByteArray row = MatrixCsvRow(catalog, cell);
        QVERIFY2(row.endsWith(",," + outcome + '\n'), row.constData());
        QCOMPARE(row.count(','), MatrixCsvHeader().count(','));
        const QByteArray line = MatrixJsonLine(catalog, cell);
        QVERIFY2(line.endsWith(",\"techs2\":\"\",\"outcome\":\"" + outcome + "\"}\n"),
                 line.constData());
    }

    // Whatever room the writer was given, it writes all of a row and nothing
    // past the array's end (the sanitizers watch the second part).
    void byteWriterMakesRoom_data() {
        QTest::addColumn<qsizetype>("room");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("no room, empty array") << qsizetype(0) << QByteArray();
        QTest::newRow("one byte after text") << qsizetype(1) << QByteArray("header\n");
        QTest::newRow("enough") << qsizetype(4096) << QByteArray("x");
    }

    void byteWriterMakesRoom() {
        QFETCH(qsizetype, room);
        QFETCH(QByteArray, before);
        QByteArray out = before;
        QByteArray expected = before;
        {
            ByteWriter w(out, room);
            for (int k = 0; k < 200; ++k) {
                const double third = -1.0 / 3.0 * k;
                w.Number(third);
                w.Char(',');
                w.Number(std::numeric_limits<qint64>::min());
                w.Text(";key:");
                QVERIFY(w.Ascii(QStringLiteral("name"), [](char16_t) { return true; }));
                // Not ASCII: nothing written, the caller writes it its own way.
                QVERIFY(!w.Ascii(QStringLiteral("n\u00e4me"), [](char16_t) { return true; }));
                QVERIFY(!w.Ascii(QStringLiteral("na,me"), [](char16_t u) { return u != ','; }));
                w.Bytes(QByteArray("\xc3\xa4|"));
                QVERIFY(w.Room() >= 0);
                char number[64];
                const std::to_chars_result r = std::to_chars(number, number + sizeof number, third);
                expected += QByteArray(number, r.ptr - number) + ",-9223372036854775808;key:name" +
                            "\xc3\xa4|";
            }
        }
        QCOMPARE(out, expected);
    }

    // The command line's path (the run streamed through a writer as the cells
    // come) and the window's (a run it holds, written through the same
    // writer) give the same bytes, whatever the threads.
    void streamedEqualsWritten_data() {
        QTest::addColumn<MatrixFormat>("format");
        QTest::addColumn<int>("jobs");
        QTest::newRow("csv, one thread") << MatrixFormat::Csv << 1;
        QTest::newRow("csv, three threads") << MatrixFormat::Csv << 3;
        QTest::newRow("json lines") << MatrixFormat::JsonLines << 2;
        QTest::newRow("summary") << MatrixFormat::Summary << 2;
        QTest::newRow("html") << MatrixFormat::Html << 2;
    }

    void streamedEqualsWritten() {
        QFETCH(MatrixFormat, format);
        QFETCH(int, jobs);
        const MatrixQuery q = smallQuery(jobs);
        const MatrixRun run = RunMatrix(m_shipped, q);
        QVERIFY(run.Cells.size() > 20);
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(WriteMatrix(&whole, format, m_shipped, q, run, &error));

        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        const std::unique_ptr<MatrixWriter> writer = MakeMatrixWriter(
            format, m_shipped, q, MatrixUnits(m_shipped, q.Civs1), MatrixUnits(m_shipped, q.Civs2));
        MatrixOutput output(&streamed, *writer);
        output.Begin();
        const MatrixStreamResult result = StreamMatrix(m_shipped, q, output.Stream());
        QVERIFY(!result.SinkFailed && result.ThreadError.isEmpty());
        QVERIFY(output.End());
        QCOMPARE(streamed.data(), whole.data());

        // What each format is made of, so that equal bytes mean something.
        QByteArray expected;
        switch (format) {
        case MatrixFormat::Csv:
            expected = MatrixCsvHeader();
            for (const MatrixCell& c : run.Cells)
                expected += MatrixCsvRow(m_shipped, c);
            break;
        case MatrixFormat::JsonLines:
            for (const MatrixCell& c : run.Cells)
                expected += MatrixJsonLine(m_shipped, c);
            break;
        case MatrixFormat::Summary:
            expected = MatrixSummaryCsv(m_shipped, SummarizeMatrix(run));
            break;
        case MatrixFormat::Html:
            expected = MatrixHtml(m_shipped, q, run);
            break;
        }
        QCOMPARE(whole.data(), expected);
    }

    // A device that takes no bytes: the write fails with its reason.
    void failedWriteSaysWhy() {
        const MatrixQuery q = smallQuery(1);
        const MatrixRun run = RunMatrix(m_shipped, q);
        QBuffer closed;
        closed.open(QIODevice::ReadOnly);
        QString error;
        QVERIFY(!WriteMatrix(&closed, MatrixFormat::Csv, m_shipped, q, run, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMatrixFormats)
#include "tst_matrixformats.moc"
