/*
 * Checks the texts written for numbers, damage, hit points, costs and the title, and the reading
 * of data numbers and typed quantities. Most tests are tables: a _data slot fills the rows and the
 * slot of the same name runs once for each. The writers follow the C library's locale, which
 * belongs to the whole process; commaLocaleText() switches it to a "," locale, and cleanup() goes
 * back to C before the next test or row starts.
 */
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QLocale>
#include <QTest>

#include <clocale>

#include <limits>

Q_DECLARE_METATYPE(IntRead)
Q_DECLARE_METATYPE(QuantityKey)

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each table row, also after a failure or a
    // skip, so an early return from commaLocaleText() cannot leave "," behind for the tests that
    // expect ".".
    void cleanup() { std::setlocale(LC_ALL, "C"); }

    void floatText_data();
    void floatText();
    void doubleText_data();
    void doubleText();
    void damageText_data();
    void damageText();
    void hitPointsText_data();
    void hitPointsText();
    void costText();
    void commaLocaleText();
    void readDataNumbers_data();
    void readDataNumbers();
    void readDataInt_data();
    void readDataInt();
    void quantityText_data();
    void quantityText();
    void stepQuantity_data();
    void stepQuantity();
    void titleText();
};

// The expected texts have at most seven significant digits with trailing zeros dropped: 32/3 gives
// 10.66667. A value exactly half way goes to the even digit.
void TestNumberText::floatText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0f << "8";
    QTest::newRow("half") << 0.5f << "0.5";
    QTest::newRow("32/3 in single precision") << 32.0f / 3.0f << "10.66667";
    QTest::newRow("one third") << 1.0f / 3.0f << "0.3333333";
    // The nearest float is about 7.4499998; at seven digits that is 7.450000, and the zeros are
    // dropped.
    QTest::newRow("7.45 nearest float") << 7.45f << "7.45";
    QTest::newRow("negative") << -1.5f << "-1.5";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("51.25") << 51.25f << "51.25";
    QTest::newRow("seven digits") << 1234567.0f << "1234567";
    // 245.90625 is exact in a float, so the cut after seven digits is a true tie: the 2 before it
    // is even and stays. In the next row the digit is an odd 7 and goes up to 8.
    QTest::newRow("exact half to even, down") << 245.90625f << "245.9062";
    QTest::newRow("exact half to even, up") << 245.96875f << "245.9688";
    QTest::newRow("262.03125 half to even") << 262.03125f << "262.0312";
    QTest::newRow("negative half to even") << -245.90625f << "-245.9062";
    QTest::newRow("whole half to even") << 1234568.5f << "1234568";
    // The nearest float is about 245.9062653, one float step above the tie at 245.90625, so this
    // one rounds up.
    QTest::newRow("just above half rounds up") << 245.906265f << "245.9063";
}

// Doubles are written with at most 15 significant digits, ties again going to the even digit.
void TestNumberText::doubleText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("cost") << 3276700.0 << "3276700";
    QTest::newRow("fraction") << 0.1 << "0.1";
    QTest::newRow("exact half to even, down") << 100000000000000.5 << "100000000000000";
    QTest::newRow("exact half to even, up") << 100000000000001.5 << "100000000000002";
    // The value is 1000000000000005, which has 16 digits. The tie at the last one rounds down to 1
    // followed by 15 zeros, and a number with more than 15 digits before the point is written with
    // an exponent.
    QTest::newRow("half at the 16th digit") << 1.0000000000000050e15 << "1e+15";
}

void TestNumberText::doubleText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DoubleText(value), text);
}

void TestNumberText::floatText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(FloatText(value), text);
}

// Damage has exactly two decimals, so zeros are kept, as in "12.00".
void TestNumberText::damageText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("7.45f rounds up to 7.45") << 7.45f << "7.45";
    // 0.125 and 0.375 are exact in binary, so both are true ties: 0.12 keeps its even 2, and 0.37
    // goes up to 0.38.
    QTest::newRow("0.125 half to even") << 0.125f << "0.12";
    QTest::newRow("0.375 half to even") << 0.375f << "0.38";
    QTest::newRow("zero") << 0.0f << "0.00";
    // A value that rounds to zero loses its minus sign, so "-0.00" is not shown.
    QTest::newRow("tiny negative rounds to zero") << -0.001f << "0.00";
    QTest::newRow("negative") << -1.5f << "-1.50";
    QTest::newRow("grouping never") << 1234.5f << "1234.50";
    QTest::newRow("5.25") << 5.25f << "5.25";
    QTest::newRow("whole") << 12.0f << "12.00";
}

