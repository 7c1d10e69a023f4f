(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('matrix-data').textContent);
  var civs = data.civs, rows = data.rows, cols = data.columns, cells = data.cells;
  var margins = data.margins, tipLines = data.tipLines;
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
  // Each header holds a button, so that the keyboard reaches it; the header
  // says how its column sorts the rows.
  function sortState(down) { return down ? 'descending' : 'ascending'; }
  summary.tHead.addEventListener('click', function (e) {
    var th = e.target.closest('th');
    if (!th || !th.querySelector('button') || !sRows.length) return;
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
      if (h === th) h.setAttribute('aria-sort', sortState(sDown));
      else h.removeAttribute('aria-sort');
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
  // A cell's margin as the page's maker worked it out: the share of its value
  // the winner kept, positive for side 1, negative for side 2, 0 otherwise.
  function margin(r, k) {
    var c = cells[r][k];
    return c ? margins[c[7]] : 0;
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
  function arrow(key) {
    return mKey === key ? '<span aria-hidden="true">' + (mDown ? DOWN : UP) + '</span>' : '';
  }
  function sorted(keys) {
    return keys.indexOf(mKey) >= 0 ? ' aria-sort="' + sortState(mDown) + '"' : '';
  }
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
    h.push('</colgroup><thead><tr><th class="corner"' + sorted(['name', 'share']) + '>' +
           '<button type="button" class="nm" data-s="name" title="Sort by name">' +
           'Side 1 \\ side 2' + arrow('name') + '</button>' +
           '<button type="button" class="sh" data-s="share" title="Share of its battles the ' +
           'row\'s unit won; click to sort">Win share' + arrow('share') + '</button></th>');
    if (left) h.push('<th></th>');
    for (k = c0; k < c1; ++k) {
      var u = cols[shown[k]];
      h.push('<th data-s="' + shown[k] + '"' + sorted([shown[k]]) + ' title="' + esc(title(u)) +
             '"><button type="button"><span class="v">' + esc(u[1]) + arrow(shown[k]) +
             '</span></button></th>');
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
    // Drawing anew drops the focus: a header button that had it gets it back.
    var had = document.activeElement, key = null;
    if (had && table.tHead && table.tHead.contains(had))
      key = had.closest('[data-s]') ? had.closest('[data-s]').getAttribute('data-s') : null;
    table.innerHTML = h.join('');
    if (key !== null) {
      var again = table.tHead.querySelector('[data-s="' + key + '"]');
      if (again) (again.tagName === 'BUTTON' ? again : again.querySelector('button'))
        .focus({preventScroll: true});
    }
  }
  var pending = false;
  function later() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () { pending = false; draw(); });
  }
  wrap.addEventListener('scroll', later);
  window.addEventListener('resize', later);
  // A cell's tooltip as the page's maker wrote it, the row's unit where it
  // holds \u0001 and the column's where it holds \u0002.
  function tip(r, k) {
    var a = title(rows[r]), b = title(cols[k]);
    var lines = cells[r][k][8].map(function (i) { return tipLines[i]; });
    return lines.join('\n').replace(/[\u0001\u0002]/g, function (m) {
      return m === '\u0001' ? a : b;
    });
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
