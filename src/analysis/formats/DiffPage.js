(function () {
  'use strict';
  var DOWN = ' \u25bc', UP = ' \u25b2';
  var tables = Array.prototype.slice.call(document.querySelectorAll('table.sortable'));
  // A cell's sort key: its data-v when it has one, else its number or text.
  function value(tr, k) {
    var td = tr.cells[k], v = td.getAttribute('data-v');
    if (v !== null) return parseFloat(v);
    var n = parseFloat(td.textContent);
    return isNaN(n) ? td.textContent : n;
  }
  tables.forEach(function (table) {
    var body = table.tBodies[0];
    var key = null, down = true;
    // Each header holds a button, so that the keyboard reaches it; the header
    // says how its column sorts the rows.
    table.tHead.addEventListener('click', function (e) {
      var th = e.target.closest('th');
      var rows = Array.prototype.slice.call(body.rows);
      if (!th || !th.querySelector('button') || !rows.length) return;
      var k = th.cellIndex;
      var numeric = typeof value(rows[0], k) === 'number';
      // The first click on a column of numbers puts the highest first.
      down = key === k ? !down : numeric;
      key = k;
      rows.sort(function (a, b) {
        var x = value(a, k), y = value(b, k);
        var d = typeof x === 'number' && typeof y === 'number' ? x - y
          : String(x).localeCompare(String(y));
        return down ? -d : d;
      });
      rows.forEach(function (tr) { body.appendChild(tr); });
      Array.prototype.forEach.call(table.tHead.rows[0].cells, function (h) {
        var a = h.querySelector('.dir');
        if (a) a.textContent = h === th ? (down ? DOWN : UP) : '';
        if (h === th) h.setAttribute('aria-sort', down ? 'descending' : 'ascending');
        else h.removeAttribute('aria-sort');
      });
    });
  });
  // The filter box: rows of every table whose text holds all its words.
  var box = document.getElementById('filter');
  box.addEventListener('input', function () {
    var words = box.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
    tables.forEach(function (table) {
      Array.prototype.forEach.call(table.tBodies[0].rows, function (tr) {
        var text = tr.textContent.toLowerCase();
        var show = words.every(function (w) { return text.indexOf(w) >= 0; });
        tr.style.display = show ? '' : 'none';
      });
    });
  });
})();
