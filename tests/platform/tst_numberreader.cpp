/*
 * Runs ReadNumber over tables of texts and compares what it returns with the outcome and value
 * written in each row. A row names its format by a short key, which formatNamed turns into the
 * separators for ReadNumber and a Qt locale. forms reads the text with both, so a change in the
 * reader and a mistake in a row both show up. dataPoint covers the call that also takes the
 * character a "." in the text stands for, and longTexts covers mantissas of hundreds of digits.
 */
#include "platform/NumberReader.h"

#include <QLocale>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(NumberRead)

namespace {

// The number formats a C library locale gives, each with the Qt locale of the
// same separators that reads numbers the way the loaders always have.
struct Format {
    // The decimal separator comes first, then the group separator; 0 as the second means the
    // format has no groups.
    NumberFormat format;
    QLocale reference;
};

// Any key other than "de", "en" and "fr" gets the C format, so a mistyped key in a row would
// quietly test C.
Format formatNamed(const QString& name) {
    if (name == QLatin1String("de")) // "," with "." groups
        return {{u',', u'.'}, QLocale(QLocale::German, QLocale::Germany)};
    if (name == QLatin1String("en")) // "." with "," groups
        return {{u'.', u','}, QLocale(QLocale::English, QLocale::UnitedStates)};
    if (name == QLatin1String("fr")) // "," with narrow no-break blanks
        return {{u',', u'\u202f'}, QLocale(QLocale::French, QLocale::France)};
    QLocale c = QLocale::c(); // "." and no groups
    // By default Qt takes "," as a group separator in its C locale too; without this option the
    // reference would read "1,000" as 1000, where the table expects NotANumber.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return {{u'.', 0}, c};
}

} // namespace

class TestNumberReader : public QObject {
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
    void dataPoint_data();
    void dataPoint();
    void longTexts();
};

