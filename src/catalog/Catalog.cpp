#include "Catalog.h"

#include "platform/AppInfo.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <bit>
#include <cerrno>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int UnitFieldCount = 26;

// The first fields of a unit line, as views into it; fields after the last
// one a unit has are ignored.
struct UnitFields {
    // Left uninitialised past `count`: zeroing them for every line costs more
    // than finding the fields.
    const char16_t* begins[UnitFieldCount];
    const char16_t* ends[UnitFieldCount];
    int count = 0;

    explicit UnitFields(QStringView line) {
        const char16_t* const first = line.utf16();
        const qsizetype size = line.size();
        int separators = 0;
        begins[0] = first;
        auto separatorAt = [&](qsizetype at) {
            ends[separators++] = first + at;
            if (separators < UnitFieldCount)
                begins[separators] = first + at + 1;
        };
        qsizetype i = 0;
#if defined(__SSE2__)
        // This runs over every unit of every unit line: eight units are
        // compared at once, and only the separators found are visited.
        const __m128i semicolons = _mm_set1_epi16(u';');
        for (; i + 8 <= size && separators < UnitFieldCount; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
            // Two mask bits per unit; the lower one stands for it.
            auto mask =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, semicolons))) &
                0x5555u;
            for (; mask != 0 && separators < UnitFieldCount; mask &= mask - 1)
                separatorAt(i + std::countr_zero(mask) / 2);
        }
