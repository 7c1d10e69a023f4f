#include "MatrixHtml.h"

#include "analysis/formats/MatrixLook.h"
#include "analysis/formats/MatrixMargin.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/formats/OverflowText.h"
#include "platform/JsonText.h"

#include "MatrixPageFiles.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

QString civName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.CivEntries.value(u.Civ);
}

const UnitRecord& unitOf(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.At(u.Civ, u.Unit);
}

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

// A JSON string that may stand in the page as it is: no "<", ">" or "&", so
// that neither an HTML nor an XML reader sees markup in it.
QString scriptString(const QString& text) {
    return JsonString(text)
        .replace(QLatin1Char('<'), QLatin1String("\\u003c"))
        .replace(QLatin1Char('>'), QLatin1String("\\u003e"))
        .replace(QLatin1Char('&'), QLatin1String("\\u0026"));
}

// A value in the page's data: a number, or the overflow text (a JSON string)
// for one beyond the range of numbers, as the CSV writes it.
QString dataValue(double value) {
    return std::isfinite(value) ? JsonNumber(value) : scriptString(OverflowText);
}

// "land", "sea", "air": at sea, flying, or neither ("sea air" for both).
QString kindOf(const UnitRecord& unit) {
    QStringList kinds;
    if (unit.AtSea == 1)
        kinds << QStringLiteral("sea");
    if (unit.Flying == 1)
        kinds << QStringLiteral("air");
    return kinds.isEmpty() ? QStringLiteral("land") : kinds.join(QLatin1Char(' '));
}

// The quantity and value of a unit's first cell.
struct UnitFirst {
    bool Seen = false;
    int Quantity = 0;
    double Value = 0;
};

QString colourCss(const MatrixCellColour& c) {
    return QStringLiteral("background:#%1%2%3%4")
        .arg(c.Red, 2, 16, QLatin1Char('0'))
        .arg(c.Green, 2, 16, QLatin1Char('0'))
        .arg(c.Blue, 2, 16, QLatin1Char('0'))
        .arg(c.WhiteText ? QStringLiteral(";color:#fff") : QString());
}

// A share's text and its sort key; "-" (sorted below every share) without
// battles to count.
QString shareCell(bool has, double share) {
    if (!has)
        return QStringLiteral("<td data-v=\"-1\">-</td>");
    return QStringLiteral("<td data-v=\"") + JsonNumber(share) + QStringLiteral("\">") +
           WinShareText(share) + QStringLiteral("</td>");
}

QString techSetText(const TechSet& set, const UnitFilter& filter) {
    // An age filter limits the techs too.
    const QString upTo = filter.MaxAge > 0 && set.kind != TechSet::None
                             ? QStringLiteral(" (of age %1 or earlier)").arg(filter.MaxAge)
                             : QString();
    switch (set.kind) {
    case TechSet::None:
        break;
    case TechSet::All:
        return QStringLiteral("every tech it can take against the other unit") + upTo;
    case TechSet::Listed:
        return set.names.isEmpty() ? QStringLiteral("no tech")
                                   : set.names.join(QStringLiteral(", ")) + upTo;
    }
    return QStringLiteral("no techs");
}

// A value as the page shows it: a number, or the overflow text.
} // namespace

QString TechSetsText(const MatrixQuery& query) {
    if (query.Techs1.kind == TechSet::None && query.Techs2.kind == TechSet::None)
        return QStringLiteral("without techs");
    return QStringLiteral("techs paid first (side 1: ") + techSetText(query.Techs1, query.Filter1) +
           QStringLiteral("; side 2: ") + techSetText(query.Techs2, query.Filter2) +
           QLatin1Char(')');
}

QString MatrixPageTip(const MatrixCell& c, const QString& row, const QString& column) {
    if (c.Ok)
        return MatrixCellTip(c, row, column, NumberStyle::Plain);
    // The page marks where unit names go with two characters that a message
    // must not hold.
    MatrixCell shown = c;
    shown.Message.replace(RowMark.front(), QChar(QChar::ReplacementCharacter))
        .replace(ColumnMark.front(), QChar(QChar::ReplacementCharacter));
    return MatrixCellTip(shown, row, column, NumberStyle::Plain);
}

