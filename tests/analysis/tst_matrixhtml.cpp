/*
 * Reads back the HTML page that MatrixHtml builds and compares it with what the C++ side computes
 * from the same run. A page is read in two ways: its JSON block is parsed and turned back into CSV
 * rows, and its markup is walked with an XML reader that collects table cells and headers. Runs
 * come either from the catalog that initTestCase loads before the other tests, or from cells made
 * by hand and placed on a three-unit catalog, where the expected counts and texts can be written
 * out. The tooltip, win share, colour and tech set texts are tested by direct calls, without a
 * page.
 */
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/TechSet.h"
#include "analysis/formats/MatrixHtml.h"
#include "analysis/formats/MatrixLook.h"
#include "analysis/formats/MatrixMargin.h"
#include "analysis/formats/MatrixRows.h"
#include "analysis/formats/MatrixSummary.h"
#include "platform/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

// Qt Test keeps the values of a data row as QVariants, so MatrixCell must be a known metatype
// before pageTip_data can use it as a column.
Q_DECLARE_METATYPE(MatrixCell)

// The matrix page: its embedded data says what the CSV says, it is well-formed,
// names cannot break out of it, and its summary counts as the window does.
class TestMatrixHtml : public QObject {
    Q_OBJECT

    Catalog m_shipped;

    // The JSON the page's script reads.
    static QJsonObject pageData(const QByteArray& page) {
        // The tag is matched byte for byte, so a new attribute or another attribute order in the
        // page makes this return an empty object. The data ends at the first "</script>" after the
        // tag: a name that carried that text unescaped would cut the JSON short.
        const QByteArray start = "<script type=\"application/json\" id=\"matrix-data\">";
        const qsizetype from = page.indexOf(start);
        const qsizetype to = page.indexOf("</script>", from);
        if (from < 0 || to < 0)
            return {};
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(
            page.mid(from + start.size(), to - from - start.size()), &error);
        // A parse error only warns here. The document is then null and its object empty, so it is
        // the caller's comparison that fails, with this warning to explain it.
        if (error.error != QJsonParseError::NoError)
            qWarning("page data: %s", qPrintable(error.errorString()));
        return doc.object();
    }

    // Turns one JSON value into the text of its CSV field. Null becomes an empty field, as for the
    // lost values of a battle not fought. A string passes through as it is, since JSON has no
    // number for infinity. With whole set the value is read as an integer, otherwise JsonNumber
    // writes the double.
    static QString number(const QJsonValue& v, bool whole) {
        if (v.isNull())
            return QString();
        if (v.isString()) // a value beyond the range of numbers
            return v.toString();
        return whole ? QString::number(v.toInteger()) : JsonNumber(v.toDouble());
    }

    // The CSV rows the page's data describes, in cell order, from the fields of
    // rows, columns and cells just as the page's script reads them.
    static QList<QByteArray> csvFromPage(const QJsonObject& data) {
        // A row or column array holds the civilization's index into civs at 0, the unit's name at
        // 1, and at 4 and 5 the quantity and value its cells share. Names and shared numbers are
        // thus stored once and looked up for each cell.
        const QJsonArray civs = data["civs"].toArray();
        const QJsonArray rows = data["rows"].toArray();
        const QJsonArray columns = data["columns"].toArray();
        const QJsonArray cells = data["cells"].toArray();
        QList<QByteArray> out;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            const QJsonArray line = cells[r].toArray();
            for (qsizetype k = 0; k < columns.size(); ++k) {
                // A null stands for a cell this run does not hold, as in a shard. Skipping it
                // leaves the numbering alone, because the index comes from the position: with 10
                // columns, row 2 and column 3 give 23 whether or not earlier cells are there.
                if (line[k].isNull())
                    continue;
                const QJsonArray column = columns[k].toArray();
                const QJsonArray c = line[k].toArray();
                // Past the margin and the tooltip: the cell's own quantities and values.
                const bool own = c.size() > 9;
                // The order is that of the CSV header: index, side 1's civilization, unit and
                // quantity, the same for side 2, then winner, both survivors, rounds, both values
                // and both lost values. Entries 0 to 5 of a cell are the battle's results, 7 and 8
                // its margin and tooltip, and 9 to 12 the quantities and values that replace those
                // of its row and column.
                const QStringList fields{QString::number(r * columns.size() + k),
                                         civs[row[0].toInt()].toString(),
                                         row[1].toString(),
                                         number(own ? c[9] : row[4], true),
                                         civs[column[0].toInt()].toString(),
                                         column[1].toString(),
                                         number(own ? c[10] : column[4], true),
                                         number(c[0], true),
                                         number(c[1], true),
                                         number(c[2], true),
                                         number(c[3], true),
                                         number(own ? c[11] : row[5], false),
                                         number(own ? c[12] : column[5], false),
                                         number(c[4], false),
                                         number(c[5], false)};
                // The fields are joined without quoting, so this equals MatrixCsvRow only for
                // names that CsvField leaves as they are. A name with a comma or a leading "="
                // would need CsvField here too.
                out.append((fields.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8());
            }
        }
        return out;
    }

