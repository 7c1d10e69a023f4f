#include "MatrixHtml.h"

#include "analysis/MatrixLook.h"
#include "analysis/MatrixWriters.h"
#include "platform/JsonText.h"

#include <QHash>
#include <QMap>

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

// One row unit's record over its cells.
struct RowTally {
    qint64 Cells = 0; // every cell of the run, a failed one too (it is not won)
    qint64 Wins = 0;
    qint64 Draws = 0;
    qint64 Losses = 0;
    qint64 BothDamage = 0; // fought cells where both sides' hits do damage
    qint64 BothDamageWins = 0;
};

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

// A share's text and its sort key; "-" (sorted below every share) without cells.
QString shareCell(qint64 won, qint64 cells) {
    if (cells == 0)
        return QStringLiteral("<td data-v=\"-1\">-</td>");
    const double share = WinShare(won, cells);
    return QStringLiteral("<td data-v=\"") + JsonNumber(share) + QStringLiteral("\">") +
           WinShareText(share) + QStringLiteral("</td>");
}

const char* const Style = R"css(
body{font-family:sans-serif;font-size:13px;margin:1em;color:#111}
h2{margin:1.2em 0 .4em}
.filters label{margin-right:1.2em}
table{border-collapse:separate;border-spacing:0}
th,td{white-space:nowrap}
.sortable th{cursor:pointer}
#summary th,#summary td{border-bottom:1px solid #ddd;padding:2px 6px}
#summary thead th{background:#eee;position:sticky;top:0;z-index:1}
#summary td{text-align:right}
#summary td:nth-child(-n+4){text-align:left}
.wrap{overflow:auto;max-height:85vh;border:1px solid #bbb}
.short{max-height:50vh;display:inline-block}
#matrix{table-layout:fixed}
#matrix td,#matrix th{border-right:1px solid #fff;border-bottom:1px solid #fff;padding:0 2px;overflow:hidden}
#matrix tbody td,#matrix tbody th,#matrix tfoot td,#matrix tfoot th{height:17px;line-height:17px}
#matrix td{text-align:center;font-size:11px}
#matrix thead th{height:124px;position:sticky;top:0;z-index:1;background:#eee;vertical-align:bottom;font-weight:normal}
#matrix thead th div{writing-mode:vertical-rl;transform:rotate(180deg);max-height:120px;overflow:hidden;text-overflow:ellipsis}
#matrix tbody th,#matrix tfoot th{position:sticky;left:0;background:#f4f4f4;text-align:left;font-weight:normal}
#matrix thead th.corner{left:0;z-index:2;text-align:left}
#matrix .nm{display:inline-block;width:172px;overflow:hidden;text-overflow:ellipsis;vertical-align:top}
#matrix .sh{display:inline-block;width:60px;text-align:right;font-weight:bold;vertical-align:top}
#matrix tfoot td{font-weight:bold}
.k{display:inline-block;width:1em;height:1em;vertical-align:middle;margin:0 .3em}
)css";

// Draws the matrix from the page's data and sorts and filters both tables.
// Units: [civilization, name, win share, its text, quantity, value], the
// quantity and value of its first cell. Cells: [winner, survivors1,
// survivors2, rounds, lost1, lost2, colour class], followed by [qty1, qty2,
// value1, value2] when they differ from their row's and column's, and by the
// message for a battle that could not be fought (winner to lost2 null); null
// for a cell not in the run. A value beyond the range of numbers is the text
// "overflow".
const char* const Script = R"js(
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('matrix-data').textContent);
  var civs = data.civs, rows = data.rows, cols = data.columns, cells = data.cells;
  var DOWN = ' \u25bc', UP = ' \u25b2';
  function title(u) { return u[1] + ' (' + civs[u[0]] + ')'; }
  function esc(s) {
    return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;');
  }
  function next(current, down, key, numeric) {
    if (current !== key) return numeric;
    return !down;
  }

  // The summary: rows shown by the three filters, sorted by a header.
  var summary = document.getElementById('summary');
  var sBody = summary.tBodies[0];
  var sRows = Array.prototype.slice.call(sBody.rows);
  var sKey = null, sDown = true;
  function sValue(tr, k) {
    var td = tr.cells[k], v = td.getAttribute('data-v');
    if (v !== null) return parseFloat(v);
    var n = parseFloat(td.textContent);
    return isNaN(n) ? td.textContent : n;
  }
  function filterSummary() {
    var civ = document.getElementById('fciv').value;
    var age = document.getElementById('fage').value;
    var kind = document.getElementById('fkind').value;
    sRows.forEach(function (tr) {
      var show = (civ === '' || tr.getAttribute('data-civ') === civ) &&
        (age === '' || +tr.getAttribute('data-age') <= +age) &&
        (kind === '' || (' ' + tr.getAttribute('data-kind') + ' ').indexOf(' ' + kind + ' ') >= 0);
      tr.style.display = show ? '' : 'none';
    });
  }
  ['fciv', 'fage', 'fkind'].forEach(function (id) {
    document.getElementById(id).addEventListener('change', filterSummary);
  });
  summary.tHead.addEventListener('click', function (e) {
    var th = e.target.closest('th');
    if (!th || !sRows.length) return;
    var k = th.cellIndex;
    var numeric = typeof sValue(sRows[0], k) === 'number';
    sDown = next(sKey, sDown, k, numeric);
    sKey = k;
    var sorted = sRows.slice().sort(function (a, b) {
      var x = sValue(a, k), y = sValue(b, k);
      var d = typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(y);
      return sDown ? -d : d;
    });
    sorted.forEach(function (tr) { sBody.appendChild(tr); });
    Array.prototype.forEach.call(summary.tHead.rows[0].cells, function (h) {
      var a = h.querySelector('.dir');
      if (a) a.textContent = h === th ? (sDown ? DOWN : UP) : '';
    });
  });

  // The matrix. It is drawn a window at a time: the rows and columns in
  // sight and a margin around them, with spacers of the size of the rest, so
  // that a page of some 40,000 cells is laid out as quickly as a small one.
  var W = 42, H = 18, NAME = 240, HEAD = 124, ROWS = 10, COLS = 6;
  var wrap = document.getElementById('wrap'), table = document.getElementById('matrix');
  var rowBox = document.getElementById('frow'), colBox = document.getElementById('fcol');
  var order = [], shownRows = [], shown = [];
  var mKey = null, mDown = true, drawn = '';
  // A cell's quantities and values, [qty1, qty2, value1, value2]: its own when
  // it carries them, else those of its row and column.
  function sides(r, k, c) {
    return c.length > 7 ? [c[7], c[8], c[9], c[10]]
                        : [rows[r][4], cols[k][4], rows[r][5], cols[k][5]];
  }
  function margin(r, k) {
    var c = cells[r][k];
    if (!c || c[0] === null || c[0] === 0) return 0;
    var first = c[0] === 1, s = sides(r, k, c);
    var value = first ? s[2] : s[3], lost = first ? c[4] : c[5];
    if (typeof value !== 'number' || typeof lost !== 'number') return 0; // overflow
    var kept = value > 0 ? 1 - lost / value : 1;
    return first ? kept : -kept;
  }
  function sortMatrix() {
    order = rows.map(function (u, i) { return i; });
    if (mKey === 'name') {
      order.sort(function (a, b) {
        var d = title(rows[a]).localeCompare(title(rows[b]));
        return mDown ? -d : d;
      });
    } else if (mKey !== null) {
      var key = mKey === 'share' ? function (r) { return rows[r][2]; }
                                 : function (r) { return margin(r, mKey); };
      order.sort(function (a, b) {
        var d = key(a) - key(b);
        return mDown ? -d : d;
      });
    }
  }
  function arrow(key) { return mKey === key ? (mDown ? DOWN : UP) : ''; }
  function matches(box) {
    var f = box.value.trim().toLowerCase();
    return function (u) { return title(u).toLowerCase().indexOf(f) >= 0; };
  }
  function pick() {
    var row = matches(rowBox), col = matches(colBox);
    shownRows = order.filter(function (r) { return row(rows[r]); });
    shown = [];
    cols.forEach(function (u, k) { if (col(u)) shown.push(k); });
    table.style.width = (NAME + shown.length * W) + 'px';
    drawn = '';
  }
  function draw() {
    // The box is at most 85 % of the window high, so that many rows fill it.
    var high = Math.max(wrap.clientHeight, 0.85 * window.innerHeight);
    var r0 = Math.floor(wrap.scrollTop / H / ROWS) * ROWS;
    var r1 = Math.min(shownRows.length, r0 + Math.ceil(high / H) + ROWS);
    var c0 = Math.floor(wrap.scrollLeft / W / COLS) * COLS;
    var c1 = Math.min(shown.length, c0 + Math.ceil(wrap.clientWidth / W) + COLS);
    var at = [r0, r1, c0, c1, mKey, mDown].join();
    if (at === drawn) return;
    drawn = at;
    var left = c0 * W, right = (shown.length - c1) * W;
    var h = ['<colgroup><col style="width:' + NAME + 'px"/>'];
    if (left) h.push('<col style="width:' + left + 'px"/>');
    for (var k = c0; k < c1; ++k) h.push('<col style="width:' + W + 'px"/>');
    if (right) h.push('<col style="width:' + right + 'px"/>');
    h.push('</colgroup><thead><tr><th class="corner"><span class="nm" data-s="name" title="Sort by name">' +
           'Side 1 \\ side 2' + arrow('name') + '</span>' +
           '<span class="sh" data-s="share" title="Share of its battles the row\'s unit won; ' +
           'click to sort">Win share' + arrow('share') + '</span></th>');
    if (left) h.push('<th></th>');
    for (k = c0; k < c1; ++k) {
      var u = cols[shown[k]];
      h.push('<th data-s="' + shown[k] + '" title="' + esc(title(u)) + '"><div>' + esc(u[1]) +
             arrow(shown[k]) + '</div></th>');
    }
    if (right) h.push('<th></th>');
    h.push('</tr></thead><tbody>');
    var span = 1 + (left ? 1 : 0) + (c1 - c0) + (right ? 1 : 0);
    if (r0) h.push('<tr style="height:' + r0 * H + 'px"><td colspan="' + span + '"></td></tr>');
    for (var i = r0; i < r1; ++i) {
      var r = shownRows[i], line = cells[r];
      h.push('<tr data-r="' + r + '"><th title="' + esc(title(rows[r])) + '"><span class="nm">' +
             esc(title(rows[r])) + '</span><span class="sh">' + rows[r][3] + '</span></th>');
      if (left) h.push('<td></td>');
      for (k = c0; k < c1; ++k) {
        var c = line[shown[k]];
        if (!c) h.push('<td></td>');
        else h.push('<td class="k' + c[6] + '">' + (c[0] === null ? '!' : c[1] + ':' + c[2]) +
                    '</td>');
      }
      if (right) h.push('<td></td>');
      h.push('</tr>');
    }
    if (r1 < shownRows.length)
      h.push('<tr style="height:' + (shownRows.length - r1) * H + 'px"><td colspan="' + span +
             '"></td></tr>');
    h.push('</tbody><tfoot><tr><th>Win share of side 2</th>');
    if (left) h.push('<td></td>');
    for (k = c0; k < c1; ++k) h.push('<td>' + cols[shown[k]][3] + '</td>');
    if (right) h.push('<td></td>');
    h.push('</tr></tfoot>');
    table.innerHTML = h.join('');
  }
  var pending = false;
  function later() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () { pending = false; draw(); });
  }
  wrap.addEventListener('scroll', later);
  window.addEventListener('resize', later);
  function tip(r, k) {
    var c = cells[r][k], s = sides(r, k, c), a = title(rows[r]), b = title(cols[k]);
    var t = s[0] + ' ' + a + ' against ' + s[1] + ' ' + b + '\n';
    if (c[0] === null) return t + 'Not fought: ' + c[11] + '\nValue: ' + s[2] + ' and ' + s[3];
    t += (c[0] === 0 ? 'Draw' : 'Won by ' + (c[0] === 1 ? a : b)) + ' after ' + c[3] +
         (c[3] === 1 ? ' round\n' : ' rounds\n');
    return t + 'Survivors: ' + c[1] + ' and ' + c[2] + '\nValue: ' + s[2] + ' and ' + s[3] +
           '\nValue lost: ' + c[4] + ' and ' + c[5];
  }
  table.addEventListener('mouseover', function (e) {
    var td = e.target, tr = td.parentNode;
    if (td.tagName !== 'TD' || td.title || !td.className || !tr.hasAttribute('data-r')) return;
    var k = +table.tHead.rows[0].cells[td.cellIndex].getAttribute('data-s');
    td.title = tip(+tr.getAttribute('data-r'), k);
  });
  table.addEventListener('click', function (e) {
    var s = e.target.closest('[data-s]');
    if (!s || !table.tHead.contains(s)) return;
    var key = s.getAttribute('data-s');
    if (key !== 'name' && key !== 'share') key = +key;
    mDown = next(mKey, mDown, key, key !== 'name');
    mKey = key;
    sortMatrix();
    pick();
    draw();
  });
  // Other rows and columns: start again at the top left, where they are.
  function refilter() {
    pick();
    wrap.scrollTop = 0;
    wrap.scrollLeft = 0;
    draw();
  }
  rowBox.addEventListener('input', refilter);
  colBox.addEventListener('input', refilter);
  sortMatrix();
  pick();
  draw();
})();
)js";

} // namespace

