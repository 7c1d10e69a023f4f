/*
 * Writes payoff rows and payoff survey rows as an aligned text table, a JSON list or CSV. The
 * tables go through PayoffRowTexts and PayoffSurveyRowTexts, which put a word or a dash where a
 * figure is missing. JSON and CSV instead keep a missing figure as an empty optional, which
 * becomes null or an empty field; for payoff rows FiguresOf decides this once for both. Headers,
 * keys and row fields are matched by position alone, so a new column has to go into the same place
 * in each of them.
 */
#include "PayoffText.h"

#include "analysis/formats/CsvText.h"
#include "analysis/types/MatrixUnit.h"
#include "platform/JsonText.h"

#include <algorithm>
#include <optional>

namespace {

// Numbers right-aligned, texts left-aligned, columns two blanks apart.
QString AlignedTable(const std::vector<QStringList>& lines, const std::vector<bool>& number) {
    // One width per entry of number, so a line must not have more texts than there are flags. The
    // widths cover the header line too, as it is passed in as the first line: texts of 4, 9 and 6
    // characters make a column 9 wide.
    std::vector<qsizetype> width(number.size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype k = 0; k < line.size(); ++k)
            width[static_cast<size_t>(k)] =
                std::max(width[static_cast<size_t>(k)], line.at(k).size());
    QString out;
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int w = static_cast<int>(width[static_cast<size_t>(k)]);
            if (k > 0)
                text += QStringLiteral("  ");
            // A text in the last column is not padded, which avoids trailing blanks at the line's
            // end.
            const bool last = k + 1 == line.size();
            text += number[static_cast<size_t>(k)] ? line.at(k).rightJustified(w)
                    : last                         ? line.at(k)
                                                   : line.at(k).leftJustified(w);
        }
        out += text + QLatin1Char('\n');
    }
    return out;
}

// Quantity is read only when Found is set. Otherwise NoFight tells a matchup without a fight from
// one where no quantity was found.
QString QuantityText(const PayoffQuantity& q, NumberStyle style) {
    if (q.Found)
        return IntText(q.Quantity, style);
    return q.NoFight ? QStringLiteral("no fight") : QStringLiteral("none");
}

QString CsvLine(const QStringList& fields) {
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The separator goes before each object but the first, so no comma trails. Objects a and b give
// "[", "a,", "b" and "]" on four lines, and an empty list gives "[]" on one.
QString JsonList(const QStringList& objects) {
    QString out = QStringLiteral("[");
    for (qsizetype k = 0; k < objects.size(); ++k)
        out += (k == 0 ? QStringLiteral("\n") : QStringLiteral(",\n")) + objects.at(k);
    out += objects.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out;
}

// A row's figures as JSON and CSV write them: nothing is null, an empty field.
struct Figures {
    std::optional<qint64> Without, With, UnitsSaved;
    std::optional<double> ValueSaved;
    // Not optional, because FiguresOf copies it from every row, even one that is not Ok.
    double TechCost = 0;
    std::optional<double> Net;
    std::optional<qint64> PaysFrom;
};

// Ok is checked before the quantities and PaysFrom, so a row that failed passes none of them on,
// whatever it still holds.
Figures FiguresOf(const PayoffRow& r) {
    Figures f;
    if (r.Ok && r.Without.Found)
        f.Without = r.Without.Quantity;
    if (r.Ok && r.With.Found)
        f.With = r.With.Quantity;
    // The three figures that compare both quantities appear together or not at all; PayoffRowTexts
    // uses the same condition.
    if (r.HasNet()) {
        f.UnitsSaved = r.UnitsSaved();
        f.ValueSaved = r.ValueSaved();
        f.Net = r.Net();
    }
    f.TechCost = r.TechCost;
    // A PaysFrom of 0 stands for no such quantity: null in JSON, an empty field in CSV and "none"
    // in the table.
    if (r.Ok && r.PaysFrom > 0)
        f.PaysFrom = r.PaysFrom;
    return f;
}

// The key is written in either case, so each object has the same keys and a reader need not test
// for a missing one.
template <typename T> void AddOrNull(JsonObject& o, const QString& key, const std::optional<T>& v) {
    if (v)
        o.add(key, *v);
    else
        o.addNull(key);
}

QString CsvNumber(const std::optional<qint64>& v) {
    return v ? QString::number(*v) : QString();
}
// Uses the JSON number text, so a value reads the same in both exports.
QString CsvNumber(const std::optional<double>& v) {
    return v ? JsonNumber(*v) : QString();
}

// Joins unit and civ into one text for the table, while JSON and CSV write them as two separate
// fields.
QString BestText(const Catalog& catalog, const PayoffSurveyRow& r) {
    if (!r.Best)
        return QStringLiteral("-");
    return MatrixUnitName(catalog, *r.Best) + QStringLiteral(" (") +
           MatrixCivName(catalog, *r.Best) + QLatin1Char(')');
}

} // namespace

