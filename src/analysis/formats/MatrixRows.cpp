#include "MatrixWriters.h"

#include "analysis/MatrixSummary.h"
#include "analysis/MatrixTechs.h"

#include "platform/JsonText.h"

#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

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

QString TechSetsText(const MatrixQuery& query) {
    if (query.Techs1.kind == TechSet::None && query.Techs2.kind == TechSet::None)
        return QStringLiteral("without techs");
    return QStringLiteral("techs paid first (side 1: ") + techSetText(query.Techs1) +
           QStringLiteral("; side 2: ") + techSetText(query.Techs2) + QLatin1Char(')');
}

QString MatrixCivName(const Catalog& catalog, const MatrixUnit& u) {
    return u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : QString();
}

const QString& MatrixUnitName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.At(u.Civ, u.Unit).Name;
}

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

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
           "value2,lost1,lost2,techs1,techs2\n";
}

namespace {

// Writes a CSV row into room made for it at the end of a byte array: no
// QString is made for a plain field.
class RowWriter {
public:
    RowWriter(QByteArray& out, qsizetype room) : out_(out), start_(out.size()) {
        out_.resize(start_ + room);
        p_ = out_.data() + start_;
    }
    ~RowWriter() { out_.truncate(p_ - out_.constData()); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The most a field of this text can take: UTF-8 of each UTF-16 unit, quotes.
    static qsizetype Room(const QString& text) { return 3 * text.size() + 2; }

    // As QString::number and JsonNumber write it.
    template <class T> void Number(T value) { p_ = std::to_chars(p_, p_ + 32, value).ptr; }
    // A value beyond the range of numbers is marked, never written as a number.
    void Value(double value) {
        if (std::isfinite(value))
            Number(value);
        else
            Bytes(OverflowText.toUtf8());
    }
    // CsvField(text) as UTF-8.
    void Field(const QString& text) {
        char* const begin = p_;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x80 || u == ',' || u == '"' || u == '\n' || u == '\r') {
                p_ = begin;
                Bytes(CsvField(text).toUtf8());
                return;
            }
            *p_++ = static_cast<char>(u);
        }
    }
    void Char(char c) { *p_++ = c; }
    // Text of the program's own, ASCII: keys, punctuation, null.
    void Text(const char* text) {
        const size_t n = std::strlen(text);
        std::memcpy(p_, text, n);
        p_ += n;
    }

    // The most a JSON string of this text can take: a six-byte escape for
    // each UTF-16 unit, quotes.
    static qsizetype JsonRoom(const QString& text) { return 6 * text.size() + 2; }
    // JsonString(text) as UTF-8.
    void Json(const QString& text) {
        char* const begin = p_;
        *p_++ = '"';
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') {
                p_ = begin;
                Bytes(JsonString(text).toUtf8());
                return;
            }
            *p_++ = static_cast<char>(u);
        }
        *p_++ = '"';
    }
    // A value beyond the range of numbers is marked, never written as a number.
    void JsonValue(double value) {
        if (std::isfinite(value))
            Number(value);
        else
            Json(OverflowText);
    }

private:
    void Bytes(const QByteArray& bytes) {
        std::memcpy(p_, bytes.constData(), static_cast<size_t>(bytes.size()));
        p_ += bytes.size();
    }

    QByteArray& out_;
    qsizetype start_;
    char* p_;
};

const QString& civName(const Catalog& catalog, const MatrixUnit& u) {
    static const QString none;
    return u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : none;
}

// The texts of a row: both units' civilizations and names, both sides' techs.
struct RowTexts {
    RowTexts(const Catalog& catalog, const MatrixCell& c)
        : civ1(civName(catalog, c.Unit1)), unit1(MatrixUnitName(catalog, c.Unit1)),
          civ2(civName(catalog, c.Unit2)), unit2(MatrixUnitName(catalog, c.Unit2)),
          techs1(TechNamesField(c.Techs1)), techs2(TechNamesField(c.Techs2)) {}
    // The most all of them take, each written as `room` tells.
    qsizetype Room(qsizetype (*room)(const QString&)) const {
        return room(civ1) + room(unit1) + room(civ2) + room(unit2) + room(techs1) + room(techs2);
    }

    const QString& civ1;
    const QString& unit1;
    const QString& civ2;
    const QString& unit2;
    const QString techs1;
    const QString techs2;
};

} // namespace

