// A matrix cell's CSV row and JSON line, written as bytes, against the same
// row made from the texts of its fields: names of any UTF-16 units (quotes,
// commas, backslashes, control characters, lone surrogates), numbers of any
// bits, cells fought or not, of every outcome, appended to a buffer that already holds bytes.
// The input is read as a run of bytes (missing bytes read as 0).

#include "FuzzSupport.h"
#include "MatrixText.h"
#include "analysis/formats/MatrixRows.h"

#include <cstring>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <class T> T number() {
        unsigned char raw[sizeof(T)];
        for (unsigned char& b : raw)
            b = next();
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    // Up to 15 UTF-16 units, most of them from a few that need quoting or
    // escaping, the rest any unit at all.
    QString text() {
        static const char16_t awkward[] = {u'a', u',', u'"', u'\\', u'\n',  u'\r',  u'\t',
                                           0x01, 0x1f, 0x7f, 0xe9,  0xd800, 0xdc00, u'-'};
        QString t;
        for (int n = next() % 16; n > 0; --n) {
            const uint8_t pick = next();
            const char16_t u = pick < 128 ? awkward[pick % (sizeof awkward / sizeof *awkward)]
                                          : number<char16_t>();
            t.append(QChar(u));
        }
        return t;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const uint8_t flags = in.next();
    Catalog catalog;
    catalog.CivEntries = {in.text(), in.text()};
    UnitRecord unit;
    unit.Name = in.text();
    catalog.Units[0] = {unit};
    unit.Name = in.text();
    catalog.Units[1] = {unit};
    catalog.Units[7] = {unit}; // a civilization without an entry: an empty name
    catalog.UnitCount = {1, 1, 0, 0, 0, 0, 0, 1};

    MatrixCell cell;
    cell.Index = in.number<qint64>();
    cell.Unit1 = {0, 0};
    cell.Unit2 = {flags & 2 ? 7 : 1, 0};
    cell.Quantity1 = in.number<int>();
    cell.Quantity2 = in.number<int>();
    cell.Ok = flags & 1;
    cell.Battle.winner = in.number<int>();
    cell.Battle.survivors1 = in.number<int>();
    cell.Battle.survivors2 = in.number<int>();
    cell.Battle.rounds = in.number<int>();
    cell.Value1 = in.number<double>();
    cell.Value2 = in.number<double>();
    cell.Lost1 = in.number<double>();
    cell.Lost2 = in.number<double>();
    for (int n = in.next() % 4; n > 0; --n)
        cell.Techs1.append(in.text());
    for (int n = in.next() % 4; n > 0; --n)
        cell.Techs2.append(in.text());
    // Read last, so that older inputs still make the same cells: both hit
    // damages 0 is a battle with no fight.
    cell.Battle.hitDamage1 = in.number<float>();
    cell.Battle.hitDamage2 = in.number<float>();

    const QByteArray csv = testsupport::CsvRowOfTexts(catalog, cell);
    const QByteArray json = testsupport::JsonLineOfTexts(catalog, cell);
    FUZZ_CHECK(MatrixCsvRow(catalog, cell) == csv, "CSV row %s", csv.constData());
    FUZZ_CHECK(MatrixJsonLine(catalog, cell) == json, "JSON line %s", json.constData());
    QByteArray buffer("cell,civ1\n");
    AppendMatrixCsvRow(buffer, catalog, cell);
    AppendMatrixJsonLine(buffer, catalog, cell);
    FUZZ_CHECK(buffer == "cell,civ1\n" + csv + json, "appended: %s", buffer.constData());
    return 0;
}
