/*
 * Checks the reading and writing of battle set-ups as JSON, from bytes in memory and from files on
 * disk. Small helpers paste a fragment into an otherwise sound set-up, so a row can vary one part
 * while the rest stays readable. Accepted bytes go through ReadSetup, then SetupJson, then
 * ReadSetup again, and must come out equal. Rejected bytes must give the exact fault text and
 * leave the caller's set-up alone. LoadSetupFile is tried on real paths in a temporary folder. Qt
 * Test runs a slot once for each row that its "_data" twin adds.
 */
#include "analysis/formats/SetupFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both sides of the smallest set-up, with what a row puts around them.
QByteArray sides(const QByteArray& first, const QByteArray& second) {
    // The fragments are joined as raw text and never parsed here, so a caller may pass something
    // that is no side at all, such as a bare string. No "range" key is added, which makes these
    // set-ups rely on its default.
    return "{\"sides\":[" + first + "," + second + "]}";
}

// A side with nothing wrong in it. Its unit name is also what files() looks for as side 2, so a
// change here must be made there too.
const QByteArray plainSide =
    "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}";

// The fragment becomes side 1, so a fault inside it is reported with "side 1" in front, while side
// 2 stays sound.
QByteArray withSide1(const QByteArray& side) {
    return sides(side, plainSide);
}

// A sound Bowman group goes first, so the fragment is the second one and its faults must read
// "side 1, group 2". That shows the numbers count from 1 and name the group really at fault.
QByteArray withGroup(const QByteArray& group) {
    return withSide1("{\"civ\":\"Ardani\",\"groups\":[{\"unit\":\"Bowman\",\"quantity\":1}," +
                     group + "]}");
}

} // namespace

// The set-up file: what it holds, and every rule it can break.
class TestSetupFile : public QObject {
    Q_OBJECT

private slots:
    // The expected text is compared character for character, so it fixes the writer's layout: no
    // blanks, "range" always present, "civ" before "groups" before "techs", "unit" before
    // "quantity", and one line end at the close.
    void reads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("written"); // the same set-up as written back