void AppendMatrixCsvRow(QByteArray& out, const Catalog& catalog, const MatrixCell& c) {
    const RowTexts t(catalog, c);
    // 11 numbers of at most 32 bytes (or "overflow"), 16 commas, the line end.
    RowWriter w(out, 11 * 32 + 17 + t.Room(RowWriter::Room));
    w.Number(c.Index);
    w.Char(',');
    w.Field(t.civ1);
    w.Char(',');
    w.Field(t.unit1);
    w.Char(',');
    w.Number(c.Quantity1);
    w.Char(',');
    w.Field(t.civ2);
    w.Char(',');
    w.Field(t.unit2);
    w.Char(',');
    w.Number(c.Quantity2);
    w.Char(',');
    // A cell that could not be fought has no battle numbers.
    if (c.Ok) {
        for (const int n : {c.Battle.winner, c.Battle.survivors1, c.Battle.survivors2}) {
            w.Number(n);
            w.Char(',');
        }
        w.Number(c.Battle.rounds);
    } else {
        for (int k = 0; k < 3; ++k)
            w.Char(',');
    }
    w.Char(',');
    w.Value(c.Value1);
    w.Char(',');
    w.Value(c.Value2);
    w.Char(',');
    if (c.Ok) {
        w.Value(c.Lost1);
        w.Char(',');
        w.Value(c.Lost2);
    } else {
        w.Char(',');
    }
    w.Char(',');
    w.Field(t.techs1);
    w.Char(',');
    w.Field(t.techs2);
    w.Char('\n');
}

QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& c) {
    QByteArray row;
    AppendMatrixCsvRow(row, catalog, c);
    return row;
}

void AppendMatrixJsonLine(QByteArray& out, const Catalog& catalog, const MatrixCell& c) {
    const RowTexts t(catalog, c);
    // 11 numbers of at most 32 bytes (or "overflow"), the keys and punctuation.
    RowWriter w(out, 11 * 32 + 256 + t.Room(RowWriter::JsonRoom));
    w.Text("{\"cell\":");
    w.Number(c.Index);
    w.Text(",\"civ1\":");
    w.Json(t.civ1);
    w.Text(",\"unit1\":");
    w.Json(t.unit1);
    w.Text(",\"qty1\":");
    w.Number(c.Quantity1);
    w.Text(",\"civ2\":");
    w.Json(t.civ2);
    w.Text(",\"unit2\":");
    w.Json(t.unit2);
    w.Text(",\"qty2\":");
    w.Number(c.Quantity2);
    // A cell that could not be fought has no battle numbers.
    const std::pair<const char*, int> battle[] = {{",\"winner\":", c.Battle.winner},
                                                  {",\"survivors1\":", c.Battle.survivors1},
                                                  {",\"survivors2\":", c.Battle.survivors2},
                                                  {",\"rounds\":", c.Battle.rounds}};
    for (const auto& [key, value] : battle) {
        w.Text(key);
        if (c.Ok)
            w.Number(value);
        else
            w.Text("null");
    }
    w.Text(",\"value1\":");
    w.JsonValue(c.Value1);
    w.Text(",\"value2\":");
    w.JsonValue(c.Value2);
    w.Text(",\"lost1\":");
    if (c.Ok)
        w.JsonValue(c.Lost1);
    else
        w.Text("null");
    w.Text(",\"lost2\":");
    if (c.Ok)
        w.JsonValue(c.Lost2);
    else
        w.Text("null");
    w.Text(",\"techs1\":");
    w.Json(t.techs1);
    w.Text(",\"techs2\":");
    w.Json(t.techs2);
    w.Text("}\n");
}

QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& c) {
    QByteArray line;
    AppendMatrixJsonLine(line, catalog, c);
    return line;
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
            AppendMatrixCsvRow(bytes, catalog, c);
        return WriteAll(device, bytes, error);
    }
    case MatrixFormat::Summary:
        return WriteAll(device, MatrixSummaryCsv(catalog, SummarizeMatrix(run)), error);
    case MatrixFormat::JsonLines: {
        QByteArray bytes;
        for (const MatrixCell& c : run.Cells)
            AppendMatrixJsonLine(bytes, catalog, c);
        return WriteAll(device, bytes, error);
    }
    }
    return false;
}
