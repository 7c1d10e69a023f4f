/*
 * Checks how techs.txt is read into a TechCatalog: which lines count as techs, what each numeric
 * form fills, and how a load that fails is reported. Most tests build a file from lineWith, write
 * it with loadBytes into one shared temporary folder and load it from there, then look at the
 * outcome and the catalog. Tests that need the file absent, or need something else in its place,
 * use a folder of their own. The C locale is set again before each test row, since one test
 * switches it. A load that fails is expected to leave a TechCount of 0, even when good lines came
 * first.
 */
#include "TestSupport.h"

#include "rules/TechCatalog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <clocale>

#include <cmath>
#include <limits>

using Floats = QList<float>;

namespace {

const QString Dot = QStringLiteral(".");

// A tech line of 20 fields whose every number is 0, with one field replaced.
QByteArray lineWith(int field, const QByteArray& text, const QByteArray& name = "T") {
    // Positions count from 0: 0 and 1 are the names, 2 to 17 the numbers, 18 the bonus text and 19
    // the enemy type. Thus lineWith(3, "") gives "T;Tee;0;;0;..." with an empty food cost. The
    // position must lie within 0 to 19, and replacing field 0 overrides the name argument.
    QList<QByteArray> fields = {name, "Tee", "0", "0", "0", "0", "0", "0", "0", "0",
                                "0",  "0",   "0", "0", "0", "0", "0", "0", "",  ""};
    fields[field] = text;
    return fields.join(';');
}

// The record fields that one file field can fill, in a fixed order.
Floats valuesOf(const TechRecord& t, int field) {
    // The 16-bit fields are widened to float, which holds them exactly, so one list type serves
    // all the rows. The order in each list is the order in which the valueForms rows write their
    // expected values: percent, amount, multiplier.
    switch (field) {
    case 2:
        return {float(t.Extra)};
    case 3:
        return {float(t.CostFood)};
    case 7:
        // All three are returned, so a row also shows that the two forms not used stayed 0: "15%"
        // must give {15, 0, 0}.
        return {t.HackDmgPercent, t.HackDmgAdd, t.HackDmgMultiplier};
    case 8:
        return {t.PierceDmgPercent, t.PierceDmgAdd, t.PierceDmgMultiplier};
    case 9:
        return {t.CrushDmgPercent, t.CrushDmgAdd, t.CrushDmgMultiplier};
    case 10:
        return {float(t.RangeAdd)};
    case 11:
        return {t.HPPercent, t.HPAdd};
    case 12:
        return {t.HackArmPercent};
    case 13:
        return {t.PierceArmPercent};
    case 14:
        return {t.CrushArmPercent};
    case 15:
        return {t.SpeedPercent};
    case 16:
        return {float(t.LOSAdd)};
    case 17:
        return {float(t.TrainingTimePercent)};
    }
    // Fields without a case, such as 4 to 6, give an empty list. A new valueForms row for one of
    // them needs a case here first.
    return {};
}

// The message names the fixed path "data/techs.txt", not the folder that was loaded, so it is the
// same for the temporary folders used here.
const QString WrongTypeMessage =
    QStringLiteral("Error reading ") + QDir::toNativeSeparators(QStringLiteral("data/techs.txt")) +
    QStringLiteral(", please make sure that you have typed correct datatype!\r\n\r\nKelvador will "
                   "now quit.");

} // namespace

class TestTechCatalog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    TechLoadOutcome loadBytes(TechCatalog& catalog, const QByteArray& bytes,
                              const QString& separator = Dot) {
        // qFatal, because QVERIFY returns without a value and so cannot be used in a function that
        // returns an outcome.
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("techs.txt")), bytes))
            qFatal("cannot write the tech file");
        return LoadTechCatalog(catalog, dir.path(), separator);
    }

private slots:
    void initTestCase();
    void init();
    void exampleFile();
    void lines_data();
    void lines();
    void faultPlace_data();
    void faultPlace();
    void valueForms_data();
    void valueForms();
    void commaLocale_data();
    void commaLocale();
    void lineLimit_data();
    void lineLimit();
    void missingFile();
    void unreadableFile_data();
    void unreadableFile();
    void reloadReplacesCatalog();
    void predicates_data();
    void predicates();
};