    // The text of every cell of a table's body, row by row.
    static QList<QStringList> tableBody(const QByteArray& page, const QString& id) {
        // Expects each td to stand inside a tr, since a cell is added to the last row begun.
        // Entities are decoded by the reader, so the texts come back as the plain names. A page
        // that is not well-formed ends the loop early and gives the rows read so far, so callers
        // check the number of rows.
        QXmlStreamReader xml(page);
        QList<QStringList> rows;
        bool inTable = false, inBody = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Set anew at each table's start, so a later table with another id turns the
            // collecting off again.
            if (xml.isStartElement() && xml.name() == QLatin1String("table"))
                inTable = xml.attributes().value(QLatin1String("id")) == id;
            else if (inTable && xml.isStartElement() && xml.name() == QLatin1String("tbody"))
                inBody = true;
            else if (inTable && xml.isEndElement() && xml.name() == QLatin1String("tbody"))
                inBody = false;
            else if (inBody && xml.isStartElement() && xml.name() == QLatin1String("tr"))
                rows.append(QStringList());
            else if (inBody && xml.isStartElement() && xml.name() == QLatin1String("td"))
                rows.last().append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
        return rows;
    }

    // A cell fought by hand: side 1 wins (1), loses (2) or draws (0); hit
    // damages of 0 say that a side cannot hurt the other.
    static MatrixCell cell(qint64 index, int winner, float damage1 = 1, float damage2 = 1) {
        // The winner's loss fits its survivors: side 1 keeps 4 of 10 and loses 300 of 500, side 2
        // keeps 7 of 20 and loses 390 of 600. The loser, or both in a draw, loses everything. The
        // tooltip texts in pageTip_data spell out these numbers, so a change here must be made
        // there too. Unit1 and Unit2 are left for handRun to fill in.
        MatrixCell c;
        c.Index = index;
        c.Ok = true;
        c.Quantity1 = 10;
        c.Quantity2 = 20;
        c.Value1 = 500;
        c.Value2 = 600;
        c.Battle.winner = winner;
        c.Battle.survivors1 = winner == 1 ? 4 : 0;
        c.Battle.survivors2 = winner == 2 ? 7 : 0;
        c.Battle.rounds = 12;
        c.Battle.hitDamage1 = damage1;
        c.Battle.hitDamage2 = damage2;
        c.Lost1 = winner == 1 ? 300 : 500;
        c.Lost2 = winner == 2 ? 390 : 600;
        return c;
    }

    // One civilization of three units; a run of rows × columns of them.
    static Catalog threeUnits(const QString& civ, const QStringList& names) {
        Catalog catalog;
        catalog.CivEntries = {civ};
        for (qsizetype k = 0; k < names.size(); ++k) {
            UnitRecord u;
            u.Name = names[k];
            // Three names give the ages 1, 2 and 3 and the kinds land, sea and air, in that order,
            // which summaryCounts and kindsAndAges rely on.
            u.Age = static_cast<qint16>(k + 1);
            u.AtSea = k == 1 ? 1 : 0;
            u.Flying = k == 2 ? 1 : 0;
            catalog.Units[0].push_back(u);
        }
        catalog.UnitCount[0] = static_cast<qint16>(names.size());
        return catalog;
    }