#endif
        for (; i < size && separators < UnitFieldCount; ++i)
            if (first[i] == u';')
                separatorAt(i);
        if (separators < UnitFieldCount) {
            ends[separators] = first + size;
            count = separators + 1;
        } else {
            count = UnitFieldCount;
        }
    }

    // Field i, or nothing when the line ends before it.
    std::optional<QStringView> operator()(int i) const {
        if (i >= count)
            return std::nullopt;
        return QStringView(begins[i], ends[i]);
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

bool readInteger(const std::optional<QStringView>& field, const NumberRules& rules, qint16* out) {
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

bool readFlag(const std::optional<QStringView>& field, const NumberRules& rules, quint8* out) {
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

bool readDecimal(const std::optional<QStringView>& field, const NumberRules& rules, float* out) {
    return field && ReadDataFloat(*field, rules.separator, out, rules.format);
}

void readText(const std::optional<QStringView>& field, QString* out) {
    *out = field ? field->toString() : QString();
}

// Neighbouring units often share a building, a type, a bonus or their techs:
// a text equal to the previous unit's shares its storage.
void readText(const std::optional<QStringView>& field, const QString& previous, QString* out) {
    if (!field)
        *out = QString();
    else if (!field->isEmpty() && *field == previous)
        *out = previous;
    else
        *out = field->toString();
}

// Converts the fields of one unit line in field order; returns the number of
// the first field that does not convert, or -1. The fields are views into the
// line: only the texts a record keeps are copied.
int convertUnitLine(const UnitFields& f, const NumberRules& rules, const UnitRecord& previous,
                    UnitRecord& r) {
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
    readText(f(19), previous.Building, &r.Building);
    readText(f(20), previous.UnitType, &r.UnitType);
    readText(f(21), previous.Bonus, &r.Bonus);
    readText(f(22), previous.ImageFile, &r.ImageFile);
    readText(f(23), previous.TechList, &r.TechList);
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
    Q_UNUSED(side); // both sides list the same units
    if (!Has(civ, unit))
        return UnitRecord();
    return At(civ, unit);
}

QString MissingFileMessage(const QString& tail) {
    return QStringLiteral("Can't find ") + QDir::toNativeSeparators(tail) +
           QStringLiteral("\r\n\r\nPlease make sure that this file exist.\r\n\r\n") + AppTitle +
           QStringLiteral(" will now quit.");
}

QString DamagedDataMessage(const LoadOutcome& outcome) {
    // Loading ends at the first fault: a fault in civs.txt comes before any
    // unit file is read, one in a unit file leaves out the rest of the files.
    const QString left = outcome.inCivList
                             ? QStringLiteral("The civilizations after it and every unit were "
                                              "not loaded.")
                             : QStringLiteral("The units after it were not loaded, nor those of "
                                              "the unit files listed after it.");
    return QStringLiteral("Some of the data could not be loaded:\n") + outcome.detail +
           QStringLiteral("\n\n") + left;
}

bool ReadDataText(const QString& path, QString* text, QString* why) {
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Opened without waiting, so that a FIFO does not hang the load, and
    // judged by what was opened, so that a link to a device is seen as one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(qt_error_string(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(qt_error_string(errno));
    if (S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("it is a folder"));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("it is not a regular file (a device, a FIFO or a socket)"));
    if (info.st_size > MaxDataFileSize)
        return refuse(QStringLiteral("it is larger than %1 MB").arg(MaxDataFileSize >> 20));
    ::fcntl(fd, F_SETFL, 0);
    // Read at the size it has; one that grows while it is read stops at the
    // bound all the same.
    QByteArray bytes = file.read(info.st_size + 1);
    while (bytes.size() > info.st_size && bytes.size() <= MaxDataFileSize) {
        const QByteArray more = file.read(64 * 1024);
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (bytes.size() > MaxDataFileSize)
        return refuse(QStringLiteral("it is larger than %1 MB").arg(MaxDataFileSize >> 20));
    // Decoded into the caller's text, so a loader that reads file after file
    // reuses one buffer instead of touching fresh memory for each file.
    QStringDecoder utf8(QStringDecoder::Utf8);
    text->resize(utf8.requiredSpace(bytes.size()));
    const QChar* end = utf8.appendToBuffer(text->data(), bytes);
    text->truncate(end - text->constData());
    if (utf8.hasError())
        *text = QString::fromLatin1(bytes);
    return true;
}

bool DataLines::next(QStringView* line) {
    if (rest_.isEmpty())
        return false;
    // CR LF, LF and CR alone all end a line. The next LF is looked for once
    // and kept, so a file of CR ends is not searched again for every line.
    if (lf_ == Unknown)
        lf_ = rest_.indexOf(u'\n');
    const qsizetype lf = lf_ < 0 ? rest_.size() : lf_;
    const qsizetype cr = rest_.first(lf).indexOf(u'\r');
    qsizetype end = lf;
    qsizetype next = lf_ < 0 ? lf : lf + 1;
    if (cr >= 0) {
        end = cr;
        next = cr + 1 == lf_ ? cr + 2 : cr + 1;
    }
    *line = rest_.first(end);
    // A line end after the last line does not start another line.
    rest_ = rest_.sliced(next);
    if (lf_ >= 0)
        lf_ = next > lf_ ? Unknown : lf_ - next;
    return true;
}

bool ReadDataLines(const QString& path, QStringList* lines, QString* why) {
    QString text;
    if (!ReadDataText(path, &text, why))
        return false;
    lines->clear();
    DataLines reader(text);
    QStringView line;
    while (reader.next(&line))
        lines->append(line.toString());
    return true;
}

LoadOutcome LoadCatalog(Catalog& catalog, const QString& dataDir, const QString& separator) {
    LoadOutcome outcome;
    auto at = [&outcome](const QString& path, int line) {
        outcome.path = path;
        outcome.line = line;
        return QDir::toNativeSeparators(path) +
               (line > 0 ? QStringLiteral(" line %1").arg(line) : QString());
    };
    auto stop = [&outcome](const QString& detail) {
        outcome.kind = LoadOutcome::Stopped;
        outcome.detail = detail;
        return outcome;
    };
    auto stopInCivList = [&outcome, &stop](const QString& detail) {
        outcome.inCivList = true;
        return stop(detail);
    };
    auto missing = [&outcome](const QString& tail, const QString& path) {
        outcome.kind = LoadOutcome::MissingFile;
        outcome.message = MissingFileMessage(tail);
        outcome.path = path;
        return outcome;
    };
    auto unreadable = [](const QString& why) {
        return why.isEmpty() ? QStringLiteral(" cannot be read")
                             : QStringLiteral(" cannot be read: ") + why;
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
        return missing(DataCivsTail, civsPath);
    QStringList civLines;
    QString why;
    if (!ReadDataLines(civsPath, &civLines, &why))
        return stopInCivList(at(civsPath, 0) + unreadable(why));
    for (int k = 0; k < civLines.size(); ++k) {
        if (k >= Catalog::MaxCivs)
            return stopInCivList(
                at(civsPath, k + 1) +
                QStringLiteral(": more than %1 civilizations").arg(Catalog::MaxCivs));
        const QString& line = civLines.at(k);
        QString& name = catalog.CivName[static_cast<size_t>(k)];
        name = QString(line).remove(QStringLiteral(".txt"), Qt::CaseSensitive);
        catalog.CivFiles.append(line);
        catalog.CivEntries.append(displayEntry(name));
    }

    // Reused from file to file.
    QString text;
    std::vector<QStringView> lines;
    for (int k = 0; k < catalog.CivFiles.size(); ++k) {
        const auto civ = static_cast<size_t>(k);
        const QString& fileName = catalog.CivFiles.at(k);
        // An empty line names the data folder itself, which no file can be read from.
        if (fileName.isEmpty())
            return stop(at(civsPath, k + 1) + QStringLiteral(": the line is empty, so it names "
                                                             "no unit file"));
        const QString path = dataDir + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path))
            return missing(DataFolderTail + fileName, path);
        if (!ReadDataText(path, &text, &why))
            return stop(at(path, 0) + unreadable(why));
        lines.clear();
        DataLines reader(text);
        for (QStringView line; reader.next(&line);)
            lines.push_back(line);
        std::vector<UnitRecord>& units = catalog.Units[civ];
        // Growing the table record by record would move it to fresh pages again and again.
        units.reserve(static_cast<size_t>(std::min<size_t>(lines.size(), Catalog::MaxUnits)));
        const UnitRecord none;
        for (int n = 1; n <= static_cast<int>(lines.size()); ++n) {
            const QStringView line = lines[static_cast<size_t>(n - 1)];
            if (line.startsWith(u"//"))
                continue;
            if (units.size() >= Catalog::MaxUnits)
                return stop(at(path, n) +
                            QStringLiteral(": more than %1 units").arg(Catalog::MaxUnits));
            // Converted in place: the table is reserved, so the previous unit stays put.
            UnitRecord& record = units.emplace_back();
            const UnitFields fields(line);
            const int bad = convertUnitLine(
                fields, rules, units.size() > 1 ? units[units.size() - 2] : none, record);
            if (bad >= 0) {
                units.pop_back();
                outcome.field = bad;
                const QString field =
                    QStringLiteral("field %1 (%2)").arg(bad).arg(UnitFieldName(bad));
                return stop(at(path, n) +
                            (fields(bad) ? QStringLiteral(", ") + field +
                                               QStringLiteral(": not a valid number")
                                         : QStringLiteral(": the line ends before ") + field));
            }
            record.Civ = catalog.CivName[civ];
            catalog.UnitCount[civ] = static_cast<qint16>(units.size());
        }
    }
    return outcome;
}

QString UnitFieldName(int field) {
    static const char* const names[UnitFieldCount] = {
        "Name",      "Age",       "CostFood", "CostWood", "CostGold",     "CostFavor", "CostPop",
        "HackDmg",   "PierceDmg", "CrushDmg", "MinRange", "Range",        "HP",        "HackArm",
        "PierceArm", "CrushArm",  "Speed",    "LOS",      "TrainingTime", "Building",  "UnitType",
        "Bonus",     "ImageFile", "TechList", "Flying",   "AtSea"};
    return field >= 0 && field < UnitFieldCount ? QString::fromLatin1(names[field]) : QString();
}

QStringList FillUnitList(const Catalog& catalog, int side, int civIndex) {
    QStringList entries;
    if (civIndex < 0 || civIndex >= catalog.CivEntries.size())
        return entries;
    Q_UNUSED(side); // both sides list the same units
    for (int j = 0; j < catalog.UnitCount[static_cast<size_t>(civIndex)]; ++j)
        entries.append(catalog.At(civIndex, j).Name);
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