void TestTechCatalog::initTestCase() {
    QVERIFY(dir.isValid());
}

void TestTechCatalog::init() {
    // QTest calls this before every data row. commaLocale leaves the German locale on, also when
    // it returns early, and this puts it back for whatever runs next.
    std::setlocale(LC_ALL, "C");
}

// The five techs of the documented example, field by field.
void TestTechCatalog::exampleFile() {
    TechCatalog catalog;
    const TechLoadOutcome outcome =
        LoadTechCatalog(catalog, QStringLiteral(KELVADOR_TEST_DATA "/tech-example"), Dot);
    QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
    QVERIFY(outcome.message.isEmpty());
    QCOMPARE(catalog.TechCount, qint16(5));
    // The record array has its full size of 1001 whatever the file holds. TechCount, not the size
    // of Techs, tells how many records are in use.
    QCOMPARE(catalog.Techs.size(), size_t(1001));

    // Each expected record starts from the defaults and sets just what the file gives it. Since
    // whole records are compared below, a value that landed in a wrong field would show up too.
    TechRecord sharp;
    sharp.Index = 0;
    sharp.Name = "SharpEdge";
    sharp.DisplayName = "Sharp Edge";
    sharp.Extra = 2;
    sharp.CostFood = 100;
    sharp.CostGold = 50;
    sharp.HackDmgPercent = 15;

    TechRecord longString;
    longString.Index = 1;
    longString.Name = "LongString";
    longString.DisplayName = "Long String";
    longString.Extra = 3;
    longString.CostWood = 150;
    longString.CostGold = 100;
    longString.PierceDmgMultiplier = 1.5f;
    longString.RangeAdd = 2;
    longString.LOSAdd = 3;

    TechRecord hide;
    hide.Index = 2;
    hide.Name = "ThickHide";
    hide.DisplayName = "Thick Hide";
    hide.Extra = 2;
    hide.CostFavor = 20;
    hide.HPAdd = 25;
    hide.HackArmPercent = 10;
    hide.PierceArmPercent = 10;
    hide.CrushArmPercent = 5;

    TechRecord march;
    march.Index = 3;
    march.Name = "SwiftMarch";
    march.DisplayName = "Swift March";
    march.Extra = 3;
    march.CostFood = 200;
    march.CostGold = 100;
    march.HPPercent = 10;
    march.SpeedPercent = 15;
    march.TrainingTimePercent = 20;

    TechRecord bane;
    bane.Index = 4;
    bane.Name = "CrawlerBane";
    bane.DisplayName = "Crawler Bane";
    bane.Extra = 4;
    bane.CostGold = 150;
    bane.CostFavor = 10;
    bane.HackDmgAdd = 2;
    bane.PierceDmgAdd = 2;
    bane.SpecialBonus = "+2 vs. crawlers";
    // The hyphenated text is kept as one string; the loader does not split it into two types.
    bane.EnemyType = "Crawler-Stonebeast";

    QCOMPARE(catalog.Techs[0], sharp);
    QCOMPARE(catalog.Techs[1], longString);
    QCOMPARE(catalog.Techs[2], hide);
    QCOMPARE(catalog.Techs[3], march);
    QCOMPARE(catalog.Techs[4], bane);
}