    // Makes a square run, every unit of the catalog against every unit, and derives the units of a
    // cell from its Index. With three columns, index 5 is row 5 / 3 = 1 and column 5 % 3 = 2. The
    // catalog must have at least one unit if there are cells, or the division is by zero. Fewer
    // cells than the square has are allowed and leave the other battles out of the run.
    static MatrixRun handRun(const Catalog& catalog, std::vector<MatrixCell> cells) {
        MatrixRun run;
        run.Rows = MatrixUnits(catalog, {});
        run.Columns = run.Rows;
        for (MatrixCell& c : cells) {
            c.Unit1 = run.Rows[static_cast<size_t>(c.Index) / run.Columns.size()];
            c.Unit2 = run.Columns[static_cast<size_t>(c.Index) % run.Columns.size()];
        }
        run.Cells = std::move(cells);
        return run;
    }

private slots:
    // Qt Test calls this once before the other slots and runs none of them if it fails, so the
    // tests can use m_shipped without checking it.
    void initTestCase() {
        QCOMPARE(LoadCatalog(m_shipped, QStringLiteral(KELVADOR_PROGRAM_DIR "/data"),
                             QStringLiteral("."))
                     .kind,
                 LoadOutcome::Complete);
    }

    void embeddedDataEqualsCsv_data() {
        QTest::addColumn<int>("shard"); // K of K/3; 0: the whole matrix
        QTest::addColumn<bool>(
            "altered"); // a failed cell, one of its own quantity, one overflowing
        QTest::newRow("whole") << 0 << false;
        QTest::newRow("shard 2 of 3") << 2 << false;
        QTest::newRow("failed and odd cells") << 0 << true;
    }

    void embeddedDataEqualsCsv() {
        QFETCH(int, shard);
        QFETCH(bool, altered);
        MatrixQuery query;
        query.Civs1 = {0};
        query.Civs2 = {1};
        query.Budget = 1200;
        query.Separator = QStringLiteral(".");
        query.Jobs = 2;
        // Only set for a shard; otherwise the query keeps its default of the whole matrix.
        if (shard) {
            query.ShardIndex = shard;
            query.ShardCount = 3;
        }
        MatrixRun run = RunMatrix(m_shipped, query);
        QVERIFY(run.Cells.size() > 10);
        // Done only for the whole matrix, where the position in run.Cells is also the cell's
        // index. The check of cells[0][3] below depends on that, and the size check above keeps
        // positions 3, 5 and 7 in range.
        if (altered) {
            MatrixCell& failed = run.Cells[3];
            failed.Ok = false;
            failed.Message = QStringLiteral("Could not plan </script> & \"more\"");
            failed.Lost1 = failed.Lost2 = 0;
            MatrixCell& odd = run.Cells[5];
            // A quantity and values that differ from the rest of the row and column force the page
            // to write the cell's own entries 9 to 12. The 0.1 has no exact binary form, so it
            // also shows that both outputs print a double alike.
            odd.Quantity1 += 3;
            odd.Value1 += 12.25;
            odd.Value2 = 0.1;
            MatrixCell& huge = run.Cells[7];
            // Neither infinity nor NaN can be a JSON number, so this cell takes the paths of
            // number() that handle strings and nulls.
            huge.Value2 = std::numeric_limits<double>::infinity();
            huge.Lost2 = std::nan("");
        }
        const QByteArray page = MatrixHtml(m_shipped, query, run);
        const QJsonObject data = pageData(page);
        QVERIFY(!data.isEmpty());
        QList<QByteArray> expected;
        for (const MatrixCell& c : run.Cells) {
            // The page carries no techs and no outcome; without tech sets the
            // CSV's techs1 and techs2 are empty.
            QByteArray row = MatrixCsvRow(m_shipped, c);
            // A row that ends in "240,,,1" and a line end is cut at its last comma to "240,,",
            // which drops the outcome and the line end. The two commas left belong to the empty
            // tech columns; chopping them gives "240", where the page's row ends as well. No
            // outcome word contains a comma, so the last comma is the right one.
            row.truncate(row.lastIndexOf(','));
            QVERIFY(row.endsWith(",,"));
            row.chop(2);
            expected.append(row + '\n');
        }
        QCOMPARE(csvFromPage(data), expected);
        // The script sorts by the margins and shows the tooltips the page
        // carries: those of the C++ side, cell by cell.
        const QJsonArray margins = data["margins"].toArray();
        // Strictly rising means sorted and without duplicates, so comparing two margin indexes
        // gives the same order as comparing the margins themselves.
        for (qsizetype k = 1; k < margins.size(); ++k)
            QVERIFY(margins[k - 1].toDouble() < margins[k].toDouble());
        const qsizetype columns = static_cast<qsizetype>(run.Columns.size());
        for (const MatrixCell& c : run.Cells) {
            // Index counts over the whole matrix, so dividing by the number of columns finds the
            // cell in a shard as well. Entry 7 is an index into margins, and entry 8 a list of
            // indexes into tipLines, whose lines joined again make up the tooltip.
            const QJsonArray at = data["cells"][c.Index / columns][c.Index % columns].toArray();
            QCOMPARE(data["margins"][at[7].toInt()].toDouble(), MatrixMargin(c));
            QStringList lines;
            for (const QJsonValue line : at[8].toArray())
                lines.append(data["tipLines"][line.toInt()].toString());
            QCOMPARE(lines.join(QLatin1Char('\n')), MatrixPageTip(c, RowMark, ColumnMark));
        }
        if (altered) {
            const QJsonArray failed = data["cells"][0][3].toArray();
            QCOMPARE(failed.last().toString(), run.Cells[3].Message);
            QVERIFY(failed[4].isNull() && failed[5].isNull()); // no lost values
        }
        // The page counts what it carries.
        QVERIFY(page.contains("data-cells=\"" + QByteArray::number(run.Cells.size()) + '"'));
    }