// The value column counts only in rows that expect Ok; in the others 0.0 just fills the column,
// since forms() then checks that nothing was written.
void TestNumberReader::forms_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberRead>("read");
    QTest::addColumn<double>("value");
    const NumberRead ok = NumberRead::Ok;
    const NumberRead no = NumberRead::NotANumber;
    const NumberRead over = NumberRead::Overflow;
    const QString c = QStringLiteral("C");
    const QString de = QStringLiteral("de");
    const QString en = QStringLiteral("en");
    const QString fr = QStringLiteral("fr");
    QTest::newRow("whole") << c << "40" << ok << 40.0;
    QTest::newRow("plus") << c << "+1" << ok << 1.0;
    QTest::newRow("minus") << c << "-3.25" << ok << -3.25;
    // The escape takes exactly four hexadecimal digits, so this is the sign U+2212 followed by the
    // digit 2.
    QTest::newRow("minus sign U+2212") << c << QStringLiteral("\u22122") << ok << -2.0;
    QTest::newRow("two signs") << c << "+-1" << no << 0.0;
    QTest::newRow("sign after") << c << "5-" << no << 0.0;
    QTest::newRow("blank inside sign") << c << "- 1" << no << 0.0;
    // ReadNumber gets these texts untrimmed and has to skip the outer blanks itself, tabs,
    // carriage returns and Unicode blanks included.
    QTest::newRow("blanks around") << c << " \t1.5\r " << ok << 1.5;
    QTest::newRow("no-break blank around") << c << QStringLiteral("\u00a07\u2000") << ok << 7.0;
    QTest::newRow("empty") << c << "" << no << 0.0;
    QTest::newRow("blank only") << c << "  " << no << 0.0;
    QTest::newRow("point first") << c << ".5" << ok << 0.5;
    QTest::newRow("point last") << c << "5." << ok << 5.0;
    QTest::newRow("point alone") << c << "." << no << 0.0;
    QTest::newRow("two points") << c << "1.2.3" << no << 0.0;
    QTest::newRow("leading zeros") << c << "007" << ok << 7.0;
    // Plain digits up to 15 are read by one exact division; longer ones the full way.
    QTest::newRow("15 plain digits") << c << "123456789012.345" << ok << 123456789012.345;
    QTest::newRow("16 plain digits") << c << "1234567890123.456" << ok << 1234567890123.456;
    QTest::newRow("15 decimals") << c << "0.000000000000001" << ok << 1e-15;
    QTest::newRow("tenth") << c << "0.1" << ok << 0.1;
    QTest::newRow("largest plain whole") << c << "999999999999999" << ok << 999999999999999.0;
    QTest::newRow("negative zero") << c << "-0" << ok << -0.0;
    QTest::newRow("exponent") << c << "1e5" << ok << 1e5;
    QTest::newRow("capital exponent") << c << "1E+5" << ok << 1e5;
    QTest::newRow("negative exponent") << c << "25e-2" << ok << 0.25;
    QTest::newRow("exponent after point") << c << "1.e3" << ok << 1000.0;
    QTest::newRow("exponent with zeros") << c << "1e0005" << ok << 1e5;
    QTest::newRow("exponent without digits") << c << "1e+" << no << 0.0;
    QTest::newRow("exponent without mantissa") << c << ".e3" << no << 0.0;
    QTest::newRow("two exponents") << c << "1e5e5" << no << 0.0;
    QTest::newRow("exponent two signs") << c << "1e+-5" << no << 0.0;
    QTest::newRow("point in exponent") << c << "1e1.5" << no << 0.0;
    QTest::newRow("largest double")
        << c << "1.7976931348623157e308" << ok << 1.7976931348623157e308;
    QTest::newRow("overflow") << c << "1e999" << over << 0.0;
    QTest::newRow("negative overflow") << c << "-1e999" << over << 0.0;
    QTest::newRow("overflow by digits") << c << QString(400, u'9') << over << 0.0;
    // The exponent has 20 digits, more than a 64-bit integer holds, and must still count as huge
    // instead of wrapping round.
    QTest::newRow("huge exponent") << c << "1e99999999999999999999" << over << 0.0;
    QTest::newRow("underflow") << c << "1e-400" << no << 0.0;
    // The least positive double is about 4.94e-324 and half of it about 2.47e-324: 2e-324 lies
    // below that half and rounds to zero, which counts as NotANumber, while 3e-324 lies above it
    // and rounds up.
    QTest::newRow("underflow below the least") << c << "2e-324" << no << 0.0;
    QTest::newRow("rounds up to the least") << c << "3e-324" << ok << 4.9406564584124654e-324;
    QTest::newRow("subnormal") << c << "1e-310" << ok << 1e-310;
    // A zero mantissa stays zero whatever the exponent, so neither this row nor the next is an
    // overflow or underflow.
    QTest::newRow("zero with huge exponent") << c << "0e999" << ok << 0.0;
    QTest::newRow("zero with tiny exponent") << c << "0.0e-400" << ok << 0.0;
    QTest::newRow("inf") << c << "inf" << no << 0.0;
    QTest::newRow("nan") << c << "NaN" << no << 0.0;
    QTest::newRow("hexadecimal") << c << "0x10" << no << 0.0;
    QTest::newRow("other digits") << c << QStringLiteral("\u0661") << no << 0.0;
    // The text is joined from pieces because a plain C string would end at the NUL and leave only
    // "1".
    QTest::newRow("NUL") << c << QString(QStringLiteral("1") + QChar(0) + QStringLiteral("5")) << no
                         << 0.0;
    QTest::newRow("no groups in C") << c << "1,000" << no << 0.0;
    QTest::newRow("comma in C") << c << "1,5" << no << 0.0;

    QTest::newRow("en group") << en << "1,000" << ok << 1000.0;
    QTest::newRow("en groups and point") << en << "+1,234,567.5" << ok << 1234567.5;
    QTest::newRow("en group before exponent") << en << "1,000e3" << ok << 1e6;
    // After the first separator each group needs exactly three digits, and the first group has one
    // to three. A separator may not begin or end the text, nor stand after the point or in the
    // exponent.
    QTest::newRow("en group of two") << en << "1,00" << no << 0.0;
    QTest::newRow("en first group of four") << en << "1234,567" << no << 0.0;
    QTest::newRow("en group first") << en << ",123" << no << 0.0;
    QTest::newRow("en group last") << en << "1,000," << no << 0.0;
    QTest::newRow("en group after point") << en << "1.000,5" << no << 0.0;
    QTest::newRow("en group in exponent") << en << "1e1,000" << no << 0.0;
    QTest::newRow("en group then point") << en << "1,000." << ok << 1000.0;

    QTest::newRow("de fraction") << de << "1,5" << ok << 1.5;
    QTest::newRow("de point is a group") << de << "1.000" << ok << 1000.0;
    // In this format "." is the group separator, and one digit after it is no group. Data files
    // written with "." therefore need the call that dataPoint() tests.
    QTest::newRow("de point as fraction") << de << "1.5" << no << 0.0;
    QTest::newRow("de groups and fraction") << de << "12.345.678,9" << ok << 12345678.9;
    QTest::newRow("de comma first") << de << ",5" << ok << 0.5;
    QTest::newRow("de exponent") << de << "2,5E-1" << ok << 0.25;
    QTest::newRow("de overflow") << de << "1e999" << over << 0.0;

    QTest::newRow("fr narrow blank group") << fr << QStringLiteral("1\u202f000,5") << ok << 1000.5;
    QTest::newRow("fr plain blank group") << fr << "1 000" << ok << 1000.0;
    QTest::newRow("fr no-break blank is not its group")
        << fr << QStringLiteral("1\u00a0000") << no << 0.0;
}