// Line and field rules: which lines become techs, in which order, and how a
// bad line ends the load.
void TestTechCatalog::lines_data() {
    // Rows that load list one name and one enemy type for each tech, in file order. Rows that fail
    // leave both lists empty, which makes lines() expect a TechCount of 0.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TechLoadOutcome::Kind>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("enemyTypes");
    QTest::addColumn<QString>("message");

    const QByteArray a = lineWith(0, "A");
    const QByteArray b = lineWith(0, "B");
    const QString loaded;

    QTest::newRow("empty file") << QByteArray() << TechLoadOutcome::Loaded << QStringList()
                                << QStringList() << loaded;
    QTest::newRow("only comments")
        << QByteArray("// one\r\n//two\r\n//\r\n") << TechLoadOutcome::Loaded << QStringList()
        << QStringList() << loaded;
    QTest::newRow("comment takes no position, LF ends")
        << QByteArray(a + "\n// between\n" + b + "\n") << TechLoadOutcome::Loaded
        << QStringList{"A", "B"} << QStringList{"", ""} << loaded;
    QTest::newRow("no final line end") << QByteArray(a + "\r\n" + b) << TechLoadOutcome::Loaded
                                       << QStringList{"A", "B"} << QStringList{"", ""} << loaded;
    // Only slashes at the very start of a line make a comment. With a blank before them the line
    // is data, and the blank stays in the name.
    QTest::newRow("slashes after a blank make a tech line")
        << QByteArray(lineWith(0, " //")) << TechLoadOutcome::Loaded << QStringList{" //"}
        << QStringList{""} << loaded;
    // This line has no semicolon, so it is a single field. The good first line is dropped along
    // with it: no names are expected.
    QTest::newRow("slashes after a blank, too few fields")
        << QByteArray(a + "\r\n // a note\r\n") << TechLoadOutcome::Other << QStringList()
        << QStringList() << "Line 2 has 1 field; 19 are needed (1)";
    QTest::newRow("slashes later in a line")
        << QByteArray(lineWith(0, "A//B")) << TechLoadOutcome::Loaded << QStringList{"A//B"}
        << QStringList{""} << loaded;
    QTest::newRow("fields are not trimmed")
        << QByteArray(lineWith(0, " Sharp Edge ")) << TechLoadOutcome::Loaded
        << QStringList{" Sharp Edge "} << QStringList{""} << loaded;
    // The 19th field, at position 18, is the last one required. Without a field 19 the enemy type
    // is empty.
    QTest::newRow("exactly 19 fields")
        << QByteArray("A;Tee;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;note") << TechLoadOutcome::Loaded
        << QStringList{"A"} << QStringList{""} << loaded;
    QTest::newRow("25 fields, after field 19 ignored")
        << QByteArray("A;Tee;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;Crawler;x;;%;abc;")
        << TechLoadOutcome::Loaded << QStringList{"A"} << QStringList{"Crawler"} << loaded;
    QTest::newRow("18 fields") << QByteArray("A;Tee;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0")
                               << TechLoadOutcome::Other << QStringList() << QStringList()
                               << "Line 1 has 18 fields; 19 are needed (1)";
    QTest::newRow("blank line in the middle")
        << QByteArray("// header\r\n" + a + "\r\n\r\n" + b + "\r\n") << TechLoadOutcome::Other
        << QStringList() << QStringList() << "Line 3 has 1 field; 19 are needed (1)";
    // Fields are read from left to right, so "two" at position 2 is reported before the loader
    // finds that the line ends there.
    QTest::newRow("a bad number before the missing fields")
        << QByteArray("A;Tee;two") << TechLoadOutcome::WrongType << QStringList() << QStringList()
        << WrongTypeMessage;
    QTest::newRow("empty integer") << lineWith(3, "") << TechLoadOutcome::WrongType << QStringList()
                                   << QStringList() << WrongTypeMessage;
    QTest::newRow("letters in an integer") << lineWith(16, "ten") << TechLoadOutcome::WrongType
                                           << QStringList() << QStringList() << WrongTypeMessage;
    QTest::newRow("integer 32768")
        << QByteArray(a + "\r\n" + lineWith(5, "32768")) << TechLoadOutcome::Other << QStringList()
        << QStringList() << "Line 2, field 5 is outside -32768 to 32767 (3)";
    QTest::newRow("integer -32769")
        << lineWith(17, "-32769") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 17 is outside -32768 to 32767 (3)";
    // Too big even for a double, yet in an integer field it is still reported as out of range and
    // not as a wrong type.
    QTest::newRow("integer beyond any float")
        << lineWith(2, "1e999") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 2 is outside -32768 to 32767 (3)";
    // A float ends near 3.4e38, so 1e39 is a proper number that cannot be stored. It gets a
    // message of its own, unlike text that is no number.
    QTest::newRow("amount beyond float32")
        << lineWith(9, "1e39") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 9 is too large a number (4)";
    QTest::newRow("percent beyond float32")
        << lineWith(11, "-4e38%") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 11 is too large a number (4)";
    QTest::newRow("multiplier beyond double")
        << lineWith(7, "x1e999") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 7 is too large a number (4)";
    QTest::newRow("speed beyond float32")
        << lineWith(15, "1e39") << TechLoadOutcome::Other << QStringList() << QStringList()
        << "Line 1, field 15 is too large a number (4)";
    QTest::newRow("infinity is no number") << lineWith(15, "inf") << TechLoadOutcome::WrongType
                                           << QStringList() << QStringList() << WrongTypeMessage;
    // The single byte E9 is not valid UTF-8 at this place, yet it must come out as the accented
    // letter.
    QTest::newRow("Latin-1 file") << QByteArray(lineWith(0, "Caf\xe9")) << TechLoadOutcome::Loaded
                                  << QStringList{QStringLiteral("Caf\u00e9")} << QStringList{""}
                                  << loaded;
    // Names need not be unique: both records are kept, each with its own enemy type.
    QTest::newRow("same name twice")
        << QByteArray(a + "\r\n" + lineWith(19, "Crawler", "A")) << TechLoadOutcome::Loaded
        << QStringList{"A", "A"} << QStringList{"", "Crawler"} << loaded;
}

