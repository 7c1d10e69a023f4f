/*
 * Builds JSON by appending finished text, with no tree in between. Each add turns its value into a
 * JSON fragment and appends it to the one string the writer holds, which lacks its outer brackets
 * until text() is called. Numbers and strings go through the same free functions callers can use
 * alone.
 */
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace {

// Instantiated per type so a float keeps its own short form: 0.1f gives 0.1, where widening to
// double first would give 0.10000000149011612.
template <class T> QString shortest(T value) {
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

} // namespace

QString JsonNumber(double value) {
    return shortest(value);
}

QString JsonNumber(float value) {
    return shortest(value);
}

QString JsonString(const QString& text) {
    // QJsonDocument takes only an array or object at the top, so the text is wrapped in an array
    // and the two brackets cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Must run before the element is appended: empty text means no element yet, hence no comma.
void JsonArray::next() {
    if (!text_.isEmpty())
        text_ += QLatin1Char(',');
}

JsonArray& JsonArray::add(qint64 value) {
    next();
    text_ += QString::number(value);
    return *this;
}

JsonArray& JsonArray::add(double value) {
    next();
    text_ += JsonNumber(value);
    return *this;
}

JsonArray& JsonArray::add(float value) {
    next();
    text_ += JsonNumber(value);
    return *this;
}

JsonArray& JsonArray::add(const QString& text) {
    next();
    text_ += JsonString(text);
    return *this;
}

JsonArray& JsonArray::add(const JsonObject& object) {
    next();
    text_ += object.text();
    return *this;
}

JsonArray& JsonArray::add(const JsonArray& array) {
    next();
    text_ += array.text();
    return *this;
}

// Inserts json verbatim, so it must already be valid JSON.
JsonObject& JsonObject::member(const QString& key, const QString& json) {
    if (!text_.isEmpty())
        text_ += QLatin1Char(',');
    // Keys are the program's own plain names: no escaping needed.
    text_ += QLatin1Char('"') + key + QStringLiteral("\":") + json;
    return *this;
}

JsonObject& JsonObject::add(const QString& key, qint64 value) {
    return member(key, QString::number(value));
}

JsonObject& JsonObject::add(const QString& key, double value) {
    return member(key, JsonNumber(value));
}

JsonObject& JsonObject::add(const QString& key, float value) {
    return member(key, JsonNumber(value));
}

JsonObject& JsonObject::add(const QString& key, const QString& text) {
    return member(key, JsonString(text));
}

JsonObject& JsonObject::add(const QString& key, bool value) {
    return member(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

JsonObject& JsonObject::add(const QString& key, const JsonArray& array) {
    return member(key, array.text());
}

JsonObject& JsonObject::add(const QString& key, const JsonObject& object) {
    // Copies the nested text as it stands; later additions to object do not appear here.
    return member(key, object.text());
}

JsonObject& JsonObject::addNull(const QString& key) {
    return member(key, QStringLiteral("null"));
}