QByteArray MatrixHtml(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run) {
    const size_t columns = run.Columns.size();
    // Cells by position; a shard leaves the others empty.
    std::vector<const MatrixCell*> at(run.Rows.size() * columns, nullptr);
    for (const MatrixCell& c : run.Cells)
        if (c.Index >= 0 && static_cast<size_t>(c.Index) < at.size())
            at[static_cast<size_t>(c.Index)] = &c;

    std::vector<RowTally> rowTally(run.Rows.size());
    // Most cells of a row share its quantity and value, and so do a column's:
    // a cell carries them only where they differ from its row's or column's.
    std::vector<UnitFirst> rowFirst(run.Rows.size()), columnFirst(columns);
    std::vector<qint64> columnWins(columns, 0), columnCells(columns, 0);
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

        RowTally& t = rowTally[k / columns];
        ++t.Cells;
        ++columnCells[k % columns];
        if (!c->Ok)
            continue;
        const int winner = c->Battle.winner;
        t.Wins += winner == 1 ? 1 : 0;
        t.Draws += winner == 0 ? 1 : 0;
        t.Losses += winner == 2 ? 1 : 0;
        columnWins[k % columns] += winner == 2 ? 1 : 0;
        if (c->Battle.hitDamage1 > 0 && c->Battle.hitDamage2 > 0) {
            ++t.BothDamage;
            t.BothDamageWins += winner == 1 ? 1 : 0;
        }
    }

    const QString budget = JsonNumber(query.Budget);
    QString out;
    out.reserve(static_cast<qsizetype>(at.size()) * 40 + 100000);
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                          "<title>Kelvador matrix at budget ") +
           budget + QStringLiteral("</title>\n<style>") + QLatin1String(Style) + palette +
           QStringLiteral("</style>\n</head>\n<body>\n<h1>Kelvador matrix at budget ") + budget +
           QStringLiteral("</h1>\n");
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
        "<h2>Side-1 units</h2>\n<p>Each unit's battles as side 1, and the share it won: of all its "
        "battles, and of those where both sides deal damage (land melee units, for one, cannot "
        "hurt flyers or ships, so those battles say little). A battle that could not be fought "
        "counts, but not as a win. Click a header to sort; the first click puts the highest "
        "first.</p>\n<p class=\"filters\"><label>Civilization <select id=\"fciv\">"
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
    for (const char* head : {"Unit", "Civilization", "Age", "Kind", "Battles", "Wins", "Draws",
                             "Losses", "Win share", "Both deal damage", "Win share there"})
        out += QStringLiteral("<th>") + QLatin1String(head) +
               QStringLiteral("<span class=\"dir\"></span></th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (size_t r = 0; r < run.Rows.size(); ++r) {
        const MatrixUnit& u = run.Rows[r];
        const UnitRecord& unit = unitOf(catalog, u);
        const RowTally& t = rowTally[r];
        out += QStringLiteral("<tr data-civ=\"") + QString::number(u.Civ) +
               QStringLiteral("\" data-age=\"") + QString::number(unit.Age) +
               QStringLiteral("\" data-kind=\"") + kindOf(unit) + QStringLiteral("\"><td>") +
               html(unit.Name) + QStringLiteral("</td><td>") + html(civName(catalog, u)) +
               QStringLiteral("</td><td data-v=\"") + QString::number(unit.Age) +
               QStringLiteral("\">") + html(AgeName(unit.Age)) + QStringLiteral("</td><td>") +
               kindOf(unit) + QStringLiteral("</td><td>") + QString::number(t.Cells) +
               QStringLiteral("</td><td>") + QString::number(t.Wins) + QStringLiteral("</td><td>") +
               QString::number(t.Draws) + QStringLiteral("</td><td>") + QString::number(t.Losses) +
               QStringLiteral("</td>") + shareCell(t.Wins, t.Cells) + QStringLiteral("<td>") +
               QString::number(t.BothDamage) + QStringLiteral("</td>") +
               shareCell(t.BothDamageWins, t.BothDamage) + QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table></div>\n");

    out += QStringLiteral(
        "<h2>Matrix</h2>\n<p><span class=\"k\" style=\"background:#286edc\"></span>side 1 won"
        "<span class=\"k\" style=\"background:#dc3228\"></span>side 2 won"
        "<span class=\"k\" style=\"background:#e1e1e1\"></span>draw"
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
    // shares, and the cells row by row.
    out += QStringLiteral("<script type=\"application/json\" id=\"matrix-data\">{\"civs\":[");
    for (qsizetype k = 0; k < catalog.CivEntries.size(); ++k)
        out += (k ? QStringLiteral(",") : QString()) + scriptString(catalog.CivEntries.at(k));
    auto units = [&](const std::vector<MatrixUnit>& list, const std::vector<UnitFirst>& first,
                     auto won, auto cells) {
        for (size_t k = 0; k < list.size(); ++k) {
            const double share = WinShare(won(k), cells(k));
            out += (k ? QStringLiteral(",\n[") : QStringLiteral("\n[")) +
                   QString::number(list[k].Civ) + QLatin1Char(',') +
                   scriptString(unitOf(catalog, list[k]).Name) + QLatin1Char(',') +
                   JsonNumber(share) + QStringLiteral(",\"") + WinShareText(share) +
                   QStringLiteral("\",") + QString::number(first[k].Quantity) + QLatin1Char(',') +
                   dataValue(first[k].Value) + QLatin1Char(']');
        }
    };
    out += QStringLiteral("],\n\"rows\":[");
    units(
        run.Rows, rowFirst, [&](size_t k) { return rowTally[k].Wins; },
        [&](size_t k) { return rowTally[k].Cells; });
    out += QStringLiteral("],\n\"columns\":[");
    units(
        run.Columns, columnFirst, [&](size_t k) { return columnWins[k]; },
        [&](size_t k) { return columnCells[k]; });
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
            out += QString::number(cellClass[r * columns + k]);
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
    out += QStringLiteral("]}</script>\n<script>\n//<![CDATA[") + QLatin1String(Script) +
           QStringLiteral("//]]>\n</script>\n</body>\n</html>\n");
    return out.toUtf8();
}
