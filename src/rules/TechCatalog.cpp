#include "TechCatalog.h"

#include "catalog/Catalog.h"
#include "platform/AppInfo.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <limits>

// Failures of the Other kind, as the message names them ("description (number)"):
//
//   number  cause                                   description
//   1       tech line with fewer than 19 fields     "Line 7 has 12 fields; 19 are needed"
//   2       a 1002nd tech line                      "Line 1010 is the 1002nd tech line; at most
//                                                    1001 are allowed"
//   3       integer outside -32768..32767           "Line 7, field 3 is outside -32768 to 32767"
//   4       number beyond the float32 range         "Line 7, field 9 is too large a number"
//   5       techs.txt exists but cannot be read     "data/techs.txt could not be read"
//
// Line numbers count every line of the file from 1, comments included, so the
// user finds the line in an editor; fields count from 0 as the file layout does.

namespace {

constexpr int NeededFields = 19;
constexpr int EnemyTypeField = 19;
const QString CrLf = QStringLiteral("\r\n");

QString techsFileText() {
    return QDir::toNativeSeparators(QStringLiteral("data/techs.txt"));
}

TechLoadOutcome wrongType() {
    TechLoadOutcome outcome;
    outcome.kind = TechLoadOutcome::WrongType;
    outcome.message = QStringLiteral("Error reading ") + techsFileText() +
                      QStringLiteral(", please make sure that you have typed correct datatype!") +
                      CrLf + CrLf + AppTitle + QStringLiteral(" will now quit.");
    return outcome;
}

TechLoadOutcome otherFailure(TechFailure number, const QString& description) {
    TechLoadOutcome outcome;
    outcome.kind = TechLoadOutcome::Other;
    outcome.number = number;
    outcome.message = description + QStringLiteral(" (") + IntText(number) + QStringLiteral(")");
    return outcome;
}

// The tech file reports an overflowing text ("1e999") apart from one that is
// no number at all.
TechNumber readNumber(const QString& prepared, double* value) {
    switch (ReadNumber(prepared, CurrentNumberFormat(), value)) {
    case NumberRead::Ok:
        return TechNumber::Ok;
    case NumberRead::Overflow:
        return TechNumber::TooLarge;
    case NumberRead::NotANumber:
        break;
    }
    return TechNumber::NotANumber;
}

TechNumber readFloat(const QString& prepared, float* value) {
    double v = 0;
    const TechNumber read = readNumber(prepared, &v);
    if (read != TechNumber::Ok)
        return read;
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return TechNumber::TooLarge;
    *value = static_cast<float>(v);
    return TechNumber::Ok;
}

QString withSeparator(QString text, const QString& separator) {
    text.replace(QLatin1Char('.'), separator);
    return text;
}

// Reads the fields of one tech line in field order; the first field that
// cannot be read leaves its failure in `failure`.
class LineReader {
public:
    LineReader(const QStringList& fields, int lineNumber, const QString& separator)
        : fields_(fields), line_(lineNumber), separator_(separator) {}

    TechLoadOutcome failure;

    bool text(int field, QString* out) {
        if (!present(field))
            return false;
        *out = fields_.at(field);
        return true;
    }

    bool integer(int field, qint16* out) {
        if (!present(field))
            return false;
        // "." is the decimal point here too, so a fraction reads (rounded half
        // to even) the same in every locale, as in the unit files.
        const QString prepared = withSeparator(fields_.at(field), separator_);
        double unused = 0;
        if (readNumber(prepared, &unused) == TechNumber::TooLarge)
            return outOfRange(field);
        qint64 v = 0;
        switch (ReadDataInt(prepared, std::numeric_limits<qint16>::min(),
                            std::numeric_limits<qint16>::max(), &v)) {
        case IntRead::Ok:
            *out = static_cast<qint16>(v);
            return true;
        case IntRead::OutOfRange:
            return outOfRange(field);
        case IntRead::NotANumber:
            break;
        }
        return fail(wrongType(), field);
    }

    // Fields 7 to 9: "15%" a percentage, "x1.5" a multiplier, "2" an amount.
    bool damage(int field, float* percent, float* add, float* multiplier) {
        if (!present(field))
            return false;
        const QString prepared = withSeparator(fields_.at(field), separator_);
        if (IsPercentValue(prepared))
            return number(field, ParsePercentValue(prepared, separator_, percent));
        if (IsMultiplierValue(prepared))
            return number(field, ParseMultiplierValue(prepared, separator_, multiplier));
        return number(field, readFloat(prepared, add));
    }

    // Field 11 has no multiplier form.
    bool hitPoints(int field, float* percent, float* add) {
        if (!present(field))
            return false;
        const QString prepared = withSeparator(fields_.at(field), separator_);
        if (IsPercentValue(prepared))
            return number(field, ParsePercentValue(prepared, separator_, percent));
        return number(field, readFloat(prepared, add));
    }

    // Armour is a percentage whether or not it carries "%".
    bool armour(int field, float* out) {
        if (!present(field))
            return false;
        return number(field, ParsePercentValue(fields_.at(field), separator_, out));
    }

