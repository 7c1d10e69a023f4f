/*
 * Turns matrix cells into text and writes it to a device. MatrixCsvRow and MatrixJsonLine each
 * make one line of one cell, with the same fields under the same names, and share the helpers for
 * names, techs and overflowing values. WriteMatrix picks the format, builds the complete output in
 * memory and passes it to WriteAll, so nothing reaches the device before the last cell is
 * formatted.
 */
#include "MatrixWriters.h"

#include "analysis/MatrixSummary.h"
#include "analysis/MatrixTechs.h"

#include "platform/JsonText.h"

#include <QIODevice>

#include <cmath>

namespace {

// A value beyond the range of numbers is marked, never written as a number.
QString valueText(double value) {
    return std::isfinite(value) ? JsonNumber(value) : OverflowText;
}

// The JSON side of valueText: JSON has no infinity or NaN, so such a value goes in as the marker
// text instead of a number.
void addValue(JsonObject& o, const QString& key, double value) {
    if (std::isfinite(value))
        o.add(key, value);
    else
        o.add(key, OverflowText);
}

// A list without names reads "no tech", which tells it apart from the "no techs" of a side that
// has no set.
QString techSetText(const TechSet& set) {
    switch (set.kind) {
    case TechSet::None:
        break;
    case TechSet::All:
        return QStringLiteral("every tech it can take against the other unit");
    case TechSet::Listed:
        return set.names.isEmpty() ? QStringLiteral("no tech")
                                   : set.names.join(QStringLiteral(", "));
    }
    return QStringLiteral("no techs");
}

} // namespace

// The short text needs both sides without techs. With a set on side 2 alone, side 1 is still
// named: "techs paid first (side 1: no techs; side 2: ...)".
QString TechSetsText(const MatrixQuery& query) {
    if (query.Techs1.kind == TechSet::None && query.Techs2.kind == TechSet::None)
        return QStringLiteral("without techs");
    return QStringLiteral("techs paid first (side 1: ") + techSetText(query.Techs1) +
           QStringLiteral("; side 2: ") + techSetText(query.Techs2) + QLatin1Char(')');
}

// A civilization past the end of the name list gives an empty name; a negative one must not be
// passed.
QString MatrixCivName(const Catalog& catalog, const MatrixUnit& u) {
    return u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : QString();
}

// The reference points into the catalog, so it holds only while the catalog lives unchanged. The
// unit must exist there: neither index is checked.
const QString& MatrixUnitName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.Units[u.Civ][static_cast<size_t>(u.Unit)].Name;
}

// Quotes only where a comma, a quote or a line break would upset the row, and doubles inner
// quotes: a "b", c becomes "a ""b"", c".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The losses count only for a cell that was fought, as they are set for no other.
bool MatrixCellOverflows(const MatrixCell& c) {
    return !std::isfinite(c.Value1) || !std::isfinite(c.Value2) ||
           (c.Ok && (!std::isfinite(c.Lost1) || !std::isfinite(c.Lost2)));
}

// The share of its value that the winner kept, positive for side 1 and negative for side 2. If
// side 2 wins with 1300 and loses 325 of it, the margin is -(1 - 0.25) = -0.75. A draw and a
// failed cell both give 0.
double MatrixMargin(const MatrixCell& cell) {
    if (!cell.Ok || cell.Battle.winner == 0)
        return 0;
    const bool first = cell.Battle.winner == 1;
    const double value = first ? cell.Value1 : cell.Value2;
    const double lost = first ? cell.Lost1 : cell.Lost2;
    if (!std::isfinite(value) || !std::isfinite(lost))
        return 0; // no share can be told
    // A winner worth nothing counts as having kept everything, which also avoids a division by
    // zero.
    const double kept = value > 0 ? 1.0 - lost / value : 1.0;
    return first ? kept : -kept;
}

// The names must stay in step with the order in which MatrixCsvRow adds its fields.
QByteArray MatrixCsvHeader() {
    return "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,value1,"
           "value2,lost1,lost2,techs1,techs2\n";
}

QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& c) {
    QStringList f{QString::number(c.Index),
                  CsvField(MatrixCivName(catalog, c.Unit1)),
                  CsvField(MatrixUnitName(catalog, c.Unit1)),
                  QString::number(c.Quantity1),
                  CsvField(MatrixCivName(catalog, c.Unit2)),
                  CsvField(MatrixUnitName(catalog, c.Unit2)),
                  QString::number(c.Quantity2)};
    // A cell that was not fought still adds four empty fields, so that value1 remains the twelfth
    // column; the losses below do likewise.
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
    f << CsvField(TechNamesField(c.Techs1)) << CsvField(TechNamesField(c.Techs2));
    return (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& c) {
    JsonObject o;
    o.add(QStringLiteral("cell"), c.Index)
        .add(QStringLiteral("civ1"), MatrixCivName(catalog, c.Unit1))
        .add(QStringLiteral("unit1"), MatrixUnitName(catalog, c.Unit1))
        .add(QStringLiteral("qty1"), c.Quantity1)
        .add(QStringLiteral("civ2"), MatrixCivName(catalog, c.Unit2))
        .add(QStringLiteral("unit2"), MatrixUnitName(catalog, c.Unit2))
        .add(QStringLiteral("qty2"), c.Quantity2);
    // A cell that could not be fought has no battle numbers.
    const std::pair<const char*, int> battle[] = {{"winner", c.Battle.winner},
                                                  {"survivors1", c.Battle.survivors1},
                                                  {"survivors2", c.Battle.survivors2},
                                                  {"rounds", c.Battle.rounds}};
    // Each key is written either way, with null for a cell that was not fought, so a reader finds
    // the same keys on each line.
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
    o.add(QStringLiteral("techs1"), TechNamesField(c.Techs1))
        .add(QStringLiteral("techs2"), TechNamesField(c.Techs2));
    return (o.text() + QLatin1Char('\n')).toUtf8();
}

// Goes on from where the last write stopped: if a device takes 4096 of 10000 bytes, the next call
// offers the other 5904. On failure the bytes already taken stay written. Empty input succeeds
// without a write, and *error is set only on failure.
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
    case MatrixFormat::Summary:
        return WriteAll(device, MatrixSummaryCsv(catalog, SummarizeMatrix(run)), error);
    case MatrixFormat::JsonLines: {
        // There is no header here, since each line carries its own keys.
        QByteArray bytes;
        for (const MatrixCell& c : run.Cells)
            bytes += MatrixJsonLine(catalog, c);
        return WriteAll(device, bytes, error);
    }
    }
    return false;
}
