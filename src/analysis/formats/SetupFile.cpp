/*
 * Turns the JSON text of a set-up into a SetupFile and back. LoadSetupFile reads a bounded number
 * of bytes and passes them to ReadSetup, which checks the encoding, then the JSON syntax, then
 * walks the document through a Reader. The Reader's checks return false at the first fault and
 * leave its message, with the side and group it lies in, in the caller's why string. SetupJson
 * goes the other way with the same keys, so a key added in one direction must be added in the
 * other.
 */
#include "analysis/formats/SetupFile.h"

#include "analysis/formats/ArmyText.h"

#include "platform/JsonText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

#include <cmath>

namespace cli {

namespace {

// Reads one object of the file; the first fault is kept with where it is.
class Reader {
public:
    explicit Reader(QString* why) : why_(why) {}

    // Returns false in every case, so that a check can end with "return fail(...)". An empty where
    // leaves out the prefix, for faults that belong to neither side.
    bool fail(const QString& where, const QString& what) {
        *why_ = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        return false;
    }

    // Every key of the object is one of known.
    bool onlyKnown(const QJsonObject& object, const QStringList& known, const QString& where) {
        // A misspelt optional key, such as "tech" for "techs", would otherwise be passed over in
        // silence and the side would fight without the techs the file names.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.contains(it.key()))
                return fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        return true;
    }

    // Refuses a missing value and one of another type with different messages. An empty text
    // passes.
    bool text(const QJsonObject& object, const QString& key, const QString& where, QString* out) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return fail(where, QStringLiteral("\"%1\" is missing").arg(key));
        if (!value.isString())
            return fail(where, QStringLiteral("\"%1\" must be a text").arg(key));
        *out = value.toString();
        return true;
    }

    bool group(const QJsonValue& value, const QString& where, SetupGroup* out) {
        if (!value.isObject())
            return fail(where, QStringLiteral("a group must be an object"));
        const QJsonObject object = value.toObject();
        if (!onlyKnown(object, {QStringLiteral("unit"), QStringLiteral("quantity")}, where) ||
            !text(object, QStringLiteral("unit"), where, &out->unit))
            return false;
        const QJsonValue quantity = object.value(QStringLiteral("quantity"));
        if (quantity.isUndefined())
            return fail(where, QStringLiteral("\"quantity\" is missing"));
        // A value that is no number becomes -1 here. The range is tested before the cast below, so
        // the cast gets a number within the bound: 20 passes, 0 fails the range, and 20.5 fails
        // because its floor is 20.
        const double q = quantity.toDouble(-1);
        if (!quantity.isDouble() || !(q >= 1 && q <= MaxGroupQuantity) || std::floor(q) != q)
            return fail(where,
                        QStringLiteral("\"quantity\" must be a whole number from 1 to %1, not %2")
                            .arg(MaxGroupQuantity)
                            .arg(shown(quantity)));
        out->quantity = static_cast<int>(q);
        return true;
    }

    bool side(const QJsonValue& value, const QString& where, SetupSide* out) {
        if (!value.isObject())
            return fail(where, QStringLiteral("a side must be an object"));
        const QJsonObject object = value.toObject();
        if (!onlyKnown(object,
                       {QStringLiteral("civ"), QStringLiteral("groups"), QStringLiteral("techs")},
                       where) ||
            !text(object, QStringLiteral("civ"), where, &out->civ))
            return false;
        const QJsonValue groups = object.value(QStringLiteral("groups"));
        if (groups.isUndefined())
            return fail(where, QStringLiteral("\"groups\" is missing"));
        if (!groups.isArray() || groups.toArray().isEmpty() || groups.toArray().size() > MaxGroups)
            return fail(
                where,
                QStringLiteral("\"groups\" must be a list of 1 to %1 groups").arg(MaxGroups));
        const QJsonArray list = groups.toArray();
        // Messages count from one: the group at index 2 of the second side is reported as "side 2,
        // group 3".
        for (qsizetype g = 0; g < list.size(); ++g) {
            SetupGroup group;
            if (!this->group(list.at(g), where + QStringLiteral(", group %1").arg(g + 1), &group))
                return false;
            out->groups.push_back(group);
        }
        const QJsonValue techs = object.value(QStringLiteral("techs"));
        // A side without the key leaves techsGiven false, while an empty list goes on and sets it.
        // The two mean different things to the battle and must stay apart.
        if (techs.isUndefined())
            return true;
        if (!techs.isArray())
            return fail(where, QStringLiteral("\"techs\" must be a list of texts"));
        out->techsGiven = true;
        for (const QJsonValue tech : techs.toArray()) {
            if (!tech.isString())
                return fail(where, QStringLiteral("\"techs\" must be a list of texts"));
            // Empty names are dropped, not refused, so a list of nothing else ends as given but
            // empty.
            if (!tech.toString().isEmpty())
                out->techs.append(tech.toString());
        }
        return true;
    }

