/*
 * Feeds damaged, oversized and borderline data files to the unit and tech loaders and checks how
 * far loading got. The table rows start from one good unit line and one good tech line and mostly
 * replace a single field, so a failure points to that field. Each test writes its bytes into a
 * temporary folder, loads it and compares the outcome kind and the counts. Two further tests fight
 * a battle under a German number format and show a unit whose picture does not decode. The locale
 * belongs to the whole process, so it is reset around each test.
 */
#include "HardeningSupport.h"

#include "catalog/Catalog.h"
#include "matchup/Matchup.h"
#include "matchup/PanelText.h"
#include "rules/TechCatalog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace hardening;
using namespace testsupport;

namespace {

// The line has 26 fields, and the rows address them from 0: 2 is the 40, 12 the 95, 16 the 4.3,
// and 24 and 25 are the two flags at the end.
const QByteArray Unit =
    "Pikeman;1;40;20;0;0;1;5.5;0;0;0;0;95;25;15;90;4.3;14;8;Hall;Infantry;none;;;0;0";
// There are 20 fields, counted from 0: 1 is the caption, 3 the cost of 100, 7 the 15% and 18 the
// empty note.
const QByteArray Tech = "SharpEdge;Sharp Edge;1;100;0;50;0;15%;0;0;0;0;0;0;0;0;0;0;;";

// Every copy ends in CR LF, the last one too, so the number of lines is exactly the number of
// copies.
QByteArray repeated(const QByteArray& line, int times) {
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += line + "\r\n";
    return bytes;
}

// A unit line with one field replaced.
QByteArray unitWith(int field, const QByteArray& value) {
    // The index must be between 0 and 25. A value that contains a semicolon would shift the fields
    // after it.
    QList<QByteArray> fields = Unit.split(';');
    fields[field] = value;
    return fields.join(';');
}

QByteArray techWith(int field, const QByteArray& value) {
    QList<QByteArray> fields = Tech.split(';');
    fields[field] = value;
    return fields.join(';');
}

} // namespace

class TestHardeningData : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, not once for the class.
    void init() { QLocale::setDefault(QLocale::c()); }
    // This also runs after a failed check has left a test early, so the German locale cannot leak
    // into the next one. The C library and Qt keep separate locales, and both are put back.
    void cleanup() {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }

    void unitFile_data();
    void unitFile();
    void civilizations_data();
    void civilizations();
    void techFile_data();
    void techFile();
    void commaLocaleThroughABattle();
    void corruptPicture();
};

