/*
 * Turns matrix results into bytes in memory by two routes, so that a test can compare them. One
 * runs WriteMatrix on a whole run; the other builds the CSV or JSON line of a single cell from
 * texts. Both line builders take the same 18 values in the same order, leave the battle and loss
 * values blank or null when the cell is not Ok, and put OverflowText in place of a number that is
 * not finite.
 */
#pragma once

// A matrix run as one of its formats writes it, in memory; and a row of CSV
// or JSON lines made the plain way, from the texts of its fields, to hold
// the byte writers against.

#include "analysis/compute/MatrixTechs.h"
#include "analysis/formats/CsvText.h"
#include "analysis/formats/MatrixWriter.h"
#include "analysis/formats/OverflowText.h"
#include "analysis/types/Outcome.h"
#include "platform/JsonText.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <cmath>
#include <utility>

namespace testsupport {

// Returns all that WriteMatrix puts out for the run. A failed write ends the program with the
// writer's error, so callers need not check for a partial result.
inline QByteArray written(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run,
                          MatrixFormat format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteMatrix(&buffer, format, catalog, query, run, &error))
        qFatal("%s", qPrintable(error));
    return buffer.data();
}

// The row the way it used to be made: each field a QString, joined.
inline QByteArray CsvRowOfTexts(const Catalog& catalog, const MatrixCell& c) {
    // Infinity and NaN have no JSON number form, so both become OverflowText.
    auto value = [](double v) { return std::isfinite(v) ? JsonNumber(v) : OverflowText; };
    // CsvField is applied to the name texts, which may hold characters that CSV must quote; the
    // plain numbers do without it.
    QStringList f{QString::number(c.Index),
                  CsvField(MatrixCivName(catalog, c.Unit1)),
                  CsvField(MatrixUnitName(catalog, c.Unit1)),
                  QString::number(c.Quantity1),
                  CsvField(MatrixCivName(catalog, c.Unit2)),
                  CsvField(MatrixUnitName(catalog, c.Unit2)),
                  QString::number(c.Quantity2)};
    // A cell that is not Ok still gets four empty fields, so the columns after them keep their
    // places and each row has 18.
    if (c.Ok)
        f << QString::number(c.Battle.winner) << QString::number(c.Battle.survivors1)
          << QString::number(c.Battle.survivors2) << QString::number(c.Battle.rounds);
    else
        f << QString() << QString() << QString() << QString();
    // The two values are written for a failed cell too, unlike the battle and loss fields around
    // them.
    f << value(c.Value1) << value(c.Value2);
    if (c.Ok)
        f << value(c.Lost1) << value(c.Lost2);
    else
        f << QString() << QString();
    f << CsvField(TechNamesField(c.Techs1)) << CsvField(TechNamesField(c.Techs2))
      << QString(OutcomeText(OutcomeOf(c.Ok, c.Battle)));
    // The row ends in a bare LF, and the conversion to UTF-8 happens once, after joining.
    return (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

// The JSON line the way it used to be made: a JsonObject of QStrings.
inline QByteArray JsonLineOfTexts(const Catalog& catalog, const MatrixCell& c) {
    // The type of the JSON value depends on the number: a finite one is added as a number, any
    // other as the text OverflowText.
    auto value = [](JsonObject& o, const QString& key, double v) {
        if (std::isfinite(v))
            o.add(key, v);
        else
            o.add(key, OverflowText);
    };
    JsonObject o;
    // Keys are expected in the order of these calls, so moving one changes the line that the
    // writer's bytes are compared with.
    o.add(QStringLiteral("cell"), c.Index)
        .add(QStringLiteral("civ1"), MatrixCivName(catalog, c.Unit1))
        .add(QStringLiteral("unit1"), MatrixUnitName(catalog, c.Unit1))
        .add(QStringLiteral("qty1"), c.Quantity1)
        .add(QStringLiteral("civ2"), MatrixCivName(catalog, c.Unit2))
        .add(QStringLiteral("unit2"), MatrixUnitName(catalog, c.Unit2))
        .add(QStringLiteral("qty2"), c.Quantity2);
    const std::pair<const char*, int> battle[] = {{"winner", c.Battle.winner},
                                                  {"survivors1", c.Battle.survivors1},
                                                  {"survivors2", c.Battle.survivors2},
                                                  {"rounds", c.Battle.rounds}};
    for (const auto& [key, v] : battle) {
        // Null instead of a left-out key: every line has the same keys, whether the battle was
        // fought or not.
        if (c.Ok)
            o.add(QLatin1String(key), v);
        else
            o.addNull(QLatin1String(key));
    }
    // Added whether or not the cell is Ok, as in the CSV row.
    value(o, QStringLiteral("value1"), c.Value1);
    value(o, QStringLiteral("value2"), c.Value2);
    if (c.Ok) {
        value(o, QStringLiteral("lost1"), c.Lost1);
        value(o, QStringLiteral("lost2"), c.Lost2);
    } else {
        o.addNull(QStringLiteral("lost1")).addNull(QStringLiteral("lost2"));
    }
    o.add(QStringLiteral("techs1"), TechNamesField(c.Techs1))
        .add(QStringLiteral("techs2"), TechNamesField(c.Techs2))
        .add(QStringLiteral("outcome"), QString(OutcomeText(OutcomeOf(c.Ok, c.Battle))));
    // One object to a line, ended by LF, which is what makes the output JSON lines.
    return (o.text() + QLatin1Char('\n')).toUtf8();
}

} // namespace testsupport
