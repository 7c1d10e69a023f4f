/*
 * Loads catalogs from fixture folders and from files written into temporary folders, then checks
 * which records stay and how the load ended. LoadCatalog takes the civilizations from civs.txt and
 * then reads their unit files in that order; what was read before a stop or a missing file stays
 * in the Catalog. The outcome tells the kind of end and, for a load that did not complete, where
 * it happened. The line splitter, the file reader, the age names and the unit list are also tested
 * on their own.
 */
#include "TestSupport.h"

#include "catalog/Catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using testsupport::writeFile;

using Counts = QList<int>;

class TestCatalog : public QObject {
    Q_OBJECT

    static QString fixture(const QString& name) {
        // KELVADOR_TEST_DATA must be a string literal set by the build: it is joined with the
        // slash at compile time, which a variable would not allow.
        return QStringLiteral(KELVADOR_TEST_DATA "/") + name;
    }

    // Gives one count for each listed civilization, in list order, so one whose unit file was not
    // read shows as 0. The values become int, which lets the rows give plain numbers.
    static Counts counts(const Catalog& catalog) {
        Counts result;
        for (int k = 0; k < catalog.CivEntries.size(); ++k)
            result.append(catalog.UnitCount[k]);
        return result;
    }

private slots:
    void load_data();
    void load();
    void exampleRecords();
    void fieldCounts();
    void fieldsAtEveryOffset();
    void missingFileMessage();
    void missingDataFolder();
    void unitLimit_data();
    void unitLimit();
    void elevenCivilizations();
    void emptyCivList();
    void bothTablesEqual();
    void fillUnitList();
    void ageName_data();
    void ageName();
    void dataLines_data();
    void dataLines();
    void unitFilesThatAreNotData_data();
    void unitFilesThatAreNotData();
};

// Which units and civilizations survive each kind of file, and how loading ends.
void TestCatalog::load_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<LoadOutcome::Kind>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<Counts>("unitCounts");
    QTest::addColumn<QStringList>("firstNames");
    // Where loading ended, for the command line: "file:line:field" (0 and -1: none).
    QTest::addColumn<QString>("where");

    QTest::newRow("example, CR LF, comments")
        << "catalog-example" << LoadOutcome::Complete << QStringList{"Ardani", "Belmori"}
        << Counts{2, 3} << QStringList{"Pikeman", "Bowman"} << "";
    // Lines count from 1 and fields from 0: 0 is the name, 1 the age, 2 to 6 the costs and 7 the
    // first damage value. An empty line gets as far as field 7, because an integer missing at the
    // end of a line reads as 0 but a missing decimal is an error. Belmori is listed with 0 units,
    // since civs.txt is read to its end before the first unit file.
    QTest::newRow("empty line stops this file and all later ones")
        << "catalog-empty-line-stops" << LoadOutcome::Stopped << QStringList{"Ardani", "Belmori"}
        << Counts{1, 0} << QStringList{"First", ""} << "ardani.txt:2:7";
    // Slashes make a comment only at the very start of a line. After a blank they are part of a
    // unit name, and the line stops the load at field 7 like an empty one.
    QTest::newRow("blank before slashes is a unit line")
        << "catalog-blank-before-slashes" << LoadOutcome::Stopped << QStringList{"Ardani"}
        << Counts{1} << QStringList{"Kept"} << "ardani.txt:3:7";
    // Field 17 comes right after the speed. Left off, it would read as 0 (see fieldCounts); here
    // its separator is present with nothing behind it, and that is an error.
    QTest::newRow("present but empty integer fails")
        << "catalog-empty-integer" << LoadOutcome::Stopped << QStringList{"Ardani"} << Counts{1}
        << QStringList{"LeftOff"} << "ardani.txt:2:17";
    QTest::newRow("decimal that is not a number stops")
        << "catalog-bad-number" << LoadOutcome::Stopped << QStringList{"Ardani", "Belmori"}
        << Counts{1, 0} << QStringList{"Good", ""} << "ardani.txt:2:12";
    // The entry loses just a lower-case .txt and starts with a capital, as civ9.txt gives Civ9
    // further down. With the extension in capitals the file is still found, but the ending remains
    // in the entry.
    QTest::newRow("extension in capitals stays in the name")
        << "catalog-extension-case" << LoadOutcome::Complete << QStringList{"Ardani.txt", "Belmori"}
        << Counts{1, 1} << QStringList{"Upper", "NoExt"} << "";
    QTest::newRow("Latin-1 file") << "catalog-latin1" << LoadOutcome::Complete
                                  << QStringList{"Ardani"} << Counts{1}
                                  << QStringList{QStringLiteral("H\u00fcter")} << "";
    QTest::newRow("missing unit file keeps what came before")
        << "catalog-missing-unit-file" << LoadOutcome::MissingFile
        << QStringList{"Ardani", "Nowhere"} << Counts{1, 0} << QStringList{"Kept", ""}
        << "nowhere.txt:0:-1";
}

