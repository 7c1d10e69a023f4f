#pragma once

#include "analysis/formats/DiffReport.h"

#include <QByteArray>

// The report as one self-contained HTML page, nothing fetched: the totals
// first, then the data changes, the units' and the civilizations' win shares
// and the flipped matchups, each a table that a click on a header sorts and
// that the filter box narrows; a share that rose is green, one that fell red.
QByteArray DiffHtml(const DiffReport& report);
