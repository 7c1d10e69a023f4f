#include "MatrixWriters.h"

#include "platform/JsonText.h"

#include <QIODevice>

namespace {

QString civName(const Catalog& catalog, const MatrixUnit& u) {
    return u.Civ < catalog.CivEntries.size() ? catalog.CivEntries.at(u.Civ) : QString();
}

const QString& unitName(const Catalog& catalog, const MatrixUnit& u) {
    return catalog.Units[u.Civ][static_cast<size_t>(u.Unit)].Name;
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

double MatrixMargin(const MatrixCell& cell) {
    if (!cell.Ok || cell.Battle.winner == 0)
        return 0;
    const bool first = cell.Battle.winner == 1;
    const double value = first ? cell.Value1 : cell.Value2;
    const double lost = first ? cell.Lost1 : cell.Lost2;
    const double kept = value > 0 ? 1.0 - lost / value : 1.0;
    return first ? kept : -kept;
}

QByteArray MatrixCsvHeader() {
    return "cell,civ1,unit1,qty1,civ2,unit2,qty2,winner,survivors1,survivors2,rounds,value1,"
           "value2,lost1,lost2\n";
}

QByteArray MatrixCsvRow(const Catalog& catalog, const MatrixCell& c) {
    QStringList f{QString::number(c.Index),
                  csvField(civName(catalog, c.Unit1)),
                  csvField(unitName(catalog, c.Unit1)),
                  QString::number(c.Quantity1),
                  csvField(civName(catalog, c.Unit2)),
                  csvField(unitName(catalog, c.Unit2)),
                  QString::number(c.Quantity2)};
    if (c.Ok)
        f << QString::number(c.Battle.winner) << QString::number(c.Battle.survivors1)
          << QString::number(c.Battle.survivors2) << QString::number(c.Battle.rounds);
    else
        f << QString() << QString() << QString() << QString();
    f << JsonNumber(c.Value1) << JsonNumber(c.Value2);
    if (c.Ok)
        f << JsonNumber(c.Lost1) << JsonNumber(c.Lost2);
    else
        f << QString() << QString();
    return (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray MatrixJsonLine(const Catalog& catalog, const MatrixCell& c) {
    auto number = [&c](int value) {
        return c.Ok ? QString::number(value) : QStringLiteral("null");
    };
    QString line =
        QStringLiteral("{\"cell\":") + QString::number(c.Index) + QStringLiteral(",\"civ1\":") +
        JsonString(civName(catalog, c.Unit1)) + QStringLiteral(",\"unit1\":") +
        JsonString(unitName(catalog, c.Unit1)) + QStringLiteral(",\"qty1\":") +
        QString::number(c.Quantity1) + QStringLiteral(",\"civ2\":") +
        JsonString(civName(catalog, c.Unit2)) + QStringLiteral(",\"unit2\":") +
        JsonString(unitName(catalog, c.Unit2)) + QStringLiteral(",\"qty2\":") +
        QString::number(c.Quantity2) + QStringLiteral(",\"winner\":") + number(c.Battle.winner) +
        QStringLiteral(",\"survivors1\":") + number(c.Battle.survivors1) +
        QStringLiteral(",\"survivors2\":") + number(c.Battle.survivors2) +
        QStringLiteral(",\"rounds\":") + number(c.Battle.rounds) + QStringLiteral(",\"value1\":") +
        JsonNumber(c.Value1) + QStringLiteral(",\"value2\":") + JsonNumber(c.Value2) +
        QStringLiteral(",\"lost1\":") + (c.Ok ? JsonNumber(c.Lost1) : QStringLiteral("null")) +
        QStringLiteral(",\"lost2\":") + (c.Ok ? JsonNumber(c.Lost2) : QStringLiteral("null")) +
        QStringLiteral("}\n");
    return line.toUtf8();
}

bool WriteMatrix(QIODevice* device, MatrixFormat format, const Catalog& catalog,
                 const MatrixQuery& query, const MatrixRun& run, QString* error) {
    auto put = [device, error](const QByteArray& bytes) {
        if (device->write(bytes) == bytes.size())
            return true;
        *error = device->errorString();
        return false;
    };
    switch (format) {
    case MatrixFormat::Html:
        return put(MatrixHtml(catalog, query, run));
    case MatrixFormat::Csv: {
        QByteArray bytes = MatrixCsvHeader();
        for (const MatrixCell& c : run.Cells)
            bytes += MatrixCsvRow(catalog, c);
        return put(bytes);
    }
    case MatrixFormat::JsonLines: {
        QByteArray bytes;
        for (const MatrixCell& c : run.Cells)
            bytes += MatrixJsonLine(catalog, c);
        return put(bytes);
    }
    }
    return false;
}