void TestTechCatalog::lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(TechLoadOutcome::Kind, kind);
    QFETCH(QStringList, names);
    QFETCH(QStringList, enemyTypes);
    QFETCH(QString, message);

    TechCatalog catalog;
    const TechLoadOutcome outcome = loadBytes(catalog, bytes);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.message, message);
    // Checked before the loop, so that the records compared there are ones the load has filled.
    QCOMPARE(catalog.TechCount, qint16(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(catalog.Techs[i].Index, qint16(i));
        QCOMPARE(catalog.Techs[i].Name, names[i]);
        QCOMPARE(catalog.Techs[i].EnemyType, enemyTypes[i]);
    }
}

// Where a load stopped, for the command line: the line (comments counted)
// and the field at fault, whatever the message says.
void TestTechCatalog::faultPlace_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("field");
    const QByteArray a = lineWith(0, "A");
    QTest::newRow("loaded") << a << 0 << -1;
    QTest::newRow("letters in an integer, after a comment")
        << QByteArray("// header\r\n" + lineWith(16, "ten")) << 2 << 16;
    QTest::newRow("empty integer") << lineWith(3, "") << 1 << 3;
    QTest::newRow("letters in a damage field")
        << QByteArray(a + "\n" + lineWith(8, "much")) << 2 << 8;
    // Positions 0 to 17 are present, so the field at fault is 18, the first one that is not there.
    QTest::newRow("18 fields: the 19th is missing")
        << QByteArray("A;Tee;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0") << 1 << 18;
    QTest::newRow("integer 32768") << QByteArray(a + "\r\n" + lineWith(5, "32768")) << 2 << 5;
    QTest::newRow("amount beyond float32") << lineWith(9, "1e39") << 1 << 9;
}

void TestTechCatalog::faultPlace() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, field);
    TechCatalog catalog;
    const TechLoadOutcome outcome = loadBytes(catalog, bytes);
    QCOMPARE(outcome.line, line);
    QCOMPARE(outcome.field, field);
}

