#pragma once

#include <QString>
#include <QtGlobal>

// Texts for JSON and CSV output, the same in every locale: "." as decimal
// point, the shortest digits that read back as the same value, and null for
// a value JSON cannot hold (nan, infinity).
QString JsonNumber(double value);
QString JsonNumber(float value);
// A JSON string literal, quotes included.
QString JsonString(const QString& text);

class JsonObject;

// A JSON array written in order, without spaces: [1,2.5,"a"].
class JsonArray {
public:
    JsonArray& add(qint64 value);
    JsonArray& add(int value) { return add(static_cast<qint64>(value)); }
    JsonArray& add(double value);
    JsonArray& add(float value);
    JsonArray& add(const QString& text);
    JsonArray& add(const JsonObject& object);
    JsonArray& add(const JsonArray& array);

    bool isEmpty() const { return text_.isEmpty(); }
    QString text() const { return QLatin1Char('[') + text_ + QLatin1Char(']'); }

private:
    void next();
    QString text_;
};

// A JSON object written in the order its members are added, without spaces:
// {"rounds":8,"units":["Bowman","Axeman"]}. Numbers are written as
// JsonNumber writes them, keys as given (plain names, never escaped); the caller decides what a
// value that is not finite means before adding it.
class JsonObject {
public:
    JsonObject& add(const QString& key, qint64 value);
    JsonObject& add(const QString& key, int value) { return add(key, static_cast<qint64>(value)); }
    JsonObject& add(const QString& key, double value);
    JsonObject& add(const QString& key, float value);
    JsonObject& add(const QString& key, const QString& text);
    JsonObject& add(const QString& key, const char* text) {
        return add(key, QString::fromUtf8(text));
    }
    JsonObject& add(const QString& key, bool value);
    JsonObject& add(const QString& key, const JsonArray& array);
    JsonObject& add(const QString& key, const JsonObject& object);
    JsonObject& addNull(const QString& key);

    QString text() const { return QLatin1Char('{') + text_ + QLatin1Char('}'); }

private:
    JsonObject& member(const QString& key, const QString& json);
    QString text_;
};