void TestNumberText::damageText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(DamageText(value), text);
}

void TestNumberText::hitPointsText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("54.75") << 54.75f << "55";
    // Hit points are rounded to whole numbers with ties to even: 49.5 goes up to 50, but 28.5 goes
    // down to 28.
    QTest::newRow("49.5 to even") << 49.5f << "50";
    QTest::newRow("28.5 to even") << 28.5f << "28";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("just below half") << 44.25f << "44";
}

void TestNumberText::hitPointsText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(HitPointsText(value), text);
}

void TestNumberText::costText() {
    QCOMPARE(CostText(60, 10), QStringLiteral("60 (600)"));
    QCOMPARE(CostText(60, 2), QStringLiteral("60 (120)"));
    QCOMPARE(CostText(0, 100), QStringLiteral("0 (0)"));
    QCOMPARE(CostText(-5, 3), QStringLiteral("-5 (-15)"));
    // 32767 is the largest 16-bit value; the product in brackets needs more than 16 bits and must
    // come out whole.
    QCOMPARE(CostText(32767, 100), QStringLiteral("32767 (3276700)"));
}

// The "," locale injected as the default number format and data separator.
void TestNumberText::commaLocaleText() {
    // setlocale returns null and changes nothing when the locale is not installed, so the test is
    // skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    QCOMPARE(FloatText(4.1f), QStringLiteral("4,1"));
    QCOMPARE(FloatText(262.03125f), QStringLiteral("262,0312"));
    // German writes thousands with ".", but damage is written without groups in this locale too.
    QCOMPARE(DamageText(1234.5f), QStringLiteral("1234,50"));
    QCOMPARE(DoubleText(1500000.0), QStringLiteral("1500000"));
    float value = 0;
    // The data text keeps its "." and the locale's separator is passed beside it; typed
    // quantities, as below, use "," themselves.
    QVERIFY(ReadDataFloat(QStringLiteral("12.5"), QStringLiteral(","), &value));
    QCOMPARE(value, 12.5f);
    QVERIFY(ReadDataFloat(QStringLiteral("0.25"), QStringLiteral(","), &value));
    QCOMPARE(value, 0.25f);
    double quantity = 0;
    QVERIFY(ReadQuantity(QStringLiteral("2,5"), &quantity));
    QCOMPARE(quantity, 2.0);
}

void TestNumberText::readDataNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    QTest::newRow("fraction") << "12.5" << true << 12.5f;
    QTest::newRow("whole") << "40" << true << 40.0f;
    QTest::newRow("negative") << "-3.25" << true << -3.25f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("letters") << "ten" << false << 0.0f;
    QTest::newRow("two points") << "1.2.3" << false << 0.0f;
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it is refused instead of
    // becoming infinity.
    QTest::newRow("too large for float") << "1e39" << false << 0.0f;
}

void TestNumberText::readDataNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(float, value);
    float read = 0;
    QCOMPARE(ReadDataFloat(text, QStringLiteral("."), &read), ok);
    if (ok)
        QCOMPARE(read, value);
}