// The forms of the numeric fields and what each one fills.
void TestTechCatalog::valueForms_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<Floats>("values");

    // Damage: percent, amount, multiplier.
    QTest::newRow("hack 15%") << 7 << QByteArray("15%") << true << Floats{15, 0, 0};
    QTest::newRow("hack x2") << 7 << QByteArray("x2") << true << Floats{0, 0, 2};
    QTest::newRow("hack 2") << 7 << QByteArray("2") << true << Floats{0, 2, 0};
    // Zero in each form gives the same three zeros, so the record does not keep which form was
    // written.
    QTest::newRow("hack 0%") << 7 << QByteArray("0%") << true << Floats{0, 0, 0};
    // For damage the percent sign must follow the number, while the armour fields below accept
    // "%10" as well.
    QTest::newRow("hack %15") << 7 << QByteArray("%15") << false << Floats{};
    QTest::newRow("hack x alone") << 7 << QByteArray("x") << false << Floats{};
    QTest::newRow("hack empty") << 7 << QByteArray("") << false << Floats{};
    QTest::newRow("pierce x1.5") << 8 << QByteArray("x1.5") << true << Floats{0, 0, 1.5f};
    QTest::newRow("pierce X3") << 8 << QByteArray("X3") << true << Floats{0, 0, 3};
    // The x may stand on either side of the number and in either case.
    QTest::newRow("pierce 3x") << 8 << QByteArray("3x") << true << Floats{0, 0, 3};
    QTest::newRow("crush 1.5") << 9 << QByteArray("1.5") << true << Floats{0, 1.5f, 0};
    QTest::newRow("crush 2.5%") << 9 << QByteArray("2.5%") << true << Floats{2.5f, 0, 0};
    QTest::newRow("crush -1") << 9 << QByteArray("-1") << true << Floats{0, -1, 0};
    // Hit points: percent or amount, never a multiplier.
    QTest::newRow("hp 20%") << 11 << QByteArray("20%") << true << Floats{20, 0};
    QTest::newRow("hp 20") << 11 << QByteArray("20") << true << Floats{0, 20};
    QTest::newRow("hp x2") << 11 << QByteArray("x2") << false << Floats{};
    QTest::newRow("hp %20") << 11 << QByteArray("%20") << false << Floats{};
    // Armour: always a percentage.
    QTest::newRow("hack armour 10") << 12 << QByteArray("10") << true << Floats{10};
    QTest::newRow("pierce armour 10%") << 13 << QByteArray("10%") << true << Floats{10};
    QTest::newRow("crush armour %10") << 14 << QByteArray("%10") << true << Floats{10};
    QTest::newRow("crush armour 0.5") << 14 << QByteArray("0.5") << true << Floats{0.5f};
    QTest::newRow("hack armour x2") << 12 << QByteArray("x2") << false << Floats{};
    // Speed: a plain number.
    QTest::newRow("speed 15") << 15 << QByteArray("15") << true << Floats{15};
    QTest::newRow("speed 2.5") << 15 << QByteArray("2.5") << true << Floats{2.5f};
    // The field is stored as SpeedPercent, but the file has to give the bare number; a percent
    // sign makes it a wrong type. The training time in field 17 behaves the same way.
    QTest::newRow("speed 15%") << 15 << QByteArray("15%") << false << Floats{};
    QTest::newRow("speed x2") << 15 << QByteArray("x2") << false << Floats{};
    // Integers: 16-bit, a fraction rounded half to even like the unit files.
    QTest::newRow("extra -32768") << 2 << QByteArray("-32768") << true << Floats{-32768};
    QTest::newRow("food 32767") << 3 << QByteArray("32767") << true << Floats{32767};
    QTest::newRow("range 2") << 10 << QByteArray("2") << true << Floats{2};
    // Together with the 3.5 row this pins the rounding: half up would give 3 here, and cutting off
    // the fraction would give 3 there.
    QTest::newRow("range 2.5 rounds to 2") << 10 << QByteArray("2.5") << true << Floats{2};
    QTest::newRow("los 3.5 rounds to 4") << 16 << QByteArray("3.5") << true << Floats{4};
    QTest::newRow("train 20%") << 17 << QByteArray("20%") << false << Floats{};
}

void TestTechCatalog::valueForms() {
    QFETCH(int, field);
    QFETCH(QByteArray, text);
    QFETCH(bool, loads);
    QFETCH(Floats, values);

    TechCatalog catalog;
    const TechLoadOutcome outcome = loadBytes(catalog, lineWith(field, text) + "\r\n");
    if (!loads) {
        QCOMPARE(outcome.kind, TechLoadOutcome::WrongType);
        QCOMPARE(outcome.message, WrongTypeMessage);
        QCOMPARE(catalog.TechCount, qint16(0));
        // Stops here because no tech was loaded, so there are no values to compare.
        return;
    }
    QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
    QCOMPARE(catalog.TechCount, qint16(1));
    QCOMPARE(valuesOf(catalog.Techs[0], field), values);
}

