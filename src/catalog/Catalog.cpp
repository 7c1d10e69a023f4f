#include "Catalog.h"

#include "platform/AppInfo.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

constexpr int UnitFieldCount = 26;

// The first fields of a unit line, as views into it; fields after the last
// one a unit has are ignored.
struct UnitFields {
    std::array<QStringView, UnitFieldCount> fields;
    int count = 0;

    explicit UnitFields(QStringView line) {
        // A plain scan: this runs for every field of every unit line.
        const qsizetype size = line.size();
        qsizetype start = 0;
        while (count < UnitFieldCount) {
            qsizetype end = start;
            while (end < size && line[end] != u';')
                ++end;
            fields[static_cast<size_t>(count++)] = line.mid(start, end - start);
            if (end == size)
                break;
            start = end + 1;
        }
    }
};

// How the numbers of one load are read: taken once per load.
struct NumberRules {
    QString separator;
    NumberFormat format;
};

// Whole-number fields take "." as their decimal point too, so that a fraction
// reads (rounded half to even) the same in every locale.
IntRead readWhole(QStringView field, const NumberRules& rules, qint64 min, qint64 max,
                  qint64* value) {
    return ReadDataInt(field, rules.separator, min, max, value, rules.format);
}

bool readInteger(const QStringView* field, const NumberRules& rules, qint16* out) {
    if (!field) {
        *out = 0; // left off at the end of the line
        return true;
    }
    qint64 v = 0;
    if (readWhole(*field, rules, -32768, 32767, &v) != IntRead::Ok)
        return false;
    *out = static_cast<qint16>(v);
    return true;
}

bool readFlag(const QStringView* field, const NumberRules& rules, quint8* out) {
    if (!field) {
        *out = 0;
        return true;
    }
    qint64 v = 0;
    if (readWhole(*field, rules, 0, 255, &v) != IntRead::Ok)
        return false;
    *out = static_cast<quint8>(v);
    return true;
}

bool readDecimal(const QStringView* field, const NumberRules& rules, float* out) {
    return field && ReadDataFloat(*field, rules.separator, out, rules.format);
}

void readText(const QStringView* field, QString* out) {
    *out = field ? field->toString() : QString();
}

// Converts the fields of one unit line in field order; returns the number of
// the first field that does not convert, or -1. The fields are views into the
// line: only the texts a record keeps are copied.
int convertUnitLine(const UnitFields& parts, const NumberRules& rules, UnitRecord& r) {
    auto f = [&parts](int i) -> const QStringView* {
        return i < parts.count ? &parts.fields[static_cast<size_t>(i)] : nullptr;
    };
    readText(f(0), &r.Name);
    qint16* const integers[] = {&r.Age,      &r.CostFood,  &r.CostWood,
                                &r.CostGold, &r.CostFavor, &r.CostPop};
    for (int i = 0; i < 6; ++i)
        if (!readInteger(f(1 + i), rules, integers[i]))
            return 1 + i;
    float* const damages[] = {&r.HackDmg, &r.PierceDmg, &r.CrushDmg};
    for (int i = 0; i < 3; ++i)
        if (!readDecimal(f(7 + i), rules, damages[i]))
            return 7 + i;
    if (!readInteger(f(10), rules, &r.MinRange))
        return 10;
    if (!readInteger(f(11), rules, &r.Range))
        return 11;
    float* const stats[] = {&r.HP, &r.HackArm, &r.PierceArm, &r.CrushArm, &r.Speed};
    for (int i = 0; i < 5; ++i)
        if (!readDecimal(f(12 + i), rules, stats[i]))
            return 12 + i;
    if (!readInteger(f(17), rules, &r.LOS))
        return 17;
    if (!readInteger(f(18), rules, &r.TrainingTime))
        return 18;
    readText(f(19), &r.Building);
    readText(f(20), &r.UnitType);
    readText(f(21), &r.Bonus);
    readText(f(22), &r.ImageFile);
    readText(f(23), &r.TechList);
    if (!readFlag(f(24), rules, &r.Flying))
        return 24;
    if (!readFlag(f(25), rules, &r.AtSea))
        return 25;
    return -1;
}

QString displayEntry(const QString& baseName) {
    if (baseName.isEmpty())
        return baseName;
    return baseName.left(1).toUpper() + baseName.mid(1).toLower();
}

} // namespace

UnitRecord Catalog::Unit(int side, int civ, int unit) const {
    if (!Has(civ, unit))
        return UnitRecord();
    UnitRecord record = Units[civ][static_cast<size_t>(unit)];
    record.TechCode = TechCode(side, civ, unit);
    return record;
}

QString Catalog::TechCode(int side, int civ, int unit) const {
    return techCodes_[side == 1 ? 0 : 1].value(civ * MaxUnits + unit);
}