        const QByteArray side2 =
            "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}";
        // Neither side has "techs" here and none may appear in the output, while the absent
        // "range" is written out as true.
        QTest::newRow("range absent is on")
            << sides("{\"civ\":\"Ardani\",\"groups\":[{\"unit\":\"Pikeman\",\"quantity\":20}]}",
                     side2)
            << "{\"range\":true,\"sides\":[{\"civ\":\"Ardani\",\"groups\":[{\"unit\":\"Pikeman\","
               "\"quantity\":20}]},"
               "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}"
               "\n";
        // Keys come in another order than the writer uses, but the groups must keep theirs. The
        // empty tech is dropped, "x y" stays one name, and side 2's empty list is still written as
        // a list. The civ stays "ardani" as typed, since reading does not look names up.
        QTest::newRow("range off, groups in order, techs")
            << QByteArray("{\"range\":false,\"sides\":[{\"techs\":[\"SharpEdge\",\"\",\"x "
                          "y\"],\"groups\":["
                          "{\"quantity\":20,\"unit\":\"Pikeman\"},{\"unit\":\"Bowman\","
                          "\"quantity\":10}],\"civ\":\"ardani\"},"
                          "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat "
                          "Rider\",\"quantity\":1}],\"techs\":[]}]}")
            << "{\"range\":false,\"sides\":[{\"civ\":\"ardani\",\"groups\":[{\"unit\":\"Pikeman\","
               "\"quantity\":20},"
               "{\"unit\":\"Bowman\",\"quantity\":10}],\"techs\":[\"SharpEdge\",\"x y\"]},"
               "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat "
               "Rider\",\"quantity\":1}],\"techs\":[]}]}"
               "\n";
        // The mark and line end in front must be skipped. The doubled backslash hands the JSON
        // parser an escape, which comes back as a plain é, and 1e2 is read as the whole number
        // 100, the highest quantity allowed.
        QTest::newRow("byte order mark, blanks and line ends")
            << "\xEF\xBB\xBF\r\n" +
                   withSide1(" { \"civ\" : \"Ardani\" ,\n                 \"groups\" : [ { "
                             "\"unit\" : \"P\\u00e9on\" , \"quantity\" : 1e2 } ] } ")
            << "{\"range\":true,\"sides\":[{\"civ\":\"Ardani\",\"groups\":[{\"unit\":\"Péon\","
               "\"quantity\":100}]},"
               "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}"
               "\n";
        // What counts is the value, not the spelling: 20.0 passes and is written as 20, whereas
        // 2.5 is among the faults below.
        QTest::newRow("a whole number written with a fraction")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":20.0}")
            << "{\"range\":true,\"sides\":[{\"civ\":\"Ardani\",\"groups\":[{\"unit\":\"Bowman\","
               "\"quantity\":1},"
               "{\"unit\":\"Pikeman\",\"quantity\":20}]},"
               "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}"
               "\n";
        // Quotes have to be escaped again on the way out, and a comma inside a unit name must not
        // split it.
        QTest::newRow("names with quotes and commas")
            << withSide1("{\"civ\":\"A \\\"B\\\"\",\"groups\":[{\"unit\":\"Stone, "
                         "Hurler\",\"quantity\":3}]}")
            << "{\"range\":true,\"sides\":[{\"civ\":\"A \\\"B\\\"\",\"groups\":[{\"unit\":\"Stone, "
               "Hurler\",\"quantity\":3}]},"
               "{\"civ\":\"Belmori\",\"groups\":[{\"unit\":\"Goat Rider\",\"quantity\":12}]}]}"
               "\n";
    }

    void reads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, written);
        cli::SetupFile setup;
        QString why;
        // On failure the reader's own reason becomes the test's message, so a row that is wrongly
        // refused tells why.
        QVERIFY2(cli::ReadSetup(bytes, &setup, &why), qPrintable(why));
        QCOMPARE(QString::fromUtf8(cli::SetupJson(setup)), written);
        // Reading the written text back must give an equal set-up. This catches anything the
        // comparison of set-ups sees but the text failed to carry.
        cli::SetupFile again;
        QVERIFY2(cli::ReadSetup(written.toUtf8(), &again, &why), qPrintable(why));
        QVERIFY(again == setup);
    }

    // The set-up keeps apart "no techs key" and "a techs list with nothing in it". Side 1 gives a
    // list whose one entry is empty: the entry is dropped, yet the list still counts as given.
    // Side 2 has no key, so its flag must be off.
    void techsPresentOrAbsent() {
        cli::SetupFile setup;
        QString why;
        QVERIFY(cli::ReadSetup(
            sides("{\"civ\":\"A\",\"groups\":[{\"unit\":\"U\",\"quantity\":1}],\"techs\":[\"\"]}",
                  plainSide),
            &setup, &why));
        QVERIFY(setup.sides[0].techsGiven);
        QVERIFY(setup.sides[0].techs.isEmpty());
        QVERIFY(!setup.sides[1].techsGiven);
    }

    // Texts are compared whole, so rewording a message means changing its row. A fault inside a
    // side starts with its place, while one at the top level has none.
    void faults_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");

        // The words in brackets after the line number are those of Qt's JSON parser, so these rows
        // depend on its wording as well.
        QTest::newRow("empty file")
            << QByteArray() << "it is not valid JSON (line 1: illegal value)";
        QTest::newRow("not JSON") << QByteArray("{\"sides\":[\n{]}")
                                  << "it is not valid JSON (line 2: unterminated object)";
        // The byte E1 opens a longer UTF-8 sequence that the following "n" cannot continue. The
        // C++ escape stops before that "n" because it is no hex digit; a letter from a to f would
        // be taken into it. The side also lacks its groups, so the encoding must be reported ahead
        // of that.
        QTest::newRow("not UTF-8")
            << withSide1("{\"civ\":\"Ard\xE1ni\"}") << "it is not UTF-8 text";
        QTest::newRow("a list, not an object")
            << QByteArray("[]") << "the set-up must be one JSON object";
        // The empty "sides" list is a fault too, but the unknown key must be the one reported. The
        // next row likewise expects "range" to be named before "sides".
        QTest::newRow("unknown top key")
            << QByteArray("{\"range\":true,\"sides\":[],\"seed\":1}") << "unknown key \"seed\"";
        QTest::newRow("range not a bool")
            << QByteArray("{\"range\":1,\"sides\":[]}") << "\"range\" must be true or false";
        QTest::newRow("sides missing") << QByteArray("{\"range\":true}") << "\"sides\" is missing";
        QTest::newRow("one side") << QByteArray("{\"sides\":[" + plainSide + "]}")
                                  << "\"sides\" must be a list of two sides";
        QTest::newRow("three sides")
            << QByteArray("{\"sides\":[" + plainSide + "," + plainSide + "," + plainSide + "]}")
            << "\"sides\" must be a list of two sides";
        QTest::newRow("sides an object")
            << QByteArray("{\"sides\":{}}") << "\"sides\" must be a list of two sides";
        QTest::newRow("side not an object")
            << sides(plainSide, "\"Belmori\"") << "side 2: a side must be an object";
        // A near miss such as "tech" for "techs" must be refused; ignoring it would silently fight
        // the battle without the upgrades.
        QTest::newRow("unknown side key")
            << withSide1("{\"civ\":\"A\",\"groups\":[{\"unit\":\"U\",\"quantity\":1}],\"tech\":[]}")
            << "side 1: unknown key \"tech\"";
        QTest::newRow("civ missing") << withSide1("{\"groups\":[{\"unit\":\"U\",\"quantity\":1}]}")
                                     << "side 1: \"civ\" is missing";
        QTest::newRow("civ not a text")
            << withSide1("{\"civ\":3,\"groups\":[{\"unit\":\"U\",\"quantity\":1}]}")
            << "side 1: \"civ\" must be a text";
        QTest::newRow("groups missing")
            << withSide1("{\"civ\":\"A\"}") << "side 1: \"groups\" is missing";
        QTest::newRow("no group") << withSide1("{\"civ\":\"A\",\"groups\":[]}")
                                  << "side 1: \"groups\" must be a list of 1 to 8 groups";
        // One group more than the limit of 8, each sound in itself, so only the count can be at
        // fault.
        QTest::newRow("nine groups") << withSide1("{\"civ\":\"A\",\"groups\":[{\"unit\":\"a\","
                                                  "\"quantity\":1},{\"unit\":\"b\",\"quantity\":1},"
                                                  "{\"unit\":\"c\",\"quantity\":1},{\"unit\":\"d\","
                                                  "\"quantity\":1},{\"unit\":\"e\",\"quantity\":1},"
                                                  "{\"unit\":\"f\",\"quantity\":1},{\"unit\":\"g\","
                                                  "\"quantity\":1},{\"unit\":\"h\",\"quantity\":1},"
                                                  "{\"unit\":\"i\",\"quantity\":1}]}")
                                     << "side 1: \"groups\" must be a list of 1 to 8 groups";
        QTest::newRow("groups an object")
            << withSide1("{\"civ\":\"A\",\"groups\":{\"unit\":\"U\",\"quantity\":1}}")
            << "side 1: \"groups\" must be a list of 1 to 8 groups";
        QTest::newRow("group not an object")
            << withGroup("\"Pikeman\"") << "side 1, group 2: a group must be an object";
        // The key is known in a side but not in a group: each level has its own set of keys.
        QTest::newRow("unknown group key")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":2,\"techs\":[]}")
            << "side 1, group 2: unknown key \"techs\"";
        QTest::newRow("unit missing")
            << withGroup("{\"quantity\":2}") << "side 1, group 2: \"unit\" is missing";
        // A key that is there with null is a wrong type, not a missing key, so the message differs
        // from the row above.
        QTest::newRow("unit not a text") << withGroup("{\"unit\":null,\"quantity\":2}")
                                         << "side 1, group 2: \"unit\" must be a text";
        QTest::newRow("quantity missing")
            << withGroup("{\"unit\":\"Pikeman\"}") << "side 1, group 2: \"quantity\" is missing";
        // The refused value is shown as JSON would write it, hence the quotes around 20. Here and
        // in the rows below that tells the text "20" from the number 20, and a list is only named
        // as "a list".
        QTest::newRow("quantity a text")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":\"20\"}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not \"20\"";
        QTest::newRow("quantity null")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":null}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not null";
        QTest::newRow("quantity a fraction")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":2.5}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not 2.5";
        // 0 and 101 lie just outside the allowed 1 to 100; both ends themselves are accepted in
        // reads_data().
        QTest::newRow("quantity 0")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":0}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not 0";
        QTest::newRow("quantity 101")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":101}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not 101";
        QTest::newRow("quantity negative")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":-5}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not -5";
        QTest::newRow("quantity a list")
            << withGroup("{\"unit\":\"Pikeman\",\"quantity\":[5]}")
            << "side 1, group 2: \"quantity\" must be a whole number from 1 to 100, not a list";
        QTest::newRow("techs not a list") << withSide1("{\"civ\":\"A\",\"groups\":[{\"unit\":\"U\","
                                                       "\"quantity\":1}],\"techs\":\"SharpEdge\"}")
                                          << "side 1: \"techs\" must be a list of texts";
        // One wrong entry spoils the whole list, even after a good one.
        QTest::newRow("tech not a text") << withSide1("{\"civ\":\"A\",\"groups\":[{\"unit\":\"U\","
                                                      "\"quantity\":1}],\"techs\":[\"a\",1]}")
                                         << "side 1: \"techs\" must be a list of texts";
        // With side 1 sound the reader gets as far as side 2, where the group numbers start from 1
        // again.
        QTest::newRow("side 2 checked after side 1")
            << sides(plainSide,
                     "{\"civ\":\"A\",\"groups\":[{\"unit\":\"U\",\"quantity\":1,\"x\":0}]}")
            << "side 2, group 1: unknown key \"x\"";
    }

    void faults() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        cli::SetupFile setup;
        // Off is the value that a read without "range" would not give, so a failed read that had
        // already stored its result would show up as on.
        setup.range = false;
        QString said;
        QVERIFY(!cli::ReadSetup(bytes, &setup, &said));
        QCOMPARE(said, why);
        // A failed read leaves the set-up as it was.
        QVERIFY(!setup.range);
        // Many rows hold a sound first group before the fault; it must not be left behind in the
        // caller's set-up.
        QVERIFY(setup.sides[0].groups.empty());
    }

    void files_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // written first unless empty
        QTest::addColumn<QString>("why");      // empty: read

        QTest::newRow("missing") << "missing.json" << QByteArray()
                                 << "it cannot be read: No such file or directory";
        // The dot is the temporary folder itself. Only the start of the message is given, because
        // files() compares by prefix and the system's reason is left open.
        QTest::newRow("a folder") << "." << QByteArray() << "it cannot be read: ";
        // One byte over the limit, and nothing but blanks. Blanks are no valid JSON either, so the
        // size must be what is reported.
        QTest::newRow("larger than 1 MB")
            << "large.json" << QByteArray(cli::MaxSetupFileSize + 1, ' ')
            << "it is larger than 1 MB";
        QTest::newRow("read") << "good.json" << withSide1(plainSide) << QString();
    }

    void files() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        // A fresh folder for every row, removed with its contents when the slot ends, so
        // "missing.json" cannot exist.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The inner scope closes the file, which flushes it, before LoadSetupFile opens the same
        // path.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        cli::SetupFile setup;
        QString said;
        // An empty "why" marks the row that must load, so the result has to be true for that row
        // and false for the others.
        QCOMPARE(cli::LoadSetupFile(path, &setup, &said), why.isEmpty());
        QVERIFY2(said.startsWith(why), qPrintable(said));
        if (why.isEmpty())
            QCOMPARE(setup.sides[1].groups.at(0).unit, QStringLiteral("Goat Rider"));
    }
};

// No application object is created, as nothing here needs one. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