// A "," locale reads the "." of the file as its separator; a failed separator
// lookup (one NUL) lets only whole numbers through.
void TestTechCatalog::commaLocale_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("hack");
    QTest::addColumn<bool>("loads");

    QTest::newRow("comma, fractions") << "," << QByteArray("x1.5") << true;
    QTest::newRow("comma, whole numbers") << "," << QByteArray("x2") << true;
    QTest::newRow("failed separator, whole numbers")
        << QString(QChar(u'\0')) << QByteArray("x2") << true;
    // Without a usable separator the "." cannot be turned into one, so "1.5" is no number, while
    // "2" needs no separator at all.
    QTest::newRow("failed separator, a fraction")
        << QString(QChar(u'\0')) << QByteArray("x1.5") << false;
}

void TestTechCatalog::commaLocale() {
    QFETCH(QString, separator);
    QFETCH(QByteArray, hack);
    QFETCH(bool, loads);

    // setlocale returns null when the locale is not installed. When it succeeds the German locale
    // stays on for the whole process until init() runs again.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    // The row's damage text decides for the whole line whether every form is tried with 1.5 or
    // with 2, so one row covers all the number readers at once.
    const bool fractions = hack.contains('.');
    const QByteArray f = fractions ? "1.5" : "2";
    // From field 7 on: the row's text, a percent, an amount, the range, hit points, three armours
    // (bare, with the sign after, with the sign before) and speed. With "x1.5" this gives
    // "...;x1.5;1.5%;1.5;2.5;1.5;1.5;1.5%;%1.5;1.5;0;0;;".
    const QByteArray line = "A;Tee;0;1;0;0;0;" + hack + ";" + f + "%;" + f + ";" +
                            (fractions ? "2.5" : "2") + ";" + f + ";" + f + ";" + f + "%;%" + f +
                            ";" + f + ";0;0;;";
    TechCatalog catalog;
    const TechLoadOutcome outcome = loadBytes(catalog, line, separator);
    if (!loads) {
        QCOMPARE(outcome.kind, TechLoadOutcome::WrongType);
        return;
    }
    QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
    const float v = fractions ? 1.5f : 2.0f;
    const TechRecord& t = catalog.Techs[0];
    QCOMPARE(t.HackDmgMultiplier, v);
    QCOMPARE(t.PierceDmgPercent, v);
    QCOMPARE(t.CrushDmgAdd, v);
    QCOMPARE(t.RangeAdd, qint16(2)); // 2.5 rounds half to even
    QCOMPARE(t.HPAdd, v);
    QCOMPARE(t.HackArmPercent, v);
    QCOMPARE(t.PierceArmPercent, v);
    QCOMPARE(t.CrushArmPercent, v);
    QCOMPARE(t.SpeedPercent, v);
}

// 1001 tech lines load; the 1002nd is a failure naming its line, comments
// neither counting against the limit nor hiding the line number.
void TestTechCatalog::lineLimit_data() {
    QTest::addColumn<int>("comments");
    QTest::addColumn<int>("techLines");
    QTest::addColumn<QString>("message");

    QTest::newRow("1001 lines") << 0 << 1001 << QString();
    QTest::newRow("1001 lines and comments") << 5 << 1001 << QString();
    QTest::newRow("1002 lines")
        << 0 << 1002 << "Line 1002 is the 1002nd tech line; at most 1001 are allowed (2)";
    // Three comments and 1002 techs: the tech count in the message leaves the comments out, the
    // line number includes them, giving 3 + 1002 = 1005.
    QTest::newRow("1002 lines after comments")
        << 3 << 1002 << "Line 1005 is the 1002nd tech line; at most 1001 are allowed (2)";
}