void TestCatalog::load() {
    QFETCH(QString, folder);
    QFETCH(LoadOutcome::Kind, kind);
    QFETCH(QStringList, entries);
    QFETCH(Counts, unitCounts);
    QFETCH(QStringList, firstNames);
    QFETCH(QString, where);

    Catalog catalog;
    const LoadOutcome outcome = LoadCatalog(catalog, fixture(folder), QStringLiteral("."));
    QCOMPARE(outcome.kind, kind);
    // Puts the place in the form of the where column. An outcome without a path means no place,
    // and a null QString equals the empty text in the row.
    QCOMPARE(outcome.path.isEmpty()
                 ? QString()
                 : QFileInfo(outcome.path).fileName() +
                       QStringLiteral(":%1:%2").arg(outcome.line).arg(outcome.field),
             where);
    if (!outcome.path.isEmpty())
        QCOMPARE(QFileInfo(outcome.path).absolutePath(),
                 QFileInfo(fixture(folder)).absoluteFilePath());
    QCOMPARE(catalog.CivEntries, entries);
    QCOMPARE(counts(catalog), unitCounts);
    // For a civilization without units, Unit() gives a new record with an empty name, which is why
    // such rows hold "" in firstNames.
    for (int k = 0; k < firstNames.size(); ++k)
        QCOMPARE(catalog.Unit(1, k, 0).Name, firstNames.at(k));
}

void TestCatalog::exampleRecords() {
    Catalog catalog;
    QCOMPARE(
        LoadCatalog(catalog, fixture(QStringLiteral("catalog-example")), QStringLiteral(".")).kind,
        LoadOutcome::Complete);
    QCOMPARE(catalog.CivName[0], QStringLiteral("ardani"));
    const UnitRecord& pike = catalog.Unit(1, 0, 0);
    QCOMPARE(pike.Age, qint16(1));
    QCOMPARE(pike.CostFood, qint16(60));
    QCOMPARE(pike.CostGold, qint16(25));
    // QCOMPARE allows floats a small relative difference, so 0.3 and 4.1 need not match to the
    // last bit. Against 0 the value must be exactly 0.
    QCOMPARE(pike.HackDmg, 6.5f);
    QCOMPARE(pike.CrushDmg, 0.3f);
    QCOMPARE(pike.HP, 120.0f);
    QCOMPARE(pike.CrushArm, 95.0f);
    QCOMPARE(pike.Speed, 4.1f);
    QCOMPARE(pike.Building, QStringLiteral("Barracks"));
    QCOMPARE(pike.UnitType, QStringLiteral("Infantry"));
    QCOMPARE(pike.Bonus, QStringLiteral("3*Cavalry"));
    QCOMPARE(pike.ImageFile, QStringLiteral("pikeman.jpg"));
    QCOMPARE(pike.TechList, QStringLiteral("sharpedge-thickhide"));
    QCOMPARE(pike.Civ, QStringLiteral("ardani"));
    QCOMPARE(pike.EffHP, 0.0f); // effective fields belong to the working records only
    const UnitRecord& skirmisher = catalog.Unit(1, 0, 1);
    QCOMPARE(skirmisher.MinRange, qint16(4));
    QCOMPARE(skirmisher.Range, qint16(18));
    QCOMPARE(skirmisher.Building, QStringLiteral("Archery Yard"));
    QCOMPARE(skirmisher.ImageFile, QString());
    const UnitRecord& rider = catalog.Unit(1, 1, 2);
    QCOMPARE(rider.Name, QStringLiteral("Hawk Rider"));
    QCOMPARE(rider.Flying, quint8(1));
    QCOMPARE(catalog.Unit(1, 1, 1).AtSea, quint8(1));
    QCOMPARE(catalog.Unit(1, 1, 1).Civ, QStringLiteral("belmori"));
}