    bool setup(const QJsonDocument& document, SetupFile* out) {
        if (!document.isObject())
            return fail(QString(), QStringLiteral("the set-up must be one JSON object"));
        const QJsonObject object = document.object();
        if (!onlyKnown(object, {QStringLiteral("range"), QStringLiteral("sides")}, QString()))
            return false;
        const QJsonValue range = object.value(QStringLiteral("range"));
        if (!range.isUndefined() && !range.isBool())
            return fail(QString(), QStringLiteral("\"range\" must be true or false"));
        // The check above has let through a bool or a missing key; the missing key takes the
        // default, true.
        out->range = range.toBool(true);
        const QJsonValue sides = object.value(QStringLiteral("sides"));
        if (sides.isUndefined())
            return fail(QString(), QStringLiteral("\"sides\" is missing"));
        if (!sides.isArray() || sides.toArray().size() != 2)
            return fail(QString(), QStringLiteral("\"sides\" must be a list of two sides"));
        for (int s = 0; s < 2; ++s)
            if (!side(sides.toArray().at(s), QStringLiteral("side %1").arg(s + 1), &out->sides[s]))
                return false;
        return true;
    }

private:
    // A value as the file gives it, for a message.
    static QString shown(const QJsonValue& value) {
        // The caller has already refused a missing value, so after number, text, bool and null
        // just a list or an object is left for the last line.
        if (value.isDouble())
            return JsonNumber(value.toDouble());
        if (value.isString())
            return JsonString(value.toString());
        if (value.isBool())
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (value.isNull())
            return QStringLiteral("null");
        return value.isArray() ? QStringLiteral("a list") : QStringLiteral("an object");
    }

    QString* why_;
};

} // namespace

bool ReadSetup(const QByteArray& bytes, SetupFile* setup, QString* why) {
    QByteArray json = bytes;
    // A leading byte order mark is cut from the copy; the caller's bytes stay as they are.
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    // The decoded text serves only to find encoding errors, as the parser below reads the bytes.
    // The conversion runs when the result is made a QString, so hasError must be asked after that.
    // Stateless makes a character cut off at the end of the bytes an error instead of a wait for
    // more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(json);
    if (utf8.hasError()) {
        *why = QStringLiteral("it is not UTF-8 text");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset counts bytes; a line is what an editor shows.
        const QByteArray before = json.left(error.offset);
        *why = QStringLiteral("it is not valid JSON (line %1: %2)")
                   .arg(before.count('\n') + 1)
                   .arg(error.errorString());
        return false;
    }
    // Filled apart and copied over at the end, so a fault halfway through leaves the caller's
    // set-up untouched.
    SetupFile read;
    if (!Reader(why).setup(document, &read))
        return false;
    *setup = read;
    return true;
}

bool LoadSetupFile(const QString& path, SetupFile* setup, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("it cannot be read: ") + file.errorString();
        return false;
    }
    // Read up to one byte past the bound, so a pipe is read as far as a file.
    const QByteArray bytes = file.read(MaxSetupFileSize + 1);
    // A failed read also returns bytes, perhaps none; without this check it would be reported as
    // bad JSON.
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("it cannot be read: ") + file.errorString();
        return false;
    }
    // A file of exactly the bound is accepted, as the one extra byte is what shows that there is
    // more. The shift by 20 turns bytes into the MB of the message: 1048576 gives 1.
    if (bytes.size() > MaxSetupFileSize) {
        *why = QStringLiteral("it is larger than %1 MB").arg(MaxSetupFileSize >> 20);
        return false;
    }
    return ReadSetup(bytes, setup, why);
}

QByteArray SetupJson(const SetupFile& setup) {
    JsonArray sides;
    for (const SetupSide& side : setup.sides) {
        JsonArray groups;
        for (const SetupGroup& group : side.groups)
            groups.add(JsonObject()
                           .add(QStringLiteral("unit"), group.unit)
                           .add(QStringLiteral("quantity"), group.quantity));
        JsonObject object;
        object.add(QStringLiteral("civ"), side.civ).add(QStringLiteral("groups"), groups);
        // Written even when the list is empty, and left out when no techs were given, so that
        // reading it back restores techsGiven.
        if (side.techsGiven) {
            JsonArray techs;
            for (const QString& tech : side.techs)
                techs.add(tech);
            object.add(QStringLiteral("techs"), techs);
        }
        sides.add(object);
    }
    return JsonObject()
               .add(QStringLiteral("range"), setup.range)
               .add(QStringLiteral("sides"), sides)
               .text()
               .toUtf8() +
           '\n';
}

} // namespace cli
