#include "MatrixWriters.h"

#include "platform/JsonText.h"

#include <QIODevice>

#include <cmath>

namespace {

QString civName(const Catalog& catalog, const MatrixUnit& u) {
    return u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : QString();
}

const QString& unitName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.Units[u.Civ][static_cast<size_t>(u.Unit)].Name;
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A value beyond the range of numbers is marked, never written as a number.
QString valueText(double value) {
    return std::isfinite(value) ? JsonNumber(value) : OverflowText;
}

void addValue(JsonObject& o, const QString& key, double value) {
    if (std::isfinite(value))
        o.add(key, value);
    else
        o.add(key, OverflowText);
}

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

QString share(qint64 wins, qint64 cells) {
    return cells > 0
               ? QString::number(static_cast<double>(wins) / static_cast<double>(cells), 'f', 2)
               : QStringLiteral("-");
}

// Blue for side 1, red for side 2, grey for a draw; the stronger the colour,
// the more of its value the winner kept.
QString cellColour(const MatrixCell& cell) {
    const double margin = MatrixMargin(cell);
    if (!cell.Ok || cell.Battle.winner == 0)
        return QStringLiteral("#d9d9d9");
    const double strength = 0.25 + 0.75 * std::fabs(margin);
    auto mix = [strength](int full) {
        return static_cast<int>(std::lround(255.0 - (255.0 - full) * strength));
    };
    if (cell.Battle.winner == 1)
        return QStringLiteral("rgb(%1,%2,%3)").arg(mix(40)).arg(mix(100)).arg(mix(220));
    return QStringLiteral("rgb(%1,%2,%3)").arg(mix(220)).arg(mix(50)).arg(mix(40));
}

} // namespace

bool MatrixCellOverflows(const MatrixCell& c) {
    return !std::isfinite(c.Value1) || !std::isfinite(c.Value2) ||
           (c.Ok && (!std::isfinite(c.Lost1) || !std::isfinite(c.Lost2)));
}

double MatrixMargin(const MatrixCell& cell) {
    if (!cell.Ok || cell.Battle.winner == 0)
        return 0;
    const bool first = cell.Battle.winner == 1;
    const double value = first ? cell.Value1 : cell.Value2;
    const double lost = first ? cell.Lost1 : cell.Lost2;
    if (!std::isfinite(value) || !std::isfinite(lost))
        return 0; // no share can be told
    const double kept = value > 0 ? 1.0 - lost / value : 1.0;
    return first ? kept : -kept;
}

QByteArray MatrixCsvHeader() {
    return "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,value1,"
           "value2,lost1,lost2\n";
}

QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& c) {
    QStringList f{QString::number(c.Index),
                  csvField(civName(catalog, c.Unit1)),
                  csvField(unitName(catalog, c.Unit1)),
                  QString::number(c.Quantity1),
                  csvField(civName(catalog, c.Unit2)),
                  csvField(unitName(catalog, c.Unit2)),
                  QString::number(c.Quantity2)};
    if (c.Ok)
        f << QString::number(c.Battle.winner) << QString::number(c.Battle.survivors1)
          << QString::number(c.Battle.survivors2) << QString::number(c.Battle.rounds);
    else
        f << QString() << QString() << QString() << QString();
    f << valueText(c.Value1) << valueText(c.Value2);
    if (c.Ok)
        f << valueText(c.Lost1) << valueText(c.Lost2);
    else
        f << QString() << QString();
    return (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& c) {
    JsonObject o;
    o.add(QStringLiteral("cell"), c.Index)
        .add(QStringLiteral("civ1"), civName(catalog, c.Unit1))
        .add(QStringLiteral("unit1"), unitName(catalog, c.Unit1))
        .add(QStringLiteral("qty1"), c.Quantity1)
        .add(QStringLiteral("civ2"), civName(catalog, c.Unit2))
        .add(QStringLiteral("unit2"), unitName(catalog, c.Unit2))
        .add(QStringLiteral("qty2"), c.Quantity2);
    // A cell that could not be fought has no battle numbers.
    const std::pair<const char*, int> battle[] = {{"winner", c.Battle.winner},
                                                  {"survivors1", c.Battle.survivors1},
                                                  {"survivors2", c.Battle.survivors2},
                                                  {"rounds", c.Battle.rounds}};
    for (const auto& [key, value] : battle) {
        if (c.Ok)
            o.add(QLatin1String(key), value);
        else
            o.addNull(QLatin1String(key));
    }
    addValue(o, QStringLiteral("value1"), c.Value1);
    addValue(o, QStringLiteral("value2"), c.Value2);
    if (c.Ok) {
        addValue(o, QStringLiteral("lost1"), c.Lost1);
        addValue(o, QStringLiteral("lost2"), c.Lost2);
    } else
        o.addNull(QStringLiteral("lost1")).addNull(QStringLiteral("lost2"));
    return (o.text() + QLatin1Char('\n')).toUtf8();
}

QByteArray MatrixHtml(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run) {
    const size_t columns = run.Columns.size();
    // Cells by position; a shard leaves the others empty.
    std::vector<const MatrixCell*> at(run.Rows.size() * columns, nullptr);
    for (const MatrixCell& c : run.Cells)
        if (c.Index >= 0 && static_cast<size_t>(c.Index) < at.size())
            at[static_cast<size_t>(c.Index)] = &c;
    std::vector<qint64> rowWins(run.Rows.size(), 0), rowCells(run.Rows.size(), 0);
    std::vector<qint64> columnWins(columns, 0), columnCells(columns, 0);
    for (size_t k = 0; k < at.size(); ++k) {
        const MatrixCell* c = at[k];
        if (!c || !c->Ok)
            continue;
        ++rowCells[k / columns];
        ++columnCells[k % columns];
        rowWins[k / columns] += c->Battle.winner == 1 ? 1 : 0;
        columnWins[k % columns] += c->Battle.winner == 2 ? 1 : 0;
    }

    const QString budget = JsonNumber(query.Budget);
    QString out;
    out +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n");
    out +=
        QStringLiteral("<title>Kelvador matrix at budget ") + budget + QStringLiteral("</title>\n");
    out += QStringLiteral(
        "<style>\nbody{font-family:sans-serif;font-size:13px;margin:1em}\n"
        "table{border-collapse:collapse}\nth,td{border:1px solid #bbb;padding:2px 4px;"
        "white-space:nowrap}\nthead th{cursor:pointer;background:#eee;position:sticky;top:0}\n"
        "tbody th{text-align:left;background:#f6f6f6}\ntd.c{text-align:center;min-width:2.5em}\n"
        "td.s{font-weight:bold;text-align:right}\n.k{display:inline-block;width:1em;height:1em;"
        "vertical-align:middle;margin:0 .3em}\n</style>\n</head>\n<body>\n");
    out += QStringLiteral("<h1>Kelvador matrix at budget ") + budget + QStringLiteral("</h1>\n");
    out += QStringLiteral("<p>Rows: side 1; columns: side 2. Each group is as large as the budget "
                          "buys (1 to 100 units), without techs; weights food ") +
           JsonNumber(query.Weights.Food) + QStringLiteral(", wood ") +
           JsonNumber(query.Weights.Wood) + QStringLiteral(", gold ") +
           JsonNumber(query.Weights.Gold) + QStringLiteral(", favor ") +
           JsonNumber(query.Weights.Favor) + QStringLiteral("; range approach ") +
           (query.SimRange ? QStringLiteral("on") : QStringLiteral("off")) +
           QStringLiteral(".</p>\n<p><span class=\"k\" style=\"background:rgb(40,100,220)\"></span>"
                          "side 1 won<span class=\"k\" style=\"background:rgb(220,50,40)\"></span>"
                          "side 2 won<span class=\"k\" style=\"background:#d9d9d9\"></span>draw; "
                          "the stronger the colour, the more of its value the winner kept. A cell "
                          "shows the survivors; its tooltip the whole battle. Click a header to "
                          "sort the rows by that column.</p>\n");
    out += QStringLiteral("<table id=\"matrix\">\n<thead>\n<tr><th>Side 1 \\ side 2</th>"
                          "<th title=\"Share of its battles the row unit won\">Win share</th>");
    for (const MatrixUnit& u : run.Columns)
        out += QStringLiteral("<th title=\"") + html(civName(catalog, u)) + QStringLiteral("\">") +
               html(unitName(catalog, u)) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (size_t r = 0; r < run.Rows.size(); ++r) {
        const MatrixUnit& u = run.Rows[r];
        out += QStringLiteral("<tr><th>") + html(civName(catalog, u)) + QLatin1Char(' ') +
               html(unitName(catalog, u)) + QStringLiteral("</th><td class=\"s\">") +
               share(rowWins[r], rowCells[r]) + QStringLiteral("</td>");
        for (size_t k = 0; k < columns; ++k) {
            const MatrixCell* c = at[r * columns + k];
            if (!c) {
                out += QStringLiteral("<td class=\"c\" data-v=\"0\"></td>");
                continue;
            }
            const QString name1 = html(unitName(catalog, c->Unit1));
            const QString name2 = html(unitName(catalog, c->Unit2));
            QString tip = QString::number(c->Quantity1) + QLatin1Char(' ') + name1 +
                          QStringLiteral(" against ") + QString::number(c->Quantity2) +
                          QLatin1Char(' ') + name2 + QStringLiteral("&#10;");
            if (c->Ok)
                tip += QStringLiteral("survivors ") + QString::number(c->Battle.survivors1) +
                       QStringLiteral(" and ") + QString::number(c->Battle.survivors2) +
                       QStringLiteral(" after ") + QString::number(c->Battle.rounds) +
                       QStringLiteral(" rounds&#10;");
            else
                tip += html(c->Message) + QStringLiteral("&#10;");
            tip += QStringLiteral("value ") + valueText(c->Value1) + QStringLiteral(" and ") +
                   valueText(c->Value2);
            if (c->Ok) // a battle that was not fought lost nothing that can be told
                tip += QStringLiteral(", lost ") + valueText(c->Lost1) + QStringLiteral(" and ") +
                       valueText(c->Lost2);
            out += QStringLiteral("<td class=\"c\" data-v=\"") +
                   QString::number(MatrixMargin(*c), 'f', 3) +
                   QStringLiteral("\" style=\"background:") + cellColour(*c) +
                   QStringLiteral("\" title=\"") + tip + QStringLiteral("\">") +
                   (c->Ok ? QString::number(c->Battle.survivors1) + QLatin1Char(':') +
                                QString::number(c->Battle.survivors2)
                          : QStringLiteral("?")) +
                   QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n<tfoot>\n<tr><th>Win share of side 2</th><td></td>");
    for (size_t k = 0; k < columns; ++k)
        out += QStringLiteral("<td class=\"s\">") + share(columnWins[k], columnCells[k]) +
               QStringLiteral("</td>");
    out += QStringLiteral("</tr>\n</tfoot>\n</table>\n");
    // Sorting in the page itself: no server, nothing fetched.
    out += QStringLiteral(
        "<script>\n//<![CDATA[\n(function () {\n"
        "  var table = document.getElementById('matrix');\n"
        "  var body = table.tBodies[0];\n  var order = {};\n"
        "  function key(row, column) {\n"
        "    var cell = row.cells[column];\n"
        "    if (column === 0) return cell.textContent;\n"
        "    var v = cell.getAttribute('data-v');\n"
        "    return parseFloat(v === null ? cell.textContent : v) || 0;\n  }\n"
        "  Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {\n"
        "    th.addEventListener('click', function () {\n"
        "      var down = order[column] = !order[column];\n"
        "      var rows = Array.prototype.slice.call(body.rows);\n"
        "      rows.sort(function (a, b) {\n"
        "        var x = key(a, column), y = key(b, column);\n"
        "        var d = typeof x === 'string' ? x.localeCompare(y) : x - y;\n"
        "        return down ? -d : d;\n      });\n"
        "      rows.forEach(function (row) { body.appendChild(row); });\n    });\n  });\n"
        "})();\n//]]>\n</script>\n</body>\n</html>\n");
    return out.toUtf8();
}

bool WriteAll(QIODevice* device, const QByteArray& bytes, QString* error) {
    // A short write is no failure yet: the next one tells the system's reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            *error = device->errorString();
            return false;
        }
        done += static_cast<qsizetype>(n);
    }
    return true;
}

bool WriteMatrix(QIODevice* device, MatrixFormat format, const Catalog& catalog,
                 const MatrixQuery& query, const MatrixRun& run, QString* error) {
    switch (format) {
    case MatrixFormat::Html:
        return WriteAll(device, MatrixHtml(catalog, query, run), error);
    case MatrixFormat::Csv: {
        QByteArray bytes = MatrixCsvHeader();
        for (const MatrixCell& c : run.Cells)
            bytes += MatrixCsvRow(catalog, c);
        return WriteAll(device, bytes, error);
    }
    case MatrixFormat::JsonLines: {
        QByteArray bytes;
        for (const MatrixCell& c : run.Cells)
            bytes += MatrixJsonLine(catalog, c);
        return WriteAll(device, bytes, error);
    }
    }
    return false;
}