void TestCatalog::fieldCounts() {
    Catalog catalog;
    QCOMPARE(
        LoadCatalog(catalog, fixture(QStringLiteral("catalog-field-counts")), QStringLiteral("."))
            .kind,
        LoadOutcome::Complete);
    // A line may end after its speed, field 16. The fields from LOS to AtSea then stay 0 or empty,
    // and the load still counts as complete.
    const UnitRecord& shortLine = catalog.Unit(1, 0, 0);
    QCOMPARE(shortLine.Speed, 4.0f);
    QCOMPARE(shortLine.LOS, qint16(0));
    QCOMPARE(shortLine.TrainingTime, qint16(0));
    QCOMPARE(shortLine.Flying, quint8(0));
    QCOMPARE(shortLine.AtSea, quint8(0));
    QVERIFY(shortLine.Building.isEmpty() && shortLine.UnitType.isEmpty() &&
            shortLine.Bonus.isEmpty() && shortLine.ImageFile.isEmpty() &&
            shortLine.TechList.isEmpty());
    const UnitRecord& longLine = catalog.Unit(1, 0, 1);
    QCOMPARE(longLine.TechList, QStringLiteral("a-b"));
    QCOMPARE(longLine.Flying, quint8(1));
    QCOMPARE(longLine.AtSea, quint8(1));
    QCOMPARE(catalog.UnitCount[0], qint16(2));
}

// Field separators are found several units at a time: every line puts them at
// other offsets, and the texts around them hold the separator's neighbours.
void TestCatalog::fieldsAtEveryOffset() {
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), "a.txt\n"));
    QByteArray units;
    // The codes of ':' and '<' lie directly on either side of ';', so a search that is off by one
    // would split here. With pad 2 the line starts "U::;2;60;" and must give the name "U::". With
    // pad 0 the type and tech fields are empty but still take their places, and the two separators
    // after "3*x:" leave ImageFile empty on each line.
    for (int pad = 0; pad < 9; ++pad)
        units += "U" + QByteArray(pad, ':') +
                 ";2;60;20;35;0;1;6.5;1.25;0.3;0;12;120.5;35;20;95;"
                 "4.1;14;10;<B>;" +
                 QByteArray(pad, ':') + ";3*x:;;" + QByteArray(pad, '<') + ";0;1\n";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), units));
    Catalog catalog;
    QCOMPARE(LoadCatalog(catalog, dir.path(), QStringLiteral(".")).kind, LoadOutcome::Complete);
    // QCOMPARE leaves the test when it fails, so this also keeps the direct index into Units below
    // within range.
    QCOMPARE(catalog.UnitCount[0], qint16(9));
    for (int pad = 0; pad < 9; ++pad) {
        const UnitRecord& r = catalog.Units[0][static_cast<size_t>(pad)];
        QCOMPARE(r.Name, QStringLiteral("U") + QString(pad, u':'));
        QCOMPARE(r.CostPop, qint16(1));
        QCOMPARE(r.CrushDmg, 0.3f);
        QCOMPARE(r.Speed, 4.1f);
        QCOMPARE(r.TrainingTime, qint16(10));
        QCOMPARE(r.Building, QStringLiteral("<B>"));
        QCOMPARE(r.UnitType, QString(pad, u':'));
        QCOMPARE(r.Bonus, QStringLiteral("3*x:"));
        QVERIFY(r.ImageFile.isEmpty());
        QCOMPARE(r.TechList, QString(pad, u'<'));
        QCOMPARE(r.Flying, quint8(0));
        QCOMPARE(r.AtSea, quint8(1));
    }
}

void TestCatalog::missingFileMessage() {
    Catalog catalog;
    const LoadOutcome outcome = LoadCatalog(
        catalog, fixture(QStringLiteral("catalog-missing-unit-file")), QStringLiteral("."));
    QCOMPARE(outcome.kind, LoadOutcome::MissingFile);
    // The message shows a path under /data and not the real folder, which stands in outcome.path.
    // Its lines end in CR LF on every platform, but the slashes follow the system.
    QCOMPARE(outcome.message,
             QStringLiteral("Can't find ") + QDir::toNativeSeparators("/data/nowhere.txt") +
                 QStringLiteral("\r\n\r\nPlease make sure that this file exist.\r\n\r\n"
                                "Kelvador will now quit."));
}

void TestCatalog::missingDataFolder() {
    Catalog catalog;
    const LoadOutcome outcome =
        LoadCatalog(catalog, fixture(QStringLiteral("no-such-folder")), QStringLiteral("."));
    QCOMPARE(outcome.kind, LoadOutcome::MissingFile);
    // civs.txt is the first file read, so a missing folder shows as this file missing. The line
    // end in the text to match makes sure that the path stops there.
    QVERIFY(outcome.message.startsWith(QStringLiteral("Can't find ") +
                                       QDir::toNativeSeparators("/data/civs.txt") +
                                       QStringLiteral("\r\n")));
    QVERIFY(catalog.CivEntries.isEmpty());
}