void TestTechCatalog::lineLimit() {
    QFETCH(int, comments);
    QFETCH(int, techLines);
    QFETCH(QString, message);

    QByteArray bytes;
    for (int i = 0; i < comments; ++i)
        bytes += "// comment\r\n";
    for (int i = 0; i < techLines; ++i)
        bytes += lineWith(0, "T" + QByteArray::number(i)) + "\r\n";

    TechCatalog catalog;
    const TechLoadOutcome outcome = loadBytes(catalog, bytes);
    QCOMPARE(outcome.message, message);
    if (message.isEmpty()) {
        QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
        QCOMPARE(catalog.TechCount, qint16(1001));
        // Index 1000 is the last of the 1001 slots, so this load fills the array exactly.
        QCOMPARE(catalog.Techs[1000].Index, qint16(1000));
        QCOMPARE(catalog.Techs[1000].Name, QStringLiteral("T1000"));
    } else {
        QCOMPARE(outcome.kind, TechLoadOutcome::Other);
        QCOMPARE(outcome.number, int(TechTooManyLines));
        // The 1001 lines that would have fitted are not kept either.
        QCOMPARE(catalog.TechCount, qint16(0));
    }
}

void TestTechCatalog::missingFile() {
    // A new folder, because the shared one may still hold a techs.txt from an earlier test.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    TechCatalog catalog;
    const TechLoadOutcome outcome = LoadTechCatalog(catalog, empty.path(), Dot);
    QCOMPARE(outcome.kind, TechLoadOutcome::MissingFile);
    QCOMPARE(
        outcome.message,
        QStringLiteral("Can't find ") +
            QDir::toNativeSeparators(QStringLiteral("/data/techs.txt")) +
            QStringLiteral(
                "\r\n\r\nPlease make sure that this file exist.\r\n\r\nKelvador will now quit."));
    QCOMPARE(catalog.TechCount, qint16(0));
}

// A techs.txt that exists but cannot be read is no missing file; one that is
// no regular file or is larger than any data file is refused before it is
// read. The message stays the window's; the reason is for the command line.
void TestTechCatalog::unreadableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("link to /dev/urandom")
        << "device"
        << "it is not a regular file (a device, a FIFO or a socket)";
    QTest::newRow("FIFO") << "fifo"
                          << "it is not a regular file (a device, a FIFO or a socket)";
    QTest::newRow("one byte over 64 MB") << "huge"
                                         << "it is larger than 64 MB";
}

void TestTechCatalog::unreadableFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Made anew for each row: mkdir, link and mkfifo all fail if the name is already taken.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("techs.txt"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("techs.txt")));
    } else if (kind == QLatin1String("device")) {
        if (!QFileInfo::exists(QStringLiteral("/dev/urandom")))
            QSKIP("no /dev/urandom here");
        // The device is reached through a link, so the check has to look at the link's target.
        // Reading it to the end would never finish.
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), path));
    } else if (kind == QLatin1String("fifo")) {
        // A plain open of a FIFO for reading waits for a writer, and none comes here. The kind of
        // file therefore has to be checked before the open, or this row would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over the limit, so a check that is off by one would let it through.
        QVERIFY(huge.resize(MaxDataFileSize + 1)); // sparse: no room taken
    }
    TechCatalog catalog;
    const TechLoadOutcome outcome = LoadTechCatalog(catalog, folder.path(), Dot);
    QCOMPARE(outcome.kind, TechLoadOutcome::Other);
    QCOMPARE(outcome.number, int(TechReadError));
    // The message is the same for all four kinds; only the reason tells them apart.
    QCOMPARE(outcome.message, QDir::toNativeSeparators(QStringLiteral("data/techs.txt")) +
                                  QStringLiteral(" could not be read (5)"));
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(catalog.TechCount, qint16(0));
}