void Catalog::SetTechCode(int side, int civ, int unit, const QString& code) {
    if (Has(civ, unit))
        techCodes_[side == 1 ? 0 : 1].insert(civ * MaxUnits + unit, code);
}

QString MissingFileMessage(const QString& tail) {
    return QStringLiteral("Can't find ") + QDir::toNativeSeparators(tail) +
           QStringLiteral("\r\n\r\nPlease make sure that this file exist.\r\n\r\n") + AppTitle +
           QStringLiteral(" will now quit.");
}

bool ReadDataLines(const QString& path, QStringList* lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    lines->clear();
    if (text.isEmpty())
        return true;
    *lines = text.split(QLatin1Char('\n'));
    // A line end after the last line does not start another line.
    if (text.endsWith(QLatin1Char('\n')))
        lines->removeLast();
    for (QString& line : *lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return true;
}

LoadOutcome LoadCatalog(Catalog& catalog, const QString& dataDir, const QString& separator) {
    LoadOutcome outcome;
    auto stop = [&outcome](const QString& detail) {
        outcome.kind = LoadOutcome::Stopped;
        outcome.detail = detail;
        return outcome;
    };
    auto stopInCivList = [&outcome, &stop](const QString& detail) {
        outcome.inCivList = true;
        return stop(detail);
    };
    auto missing = [&outcome](const QString& tail) {
        outcome.kind = LoadOutcome::MissingFile;
        outcome.message = MissingFileMessage(tail);
        return outcome;
    };

    const NumberRules rules{separator, CurrentNumberFormat()};
    catalog.CivEntries.clear();
    catalog.CivFiles.clear();
    for (std::vector<UnitRecord>& units : catalog.Units)
        units.clear();
    catalog.UnitCount.fill(0);

    // A missing data folder is reported like a missing civs.txt.
    const QString civsPath = dataDir + QStringLiteral("/civs.txt");
    if (!QFileInfo::exists(civsPath))
        return missing(DataCivsTail);
    QStringList civLines;
    if (!ReadDataLines(civsPath, &civLines))
        return stopInCivList(QStringLiteral("civs.txt cannot be read"));
    for (int k = 0; k < civLines.size(); ++k) {
        if (k >= Catalog::MaxCivs)
            return stopInCivList(
                QStringLiteral("civs.txt has more than %1 lines").arg(Catalog::MaxCivs));
        const QString& line = civLines.at(k);
        catalog.CivName[k] = QString(line).remove(QStringLiteral(".txt"), Qt::CaseSensitive);
        catalog.CivFiles.append(line);
        catalog.CivEntries.append(displayEntry(catalog.CivName[k]));
    }

    for (int k = 0; k < catalog.CivFiles.size(); ++k) {
        const QString& fileName = catalog.CivFiles.at(k);
        const QString path = dataDir + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path))
            return missing(DataFolderTail + fileName);
        QStringList lines;
        if (!ReadDataLines(path, &lines))
            return stop(QStringLiteral("%1 cannot be read").arg(fileName));
        catalog.Units[k].reserve(
            static_cast<size_t>(std::min<qsizetype>(lines.size(), Catalog::MaxUnits)));
        int j = 0;
        for (int n = 0; n < lines.size(); ++n) {
            const QString& line = lines.at(n);
            if (line.startsWith(QStringLiteral("//")))
                continue;
            if (j >= Catalog::MaxUnits)
                return stop(QStringLiteral("%1 line %2: more than %3 units")
                                .arg(fileName)
                                .arg(n + 1)
                                .arg(Catalog::MaxUnits));
            UnitRecord record;
            const int bad = convertUnitLine(UnitFields(line), rules, record);
            if (bad >= 0)
                return stop(QStringLiteral("%1 line %2: field %3 is not a valid number")
                                .arg(fileName)
                                .arg(n + 1)
                                .arg(bad));
            record.Civ = catalog.CivName[k];
            catalog.Units[k].push_back(std::move(record));
            ++j;
            catalog.UnitCount[k] = static_cast<qint16>(j);
        }
    }
    return outcome;
}

QStringList FillUnitList(const Catalog& catalog, int side, int civIndex) {
    QStringList entries;
    if (civIndex < 0 || civIndex >= catalog.CivEntries.size())
        return entries;
    Q_UNUSED(side); // both sides list the same units
    for (int j = 0; j < catalog.UnitCount[civIndex]; ++j)
        entries.append(catalog.Units[civIndex][static_cast<size_t>(j)].Name);
    return entries;
}

QString AgeName(qint16 age) {
    switch (age) {
    case 1:
        return QStringLiteral("Archaic");
    case 2:
        return QStringLiteral("Classic");
    case 3:
        return QStringLiteral("Heroic");
    case 4:
        return QStringLiteral("Mythic");
    default:
        return QStringLiteral("N/A");
    }
}
