/*
 * Checks the comparison of two game data folders, first from fixture folders on disk and then from
 * catalogs built in memory. A fixture goes through load(), which reads it, then side(), which adds
 * the field names found in its files; CompareData() takes two such sides, and lines() flattens the
 * result into text that can be compared with the expected list. The in-memory tests skip the
 * loading and pass the program's own field names, so they can set up equal names and shuffled
 * orders directly. Separate rows check where field names come from when a file has no usable
 * header.
 */
#include "TestSupport.h"

#include "analysis/compute/DataDiff.h"
#include "platform/LocaleText.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Two data folders compared: every unit, tech and civilization that one holds
// differently from the other, by the names the files give their fields.
class TestDataDiff : public QObject {
    Q_OBJECT

    struct Loaded {
        // The sides made by side() point into this object, so a Loaded has to outlive each
        // DataSide built from it.
        Catalog units;
        std::unique_ptr<TechCatalog> techs = std::make_unique<TechCatalog>();
        QString dir;
    };

    // Gives null unless both catalogs load completely, so a fixture that is missing or only partly
    // readable fails the test instead of being compared as a smaller folder.
    static std::unique_ptr<Loaded> load(const QString& name) {
        auto d = std::make_unique<Loaded>();
        d->dir = QStringLiteral(KELVADOR_TEST_DATA "/") + name;
        // Both loaders get the same separator, so numbers in the unit and tech files are read by
        // one rule.
        const QString separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
        if (LoadCatalog(d->units, d->dir, separator).kind != LoadOutcome::Complete)
            return nullptr;
        if (LoadTechCatalog(*d->techs, d->dir, separator).kind != TechLoadOutcome::Loaded)
            return nullptr;
        return d;
    }

    // Pairs the loaded catalogs with the names from each file's header. UnitFields gets one list
    // per entry of CivFiles, in the same order, so the list at index k belongs to civilization k.
    static DataSide side(const Loaded& d) {
        DataSide s{&d.units, d.techs.get(), {}, {}};
        for (const QString& file : d.units.CivFiles)
            s.UnitFields.push_back(
                DataFieldNames(d.dir + QLatin1Char('/') + file, UnitFieldNames()));
        s.TechFields = DataFieldNames(d.dir + QStringLiteral("/techs.txt"), TechFieldNames());
        return s;
    }