    void pageIsWellFormedAndSelfContained() {
        MatrixQuery query;
        query.Civs1 = {2};
        query.Civs2 = {0, 3};
        query.Budget = 2000;
        query.Separator = QStringLiteral(".");
        const MatrixRun run = RunMatrix(m_shipped, query);
        const QByteArray page = MatrixHtml(m_shipped, query, run);
        // Searches all bytes of the page, the embedded data included, so even a namespace address
        // or a unit name with one of these texts would fail.
        QVERIFY(!page.contains("http:") && !page.contains("https:") && !page.contains(" src=") &&
                !page.contains("<link") && !page.contains("@import"));
        QXmlStreamReader xml(page);
        QStringList ids;
        int scripts = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.attributes().hasAttribute(QLatin1String("id")))
                ids.append(xml.attributes().value(QLatin1String("id")).toString());
            scripts += xml.name() == QLatin1String("script");
        }
        // The loop also ends at the first error, so only this check tells a page read to its end
        // from a broken one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + QStringLiteral(" at line ") +
                                             QString::number(xml.lineNumber())));
        // One holds the data, the other the code that reads it.
        QCOMPARE(scripts, 2);
        for (const char* id :
             {"summary", "fciv", "fage", "fkind", "matrix", "frow", "fcol", "wrap", "matrix-data"})
            QVERIFY2(ids.contains(QLatin1String(id)), id);
        // One summary row per row unit, each as many battles as there are columns.
        const QList<QStringList> summary = tableBody(page, QStringLiteral("summary"));
        QCOMPARE(summary.size(), qsizetype(run.Rows.size()));
        for (const QStringList& row : summary)
            QCOMPARE(row.at(4), QString::number(run.Columns.size()));
    }

    // The page's line on the tech sets names an age filter's limit.
    void techSetsText_data() {
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<int>("maxAge");
        QTest::addColumn<QString>("text");
        // The limit of age 2 is set here as well: with no techs on either side there is nothing to
        // limit, and the text leaves it out. In the second row a limit of 0 means any age and is
        // not mentioned either.
        QTest::newRow("none") << "none"
                              << "none" << 2 << "without techs";
        QTest::newRow("all, any age") << "all"
                                      << "none" << 0
                                      << "techs paid first (side 1: every tech it can take "
                                         "against the other unit; side 2: no techs)";
        QTest::newRow("all and a list, up to Classic")
            << "all"
            << "SharpEdge,SpearWall" << 2
            << "techs paid first (side 1: every tech it can take against the other unit (of age 2 "
               "or earlier); side 2: SharpEdge, SpearWall (of age 2 or earlier))";
    }
    void techSetsText() {
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(int, maxAge);
        QFETCH(QString, text);
        MatrixQuery query;
        query.Techs1 = ParseTechSet(techs1);
        query.Techs2 = ParseTechSet(techs2);
        query.Filter1.MaxAge = maxAge;
        query.Filter2.MaxAge = maxAge;
        QCOMPARE(TechSetsText(query), text);
    }

    // Every summary header is a button the keyboard reaches, holding the
    // header's text; nothing is sorted (no aria-sort) until one is pressed.
    void summaryHeadersAreButtons() {
        MatrixQuery query;
        query.Civs1 = {2};
        query.Civs2 = {0};
        query.Budget = 2000;
        query.Separator = QStringLiteral(".");
        const QByteArray page = MatrixHtml(m_shipped, query, RunMatrix(m_shipped, query));
        QXmlStreamReader xml(page);
        QStringList heads;
        int headers = 0;
        bool inSummary = false, inHead = false, inHeader = false;
        // Headers and buttons are counted apart, so a header without a button shows up as a
        // difference between the two counts. Reading a button's text consumes its end tag but not
        // that of the th around it, which still arrives and clears inHeader.
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement() && name == QLatin1String("table"))
                inSummary = xml.attributes().value(QLatin1String("id")) == QLatin1String("summary");
            else if (inSummary && name == QLatin1String("thead"))
                inHead = xml.isStartElement();
            else if (inHead && name == QLatin1String("th") && xml.isStartElement()) {
                ++headers;
                inHeader = true;
                QVERIFY(!xml.attributes().hasAttribute(QLatin1String("aria-sort")));
            } else if (inHead && name == QLatin1String("th"))
                inHeader = false;
            else if (inHeader && xml.isStartElement() && name == QLatin1String("button")) {
                QCOMPARE(xml.attributes().value(QLatin1String("type")), QLatin1String("button"));
                heads.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(heads.size(), headers);
        QCOMPARE(heads, (QStringList{"Unit", "Civilization", "Age", "Kind", "Battles", "Wins",
                                     "Draws", "Losses", "No fight", "Not fought", "Win share",
                                     "Both deal damage", "Win share there"}));
    }

    void namesAreEscaped() {
        // Each name tries another way out: markup and quotes, the end of a CDATA section, and the
        // end of a script element. The message of cell 4 does the same for text that does not come
        // from the catalog.
        const QString civ = QStringLiteral("A&B \"<i>\"");
        const QStringList names{QStringLiteral("<b>Pike & \"Co\"</b>"), QStringLiteral("x]]>y"),
                                QStringLiteral("</script><script>alert(1)</script>")};
        const Catalog catalog = threeUnits(civ, names);
        std::vector<MatrixCell> cells;
        for (qint64 k = 0; k < 9; ++k)
            cells.push_back(cell(k, static_cast<int>(k % 3)));
        cells[4].Ok = false;
        cells[4].Message = QStringLiteral("no <plan> & \"no\" ]]> way");
        const MatrixRun run = handRun(catalog, cells);
        const QByteArray page = MatrixHtml(catalog, MatrixQuery(), run);
        const QStringList raws = QStringList(names) << civ << cells[4].Message;
        // The raw text may appear nowhere, neither in the tables nor in the JSON. The checks
        // further down read the same texts back unchanged, so escaping them passes and dropping
        // characters does not.
        for (const QString& raw : raws)
            QVERIFY2(!page.contains(raw.toUtf8()), qPrintable(raw));
        QCOMPARE(page.count("</script>"), 2);
        QCOMPARE(page.count("]]>"), 1); // the script's own end of CDATA

        QXmlStreamReader xml(page);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QList<QStringList> summary = tableBody(page, QStringLiteral("summary"));
        QCOMPARE(summary.size(), 3);
        for (qsizetype k = 0; k < 3; ++k) {
            QCOMPARE(summary[k][0], names[k]);
            QCOMPARE(summary[k][1], civ);
        }
        // pageData hands the bytes to the JSON parser without decoding entities, so the names must
        // be escaped in JSON's own way there; an "&lt;" would come back as those four characters
        // and differ.
        const QJsonObject data = pageData(page);
        QCOMPARE(data["civs"][0].toString(), civ);
        for (qsizetype k = 0; k < 3; ++k) {
            QCOMPARE(data["rows"][k][1].toString(), names[k]);
            QCOMPARE(data["columns"][k][1].toString(), names[k]);
        }
        QCOMPARE(data["cells"][1][1].toArray().last().toString(), cells[4].Message);
    }

    void summaryCounts_data() {
        QTest::addColumn<QList<int>>("winners");   // side 1's battles, one per column
        QTest::addColumn<QList<int>>("harmless");  // columns where side 1 deals no damage
        QTest::addColumn<QList<int>>("failed");    // columns not fought
        QTest::addColumn<QList<int>>("idle");      // columns where neither side deals damage
        QTest::addColumn<QStringList>("expected"); // battles .. win share there
        QTest::newRow("two of three")
            << QList<int>{1, 1, 2} << QList<int>{} << QList<int>{} << QList<int>{}
            << QStringList{"3", "2", "0", "1", "0", "0", "67 %", "3", "67 %"};
        // Counted apart, never in the share, as in the summary CSV and the window.
        QTest::newRow("a draw, a failed battle")
            << QList<int>{1, 0, 1} << QList<int>{} << QList<int>{2} << QList<int>{}
            << QStringList{"3", "1", "1", "0", "0", "1", "50 %", "2", "50 %"};
        // Side 1 is named the winner of columns 0 and 2, but in column 2 neither side deals
        // damage. That battle counts as no fight and not as a win, which leaves 1 win of 2 decided
        // battles, 50 %.
        QTest::newRow("a win without a fight")
            << QList<int>{1, 2, 1} << QList<int>{} << QList<int>{} << QList<int>{2}
            << QStringList{"3", "1", "0", "1", "1", "0", "50 %", "2", "50 %"};
        // Side 1 deals damage only in column 0, which it wins. The overall share is 1 of 3, or 33
        // %, while the share where both deal damage is 1 of 1, or 100 %.
        QTest::newRow("won only where it cannot be hurt")
            << QList<int>{1, 2, 2} << QList<int>{1, 2} << QList<int>{} << QList<int>{}
            << QStringList{"3", "1", "0", "2", "0", "0", "33 %", "1", "100 %"};
        // With no battle in which both deal damage there is nothing to divide by, and the share
        // there is "-". The overall share is a real 0 of 3 and stays "0 %".
        QTest::newRow("never both dealing damage")
            << QList<int>{2, 2, 2} << QList<int>{0, 1, 2} << QList<int>{} << QList<int>{}
            << QStringList{"3", "0", "0", "3", "0", "0", "0 %", "0", "-"};
    }

    void summaryCounts() {
        QFETCH(QList<int>, winners);
        QFETCH(QList<int>, harmless);
        QFETCH(QList<int>, failed);
        QFETCH(QList<int>, idle);
        QFETCH(QStringList, expected);
        const Catalog catalog =
            threeUnits(QStringLiteral("Norsa"),
                       {QStringLiteral("Spear"), QStringLiteral("Boat"), QStringLiteral("Hawk")});
        std::vector<MatrixCell> cells;
        for (qint64 k = 0; k < 3; ++k) {
            // Index k is also the column, as these cells fill the first row only. A harmless
            // column takes away side 1's damage alone, so the battle still counts as fought; idle
            // below takes away both.
            MatrixCell c = cell(k, winners[k], harmless.contains(k) ? 0.0f : 2.5f);
            if (idle.contains(k))
                c.Battle.hitDamage1 = c.Battle.hitDamage2 = 0;
            if (failed.contains(k)) {
                c.Ok = false;
                c.Message = QStringLiteral("not planned");
            }
            cells.push_back(c);
        }
        const QByteArray page = MatrixHtml(catalog, MatrixQuery(), handRun(catalog, cells));
        const QList<QStringList> summary = tableBody(page, QStringLiteral("summary"));
        QCOMPARE(summary.size(), 3); // the first row fought, the others not (a shard)
        QCOMPARE(summary[0].mid(0, 4), (QStringList{"Spear", "Norsa", "Archaic", "land"}));
        QCOMPARE(summary[0].mid(4), expected);
        QCOMPARE(summary[1].mid(4), (QStringList{"0", "0", "0", "0", "0", "0", "-", "0", "-"}));
        // The matrix's row share is the same text.
        QCOMPARE(pageData(page)["rows"][0][3].toString(), expected.at(6));
        // And the summary CSV counts the same.
        const MatrixSummary tally = SummarizeMatrix(handRun(catalog, cells));
        QCOMPARE(QString::number(tally.Rows[0].Cells), expected.at(0));
        QCOMPARE(QString::number(tally.Rows[0].Wins), expected.at(1));
    }

    void kindsAndAges() {
        const Catalog catalog =
            threeUnits(QStringLiteral("Norsa"),
                       {QStringLiteral("Spear"), QStringLiteral("Boat"), QStringLiteral("Hawk")});
        std::vector<MatrixCell> cells;
        for (qint64 k = 0; k < 9; ++k)
            cells.push_back(cell(k, 1));
        const QByteArray page = MatrixHtml(catalog, MatrixQuery(), handRun(catalog, cells));
        const QList<QStringList> summary = tableBody(page, QStringLiteral("summary"));
        QCOMPARE(summary.size(), 3);
        QCOMPARE(summary[0].mid(2, 2), (QStringList{"Archaic", "land"}));
        QCOMPARE(summary[1].mid(2, 2), (QStringList{"Classic", "sea"}));
        QCOMPARE(summary[2].mid(2, 2), (QStringList{"Heroic", "air"}));
        // The row's attributes carry the age as a number and the kind as a word, while its cells
        // show the age by name. The option's value 3 is the same number as the data-age of a
        // Heroic unit.
        QVERIFY(page.contains("<tr data-civ=\"0\" data-age=\"2\" data-kind=\"sea\">"));
        QVERIFY(page.contains("<tr data-civ=\"0\" data-age=\"3\" data-kind=\"air\">"));
        QVERIFY(page.contains("<option value=\"3\">up to Heroic</option>"));
    }

    // The tooltip the page shows for a cell, the units marked for the script
    // to name them: who won, in how many rounds, or why it was not fought.
    void pageTip_data() {
        QTest::addColumn<MatrixCell>("cell");
        QTest::addColumn<QString>("tip");
        const QString head = QStringLiteral("10 \u0001 against 20 \u0002\n");
        MatrixCell one = cell(0, 1);
        one.Battle.rounds = 1;
        QTest::newRow("side 1 in one round")
            << one
            << head + "Won by \u0001 after 1 round\nSurvivors: 4 and 0\nValue: 500 and 600\n"
                      "Value lost: 300 and 600";
        QTest::newRow("side 2")
            << cell(0, 2)
            << head + "Won by \u0002 after 12 rounds\nSurvivors: 0 and 7\nValue: 500 and 600\n"
                      "Value lost: 500 and 390";
        QTest::newRow("draw") << cell(0, 0)
                              << head + "Draw after 12 rounds\nSurvivors: 0 and 0\nValue: 500 "
                                        "and 600\nValue lost: 500 and 600";
        // The battle still names side 1 and its survivors are still shown; only the first line
        // changes, because both hit damages are 0.
        MatrixCell idle = cell(0, 1, 0.0f, 0.0f);
        idle.Battle.rounds = 0;
        QTest::newRow("no fight, though the battle names a winner")
            << idle
            << head + "No fight: neither can damage the other\nSurvivors: 4 and 0\nValue: 500 "
                      "and 600\nValue lost: 300 and 600";
        MatrixCell huge = cell(0, 1);
        huge.Value2 = std::numeric_limits<double>::infinity();
        huge.Lost1 = 12.25;
        QTest::newRow("a value beyond the range of numbers")
            << huge
            << head + "Won by \u0001 after 12 rounds\nSurvivors: 4 and 0\nValue: 500 and "
                      "overflow\nValue lost: 12.25 and 600";
        // The marks inside the message become U+FFFD, as the script would otherwise put unit names
        // in their place. A battle not fought has no lines for survivors or lost value.
        MatrixCell failed = cell(0, 1);
        failed.Ok = false;
        failed.Message = QStringLiteral("Bad bonus of \u0001x\u0002");
        QTest::newRow("not fought, its message's marks taken out")
            << failed << head + "Not fought: Bad bonus of \ufffdx\ufffd\nValue: 500 and 600";
    }

    void pageTip() {
        // The variable must have the name of the data column, and so hides the helper cell()
        // within this test.
        QFETCH(MatrixCell, cell);
        QFETCH(QString, tip);
        QCOMPARE(MatrixPageTip(cell, RowMark, ColumnMark), tip);
        // Named as the window names them, the marks are gone.
        const QString named = MatrixPageTip(cell, QStringLiteral("Pikeman (Ardani)"),
                                            QStringLiteral("Archer (Belmori)"));
        // Putting the names in afterwards must give the same text as passing them in, which is
        // what the page's script relies on. The copy is needed because replace() changes the
        // string it is called on.
        QCOMPARE(named, QString(tip)
                            .replace(RowMark, QStringLiteral("Pikeman (Ardani)"))
                            .replace(ColumnMark, QStringLiteral("Archer (Belmori)")));
    }

    void winShareText_data() {
        QTest::addColumn<qint64>("won");
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<QString>("text");
        // Zero cells give 0 % and no division by zero. The "-" that the summary shows for a row
        // without battles is therefore the page's own choice and not this text.
        QTest::newRow("no cells") << qint64(0) << qint64(0) << "0 %";
        QTest::newRow("none won") << qint64(0) << qint64(195) << "0 %";
        QTest::newRow("all won") << qint64(195) << qint64(195) << "100 %";
        QTest::newRow("a third") << qint64(1) << qint64(3) << "33 %";
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << "67 %";
        // 1 of 8 is 12.5 %, which rounds up to 13, while 92 of 195 is about 47.2 % and rounds down
        // to 47.
        QTest::newRow("a half percent up") << qint64(1) << qint64(8) << "13 %";
        QTest::newRow("just under a half") << qint64(92) << qint64(195) << "47 %";
    }

    void winShareText() {
        QFETCH(qint64, won);
        QFETCH(qint64, cells);
        QFETCH(QString, text);
        QCOMPARE(WinShareText(WinShare(won, cells)), text);
    }

    void marginColour_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("winner");
        QTest::addColumn<double>("lost"); // of the winner's value of 100
        QTest::addColumn<QList<int>>("rgb");
        QTest::addColumn<bool>("white");
        QTest::newRow("not fought") << false << 1 << 0.0 << QList<int>{90, 90, 90} << true;
        // Neither side can damage the other: the battle names a winner, the look does not.
        QTest::newRow("no fight") << true << -1 << 0.0 << QList<int>{245, 245, 245} << false;
        QTest::newRow("draw") << true << 0 << 100.0 << QList<int>{225, 225, 225} << false;
        QTest::newRow("side 1 kept all") << true << 1 << 0.0 << QList<int>{40, 110, 220} << false;
        // The expected colours fit a blend from white to the winner's full colour, with a weight
        // of 0.25 plus 0.75 times the share of value kept. Half kept gives 0.625, so red is 255 -
        // 35 * 0.625 = 233. With nothing kept the weight is still 0.25, so a narrow win stays
        // apart from a draw.
        QTest::newRow("side 2 kept half")
            << true << 2 << 50.0 << QList<int>{233, 127, 121} << false;
        QTest::newRow("side 1 kept nothing")
            << true << 1 << 100.0 << QList<int>{201, 219, 246} << false;
        QTest::newRow("side 2 kept all") << true << 2 << 0.0 << QList<int>{220, 50, 40} << false;
    }

    void marginColour() {
        QFETCH(bool, ok);
        QFETCH(int, winner);
        QFETCH(double, lost);
        QFETCH(QList<int>, rgb);
        QFETCH(bool, white);
        MatrixCell c;
        c.Ok = ok;
        // A winner of -1 exists only in this test's data and means no fight: the battle names side
        // 1, but both hit damages are 0.
        c.Battle.winner = winner < 0 ? 1 : winner;
        c.Battle.hitDamage1 = c.Battle.hitDamage2 = winner < 0 ? 0.0f : 1.0f;
        c.Value1 = c.Value2 = 100;
        (winner == 2 ? c.Lost2 : c.Lost1) = lost;
        const MatrixCellColour colour = MatrixMarginColour(c);
        QCOMPARE((QList<int>{colour.Red, colour.Green, colour.Blue}), rgb);
        QCOMPARE(colour.WhiteText, white);
    }
};

// The page is built and read as bytes, so an application object without a GUI is enough. The moc
// file has to be included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_GUILESS_MAIN(TestMatrixHtml)
#include "tst_matrixhtml.moc"