// Every load starts over: a shorter file leaves a shorter catalog, a faulty
// one no catalog at all.
void TestTechCatalog::reloadReplacesCatalog() {
    TechCatalog catalog;
    QCOMPARE(LoadTechCatalog(catalog, QStringLiteral(KELVADOR_TEST_DATA "/tech-example"), Dot).kind,
             TechLoadOutcome::Loaded);
    QCOMPARE(catalog.TechCount, qint16(5));
    QCOMPARE(loadBytes(catalog, lineWith(0, "New")).kind, TechLoadOutcome::Loaded);
    QCOMPARE(catalog.TechCount, qint16(1));
    QCOMPARE(catalog.Techs[0].Name, QStringLiteral("New"));
    // Slot 0 held Sharp Edge with 15 percent before. The new line has a plain "0" there, which is
    // an amount, so the percent is 0 only if the old record was cleared.
    QCOMPARE(catalog.Techs[0].HackDmgPercent, 0.0f);
    // A lone line end is a blank line with one field, which fails the load and also removes the
    // tech loaded just before.
    QCOMPARE(loadBytes(catalog, "\r\n").kind, TechLoadOutcome::Other);
    QCOMPARE(catalog.TechCount, qint16(0));
}

void TestTechCatalog::predicates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("multiplier");
    QTest::addColumn<int>("percentRead"); // TechNumber of ParsePercentValue
    QTest::addColumn<float>("percentValue");
    QTest::addColumn<int>("multiplierRead");
    QTest::addColumn<float>("multiplierValue");

    // The results are kept as ints in the table, so predicates() casts what the parsers return
    // before it compares.
    const int ok = int(TechNumber::Ok);
    const int nan = int(TechNumber::NotANumber);
    const int big = int(TechNumber::TooLarge);
    QTest::newRow("15%") << "15%" << true << false << ok << 15.0f << nan << 0.0f;
    // The predicate and the parser differ on purpose in this table: "%15" is not taken for a
    // percent value, yet the percent parser reads 15 from it. That fits damage refusing the form
    // and armour accepting it.
    QTest::newRow("%15") << "%15" << false << false << ok << 15.0f << nan << 0.0f;
    QTest::newRow("% alone") << "%" << false << false << nan << 0.0f << nan << 0.0f;
    // A percent sign after the first character is enough for the predicate, even if no number is
    // left for the parser.
    QTest::newRow("%%") << "%%" << true << false << nan << 0.0f << nan << 0.0f;
    // The sign is dropped wherever it stands and the digits close up, so "1%5" reads as 15.
    QTest::newRow("1%5") << "1%5" << true << false << ok << 15.0f << nan << 0.0f;
    QTest::newRow("x1.5") << "x1.5" << false << true << nan << 0.0f << ok << 1.5f;
    QTest::newRow("1.5X") << "1.5X" << false << true << nan << 0.0f << ok << 1.5f;
    // Unlike a lone "%", a lone "x" does count as its form; it is the parser that then finds no
    // number.
    QTest::newRow("x alone") << "x" << false << true << nan << 0.0f << nan << 0.0f;
    QTest::newRow("x1e39") << "x1e39" << false << true << nan << 0.0f << big << 0.0f;
    // A bare number has neither form, but both parsers read it. A caller therefore has to ask the
    // predicates to tell an amount from a percent or a multiplier.
    QTest::newRow("plain") << "7" << false << false << ok << 7.0f << ok << 7.0f;
    QTest::newRow("empty") << "" << false << false << nan << 0.0f << nan << 0.0f;
}

void TestTechCatalog::predicates() {
    QFETCH(QString, text);
    QFETCH(bool, percent);
    QFETCH(bool, multiplier);
    QFETCH(int, percentRead);
    QFETCH(float, percentValue);
    QFETCH(int, multiplierRead);
    QFETCH(float, multiplierValue);

    QCOMPARE(IsPercentValue(text), percent);
    QCOMPARE(IsMultiplierValue(text), multiplier);
    float value = 0;
    QCOMPARE(int(ParsePercentValue(text, Dot, &value)), percentRead);
    QCOMPARE(value, percentValue);
    // Cleared between the two calls: for "15%" the first parser leaves 15 here, and the second,
    // which fails, is expected to show 0.
    value = 0;
    QCOMPARE(int(ParseMultiplierValue(text, Dot, &value)), multiplierRead);
    QCOMPARE(value, multiplierValue);
}

QTEST_GUILESS_MAIN(TestTechCatalog)
#include "tst_techcatalog.moc"