    // Every change as one line: "unit changed Westmarch Axeman: hp 60 → 90".
    static QStringList lines(const DataChanges& changes) {
        // The order is fixed: civilizations, then units, then techs. The expected lists rely on
        // it, as they are compared element by element.
        QStringList out;
        for (const CivChange& c : changes.Civs)
            out << QStringLiteral("civilization ") + DataStatusText(c.Status) + QLatin1Char(' ') +
                       c.Civ;
        for (const UnitChange& u : changes.Units) {
            // The unit changes also contain units that are equal on both sides; without this skip,
            // two identical folders would not give an empty list.
            if (u.Status == DataStatus::Same)
                continue;
            QString line = QStringLiteral("unit ") + DataStatusText(u.Status) + QLatin1Char(' ') +
                           u.Civ + QLatin1Char(' ') + u.Unit;
            // The first field follows a colon and later ones a comma, as in "hp 60 → 90, parm 30 →
            // 40". A unit with no field changes ends after its name, which is the form expected
            // for added and removed units.
            for (size_t k = 0; k < u.Fields.size(); ++k)
                line += (k ? QStringLiteral(", ") : QStringLiteral(": ")) + u.Fields[k].Field +
                        QLatin1Char(' ') + u.Fields[k].Old + QStringLiteral(" \u2192 ") +
                        u.Fields[k].New;
            out << line;
        }
        for (const TechChange& t : changes.Techs) {
            QString line =
                QStringLiteral("tech ") + DataStatusText(t.Status) + QLatin1Char(' ') + t.Name;
            for (size_t k = 0; k < t.Fields.size(); ++k)
                line += (k ? QStringLiteral(", ") : QStringLiteral(": ")) + t.Fields[k].Field +
                        QLatin1Char(' ') + t.Fields[k].Old + QStringLiteral(" \u2192 ") +
                        t.Fields[k].New;
            out << line;
        }
        return out;
    }

private slots:
    void changesAreFound_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing changed") << "diff-base"
                                         << "diff-base" << QStringList();
        // The field names are those of the file's own header line.
        QTest::newRow("two fields of a unit changed")
            << "diff-base"
            << "diff-field-changed"
            << QStringList{"unit changed Westmarch Axeman: hp 60 \u2192 90, parm 30 \u2192 40"};
        // Units are matched by name, so a new name finds no partner and no field change is
        // reported. The removed unit is expected before the added one.
        QTest::newRow("a unit renamed is one removed and one added")
            << "diff-base"
            << "diff-unit-renamed"
            << QStringList{"unit removed Westmarch Reed Skiff", "unit added Westmarch River Skiff"};
        // A damage field keeps its form: an amount became a percentage.
        QTest::newRow("a tech changed")
            << "diff-base"
            << "diff-tech-changed" << QStringList{"tech changed SharperAxes: hack 1 \u2192 15%"};
        // The same two folders in the other order: the old and new values must trade places.
        QTest::newRow("a tech changed back")
            << "diff-tech-changed"
            << "diff-base" << QStringList{"tech changed SharperAxes: hack 15% \u2192 1"};
        QTest::newRow("a civilization added, with its units")
            << "diff-base"
            << "diff-civ-added"
            << QStringList{"civilization added Northmoor", "unit added Northmoor Fell Guard",
                           "unit added Northmoor Moor Archer"};
        // The reverse of the row above, which shows that a civilization found only on the old side
        // still has its units listed one by one.
        QTest::newRow("a civilization removed, with its units")
            << "diff-civ-added"
            << "diff-base"
            << QStringList{"civilization removed Northmoor", "unit removed Northmoor Fell Guard",
                           "unit removed Northmoor Moor Archer"};
    }
    void changesAreFound() {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QStringList, expected);
        const auto before = load(old);
        const auto after = load(fresh);
        // Stops the test here if a folder failed to load, before the pointers are dereferenced
        // below.
        QVERIFY(before && after);
        QCOMPARE(lines(CompareData(side(*before), side(*after))), expected);
    }

    // Two units of one name in a civilization are matched by their place
    // among the equal names, so the second one's change is its own.
    void equalNamesMatchInOrder() {
        Catalog old;
        old.CivEntries = {QStringLiteral("Westmarch")};
        old.CivFiles = {QStringLiteral("westmarch.txt")};
        old.CivName[0] = QStringLiteral("westmarch");
        UnitRecord a;
        a.Name = QStringLiteral("Guard");
        a.HP = 50;
        // Copied from the first Guard, so that HP is the sole difference and the name can't tell
        // them apart.
        UnitRecord b = a;
        b.HP = 60;
        old.Units[0] = {a, b};
        old.UnitCount[0] = 2;
        // A full copy keeps the two sides equal except for the one HP value set next.
        Catalog fresh = old;
        fresh.Units[0][1].HP = 65;
        const TechCatalog techs;
        // One list of unit field names for the one civilization. They are the program's names,
        // which is why the expected line says "HP" where the fixture rows say "hp".
        const DataSide o{&old, &techs, {UnitFieldNames()}, TechFieldNames()};
        const DataSide n{&fresh, &techs, {UnitFieldNames()}, TechFieldNames()};
        const DataChanges changes = CompareData(o, n);
        QCOMPARE(lines(changes), QStringList{"unit changed Westmarch Guard: HP 60 \u2192 65"});
        // The first Guard is unchanged but still has entry 0, so the second one's change is entry
        // 1.
        QCOMPARE(changes.Units[1].OldUnit, 1);
        QCOMPARE(changes.Units[1].NewUnit, 1);
    }

    // The aligned copy holds the shared units in the old order, the new ones
    // after them, and the changes point at their places in it.
    void alignedCatalogFollowsTheOldOrder() {
        Catalog old;
        old.CivEntries = {QStringLiteral("A"), QStringLiteral("B")};
        old.CivFiles = {QStringLiteral("a.txt"), QStringLiteral("b.txt")};
        old.CivName[0] = QStringLiteral("a");
        old.CivName[1] = QStringLiteral("b");
        auto unit = [](const char* name) {
            UnitRecord u;
            u.Name = QString::fromLatin1(name);
            return u;
        };
        old.Units[0] = {unit("x"), unit("y")};
        old.UnitCount[0] = 2;
        old.Units[1] = {unit("z")};
        old.UnitCount[1] = 1;
        // New: the civilizations swapped, a unit moved and one added, one civilization added.
        Catalog fresh;
        fresh.CivEntries = {QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
        fresh.CivFiles = {QStringLiteral("c.txt"), QStringLiteral("b.txt"),
                          QStringLiteral("a.txt")};
        fresh.CivName[0] = QStringLiteral("c");
        // Differs in case from the old side's "b", and the two must still be matched as one
        // civilization.
        fresh.CivName[1] = QStringLiteral("B");
        fresh.CivName[2] = QStringLiteral("a");
        fresh.Units[0] = {unit("w")};
        fresh.UnitCount[0] = 1;
        fresh.Units[1] = {unit("z")};
        fresh.UnitCount[1] = 1;
        fresh.Units[2] = {unit("v"), unit("y"), unit("x")};
        fresh.UnitCount[2] = 3;
        const TechCatalog techs;
        const DataSide o{&old, &techs, {UnitFieldNames(), UnitFieldNames()}, TechFieldNames()};
        const DataSide n{&fresh,
                         &techs,
                         {UnitFieldNames(), UnitFieldNames(), UnitFieldNames()},
                         TechFieldNames()};
        // Not const, because AlignedCatalog() moves the new indices in it from places in fresh to
        // places in the aligned copy.
        DataChanges changes = CompareData(o, n);
        const Catalog aligned = AlignedCatalog(fresh, old, changes);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(aligned.CivEntries, (QStringList{"A", "B", "C"}));
        QStringList order;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < aligned.UnitCount[static_cast<size_t>(k)]; ++j)
                order << aligned.CivEntries.at(k) + aligned.At(k, j).Name;
        // Civilization A held x, y and now holds v, y, x: the shared x and y keep their old order
        // and v goes last, giving Ax, Ay, Av. C is new, so its unit w comes after those of A and
        // B.
        QCOMPARE(order, (QStringList{"Ax", "Ay", "Av", "Bz", "Cw"}));
        for (const UnitChange& u : changes.Units) {
            // Checked before At() is called with the same indices. Every entry can be looked up
            // here because no unit was removed, so each has a place on the new side.
            QVERIFY(aligned.Has(u.NewCiv, u.NewUnit));
            QCOMPARE(aligned.At(u.NewCiv, u.NewUnit).Name, u.Unit);
            QCOMPARE(aligned.CivEntries.at(u.NewCiv), u.Civ);
        }
    }

    // A file without a header line of the right length names its fields as
    // the program does.
    void fieldNamesFallBack_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("third");
        // Twenty names, the length that counts as a header for a tech file, so the third name is
        // the file's "c". The next row's comment splits into just two parts and is passed over.
        QTest::newRow("header line")
            << QByteArray("// a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t\nX;\n") << "c";
        QTest::newRow("a comment of another length")
            << QByteArray("// the techs; of the game\nX;\n") << "Extra";
        QTest::newRow("no comment") << QByteArray("X;\n") << "Extra";
    }
    void fieldNamesFallBack() {
        QFETCH(QByteArray, text);
        QFETCH(QString, third);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("techs.txt"));
        QVERIFY(testsupport::writeFile(path, text));
        // value() gives an empty string for a list that is too short, so a wrong length shows up
        // as a failed comparison rather than an out-of-range access.
        QCOMPARE(DataFieldNames(path, TechFieldNames()).value(2), third);
    }
};

// Runs the tests without a GUI application. The include after it is needed because the Q_OBJECT
// class is defined in this source file, so its generated meta-object code has to be compiled here.
QTEST_GUILESS_MAIN(TestDataDiff)
#include "tst_datadiff.moc"
