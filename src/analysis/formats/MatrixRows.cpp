#include "MatrixRows.h"

#include "analysis/compute/MatrixTechs.h"
#include "analysis/formats/ByteWriter.h"
#include "analysis/formats/CsvText.h"
#include "analysis/formats/OverflowText.h"
#include "analysis/types/MatrixUnit.h"
#include "analysis/types/Outcome.h"
#include "platform/JsonText.h"

#include <cmath>

namespace {

// The most a CSV field of this text takes: UTF-8 of each UTF-16 unit, the
// guard, quotes.
qsizetype csvRoom(const QString& text) {
    return 3 * text.size() + 3;
}

// The most a JSON string of this text takes: a six-byte escape for each
// UTF-16 unit, quotes.
qsizetype jsonRoom(const QString& text) {
    return 6 * text.size() + 2;
}

// A value beyond the range of numbers is marked, never written as a number.
void csvValue(ByteWriter& w, double value) {
    if (std::isfinite(value))
        w.Number(value);
    else
        w.Bytes(OverflowText.toUtf8());
}

// CsvField(text) as UTF-8.
void csvField(ByteWriter& w, const QString& text) {
    const bool plain = !CsvFieldNeedsGuard(text) && w.Ascii(text, [](char16_t u) {
        return u != ',' && u != '"' && u != '\n' && u != '\r';
    });
    if (!plain)
        w.Bytes(CsvField(text).toUtf8());
}

// JsonString(text) as UTF-8.
void jsonString(ByteWriter& w, const QString& text) {
    w.Char('"');
    if (w.Ascii(text, [](char16_t u) { return u >= 0x20 && u < 0x7f && u != '"' && u != '\\'; })) {
        w.Char('"');
        return;
    }
    // Taken back: the escaped form has its own quotes.
    w.Bytes(JsonString(text).toUtf8().sliced(1));
}

void jsonValue(ByteWriter& w, double value) {
    if (std::isfinite(value))
        w.Number(value);
    else
        jsonString(w, OverflowText);
}

// The texts of a row: both units' civilizations and names, both sides' techs.
struct RowTexts {
    RowTexts(const Catalog& catalog, const MatrixCell& c)
        : civ1(MatrixCivName(catalog, c.Unit1)), unit1(MatrixUnitName(catalog, c.Unit1)),
          civ2(MatrixCivName(catalog, c.Unit2)), unit2(MatrixUnitName(catalog, c.Unit2)),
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

// The outcome as ASCII: "1", "2", "draw", "no fight", "not fought".
QLatin1StringView outcomeOf(const MatrixCell& c) {
    return OutcomeText(OutcomeOf(c.Ok, c.Battle));
}

// Room for the outcome text and its quotes.
constexpr qsizetype OutcomeRoom = 16;

} // namespace

QByteArray MatrixCsvHeader() {
    return "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,value1,"
           "value2,lost1,lost2,techs1,techs2,outcome\n";
}

void AppendMatrixCsvRow(QByteArray& out, const Catalog& catalog, const MatrixCell& c) {
    const RowTexts t(catalog, c);
    // 11 numbers (or "overflow"), 17 commas, the outcome, the line end.
    ByteWriter w(out, 11 * ByteWriter::MaxNumber + 18 + OutcomeRoom + t.Room(csvRoom));
    w.Number(c.Index);
    w.Char(',');
    csvField(w, t.civ1);
    w.Char(',');
    csvField(w, t.unit1);
    w.Char(',');
    w.Number(c.Quantity1);
    w.Char(',');
    csvField(w, t.civ2);
    w.Char(',');
    csvField(w, t.unit2);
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
    csvValue(w, c.Value1);
    w.Char(',');
    csvValue(w, c.Value2);
    w.Char(',');
    if (c.Ok) {
        csvValue(w, c.Lost1);
        w.Char(',');
        csvValue(w, c.Lost2);
    } else {
        w.Char(',');
    }
    w.Char(',');
    csvField(w, t.techs1);
    w.Char(',');
    csvField(w, t.techs2);
    w.Char(',');
    const QLatin1StringView outcome = outcomeOf(c);
    w.Bytes(outcome.data(), outcome.size());
    w.Char('\n');
}

QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& c) {
    QByteArray row;
    AppendMatrixCsvRow(row, catalog, c);
    return row;
}

void AppendMatrixJsonLine(QByteArray& out, const Catalog& catalog, const MatrixCell& c) {
    const RowTexts t(catalog, c);
    // 11 numbers (or "overflow"), the keys and punctuation, the outcome.
    ByteWriter w(out, 11 * ByteWriter::MaxNumber + 256 + OutcomeRoom + t.Room(jsonRoom));
    w.Text("{\"cell\":");
    w.Number(c.Index);
    w.Text(",\"civ1\":");
    jsonString(w, t.civ1);
    w.Text(",\"unit1\":");
    jsonString(w, t.unit1);
    w.Text(",\"qty1\":");
    w.Number(c.Quantity1);
    w.Text(",\"civ2\":");
    jsonString(w, t.civ2);
    w.Text(",\"unit2\":");
    jsonString(w, t.unit2);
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
    jsonValue(w, c.Value1);
    w.Text(",\"value2\":");
    jsonValue(w, c.Value2);
    w.Text(",\"lost1\":");
    if (c.Ok)
        jsonValue(w, c.Lost1);
    else
        w.Text("null");
    w.Text(",\"lost2\":");
    if (c.Ok)
        jsonValue(w, c.Lost2);
    else
        w.Text("null");
    w.Text(",\"techs1\":");
    jsonString(w, t.techs1);
    w.Text(",\"techs2\":");
    jsonString(w, t.techs2);
    w.Text(",\"outcome\":\"");
    const QLatin1StringView outcome = outcomeOf(c);
    w.Bytes(outcome.data(), outcome.size());
    w.Text("\"}\n");
}

QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& c) {
    QByteArray line;
    AppendMatrixJsonLine(line, catalog, c);
    return line;
}