void TestHardeningData::unitFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LoadOutcome::Kind>("kind");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("nameLength"); // of the first unit, when one loaded

    const LoadOutcome::Kind complete = LoadOutcome::Complete;
    const LoadOutcome::Kind stopped = LoadOutcome::Stopped;
    const QByteArray longName(100000, 'a');

    // The explicit length of 8 carries the NUL into the array; without it the literal would end
    // after "Pi". The expected name length of 8 shows that the loader keeps the whole name.
    QTest::newRow("NUL inside a name")
        << unitWith(0, QByteArray("Pi\0keman", 8)) << complete << 1 << 8;
    QTest::newRow("NUL inside a number") << unitWith(1, QByteArray("1\0", 2)) << stopped << 0 << 0;
    QTest::newRow("a line of NULs") << QByteArray(40, '\0') << stopped << 0 << 0;
    // The lone NUL forms a second line that does not convert. Loading stops there, but the unit
    // before it stays.
    QTest::newRow("NUL after the last line")
        << Unit + "\r\n" + QByteArray(1, '\0') << stopped << 1 << 7;
    QTest::newRow("100,000-character name") << unitWith(0, longName) << complete << 1 << 100000;
    QTest::newRow("100,000 semicolons") << QByteArray(100000, ';') << stopped << 0 << 0;
    // Text after the last known field is ignored, and the second unit loads although its line has
    // no line end.
    QTest::newRow("100,000 characters past field 25")
        << Unit + ";" + longName + "\r\n" + Unit << complete << 2 << 7;
    QTest::newRow("100,000-character number")
        << unitWith(12, QByteArray(100000, '9')) << stopped << 0 << 0;
    QTest::newRow("1001 units") << repeated(Unit, 1001) << complete << 1001 << 7;
    // The table takes 1001 units. One more line stops loading but leaves the 1001 in place.
    QTest::newRow("1002 units") << repeated(Unit, 1002) << stopped << 1001 << 7;
    // Each of the 1001 units is followed by a comment line, and then comes unit 1002. Loading
    // stops at that unit, so comment lines do not use up the limit.
    QTest::newRow("1002 units, comments between")
        << repeated(Unit + "\r\n// comment", 1001) + Unit << stopped << 1001 << 7;
    QTest::newRow("integer 32767") << unitWith(2, "32767") << complete << 1 << 7;
    // Whole numbers have to fit a signed 16-bit value, from -32768 to 32767, so this is the first
    // one too large.
    QTest::newRow("integer 32768") << unitWith(2, "32768") << stopped << 0 << 0;
    QTest::newRow("integer -32769") << unitWith(2, "-32769") << stopped << 0 << 0;
    QTest::newRow("integer of 20 digits")
        << unitWith(2, "99999999999999999999") << stopped << 0 << 0;
    QTest::newRow("integer 1e999") << unitWith(2, "1e999") << stopped << 0 << 0;
    QTest::newRow("flag 255") << unitWith(24, "255") << complete << 1 << 7;
    // The flags take one byte, 0 to 255, and both 256 and -1 are refused rather than wrapped
    // round.
    QTest::newRow("flag 256") << unitWith(24, "256") << stopped << 0 << 0;
    QTest::newRow("flag -1") << unitWith(25, "-1") << stopped << 0 << 0;
    // The largest float is about 3.4028e38, so this value just fits. 1e39 is a valid double but
    // too large for a float and must be refused.
    QTest::newRow("decimal 3.4e38") << unitWith(12, "3.4e38") << complete << 1 << 7;
    QTest::newRow("decimal 1e39") << unitWith(12, "1e39") << stopped << 0 << 0;
    QTest::newRow("decimal -1e39") << unitWith(7, "-1e39") << stopped << 0 << 0;
    QTest::newRow("decimal 1e999") << unitWith(16, "1e999") << stopped << 0 << 0;
    // The words inf and nan are refused too, although common number parsers accept them.
    QTest::newRow("decimal inf") << unitWith(16, "inf") << stopped << 0 << 0;
    QTest::newRow("decimal nan") << unitWith(16, "nan") << stopped << 0 << 0;
}

// Hostile unit files end loading quietly, keeping the units before the bad line.
void TestHardeningData::unitFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(LoadOutcome::Kind, kind);
    QFETCH(int, units);
    QFETCH(int, nameLength);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), "units.txt\r\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("units.txt")), bytes));

    Catalog catalog;
    const LoadOutcome outcome = LoadCatalog(catalog, dir.path(), QStringLiteral("."));
    QCOMPARE(outcome.kind, kind);
    // The entry comes from the file name units.txt, without its ending and with a capital first
    // letter. It is there even when no unit could be loaded.
    QCOMPARE(catalog.CivEntries, QStringList{QStringLiteral("Units")});
    QCOMPARE(int(catalog.UnitCount[0]), units);
    QVERIFY(units <= Catalog::MaxUnits);
    if (units > 0) {
        QCOMPARE(catalog.Unit(1, 0, 0).Name.size(), nameLength);
        // The first argument picks the copy of the table for side 1 or side 2. The last loaded
        // unit must be the same in both, also when loading stopped early.
        QCOMPARE(catalog.Unit(2, 0, units - 1), catalog.Unit(1, 0, units - 1));
    }
}

void TestHardeningData::civilizations_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<LoadOutcome::Kind>("kind");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("unitsEach");
    QTest::newRow("10 civilizations") << 10 << LoadOutcome::Complete << 10 << 1;
    // One line too many stops loading after ten entries and before any unit file is read, so even
    // the civilizations that were accepted have no units.
    QTest::newRow("11 civilizations") << 11 << LoadOutcome::Stopped << 10 << 0;
    QTest::newRow("1000 civilizations") << 1000 << LoadOutcome::Stopped << 10 << 0;
}