void TestNumberReader::forms() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(NumberRead, read);
    QFETCH(double, value);
    const Format f = formatNamed(format);
    // No row expects -7, so this start value shows whether a failed read left the caller's
    // variable untouched.
    double v = -7;
    QCOMPARE(ReadNumber(text, f.format, &v), read);
    if (read == NumberRead::Ok) {
        QCOMPARE(v, value);
        // -0.0 and 0.0 compare equal, so only the sign bit tells the "-0" row from a plain zero.
        QCOMPARE(std::signbit(v), std::signbit(value));
    } else {
        QCOMPARE(v, -7.0);
    }

    // The loaders have always read numbers like the Qt locale of these separators.
    bool ok = false;
    const double reference = f.reference.toDouble(text.trimmed(), &ok);
    // Qt accepts "inf" and "nan" with ok set, and reports an overflow as infinity with ok unset.
    // Testing ok together with finiteness maps the first two to NotANumber and "1e999" to
    // Overflow; an underflow gives zero with ok unset and ends as NotANumber.
    const NumberRead expected = ok && std::isfinite(reference) ? NumberRead::Ok
                                : !ok && std::isinf(reference) ? NumberRead::Overflow
                                                               : NumberRead::NotANumber;
    QCOMPARE(read, expected);
    if (read == NumberRead::Ok)
        QCOMPARE(reference, value);
}

void TestNumberReader::dataPoint_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberRead>("read");
    QTest::addColumn<double>("value");
    QTest::newRow("C") << "C"
                       << "."
                       << "0.25" << NumberRead::Ok << 0.25;
    QTest::newRow("de") << "de"
                        << ","
                        << "0.25" << NumberRead::Ok << 0.25;
    // Here "." stands for ",", the fraction separator, so the text gives 1.0; forms_data() reads
    // the same text in the same format as 1000.
    QTest::newRow("de, data point is never a group") << "de"
                                                     << ","
                                                     << "1.000" << NumberRead::Ok << 1.0;
    // The "." stands for ",", which is the group separator of this format, and "1,5" has a group
    // of one digit.
    QTest::newRow("separator that is the group") << "en"
                                                 << ","
                                                 << "1.5" << NumberRead::NotANumber << 0.0;
    // The separator is a single NUL, the text GetLocaleText gives for an item it does not know.
    // "1.5" then has a NUL inside and fails, while a whole number holds no "." and still reads.
    QTest::newRow("failed separator, fraction")
        << "C" << QString(QChar(0)) << "1.5" << NumberRead::NotANumber << 0.0;
    QTest::newRow("failed separator, whole")
        << "C" << QString(QChar(0)) << "2" << NumberRead::Ok << 2.0;
}

void TestNumberReader::dataPoint() {
    QFETCH(QString, format);
    QFETCH(QString, point);
    QFETCH(QString, text);
    QFETCH(NumberRead, read);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(ReadNumber(text, point.at(0).unicode(), formatNamed(format).format, &v), read);
    if (read == NumberRead::Ok)
        QCOMPARE(v, value);
    // The same as replacing every "." first.
    double replaced = 0;
    QCOMPARE(ReadNumber(QString(text).replace(QLatin1Char('.'), point), formatNamed(format).format,
                        &replaced),
             read);
}

// Long mantissas are rounded correctly, as a whole.
void TestNumberReader::longTexts() {
    double v = 0;
    const QString ones = QStringLiteral("1.") + QString(800, u'0') + QStringLiteral("1");
    QCOMPARE(ReadNumber(ones, NumberFormat{}, &v), NumberRead::Ok);
    QCOMPARE(v, 1.0);
    // Just above half way between 1 and the next double: rounds up only
    // because of the last digit.
    const QString above =
        QStringLiteral("1.00000000000000011102230246251565404236316680908203125") +
        QString(300, u'0') + QStringLiteral("1");
    // The digits before the long run of zeros are exactly 1 + 2^-53, half way between two doubles;
    // on their own they would round to the even neighbour, 1.0.
    QCOMPARE(ReadNumber(above, NumberFormat{}, &v), NumberRead::Ok);
    QCOMPARE(v, std::nextafter(1.0, 2.0));
    // This is 10^-801 written without an exponent; it underflows and is refused just like
    // "1e-400".
    const QString tiny = QStringLiteral("0.") + QString(800, u'0') + QStringLiteral("1");
    QCOMPARE(ReadNumber(tiny, NumberFormat{}, &v), NumberRead::NotANumber);
}

QTEST_GUILESS_MAIN(TestNumberReader)
#include "tst_numberreader.moc"
