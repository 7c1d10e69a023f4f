/*
 * Builds the page by appending markup to one QString from top to bottom and encodes it as UTF-8 at
 * the end. Small helpers turn a value into a complete table cell, and names, paths and field
 * values pass through html() on their way in, while fixed markup does not. Rows come out in the
 * order FinishDiffReport left them, so that function has to run before this code. Share and change
 * cells carry the unrounded value in a data-v attribute beside the rounded text. The stylesheet
 * and the script are embedded from DiffPageCSS and DiffPageJS.
 */
#include "DiffHtml.h"

#include "analysis/formats/MatrixHtml.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include "MatrixPageFiles.h"

#include <QDir>

#include <algorithm>

namespace {

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

// Takes raw text: text escaped beforehand would be escaped twice, and "&" would show as "&amp;".
QString cell(const QString& text) {
    return QStringLiteral("<td>") + html(text) + QStringLiteral("</td>");
}

QString number(qint64 value) {
    return QStringLiteral("<td class=\"n\">") + QString::number(value) + QStringLiteral("</td>");
}

// The status word is both the CSS class and the visible text and goes in unescaped, so
// DataStatusText has to give plain words; a space in one would split it into two classes.
QString statusCell(DataStatus status) {
    const QString s = DataStatusText(status);
    return QStringLiteral("<td class=\"") + s + QStringLiteral("\">") + s + QStringLiteral("</td>");
}

// A share and its sort key; "-" (sorted below every share) without one.
QString shareCell(bool has, double share) {
    // Real shares are fractions from 0 to 1, so -1 puts a missing one below even a share of 0.
    if (!has)
        return QStringLiteral("<td class=\"n\" data-v=\"-1\">-</td>");
    // A share of 0.5432 shows as "54.3 %" but keeps 0.5432 in data-v, so two shares that round
    // alike can still be told apart.
    return QStringLiteral("<td class=\"n\" data-v=\"") + JsonNumber(share) + QStringLiteral("\">") +
           html(DiffShareText(true, share)) + QStringLiteral("</td>");
}

// A change in points, green where it rose and red where it fell; sorted by its size.
QString changeCell(bool has, double change) {
    if (!has)
        return QStringLiteral("<td class=\"n\" data-v=\"-1\">-</td>");
    // The colour follows the rounded text, not the raw number: a change of 0.0004 is 0.04 points,
    // reads "0.0" without a sign and gets no colour.
    const QString text = DiffPointsText(change);
    const QString look = text.startsWith(QLatin1Char('+'))   ? QStringLiteral(" up")
                         : text.startsWith(QLatin1Char('-')) ? QStringLiteral(" down")
                                                             : QString();
    // The key is the absolute change, so -0.05 ranks above +0.02, and a missing change at -1 stays
    // below a change of 0.
    return QStringLiteral("<td class=\"n") + look + QStringLiteral("\" data-v=\"") +
           JsonNumber(std::abs(change)) + QStringLiteral("\">") + text + QStringLiteral("</td>");
}

// Opens the table body as well as writing the header, so the caller must close both tbody and
// table after its rows. The names go in unescaped and are read as UTF-8, which the arrow in one of
// them needs.
QString head(std::initializer_list<const char*> names) {
    QString out = QStringLiteral("<thead>\n<tr>");
    for (const char* name : names)
        out += QStringLiteral("<th><button type=\"button\">") + QString::fromUtf8(name) +
               QStringLiteral("<span class=\"dir\" aria-hidden=\"true\"></span></button></th>");
    return out + QStringLiteral("</tr>\n</thead>\n<tbody>\n");
}

QString unitName(const QString& civ, const QString& unit) {
    return civ + QLatin1Char(' ') + unit;
}

// Gives for example "hp 40 → 45, armor 1 → 2", unescaped; the caller passes the result through
// html().
QString fieldsText(const std::vector<FieldChange>& fields) {
    QStringList parts;
    for (const FieldChange& f : fields)
        parts << f.Field + QLatin1Char(' ') + f.Old + QStringLiteral(" \u2192 ") + f.New;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QByteArray DiffHtml(const DiffReport& r) {
    const DataChanges& d = r.Data;
    // Formatted once, so that the title and the heading show the same text.
    const QString budget = JsonNumber(r.Query.Budget);
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                          "<title>Kelvador diff at budget ") +
           budget + QStringLiteral("</title>\n<style>\n") + QString::fromUtf8(DiffPageCSS) +
           QStringLiteral("</style>\n</head>\n<body>\n<h1>What the edit changed, at budget ") +
           budget + QStringLiteral("</h1>\n");
    // Directory names may hold "&" or "<", so they are escaped like any other text.
    out += QStringLiteral("<p>Old data <code>") + html(QDir::toNativeSeparators(r.OldDir)) +
           QStringLiteral("</code>, new data <code>") + html(QDir::toNativeSeparators(r.NewDir)) +
           QStringLiteral("</code>. Each group is as large as the budget buys (1 to 100 units), ") +
           html(TechSetsText(r.Query)) + QStringLiteral("; range approach ") +
           (r.Query.SimRange ? QStringLiteral("on") : QStringLiteral("off")) +
           QStringLiteral(".</p>\n");

    // The totals, first.
    auto civCount = [&d](DataStatus s) {
        // Civilizations are counted here by hand; units and techs have Count and TechCount on
        // DataChanges.
        return std::count_if(d.Civs.begin(), d.Civs.end(),
                             [s](const CivChange& c) { return c.Status == s; });
    };
    out += QStringLiteral("<h2>Summary</h2>\n<table class=\"totals\">\n");
    // Escapes both cells, so the callers below pass plain text.
    auto total = [&out](const QString& what, const QString& value) {
        out += QStringLiteral("<tr><td>") + html(what) + QStringLiteral("</td><td>") + html(value) +
               QStringLiteral("</td></tr>\n");
    };
    total(QStringLiteral("Units"), QStringLiteral("%1 changed, %2 added, %3 removed")
                                       .arg(d.Count(DataStatus::Changed))
                                       .arg(d.Count(DataStatus::Added))
                                       .arg(d.Count(DataStatus::Removed)));
    total(QStringLiteral("Techs"), QStringLiteral("%1 changed, %2 added, %3 removed")
                                       .arg(d.TechCount(DataStatus::Changed))
                                       .arg(d.TechCount(DataStatus::Added))
                                       .arg(d.TechCount(DataStatus::Removed)));
    total(QStringLiteral("Civilizations"), QStringLiteral("%1 added, %2 removed")
                                               .arg(civCount(DataStatus::Added))
                                               .arg(civCount(DataStatus::Removed)));
    total(QStringLiteral("Battles"), QStringLiteral("%1 old, %2 new, %3 between units in both")
                                         .arg(r.Matrix.OldCells)
                                         .arg(r.Matrix.NewCells)
                                         .arg(r.Matrix.SharedCells));
    total(QStringLiteral("Flipped matchups"),
          QStringLiteral("%1 with another winner").arg(r.Matrix.Flipped));
    out += QStringLiteral("</table>\n<p class=\"filters\"><label>Filter <input id=\"filter\" "
                          "type=\"search\" placeholder=\"unit, civilization, status\"/></label>"
                          "Click a header to sort; the first click puts the highest first.</p>\n");

    out += QStringLiteral("<h2>Data changes</h2>\n<div class=\"wrap\"><table id=\"changes\" "
                          "class=\"sortable\">\n") +
           head({"What", "Name", "Status", "Fields (old \u2192 new)"});
    // Civilization rows have no field changes, but still need an empty fourth cell to match the
    // four headers.
    for (const CivChange& c : d.Civs)
        out += QStringLiteral("<tr>") + cell(QStringLiteral("civilization")) + cell(c.Civ) +
               statusCell(c.Status) + QStringLiteral("<td></td></tr>\n");
    // The list of units also holds unchanged ones, which are skipped here; civilizations and techs
    // are written without such a test.
    for (const UnitChange& u : d.Units)
        if (u.Status != DataStatus::Same)
            out += QStringLiteral("<tr>") + cell(QStringLiteral("unit")) +
                   cell(unitName(u.Civ, u.Unit)) + statusCell(u.Status) +
                   QStringLiteral("<td class=\"f\">") + html(fieldsText(u.Fields)) +
                   QStringLiteral("</td></tr>\n");
    for (const TechChange& t : d.Techs)
        out += QStringLiteral("<tr>") + cell(QStringLiteral("tech")) + cell(t.Name) +
               statusCell(t.Status) + QStringLiteral("<td class=\"f\">") +
               html(fieldsText(t.Fields)) + QStringLiteral("</td></tr>\n");
    out += QStringLiteral("</tbody>\n</table></div>\n");

    out += QStringLiteral(
               "<h2>Units</h2>\n<p>Each unit's win share as side 1 (wins over the battles it "
               "won, lost or drew), old and new, and the change in points; then the same share "
               "over the battles where both sides deal damage. The most moved come first.</p>\n"
               "<div class=\"wrap\"><table id=\"units\" class=\"sortable\">\n") +
           head({"Civilization", "Unit", "Status", "Win share old", "Win share new", "Change",
                 "Both damage old", "Both damage new"});
    // A unit in only one matrix still gets a full row, with "-" in the cells of the other side.
    for (const DiffUnitRow& u : r.Units) {
        // Either pointer is null when the unit has no row in that matrix, so each use below tests
        // it before asking for a share.
        const UnitSummary* o = r.OldOf(u);
        const UnitSummary* n = r.NewOf(u);
        out += QStringLiteral("<tr>") + cell(u.Civ) + cell(u.Unit) + statusCell(u.Status) +
               shareCell(o && o->HasShare(), o ? o->Share() : 0) +
               shareCell(n && n->HasShare(), n ? n->Share() : 0) +
               changeCell(r.HasChange(u), r.Change(u)) +
               shareCell(o && o->HasBothDamageShare(), o ? o->BothDamageShare() : 0) +
               shareCell(n && n->HasBothDamageShare(), n ? n->BothDamageShare() : 0) +
               QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table></div>\n");

    out += QStringLiteral("<h2>Civilizations</h2>\n<div class=\"wrap\"><table id=\"civs\" "
                          "class=\"sortable\">\n") +
           head({"Civilization", "Status", "Win share old", "Win share new", "Change"});
    for (const DiffCivRow& c : r.Civs) {
        // A civilization with no share on either side would be a row of dashes, so it is left out.
        if (!c.HasOld() && !c.HasNew())
            continue;
        // The change needs both shares; with only one of them changeCell ignores the difference
        // passed to it and writes "-".
        out += QStringLiteral("<tr>") + cell(c.Civ) + statusCell(c.Status) +
               shareCell(c.HasOld(), c.OldShare()) + shareCell(c.HasNew(), c.NewShare()) +
               changeCell(c.HasOld() && c.HasNew(), c.NewShare() - c.OldShare()) +
               QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table></div>\n");

    // Flipped counts the flips in the whole matrix, while TopFlips holds those listed, so the
    // sentence gives both numbers.
    out += QStringLiteral("<h2>Flipped matchups</h2>\n<p>") + QString::number(r.Matrix.Flipped) +
           QStringLiteral(" of ") + QString::number(r.Matrix.SharedCells) +
           QStringLiteral(" battles between units in both have another winner; here the ") +
           QString::number(r.Matrix.TopFlips.size()) +
           QStringLiteral(" whose value ratio (side 1's value over side 2's) moved the most."
                          "</p>\n<div class=\"wrap\"><table id=\"flips\" class=\"sortable\">\n") +
           head({"Side 1", "Side 2", "Ratio old", "Ratio new", "Old winner", "Old survivors",
                 "Old rounds", "New winner", "New survivors", "New rounds"});
    for (const MatrixFlip& f : r.Matrix.TopFlips) {
        // Only the dash has a data-v; a real ratio carries just its text with three decimals, such
        // as "1.250".
        auto ratio = [](const CellEnd& e) {
            return e.HasRatio() ? QStringLiteral("<td class=\"n\">") +
                                      QString::number(e.Ratio(), 'f', 3) + QStringLiteral("</td>")
                                : QStringLiteral("<td class=\"n\" data-v=\"-1\">-</td>");
        };
        // Writes three cells, winner, survivors and rounds. Called for Before and then After, it
        // fills the last six of the ten columns.
        auto end = [&](const CellEnd& e) {
            // Green and red mean here that side 1 or side 2 won, not that something rose or fell;
            // other outcomes stay uncoloured.
            const QString look = e.End == Outcome::Side1   ? QStringLiteral(" class=\"up\"")
                                 : e.End == Outcome::Side2 ? QStringLiteral(" class=\"down\"")
                                                           : QString();
            return QStringLiteral("<td") + look + QLatin1Char('>') +
                   html(FlipWinnerText(*r.Old, f, e)) + QStringLiteral("</td>") +
                   cell(QStringLiteral("%1 / %2").arg(e.Survivors1).arg(e.Survivors2)) +
                   number(e.Rounds);
        };
        // Both sides are named from the old catalog, because Old1 and Old2 are places in it. The
        // cells must follow the order of the headers: sides, ratios, old end, new end.
        out += QStringLiteral("<tr>") +
               cell(unitName(MatrixCivName(*r.Old, f.Old1), MatrixUnitName(*r.Old, f.Old1))) +
               cell(unitName(MatrixCivName(*r.Old, f.Old2), MatrixUnitName(*r.Old, f.Old2))) +
               ratio(f.Before) + ratio(f.After) + end(f.Before) + end(f.After) +
               QStringLiteral("</tr>\n");
    }
    // The script comes last, so the tables exist when it runs. The CDATA marks sit behind "//",
    // which lets an XML parser take the script as plain text while JavaScript sees only comments.
    out += QStringLiteral("</tbody>\n</table></div>\n<script>\n//<![CDATA[\n") +
           QString::fromUtf8(DiffPageJS) + QStringLiteral("//]]>\n</script>\n</body>\n</html>\n");
    return out.toUtf8();
}
