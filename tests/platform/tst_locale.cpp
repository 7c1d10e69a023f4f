#include "TestSupport.h"

#include "catalog/Catalog.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <clocale>

// Runs under the user's real locale: once in C, once with LC_ALL=de_DE.UTF-8,
// where KELVADOR_EXPECT_SEPARATOR names ",", and once with a locale that is
// named but not installed, where the C library falls back to C for everything.
class TestLocale : public QObject {
    Q_OBJECT

    QString expected() const {
        const QString e = qEnvironmentVariable("KELVADOR_EXPECT_SEPARATOR");
        return e.isEmpty() ? QStringLiteral(".") : e;
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet("KELVADOR_UNINSTALLED_LOCALE") &&
            qstrcmp(std::setlocale(LC_ALL, nullptr), "C") != 0)
            QSKIP("the locale of this run is installed here");
    }

    void monetarySeparator() { QCOMPARE(GetLocaleText(LOCALE_SMONDECIMALSEP), expected()); }

    void unknownItemIsOneNul() {
        const QString text = GetLocaleText(14);
        QCOMPARE(text.size(), 1);
        QCOMPARE(text.at(0), QChar(u'\0'));
        QVERIFY(IsLocaleFailure(text));
        QVERIFY(!IsLocaleFailure(QString()));
    }

    // The report's date and time lines follow the user's formats.
    void reportDateAndTime() {
        const bool german = expected() == QLatin1String(",");
        QCOMPARE(UserShortDateText(QDate(2005, 2, 1)),
                 german ? QStringLiteral("01.02.2005") : QStringLiteral("02/01/05"));
        QCOMPARE(UserTimeText(QTime(18, 30, 5)), QStringLiteral("18:30:05"));
    }

    // Text written with the number format reads back with it, and data
    // numbers turn into it through the separator.
    void numbersFollowTheSameFormat() {
        const QString point = expected();
        QCOMPARE(FloatText(262.5f), QStringLiteral("262") + point + QStringLiteral("5"));
        QCOMPARE(DoubleText(0.25), QStringLiteral("0") + point + QStringLiteral("25"));
        QCOMPARE(DamageText(7.45f), QStringLiteral("7") + point + QStringLiteral("45"));
        double value = 0;
        QVERIFY(ReadLocaleDouble(FloatText(262.5f), &value));
        QCOMPARE(value, 262.5);
        float data = 0;
        QVERIFY(ReadDataFloat(QStringLiteral("0.25"), GetLocaleText(LOCALE_SMONDECIMALSEP), &data));
        QCOMPARE(data, 0.25f);
    }

    // A data file written with "." reads the same whatever the user's locale.
    void dataFileReadsInEveryLocale() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("civs.txt")), "ardani.txt\r\n"));
        QVERIFY(testsupport::writeFile(
            dir.filePath(QStringLiteral("ardani.txt")),
            "Pikeman;1;60;0;25;0;1;6.5;0;0.25;0;0;120;35;20;95;4.1;14.5;10\r\n"));
        Catalog catalog;
        const LoadOutcome outcome =
            LoadCatalog(catalog, dir.path(), GetLocaleText(LOCALE_SMONDECIMALSEP));
        QCOMPARE(outcome.kind, LoadOutcome::Complete);
        QCOMPARE(catalog.UnitCount[0], qint16(1));
        const UnitRecord& r = catalog.Unit(1, 0, 0);
        QCOMPARE(r.HackDmg, 6.5f);
        QCOMPARE(r.CrushDmg, 0.25f);
        QCOMPARE(r.Speed, 4.1f);
        QCOMPARE(r.LOS, qint16(14)); // a fraction in a whole-number field, half to even
        QCOMPARE(FloatText(r.Speed), QStringLiteral("4") + expected() + QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