    bool plain(int field, float* out) {
        if (!present(field))
            return false;
        return number(field, readFloat(withSeparator(fields_.at(field), separator_), out));
    }

private:
    bool present(int field) {
        if (field < fields_.size())
            return true;
        const qsizetype count = fields_.size();
        const TechLoadOutcome found = otherFailure(
            TechTooFewFields,
            QStringLiteral("Line ") + IntText(line_) + QStringLiteral(" has ") + IntText(count) +
                (count == 1 ? QStringLiteral(" field") : QStringLiteral(" fields")) +
                QStringLiteral("; ") + IntText(NeededFields) + QStringLiteral(" are needed"));
        return fail(found, field);
    }

    bool fail(TechLoadOutcome outcome, int field) {
        failure = std::move(outcome);
        failure.line = line_;
        failure.field = field;
        return false;
    }

    bool outOfRange(int field) {
        return fail(
            otherFailure(TechIntegerRange, QStringLiteral("Line ") + IntText(line_) +
                                               QStringLiteral(", field ") + IntText(field) +
                                               QStringLiteral(" is outside -32768 to 32767")),
            field);
    }

    bool number(int field, TechNumber read) {
        switch (read) {
        case TechNumber::Ok:
            return true;
        case TechNumber::TooLarge:
            return fail(
                otherFailure(TechNumberTooLarge, QStringLiteral("Line ") + IntText(line_) +
                                                     QStringLiteral(", field ") + IntText(field) +
                                                     QStringLiteral(" is too large a number")),
                field);
        case TechNumber::NotANumber:
            break;
        }
        return fail(wrongType(), field);
    }

    const QStringList& fields_;
    int line_;
    const QString& separator_;
};

bool readTech(LineReader& r, TechRecord& t, qsizetype fieldCount) {
    // Field order is the order of the failures: the first unreadable field wins.
    if (!(r.text(0, &t.Name) && r.text(1, &t.DisplayName) && r.integer(2, &t.Extra) &&
          r.integer(3, &t.CostFood) && r.integer(4, &t.CostWood) && r.integer(5, &t.CostGold) &&
          r.integer(6, &t.CostFavor) &&
          r.damage(7, &t.HackDmgPercent, &t.HackDmgAdd, &t.HackDmgMultiplier) &&
          r.damage(8, &t.PierceDmgPercent, &t.PierceDmgAdd, &t.PierceDmgMultiplier) &&
          r.damage(9, &t.CrushDmgPercent, &t.CrushDmgAdd, &t.CrushDmgMultiplier) &&
          r.integer(10, &t.RangeAdd) && r.hitPoints(11, &t.HPPercent, &t.HPAdd) &&
          r.armour(12, &t.HackArmPercent) && r.armour(13, &t.PierceArmPercent) &&
          r.armour(14, &t.CrushArmPercent) && r.plain(15, &t.SpeedPercent) &&
          r.integer(16, &t.LOSAdd) && r.integer(17, &t.TrainingTimePercent) &&
          r.text(18, &t.SpecialBonus)))
        return false;
    if (fieldCount > EnemyTypeField)
        return r.text(EnemyTypeField, &t.EnemyType);
    return true;
}

} // namespace

bool IsPercentValue(const QString& text) {
    return text.indexOf(QLatin1Char('%'), 1) >= 0;
}

TechNumber ParsePercentValue(const QString& text, const QString& separator, float* value) {
    QString prepared = text;
    prepared.remove(QLatin1Char('%'));
    return readFloat(withSeparator(prepared, separator), value);
}

bool IsMultiplierValue(const QString& text) {
    return text.contains(QLatin1Char('x'), Qt::CaseInsensitive);
}

TechNumber ParseMultiplierValue(const QString& text, const QString& separator, float* value) {
    QString prepared = text.toLower();
    prepared.remove(QLatin1Char('x'));
    return readFloat(withSeparator(prepared, separator), value);
}

TechLoadOutcome LoadTechCatalog(TechCatalog& catalog, const QString& dataDir,
                                const QString& separator) {
    catalog.TechCount = 0;
    if (catalog.Techs.size() < static_cast<size_t>(TechCatalog::MaxTechs))
        catalog.Techs.resize(TechCatalog::MaxTechs);

    const QString path = dataDir + QStringLiteral("/techs.txt");
    if (!QFileInfo::exists(path)) {
        TechLoadOutcome outcome;
        outcome.kind = TechLoadOutcome::MissingFile;
        outcome.message = MissingFileMessage(TechsTail);
        return outcome;
    }
    QStringList lines;
    QString why;
    if (!ReadDataLines(path, &lines, &why)) {
        TechLoadOutcome outcome =
            otherFailure(TechReadError, techsFileText() + QStringLiteral(" could not be read"));
        outcome.reason = why;
        return outcome;
    }

    int counter = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.startsWith(QStringLiteral("//")))
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        const int lineNumber = static_cast<int>(n) + 1;
        if (counter >= TechCatalog::MaxTechs)
            return otherFailure(TechTooManyLines,
                                QStringLiteral("Line ") + IntText(lineNumber) +
                                    QStringLiteral(" is the 1002nd tech line; at most 1001 are "
                                                   "allowed"));
        TechRecord tech;
        tech.Index = static_cast<qint16>(counter);
        LineReader reader(fields, lineNumber, separator);
        if (!readTech(reader, tech, fields.size()))
            return reader.failure;
        catalog.Techs[static_cast<size_t>(counter)] = tech;
        ++counter;
    }
    catalog.TechCount = static_cast<qint16>(counter);
    return {};
}