// civs.txt with more lines than the tables hold stops before any unit file.
void TestHardeningData::civilizations() {
    QFETCH(int, lines);
    QFETCH(LoadOutcome::Kind, kind);
    QFETCH(int, entries);
    QFETCH(int, unitsEach);
    QTemporaryDir dir;
    QByteArray civs;
    for (int k = 0; k < lines; ++k) {
        const QByteArray file = "civ" + QByteArray::number(k) + ".txt";
        civs += file + "\r\n";
        // Each file named in civs.txt exists and holds a good unit, so a count of zero cannot come
        // from a missing file.
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(file)), Unit));
    }
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), civs));

    Catalog catalog;
    QCOMPARE(LoadCatalog(catalog, dir.path(), QStringLiteral(".")).kind, kind);
    QCOMPARE(catalog.CivEntries.size(), entries);
    // The loop covers every slot of the table, so the row that loads completely has to name
    // exactly MaxCivs files.
    for (int k = 0; k < Catalog::MaxCivs; ++k)
        QCOMPARE(int(catalog.UnitCount[k]), unitsEach);
}

void TestHardeningData::techFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TechLoadOutcome::Kind>("kind");
    QTest::addColumn<int>("number"); // of an Other failure
    QTest::addColumn<int>("techs");

    const TechLoadOutcome::Kind loaded = TechLoadOutcome::Loaded;
    const TechLoadOutcome::Kind wrongType = TechLoadOutcome::WrongType;
    const TechLoadOutcome::Kind other = TechLoadOutcome::Other;

    QTest::newRow("NUL inside a caption")
        << techWith(1, QByteArray("Sharp\0Edge", 10)) << loaded << 0 << 1;
    QTest::newRow("NUL inside a cost") << techWith(3, QByteArray("1\0", 2)) << wrongType << 0 << 0;
    // Without a semicolon the whole line is one field, so the count of fields fails before any
    // number is read.
    QTest::newRow("a line of NULs") << QByteArray(40, '\0') << other << int(TechTooFewFields) << 0;
    QTest::newRow("100,000-character note")
        << techWith(18, QByteArray(100000, 'n')) << loaded << 0 << 1;
    // Here there are enough fields, but they are empty where numbers belong, so the failure is one
    // of type and not of field count.
    QTest::newRow("100,000 semicolons") << QByteArray(100000, ';') << wrongType << 0 << 0;
    QTest::newRow("1001 techs") << repeated(Tech, 1001) << loaded << 0 << 1001;
    // The limit is 1001 as for units, but a tech file that is too long leaves no tech at all,
    // while a unit file keeps the lines before the stop.
    QTest::newRow("1002 techs") << repeated(Tech, 1002) << other << int(TechTooManyLines) << 0;
    QTest::newRow("cost 32768") << techWith(3, "32768") << other << int(TechIntegerRange) << 0;
    QTest::newRow("cost of 20 digits")
        << techWith(4, "99999999999999999999") << other << int(TechIntegerRange) << 0;
    QTest::newRow("amount 1e39") << techWith(7, "1e39") << other << int(TechNumberTooLarge) << 0;
    // Percentages and multipliers meet the same upper bound as plain amounts, so their extra sign
    // does not get round the range check.
    QTest::newRow("percent 1e39%") << techWith(8, "1e39%") << other << int(TechNumberTooLarge) << 0;
    QTest::newRow("multiplier x1e39")
        << techWith(9, "x1e39") << other << int(TechNumberTooLarge) << 0;
    QTest::newRow("hit points 1e999")
        << techWith(11, "1e999") << other << int(TechNumberTooLarge) << 0;
    QTest::newRow("speed 3.4e38") << techWith(15, "3.4e38") << loaded << 0 << 1;
}