void TestCatalog::unitLimit_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<LoadOutcome::Kind>("kind");
    QTest::addColumn<int>("loaded");
    QTest::newRow("1001 units load") << 1001 << LoadOutcome::Complete << 1001;
    QTest::newRow("a 1002nd unit stops") << 1002 << LoadOutcome::Stopped << 1001;
}

void TestCatalog::unitLimit() {
    QFETCH(int, lines);
    QFETCH(LoadOutcome::Kind, kind);
    QFETCH(int, loaded);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), "ardani.txt\nbelmori.txt\n"));
    QByteArray units = "// comments take no unit index\n";
    for (int i = 0; i < lines; ++i)
        units += "Unit" + QByteArray::number(i) + ";1;0;0;0;0;1;1;0;0;0;0;10;0;0;0;1\n";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ardani.txt")), units));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("belmori.txt")),
                      "Later;1;0;0;0;0;1;1;0;0;0;0;10;0;0;0;1\n"));
    Catalog catalog;
    QCOMPARE(LoadCatalog(catalog, dir.path(), QStringLiteral(".")).kind, kind);
    QCOMPARE(int(catalog.UnitCount[0]), loaded);
    // Holds in both rows, since the 1001 units before the stop stay. Had the comment line taken an
    // index, Unit999 would be here.
    QCOMPARE(catalog.Unit(1, 0, 1000).Name, QStringLiteral("Unit1000"));
    QCOMPARE(int(catalog.UnitCount[1]), kind == LoadOutcome::Complete ? 1 : 0);
}

void TestCatalog::elevenCivilizations() {
    QTemporaryDir dir;
    QByteArray civs;
    for (int k = 0; k < 11; ++k) {
        civs += "civ" + QByteArray::number(k) + ".txt\n";
        QVERIFY(writeFile(dir.filePath(QStringLiteral("civ%1.txt").arg(k)),
                          "Unit;1;0;0;0;0;1;1;0;0;0;0;10;0;0;0;1\n"));
    }
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), civs));
    Catalog catalog;
    // The eleventh line stops the load while civs.txt is still being read. No units have been
    // loaded by then, so ten civilizations are listed and all ten counts are 0.
    QCOMPARE(LoadCatalog(catalog, dir.path(), QStringLiteral(".")).kind, LoadOutcome::Stopped);
    QCOMPARE(catalog.CivEntries.size(), 10);
    QCOMPARE(catalog.CivEntries.last(), QStringLiteral("Civ9"));
    // The round brackets matter: Counts(10, 0) is ten zeros, while Counts{10, 0} would be a list
    // of the two numbers 10 and 0.
    QCOMPARE(counts(catalog), Counts(10, 0));

    // Exactly ten lines load every civilization.
    civs.truncate(civs.lastIndexOf("civ10"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), civs));
    Catalog ten;
    QCOMPARE(LoadCatalog(ten, dir.path(), QStringLiteral(".")).kind, LoadOutcome::Complete);
    QCOMPARE(counts(ten), Counts(10, 1));
}

void TestCatalog::emptyCivList() {
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), ""));
    Catalog catalog;
    QCOMPARE(LoadCatalog(catalog, dir.path(), QStringLiteral(".")).kind, LoadOutcome::Complete);
    QVERIFY(catalog.CivEntries.isEmpty());
    // With no civilizations even index 0 is out of range. That and -1 both give an empty list, so
    // callers need no check of their own.
    QVERIFY(FillUnitList(catalog, 1, 0).isEmpty());
    QVERIFY(FillUnitList(catalog, 2, -1).isEmpty());
}

void TestCatalog::bothTablesEqual() {
    Catalog catalog;
    LoadCatalog(catalog, fixture(QStringLiteral("catalog-example")), QStringLiteral("."));
    for (int j = 0; j < catalog.UnitCount[0]; ++j)
        QCOMPARE(catalog.Unit(1, 0, j), catalog.Unit(2, 0, j));
    // Each civilization holds its units at their real count; an index beyond
    // it reads as a new record.
    QCOMPARE(int(catalog.Units[0].size()), int(catalog.UnitCount[0]));
    QCOMPARE(catalog.Unit(1, 0, 2), UnitRecord());
    // The records carry no side's techs: those are the Matchup's.
    QCOMPARE(catalog.Unit(1, 0, 0).TechCode, QString());
}