QByteArray MatrixHtml(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run) {
    const size_t columns = run.Columns.size();
    // Cells by position; a shard leaves the others empty.
    std::vector<const MatrixCell*> at(run.Rows.size() * columns, nullptr);
    for (const MatrixCell& c : run.Cells)
        if (c.Index >= 0 && static_cast<size_t>(c.Index) < at.size())
            at[static_cast<size_t>(c.Index)] = &c;

    // Each unit's battles, wins, draws and losses: the one tally of the
    // summary CSV and the window.
    const MatrixSummary summary = SummarizeMatrix(run);
    // The margins the rows sort by, each once, lowest first: a cell names its
    // margin by its place in the list. The lines of the tooltips, each once,
    // in order of first use: a cell names the lines of its tooltip.
    std::vector<double> margins;
    margins.reserve(run.Cells.size());
    for (const MatrixCell& c : run.Cells)
        margins.push_back(MatrixMargin(c));
    std::sort(margins.begin(), margins.end());
    margins.erase(std::unique(margins.begin(), margins.end()), margins.end());
    QHash<QString, int> tipLine;
    QStringList tipLines;
    // Most cells of a row share its quantity and value, and so do a column's:
    // a cell carries them only where they differ from its row's or column's.
    std::vector<UnitFirst> rowFirst(run.Rows.size()), columnFirst(columns);
    // Cell colours become classes k0, k1, ... in order of first use.
    QHash<int, int> colourClass;
    QString palette;
    std::vector<int> cellClass(at.size(), -1);
    for (size_t k = 0; k < at.size(); ++k) {
        const MatrixCell* c = at[k];
        if (!c)
            continue;
        const MatrixCellColour colour = MatrixMarginColour(*c);
        const int rgb =
            (colour.Red << 16 | colour.Green << 8 | colour.Blue) * 2 + (colour.WhiteText ? 1 : 0);
        auto found = colourClass.constFind(rgb);
        if (found == colourClass.cend()) {
            found = colourClass.insert(rgb, static_cast<int>(colourClass.size()));
            palette += QStringLiteral("#matrix .k") + QString::number(*found) + QLatin1Char('{') +
                       colourCss(colour) + QStringLiteral("}\n");
        }
        cellClass[k] = *found;
        UnitFirst& row = rowFirst[k / columns];
        if (!row.Seen)
            row = {true, c->Quantity1, c->Value1};
        UnitFirst& column = columnFirst[k % columns];
        if (!column.Seen)
            column = {true, c->Quantity2, c->Value2};
    }

    const QString budget = JsonNumber(query.Budget);
    QString out;
    out.reserve(static_cast<qsizetype>(at.size()) * 40 + 100000);
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                          "<title>Kelvador matrix at budget ") +
           budget + QStringLiteral("</title>\n<style>\n") + QString::fromUtf8(MatrixPageCSS) +
           palette + QStringLiteral("</style>\n</head>\n<body>\n<h1>Kelvador matrix at budget ") +
           budget + QStringLiteral("</h1>\n");
    out +=
        QStringLiteral("<p>Rows: side 1, ") + QString::number(run.Rows.size()) +
        QStringLiteral(" units; columns: side 2, ") + QString::number(columns) +
        QStringLiteral(" units; ") + QString::number(run.Cells.size()) +
        QStringLiteral(" battles. Each group is as large as the budget buys (1 to 100 units), ") +
        html(TechSetsText(query)) + QStringLiteral("; weights food ") +
        JsonNumber(query.Weights.Food) + QStringLiteral(", wood ") +
        JsonNumber(query.Weights.Wood) + QStringLiteral(", gold ") +
        JsonNumber(query.Weights.Gold) + QStringLiteral(", favor ") +
        JsonNumber(query.Weights.Favor) + QStringLiteral("; range approach ") +
        (query.SimRange ? QStringLiteral("on") : QStringLiteral("off")) +
        QStringLiteral(".</p>\n<noscript><p>The matrix is drawn by the page's script: allow "
                       "JavaScript to see it. The summary reads without it.</p></noscript>\n");

    // The summary, written out in full so that it reads without the script.
    out += QStringLiteral(
        "<h2>Side-1 units</h2>\n<p>Each unit's battles as side 1, and the share it won: of the "
        "battles it won, lost or drew, and of those where both sides deal damage (land melee "
        "units, for one, cannot hurt flyers or ships, so those battles say little). A battle in "
        "which neither side can damage the other (no fight) and one that could not be fought are "
        "counted apart, never as a win. Click a header (or press Enter on it) to sort; the first "
        "click puts the highest first.</p>\n<p class=\"filters\"><label>Civilization <select "
        "id=\"fciv\">"
        "<option value=\"\">all</option>");
    QMap<int, bool> civs;
    QMap<int, QString> ages;
    for (const MatrixUnit& u : run.Rows) {
        civs.insert(u.Civ, true);
        const qint16 age = unitOf(catalog, u).Age;
        ages.insert(age, AgeName(age));
    }
    for (auto it = civs.cbegin(); it != civs.cend(); ++it)
        out += QStringLiteral("<option value=\"") + QString::number(it.key()) +
               QStringLiteral("\">") + html(catalog.CivEntries.value(it.key())) +
               QStringLiteral("</option>");
    out += QStringLiteral("</select></label><label>Age <select id=\"fage\">"
                          "<option value=\"\">all</option>");
    for (auto it = ages.cbegin(); it != ages.cend(); ++it)
        out += QStringLiteral("<option value=\"") + QString::number(it.key()) +
               QStringLiteral("\">up to ") + html(it.value()) + QStringLiteral("</option>");
    out += QStringLiteral(
        "</select></label><label>Kind <select id=\"fkind\"><option value=\"\">all</option>"
        "<option value=\"land\">land</option><option value=\"sea\">sea</option>"
        "<option value=\"air\">air</option></select></label></p>\n"
        "<div class=\"wrap short\"><table id=\"summary\" class=\"sortable\">\n<thead>\n<tr>");
    for (const char* head :
         {"Unit", "Civilization", "Age", "Kind", "Battles", "Wins", "Draws", "Losses", "No fight",
          "Not fought", "Win share", "Both deal damage", "Win share there"})
        out += QStringLiteral("<th><button type=\"button\">") + QLatin1String(head) +
               QStringLiteral("<span class=\"dir\" aria-hidden=\"true\"></span></button></th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (size_t r = 0; r < run.Rows.size(); ++r) {
        const MatrixUnit& u = run.Rows[r];
        const UnitRecord& unit = unitOf(catalog, u);
        const UnitSummary& t = summary.Rows[r];
        out += QStringLiteral("<tr data-civ=\"") + QString::number(u.Civ) +
               QStringLiteral("\" data-age=\"") + QString::number(unit.Age) +
               QStringLiteral("\" data-kind=\"") + kindOf(unit) + QStringLiteral("\"><td>") +
               html(unit.Name) + QStringLiteral("</td><td>") + html(civName(catalog, u)) +
               QStringLiteral("</td><td data-v=\"") + QString::number(unit.Age) +
               QStringLiteral("\">") + html(AgeName(unit.Age)) + QStringLiteral("</td><td>") +
               kindOf(unit) + QStringLiteral("</td><td>") + QString::number(t.Cells) +
               QStringLiteral("</td><td>") + QString::number(t.Wins) + QStringLiteral("</td><td>") +
               QString::number(t.Draws) + QStringLiteral("</td><td>") + QString::number(t.Losses) +
               QStringLiteral("</td><td>") + QString::number(t.NoFights) +
               QStringLiteral("</td><td>") + QString::number(t.NotFought) +
               QStringLiteral("</td>") + shareCell(t.HasShare(), t.Share()) +
               QStringLiteral("<td>") + QString::number(t.BothDamageCells) +
               QStringLiteral("</td>") + shareCell(t.HasBothDamageShare(), t.BothDamageShare()) +
               QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table></div>\n");

    out += QStringLiteral(
        "<h2>Matrix</h2>\n<p><span class=\"k\" style=\"background:#286edc\"></span>side 1 won"
        "<span class=\"k\" style=\"background:#dc3228\"></span>side 2 won"
        "<span class=\"k\" style=\"background:#e1e1e1\"></span>draw"
        "<span class=\"k\" style=\"background:#f5f5f5\"></span>no fight"
        "<span class=\"k\" style=\"background:#5a5a5a\"></span>not fought; the deeper the colour, "
        "the more of its value the winner kept. A cell shows the survivors of both sides; its "
        "tooltip the whole battle. Click a unit to sort the rows by that column, or the win share "
        "to sort by it; the first click puts the highest first, the next turns the order round."
        "</p>\n<p class=\"filters\"><label>Rows <input id=\"frow\" type=\"search\" "
        "placeholder=\"unit or civilization\"/></label><label>Columns <input id=\"fcol\" "
        "type=\"search\" placeholder=\"unit or civilization\"/></label></p>\n"
        "<div class=\"wrap\" id=\"wrap\"><table id=\"matrix\" class=\"sortable\" data-cells=\"");
    out += QString::number(run.Cells.size()) + QStringLiteral("\"></table></div>\n");

    // The data: civilization names, row and column units with their win
    // shares, and the cells row by row. Units: [civilization, name, win
    // share, its text, quantity, value], the quantity and value of its first
    // cell. Cells: [winner, survivors1, survivors2, rounds, lost1, lost2,
    // colour class, margin (its place in the margins), tooltip (the places of
    // its lines in the tip lines: MatrixPageTip, the units marked)], followed by [qty1, qty2,
    // value1, value2] when they differ from their row's and column's, and by the message for a
    // battle that could not be fought (winner to lost2 null); null for a cell not in the run. A
    // value beyond the range of numbers is the text "overflow". Then the margins (MatrixMargin) and
    // the tip lines. The script draws the cells and sorts by the margins; it only names the units
    // in a tooltip.
    out += QStringLiteral("<script type=\"application/json\" id=\"matrix-data\">{\"civs\":[");
    for (qsizetype k = 0; k < catalog.CivEntries.size(); ++k)
        out += (k ? QStringLiteral(",") : QString()) + scriptString(catalog.CivEntries.at(k));
    auto units = [&](const std::vector<MatrixUnit>& list, const std::vector<UnitFirst>& first,
                     const std::vector<UnitSummary>& tally) {
        for (size_t k = 0; k < list.size(); ++k) {
            const double share = tally[k].Share();
            out += (k ? QStringLiteral(",\n[") : QStringLiteral("\n[")) +
                   QString::number(list[k].Civ) + QLatin1Char(',') +
                   scriptString(unitOf(catalog, list[k]).Name) + QLatin1Char(',') +
                   JsonNumber(share) + QStringLiteral(",\"") + WinShareText(share) +
                   QStringLiteral("\",") + QString::number(first[k].Quantity) + QLatin1Char(',') +
                   dataValue(first[k].Value) + QLatin1Char(']');
        }
    };
    out += QStringLiteral("],\n\"rows\":[");
    units(run.Rows, rowFirst, summary.Rows);
    out += QStringLiteral("],\n\"columns\":[");
    units(run.Columns, columnFirst, summary.Columns);
    out += QStringLiteral("],\n\"cells\":[");
    for (size_t r = 0; r < run.Rows.size(); ++r) {
        out += r ? QStringLiteral(",\n[") : QStringLiteral("\n[");
        for (size_t k = 0; k < columns; ++k) {
            if (k)
                out += QLatin1Char(',');
            const MatrixCell* c = at[r * columns + k];
            if (!c) {
                out += QStringLiteral("null");
                continue;
            }
            const BattleResult& b = c->Battle;
            if (c->Ok)
                out += QLatin1Char('[') + QString::number(b.winner) + QLatin1Char(',') +
                       QString::number(b.survivors1) + QLatin1Char(',') +
                       QString::number(b.survivors2) + QLatin1Char(',') +
                       QString::number(b.rounds) + QLatin1Char(',') + dataValue(c->Lost1) +
                       QLatin1Char(',') + dataValue(c->Lost2) + QLatin1Char(',');
            else
                out += QStringLiteral("[null,null,null,null,null,null,");
            out += QString::number(cellClass[r * columns + k]) + QLatin1Char(',') +
                   QString::number(
                       std::lower_bound(margins.cbegin(), margins.cend(), MatrixMargin(*c)) -
                       margins.cbegin()) +
                   QStringLiteral(",[");
            const QStringList lines =
                MatrixPageTip(*c, RowMark, ColumnMark).split(QLatin1Char('\n'));
            for (qsizetype n = 0; n < lines.size(); ++n) {
                auto line = tipLine.constFind(lines[n]);
                if (line == tipLine.cend()) {
                    line = tipLine.insert(lines[n], static_cast<int>(tipLines.size()));
                    tipLines.append(lines[n]);
                }
                out += (n ? QStringLiteral(",") : QString()) + QString::number(*line);
            }
            out += QLatin1Char(']');
            const UnitFirst& row = rowFirst[r];
            const UnitFirst& column = columnFirst[k];
            if (!c->Ok || c->Quantity1 != row.Quantity || c->Value1 != row.Value ||
                c->Quantity2 != column.Quantity || c->Value2 != column.Value)
                out += QLatin1Char(',') + QString::number(c->Quantity1) + QLatin1Char(',') +
                       QString::number(c->Quantity2) + QLatin1Char(',') + dataValue(c->Value1) +
                       QLatin1Char(',') + dataValue(c->Value2);
            if (!c->Ok)
                out += QLatin1Char(',') + scriptString(c->Message);
            out += QLatin1Char(']');
        }
        out += QLatin1Char(']');
    }
    out += QStringLiteral("],\n\"margins\":[");
    for (size_t k = 0; k < margins.size(); ++k)
        out += (k ? QStringLiteral(",") : QString()) + JsonNumber(margins[k]);
    out += QStringLiteral("],\n\"tipLines\":[");
    for (qsizetype k = 0; k < tipLines.size(); ++k)
        out += (k ? QStringLiteral(",\n") : QStringLiteral("\n")) + scriptString(tipLines[k]);
    out += QStringLiteral("]}</script>\n<script>\n//<![CDATA[\n") +
           QString::fromUtf8(MatrixPageJS) + QStringLiteral("//]]>\n</script>\n</body>\n</html>\n");
    return out.toUtf8();
}