// Every failure of the tech file leaves no partial catalog and a message.
void TestHardeningData::techFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(TechLoadOutcome::Kind, kind);
    QFETCH(int, number);
    QFETCH(int, techs);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("techs.txt")), bytes));

    TechCatalog catalog;
    const TechLoadOutcome outcome = LoadTechCatalog(catalog, dir.path(), QStringLiteral("."));
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.number, number);
    QCOMPARE(int(catalog.TechCount), techs);
    QCOMPARE(outcome.message.isEmpty(), kind == TechLoadOutcome::Loaded);
}

// A user whose number format writes "," loads "." data and reads "," in the report.
void TestHardeningData::commaLocaleThroughABattle() {
    // setlocale returns null when the system lacks this locale, and the test is then skipped. Qt's
    // default locale is set separately below, since the two do not follow each other.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    Matchup state;
    const LoadOutcome loaded =
        state.load(QStringLiteral(KELVADOR_TEST_DATA "/hardening-comma-locale"));
    QCOMPARE(loaded.kind, LoadOutcome::Complete);
    QVERIFY(state.pickUnit(Side::Two, 1));
    // The file was written with points, so 40.5 shows that loading does not read numbers in the
    // user's format. A comma reader would stop at the point.
    QCOMPARE(state.side(Side::One).Unit.HP, 40.5f);
    QCOMPARE(state.side(Side::Two).Unit.HackDmg, 7.2f);
    state.setQuantity(Side::One, QStringLiteral("3"));
    // Typed quantities do follow the user's format, and 2,5 must come through as two and a half
    // units.
    state.setQuantity(Side::Two, QStringLiteral("2,5"));

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    BattleSetup setup;
    QString message;
    QVERIFY(state.setup(Now, &setup, &message));
    BattleOptions options;
    options.Report = &buffer;
    const BattleOutcome outcome = FightBattle(setup, options);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    const QStringList lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"));

    for (const char* expected :
         {"A battle between 3 Bowman and 2,5 Axeman", "\tHitpoints     : 40,5 (40,5)",
          "\tSpeed         : 4,5 (4,5)", "\tBonus         : 1,5", "\tHack Damage   : 7,2 (7,2)",
          "\tCrush Damage  : 0,5 (0,5)", " * Axeman (2,5)"})
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(lines.filter(QStringLiteral(" deals 5,25 damage to Axeman")).size() > 0);
    QVERIFY(lines.filter(QStringLiteral(" deals 6,73 damage to Bowman")).size() > 0);
    // No number below the date and time is written with ".".
    static const QRegularExpression pointNumber(QStringLiteral("[0-9]\\.[0-9]"));
    // The first two lines are left out because a German date itself has points between digits.
    // After them, one digit, point, digit anywhere fails the test.
    QCOMPARE(lines.mid(2).filter(pointNumber), QStringList());
}

// A picture that exists but does not decode: the panel still names it, and
// decoding fails without bringing anything down.
void TestHardeningData::corruptPicture() {
    const QString folder = QStringLiteral(KELVADOR_TEST_DATA "/hardening-corrupt-picture");
    UnitRecord r = unit({.name = QStringLiteral("Bowman"),
                         .pierce = 5,
                         .hp = 40,
                         .unitType = QStringLiteral("infantry")});
    r.ImageFile = QStringLiteral("broken.jpg");
    const PanelTexts texts = MakePanelTexts(r, QStringLiteral("10"), folder);
    // The panel only builds the path from the folder and the file name; it does not need a picture
    // that decodes.
    QCOMPARE(texts.imagePath, folder + QStringLiteral("/data/images/broken.jpg"));
    QCOMPARE(texts.name, QStringLiteral("Bowman (infantry)"));
    QCOMPARE(texts.hitPoints, QStringLiteral("HitPoints  : 40 (40)"));
    // The file has to exist, or the null image below would only prove that it is missing.
    QVERIFY(QFile::exists(texts.imagePath));
    QVERIFY(QImage(texts.imagePath).isNull());
}

// QImage works without a GUI application, so no display is needed here either.
QTEST_GUILESS_MAIN(TestHardeningData)
#include "tst_hardening_data.moc"