void TestCatalog::fillUnitList() {
    Catalog catalog;
    LoadCatalog(catalog, fixture(QStringLiteral("catalog-example")), QStringLiteral("."));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The names come in file order.
    QCOMPARE(FillUnitList(catalog, 1, 0), (QStringList{"Pikeman", "Skirmisher"}));
    QCOMPARE(FillUnitList(catalog, 2, 1), (QStringList{"Bowman", "Galley", "Hawk Rider"}));
    QVERIFY(FillUnitList(catalog, 1, 5).isEmpty());
}

void TestCatalog::ageName_data() {
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "N/A";
    QTest::newRow("1") << 1 << "Archaic";
    QTest::newRow("2") << 2 << "Classic";
    QTest::newRow("3") << 3 << "Heroic";
    QTest::newRow("4") << 4 << "Mythic";
    QTest::newRow("5") << 5 << "N/A";
    QTest::newRow("negative") << -1 << "N/A";
}

void TestCatalog::ageName() {
    QFETCH(int, age);
    QFETCH(QString, name);
    QCOMPARE(AgeName(qint16(age)), name);
}

void TestCatalog::dataLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // A line end closes the line before it and opens none by itself: "a\n" is one line, while
    // "a\n\n" is two, the second one empty. An empty text has no line at all.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("no line end") << "a" << QStringList{"a"};
    QTest::newRow("LF after the last line") << "a\n" << QStringList{"a"};
    QTest::newRow("CR LF after the last line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("a lone line end is one empty line") << "\n" << QStringList{""};
    QTest::newRow("empty line inside") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty line at the end") << "a\n\n" << QStringList{"a", ""};
    // CR alone ends a line as LF and CR LF do, in any mix.
    QTest::newRow("CR after the last line") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("CR alone between lines") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("CR CR LF is an empty line") << "a\r\r\n" << QStringList{"a", ""};
    // The pair counts as one end just in the order CR LF. Here LF ends "a", and CR then ends an
    // empty line.
    QTest::newRow("LF CR is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("all three mixed")
        << "a\rb\nc\r\nd\r\ne\nf\rg" << QStringList{"a", "b", "c", "d", "e", "f", "g"};
    // A reader that looks for the LF first must not take "a\rb\rc\rd" as one line.
    QTest::newRow("CR lines before an LF far away")
        << "a\rb\rc\rd\ne" << QStringList{"a", "b", "c", "d", "e"};
}

void TestCatalog::dataLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList read;
    DataLines reader(text);
    QStringView line;
    // The loop ends when no line is left, not at an empty line. The view does not own its text, so
    // each line is copied before the next call.
    while (reader.next(&line))
        read.append(line.toString());
    QCOMPARE(read, lines);
}

// A unit file that is no regular file, or is larger than any data file, stops
// the load before anything is read from it (no hang on a FIFO, no memory eaten
// by a device); what came before it stays, as for any other stop.
void TestCatalog::unitFilesThatAreNotData_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("link to /dev/zero") << "device"
                                       << "it is not a regular file (a device, a FIFO or a socket)";
    QTest::newRow("FIFO") << "fifo"
                          << "it is not a regular file (a device, a FIFO or a socket)";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("one byte over 64 MB") << "huge"
                                         << "it is larger than 64 MB";
}

void TestCatalog::unitFilesThatAreNotData() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("civs.txt")), "first.txt\nsecond.txt\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("first.txt")),
                      "Unit;1;0;0;0;0;1;1;0;0;0;0;10;0;0;0;1\n"));
    // Stands second in civs.txt, so first.txt has been loaded when the load gets here, and its
    // count of 1 must remain.
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    if (kind == QLatin1String("device")) {
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
            QSKIP("no /dev/zero here");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), second));
    } else if (kind == QLatin1String("fifo")) {
        // A plain open of a FIFO for reading waits until someone opens it for writing, and no one
        // does here. The kind of file must therefore be known before such an open.
        QCOMPARE(::mkfifo(QFile::encodeName(second).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("second.txt")));
    } else {
        QFile huge(second);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(MaxDataFileSize + 1)); // sparse: no room taken
    }
    Catalog catalog;
    const LoadOutcome outcome = LoadCatalog(catalog, dir.path(), QStringLiteral("."));
    QCOMPARE(outcome.kind, LoadOutcome::Stopped);
    QCOMPARE(outcome.detail,
             QDir::toNativeSeparators(second) + QStringLiteral(" cannot be read: ") + why);
    QCOMPARE(counts(catalog), Counts({1, 0}));

    QString text;
    QString reason;
    // ReadDataText gives the bare reason; LoadCatalog puts the path and "cannot be read:" before
    // the same words in its detail.
    QVERIFY(!ReadDataText(second, &text, &reason));
    QCOMPARE(reason, why);
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