QStringList PayoffHeader() {
    return {QStringLiteral("Tech"),        QStringLiteral("Without"),
            QStringLiteral("With"),        QStringLiteral("Units saved"),
            QStringLiteral("Value saved"), QStringLiteral("Tech cost"),
            QStringLiteral("Net"),         QStringLiteral("Pays from")};
}

// The order must follow PayoffColumn, by which PayoffJson picks its keys, and also the field order
// written out by hand in PayoffCsv.
QStringList PayoffKeys() {
    return {QStringLiteral("tech"),          QStringLiteral("quantity_without"),
            QStringLiteral("quantity_with"), QStringLiteral("units_saved"),
            QStringLiteral("value_saved"),   QStringLiteral("tech_cost"),
            QStringLiteral("net"),           QStringLiteral("pays_from")};
}

QStringList PayoffRowTexts(const PayoffRow& r, NumberStyle style) {
    const QString none = QStringLiteral("-");
    // A row that is not Ok keeps its tech name, says "error" for both quantities and shows dashes
    // for the rest, the tech cost included; JSON and CSV still write that cost.
    if (!r.Ok)
        return {r.Tech, QStringLiteral("error"), QStringLiteral("error"), none, none, none, none,
                none};
    const bool net = r.HasNet();
    return {r.Tech,
            QuantityText(r.Without, style),
            QuantityText(r.With, style),
            net ? IntText(r.UnitsSaved(), style) : none,
            net ? ValueText(r.ValueSaved(), style) : none,
            ValueText(r.TechCost, style),
            net ? ValueText(r.Net(), style) : none,
            r.PaysFrom > 0 ? IntText(r.PaysFrom, style) : QStringLiteral("none")};
}

QString PayoffTable(const std::vector<PayoffRow>& rows) {
    std::vector<QStringList> lines{PayoffHeader()};
    for (const PayoffRow& r : rows)
        lines.push_back(PayoffRowTexts(r, NumberStyle::Plain));
    // Everything but the tech name is right-aligned, including the words and dashes that replace
    // missing figures.
    std::vector<bool> number(PayoffColumn::Count, true);
    number[PayoffColumn::Tech] = false;
    return AlignedTable(lines, number);
}

QString PayoffJson(const std::vector<PayoffRow>& rows) {
    const QStringList keys = PayoffKeys();
    QStringList objects;
    for (const PayoffRow& r : rows) {
        const Figures f = FiguresOf(r);
        JsonObject o;
        o.add(keys.at(PayoffColumn::Tech), r.Tech);
        AddOrNull(o, keys.at(PayoffColumn::Without), f.Without);
        AddOrNull(o, keys.at(PayoffColumn::With), f.With);
        AddOrNull(o, keys.at(PayoffColumn::UnitsSaved), f.UnitsSaved);
        AddOrNull(o, keys.at(PayoffColumn::ValueSaved), f.ValueSaved);
        o.add(keys.at(PayoffColumn::TechCost), f.TechCost);
        AddOrNull(o, keys.at(PayoffColumn::Net), f.Net);
        AddOrNull(o, keys.at(PayoffColumn::PaysFrom), f.PaysFrom);
        objects.append(o.text());
    }
    return JsonList(objects);
}

QString PayoffCsv(const std::vector<PayoffRow>& rows) {
    QString out = CsvLine(PayoffKeys());
    for (const PayoffRow& r : rows) {
        const Figures f = FiguresOf(r);
        // Only the tech name can need quoting, so it alone goes through CsvField. The fields stand
        // in the order of PayoffKeys, and a missing figure still takes up its field, which keeps
        // later columns in place.
        out += CsvLine({CsvField(r.Tech), CsvNumber(f.Without), CsvNumber(f.With),
                        CsvNumber(f.UnitsSaved), CsvNumber(f.ValueSaved), JsonNumber(f.TechCost),
                        CsvNumber(f.Net), CsvNumber(f.PaysFrom)});
    }
    return out;
}

