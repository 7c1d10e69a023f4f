/*
 * Checks the JSON writer by comparing whole texts, character by character. The table functions
 * build each text while the rows are being made, so the writer runs there, and the test functions
 * only compare the result. The object texts also go through Qt's own parser, and a separate test
 * turns float texts back into floats.
 */
#include "platform/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

// JSON texts of the command line: numbers that read back as the same value,
// escaped strings, and objects written in the order their members come.
class TestJsonText : public QObject {
    Q_OBJECT

private slots:
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The float overload matters here: the nearest float to 7.45, widened to double, would
        // need many more digits, starting 7.4499998.
        QTest::newRow("float, shortest") << JsonNumber(8.0f * 0.9f + 0.25f) << "7.45";
        QTest::newRow("float 0.1") << JsonNumber(0.1f) << "0.1";
        QTest::newRow("double 0.1") << JsonNumber(0.1) << "0.1";
        QTest::newRow("whole double") << JsonNumber(270.0) << "270";
        QTest::newRow("large double") << JsonNumber(1e300) << "1e+300";
        // JSON has no literal for NaN or infinity, so both become null and the text stays
        // parseable.
        QTest::newRow("nan") << JsonNumber(std::nan("")) << "null";
        QTest::newRow("infinity") << JsonNumber(std::numeric_limits<double>::infinity()) << "null";
        QTest::newRow("float infinity")
            << JsonNumber(std::numeric_limits<float>::infinity()) << "null";
        // The quote, the backslash and the newline are escaped, while the accented letter is
        // written as it is.
        QTest::newRow("string with quote and control")
            << JsonString(QStringLiteral("a\"b\\c\n\u00e9")) << "\"a\\\"b\\\\c\\n\u00e9\"";
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // A float written shortest reads back as the same float.
    void floatsReadBack() {
        // The values cover a small exponent, the largest finite float and one that needs eight
        // digits. The text is read as a double and then narrowed, which has to land on the very
        // same float.
        for (const float value : {5.86f, 4.13f, 1e-7f, 3.4028235e38f, 123456.79f}) {
            bool ok = false;
            QCOMPARE(static_cast<float>(JsonNumber(value).toDouble(&ok)), value);
            QVERIFY(ok);
        }
    }

    void objects_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object") << JsonObject().text() << "{}";
        QTest::newRow("empty array") << JsonArray().text() << "[]";
        QTest::newRow("members in order")
            << JsonObject()
                   .add(QStringLiteral("rounds"), 8)
                   .add(QStringLiteral("units"),
                        JsonArray().add(QStringLiteral("Bowman")).add(QStringLiteral("Axeman")))
                   .add(QStringLiteral("hitDamage"), JsonArray().add(5.25f).add(7.45f))
                   .addNull(QStringLiteral("quantity"))
                   .add(QStringLiteral("flying"), false)
                   .text()
            << "{\"rounds\":8,\"units\":[\"Bowman\",\"Axeman\"],\"hitDamage\":[5.25,7.45],"
               "\"quantity\":null,\"flying\":false}";
        // 5000000000 does not fit in 32 bits, so this row fails if the number is narrowed to an
        // int on its way.
        QTest::newRow("nested")
            << JsonObject()
                   .add(QStringLiteral("techs"),
                        JsonArray()
                            .add(JsonObject().add(QStringLiteral("name"), QStringLiteral("A")))
                            .add(JsonObject().add(QStringLiteral("name"), QStringLiteral("B"))))
                   .add(QStringLiteral("cell"), static_cast<qint64>(5000000000))
                   .text()
            << "{\"techs\":[{\"name\":\"A\"},{\"name\":\"B\"}],\"cell\":5000000000}";
        // An array added to an array becomes one nested element and is not spliced in; an empty
        // one still takes its place as [].
        QTest::newRow("arrays in arrays")
            << JsonArray()
                   .add(JsonArray().add(JsonArray().add(1.5f).add(0)).add(JsonArray()))
                   .add(JsonArray().add(QStringLiteral("x")))
                   .text()
            << "[[[1.5,0],[]],[\"x\"]]";
    }
    void objects() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
        QJsonParseError error;
        // An independent check: the comparison above would also pass if the expected text were
        // itself malformed.
        QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_jsontext.moc"