void TestNumberText::readDataInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<IntRead>("outcome");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "60" << IntRead::Ok << qint64(60);
    QTest::newRow("lowest") << "-32768" << IntRead::Ok << qint64(-32768);
    QTest::newRow("above 16 bits") << "32768" << IntRead::OutOfRange << qint64(0);
    QTest::newRow("half to even down") << "2.5" << IntRead::Ok << qint64(2);
    QTest::newRow("half to even up") << "3.5" << IntRead::Ok << qint64(4);
    QTest::newRow("empty") << "" << IntRead::NotANumber << qint64(0);
    QTest::newRow("letters") << "abc" << IntRead::NotANumber << qint64(0);
    // Plain digits up to nine are read directly, longer texts like any number.
    QTest::newRow("nine digits, leading zeros") << "000032767" << IntRead::Ok << qint64(32767);
    // Reading the digits directly does not bypass the limits: the value still has to lie within
    // -32768 to 32767.
    QTest::newRow("nine digits, too large") << "999999999" << IntRead::OutOfRange << qint64(0);
    QTest::newRow("ten digits, leading zeros") << "0000000060" << IntRead::Ok << qint64(60);
    QTest::newRow("digit then blank") << "6 " << IntRead::Ok << qint64(6);
    // One stray letter spoils the whole text; the leading 12 is not taken as a result.
    QTest::newRow("digits and a letter") << "12a" << IntRead::NotANumber << qint64(0);
}

void TestNumberText::readDataInt() {
    QFETCH(QString, text);
    QFETCH(IntRead, outcome);
    QFETCH(qint64, value);
    qint64 read = 0;
    QCOMPARE(ReadDataInt(text, -32768, 32767, &read), outcome);
    if (outcome == IntRead::Ok)
        QCOMPARE(read, value);
}

// The whole part decides: below 1, or no number at all, gives "1", and above 100 gives "100".
// Other texts stay as typed, so "100.9" is kept because its whole part is 100.
void TestNumberText::quantityText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<double>("quantity");
    QTest::newRow("empty") << ""
                           << "1" << 1.0;
    QTest::newRow("letter") << "a"
                            << "1" << 1.0;
    QTest::newRow("lone sign") << "-"
                               << "1" << 1.0;
    QTest::newRow("zero") << "0"
                          << "1" << 1.0;
    QTest::newRow("negative") << "-5"
                              << "1" << 1.0;
    QTest::newRow("half") << "0.5"
                          << "1" << 1.0;
    QTest::newRow("101") << "101"
                         << "100" << 100.0;
    QTest::newRow("250") << "250"
                         << "100" << 100.0;
    QTest::newRow("100 stays") << "100"
                               << "100" << 100.0;
    // The text keeps its fraction, but the quantity read from it drops it, giving 2.
    QTest::newRow("fraction stays") << "2.5"
                                    << "2.5" << 2.0;
    QTest::newRow("100.9 stays") << "100.9"
                                 << "100.9" << 100.0;
    QTest::newRow("ten") << "10"
                         << "10" << 10.0;
}

void TestNumberText::quantityText() {
    QFETCH(QString, typed);
    QFETCH(QString, corrected);
    QFETCH(double, quantity);
    QCOMPARE(CorrectQuantityText(typed), corrected);
    double q = 0;
    // Reading the corrected text, not the typed one, shows that a correction yields a usable
    // quantity even for "" or "-".
    QVERIFY(ReadQuantity(corrected, &q));
    QCOMPARE(q, quantity);
}

void TestNumberText::stepQuantity_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QuantityKey>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("up from 10") << "10" << QuantityKey::Up << "11";
    QTest::newRow("down from 10") << "10" << QuantityKey::Down << "9";
    QTest::newRow("up at 100") << "100" << QuantityKey::Up << "100";
    QTest::newRow("down at 1") << "1" << QuantityKey::Down << "1";
    // A step starts from the whole part: 2.5 counts as 2, so up gives 3 and down gives 1. The
    // result stays between 1 and 100.
    QTest::newRow("fraction up") << "2.5" << QuantityKey::Up << "3";
    QTest::newRow("fraction down") << "2.5" << QuantityKey::Down << "1";
    QTest::newRow("other key") << "2.5" << QuantityKey::Other << "2.5";
}

void TestNumberText::stepQuantity() {
    QFETCH(QString, text);
    QFETCH(QuantityKey, key);
    QFETCH(QString, result);
    QCOMPARE(StepQuantityText(text, key), result);
}

// The quantities go into the title as text, so "2.5" appears with its fraction although it counts
// as 2.
void TestNumberText::titleText() {
    QCOMPARE(TitleText(QStringLiteral("2.5"), QStringLiteral("Pikeman"), QStringLiteral("10"),
                       QStringLiteral("Bowman")),
             QStringLiteral("2.5 Pikeman againts 10 Bowman"));
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