QStringList PayoffSurveyHeader() {
    return {QStringLiteral("Unit"),
            QStringLiteral("Tech"),
            QStringLiteral("Matchups"),
            QStringLiteral("Pays"),
            QStringLiteral("Only with"),
            QStringLiteral("Median net"),
            QStringLiteral("Pays most against"),
            QStringLiteral("Best net")};
}

// Nine keys against the eight table headings: "Pays most against" is split into best_civ and
// best_unit. From there on the positions differ from the table's, so "Best net" is column 7 there
// but key 8 here.
QStringList PayoffSurveyKeys() {
    return {QStringLiteral("unit"),     QStringLiteral("tech"),      QStringLiteral("matchups"),
            QStringLiteral("pays"),     QStringLiteral("only_with"), QStringLiteral("median_net"),
            QStringLiteral("best_civ"), QStringLiteral("best_unit"), QStringLiteral("best_net")};
}

// MedianNet and Best are tested separately, as either can be unset. BestNet is a plain number that
// means something only when Best is set, so it is shown as a dash otherwise.
QStringList PayoffSurveyRowTexts(const Catalog& catalog, const PayoffSurveyRow& r,
                                 NumberStyle style) {
    const QString none = QStringLiteral("-");
    return {MatrixUnitName(catalog, r.Unit),
            r.Tech,
            IntText(r.Matchups, style),
            IntText(r.Pays, style),
            IntText(r.OnlyWith, style),
            r.MedianNet ? ValueText(*r.MedianNet, style) : none,
            BestText(catalog, r),
            r.Best ? ValueText(r.BestNet, style) : none};
}

QString PayoffSurveyTable(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows) {
    std::vector<QStringList> lines{PayoffSurveyHeader()};
    for (const PayoffSurveyRow& r : rows)
        lines.push_back(PayoffSurveyRowTexts(catalog, r, NumberStyle::Plain));
    // The best matchup is a text in the middle of the line, so it is left-aligned and padded to
    // keep the last column straight.
    std::vector<bool> number(PayoffSurveyColumn::Count, true);
    number[PayoffSurveyColumn::Unit] = number[PayoffSurveyColumn::Tech] =
        number[PayoffSurveyColumn::Best] = false;
    return AlignedTable(lines, number);
}

QString PayoffSurveyJson(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows) {
    const QStringList keys = PayoffSurveyKeys();
    QStringList objects;
    for (const PayoffSurveyRow& r : rows) {
        JsonObject o;
        // Keys are picked by plain position, as the table's column numbers do not fit this list.
        o.add(keys.at(0), MatrixUnitName(catalog, r.Unit))
            .add(keys.at(1), r.Tech)
            .add(keys.at(2), r.Matchups)
            .add(keys.at(3), r.Pays)
            .add(keys.at(4), r.OnlyWith);
        AddOrNull(o, keys.at(5), r.MedianNet);
        // The three best fields are filled or null together, so each object has all nine keys.
        if (r.Best)
            o.add(keys.at(6), MatrixCivName(catalog, *r.Best))
                .add(keys.at(7), MatrixUnitName(catalog, *r.Best))
                .add(keys.at(8), r.BestNet);
        else
            o.addNull(keys.at(6)).addNull(keys.at(7)).addNull(keys.at(8));
        objects.append(o.text());
    }
    return JsonList(objects);
}

QString PayoffSurveyCsv(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows) {
    QString out = CsvLine(PayoffSurveyKeys());
    for (const PayoffSurveyRow& r : rows)
        out += CsvLine({CsvField(MatrixUnitName(catalog, r.Unit)), CsvField(r.Tech),
                        QString::number(r.Matchups), QString::number(r.Pays),
                        QString::number(r.OnlyWith), CsvNumber(r.MedianNet),
                        r.Best ? CsvField(MatrixCivName(catalog, *r.Best)) : QString(),
                        r.Best ? CsvField(MatrixUnitName(catalog, *r.Best)) : QString(),
                        r.Best ? JsonNumber(r.BestNet) : QString()});
    return out;
}
