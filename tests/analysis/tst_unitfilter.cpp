/*
 * Follows a unit filter from its text to the units it keeps. The first tests feed ParseAgeFilter
 * and ParseKindFilter good and bad text, then UnitKinds the flags of a hand-made unit. The last
 * one builds a whole UnitFilter from such text and runs it over the shipped data, through
 * MatrixUnits for the list and FilterAdmits for single units. That data is loaded once, before the
 * tests, and only read afterwards. Qt Test calls a function ending in _data first and then runs
 * its test once for each row.
 */
#include "TestSupport.h"

#include "analysis/compute/MatrixStream.h"
#include "analysis/types/UnitFilter.h"
#include "matchup/Matchup.h"

#include <QTest>

class TestUnitFilter : public QObject {
    Q_OBJECT

    Matchup m_shipped;

private slots:
    // A failure here makes Qt Test skip the test functions, so the filter test may dereference
    // catalog() without checking it.
    void initTestCase() {
        QCOMPARE(m_shipped.load(QStringLiteral(KELVADOR_PROGRAM_DIR "/data")).kind,
                 LoadOutcome::Complete);
    }

    void age_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("age");
        QTest::newRow("1") << "1" << true << 1;
        QTest::newRow("4 with blanks") << " 4 " << true << 4;
        // Zero is refused as text although a MaxAge of 0 means no limit in the filter; the way to
        // ask for no limit is to parse no age at all.
        QTest::newRow("0") << "0" << false << 0;
        QTest::newRow("negative") << "-2" << false << 0;
        QTest::newRow("fraction") << "2.5" << false << 0;
        QTest::newRow("word") << "heroic" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void age() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, age);
        // Refused rows expect 0, the starting value, so a failed parse must not leave a partial
        // number behind, such as the 2 of "2.5".
        int got = 0;
        QCOMPARE(ParseAgeFilter(text, &got), ok);
        QCOMPARE(got, age);
    }

    void kind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The kinds are bits joined with |, held as a plain int to fit a test column.
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("bad");
        QTest::newRow("land") << "land" << true << int(UnitFilter::Land) << "";
        QTest::newRow("SEA") << "SEA" << true << int(UnitFilter::Sea) << "";
        QTest::newRow("air and sea")
            << "air, sea" << true << int(UnitFilter::Air | UnitFilter::Sea) << "";
        QTest::newRow("all three")
            << "land,sea,air" << true << int(UnitFilter::Land | UnitFilter::Sea | UnitFilter::Air)
            << "";
        // One bad element refuses the whole list: "land" is valid, yet the kinds stay 0 and only
        // "water" is reported.
        QTest::newRow("unknown") << "land,water" << false << 0 << "water";
        // The trailing comma makes a second, empty element, and that is the one reported as bad.
        QTest::newRow("empty element") << "land," << false << 0 << "";
        QTest::newRow("empty") << "" << false << 0 << "";
    }
    void kind() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, kinds);
        QFETCH(QString, bad);
        int got = 0;
        // Starts as a text no row expects, so a failure that reports an empty element must really
        // write the empty string.
        QString gotBad = QStringLiteral("unset");
        QCOMPARE(ParseKindFilter(text, &got, &gotBad), ok);
        QCOMPARE(got, kinds);
        if (!ok)
            QCOMPARE(gotBad, bad);
    }

    // Land is what remains when neither flag is set, so it never combines with another kind, while
    // a unit with both flags carries both bits.
    void kindsOfAUnit_data() {
        QTest::addColumn<int>("flying");
        QTest::addColumn<int>("atSea");
        QTest::addColumn<int>("kinds");
        QTest::newRow("neither: land") << 0 << 0 << int(UnitFilter::Land);
        QTest::newRow("flying: air") << 1 << 0 << int(UnitFilter::Air);
        QTest::newRow("at sea: sea") << 0 << 1 << int(UnitFilter::Sea);
        QTest::newRow("both: air and sea") << 1 << 1 << int(UnitFilter::Air | UnitFilter::Sea);
    }
    void kindsOfAUnit() {
        QFETCH(int, flying);
        QFETCH(int, atSea);
        QFETCH(int, kinds);
        UnitRecord unit;
        unit.Flying = static_cast<quint8>(flying);
        unit.AtSea = static_cast<quint8>(atSea);
        QCOMPARE(UnitKinds(unit), kinds);
    }

    // Each filter keeps exactly the shipped units it names: named in full where
    // they are few, counted (from the unit files' age, type, flying and at-sea
    // columns) where they are many.
    void keepsExactlyTheUnitsItNames_data() {
        // The three filter columns are joined by "and"; 0 or an empty text switches its condition
        // off.
        QTest::addColumn<int>("maxAge");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("types");
        // With an empty name list and a count above 0, only the count is checked.
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("names"); // civilization/unit, catalog order; or empty
        QTest::newRow("no filter") << 0 << ""
                                   << "" << 195 << QStringList();
        QTest::newRow("air") << 0 << "air"
                             << "" << 16
                             << QStringList{"Ardani/Heron Rider",      "Ardani/Storm Heron",
                                            "Belmori/Cliff Harrier",   "Corvalen/Carrion Wing",
                                            "Dusmari/Sand Kestrel",    "Eskeline/Aurora Hawk",
                                            "Fenwarr/Dragonfly Rider", "Fenwarr/Fog Stalker",
                                            "Gaudrin/Bellows Flyer",   "Hollisk/Winged Lancer",
                                            "Hollisk/Sunclaw",         "Hollisk/Thunderwing",
                                            "Hollisk/Cloud Serpent",   "Iventhi/Albatross Rider",
                                            "Jorumai/Vulture Rider",   "Jorumai/Sky Ancestor"};
        // Kind and type must both match: of the 30 units at sea only these 5 are creatures. The
        // lower-case type also shows that case does not matter.
        QTest::newRow("sea creatures")
            << 0 << "sea"
            << "creature" << 5
            << QStringList{"Ardani/Gulf Eel", "Eskeline/Brine Coiler", "Hollisk/Shrine Whale",
                           "Iventhi/Deep Grasper", "Iventhi/Abyss Maw"};
        QTest::newRow("archaic cavalry")
            << 1 << ""
            << "Cavalry" << 9
            << QStringList{"Ardani/Reed Scout",     "Belmori/Goat Rider",   "Corvalen/Outrider",
                           "Dusmari/Dune Strider",  "Eskeline/Sled Runner", "Gaudrin/Ash Rider",
                           "Hollisk/Acolyte Rider", "Iventhi/Beach Runner", "Jorumai/Zebra Scout"};
        // The age is an upper limit, so 2 admits ages 1 and 2; of the 16 flyers just one is that
        // early.
        QTest::newRow("classic flyers") << 2 << "air"
                                        << "" << 1 << QStringList{"Hollisk/Winged Lancer"};
        QTest::newRow("no archaic ship") << 1 << "sea"
                                         << "" << 0 << QStringList();
        QTest::newRow("land") << 0 << "land"
                              << "" << 149 << QStringList();
        QTest::newRow("sea") << 0 << "sea"
                             << "" << 30 << QStringList();
        // Several kinds are joined by "or": 16 in the air plus 30 at sea make 46, so no shipped
        // unit is both. The 149 on land bring the sum to 195.
        QTest::newRow("air or sea") << 0 << "air,sea"
                                    << "" << 46 << QStringList();
        QTest::newRow("every kind") << 0 << "land,sea,air"
                                    << "" << 195 << QStringList();
        QTest::newRow("archaic") << 1 << ""
                                 << "" << 40 << QStringList();
        // Rising limits take in more units: 40 at 1, 166 at 3 and 195 at 4, which leaves 29 units
        // of age 4.
        QTest::newRow("up to heroic") << 3 << ""
                                      << "" << 166 << QStringList();
        QTest::newRow("up to mythic") << 4 << ""
                                      << "" << 195 << QStringList();
        QTest::newRow("cavalry, any case") << 0 << ""
                                           << "cAVALRY" << 24 << QStringList();
        // A unit needs just one of the listed types, and the blank after the comma is not part of
        // the name.
        QTest::newRow("ships and siege") << 0 << ""
                                         << "Ship, Siege" << 40 << QStringList();
        QTest::newRow("land ships") << 0 << "land"
                                    << "Ship" << 0 << QStringList();
        // Unlike an unknown kind, an unknown type is no parse error; it simply matches no unit.
        QTest::newRow("unknown type") << 0 << ""
                                      << "Dragon" << 0 << QStringList();
    }
    void keepsExactlyTheUnitsItNames() {
        QFETCH(int, maxAge);
        QFETCH(QString, kinds);
        QFETCH(QString, types);
        QFETCH(int, count);
        QFETCH(QStringList, names);
        UnitFilter filter;
        filter.MaxAge = maxAge;
        // ParseKindFilter refuses an empty text, so for "no kind condition" it must be skipped and
        // Kinds left at its default. The null pointer is for a caller that does not need the bad
        // element.
        if (!kinds.isEmpty())
            QVERIFY(ParseKindFilter(kinds, &filter.Kinds, nullptr));
        filter.Types = ParseTypeFilter(types);

        const Catalog& catalog = *m_shipped.catalog();
        const std::vector<MatrixUnit> all = MatrixUnits(catalog, {});
        // Fixes the size of the unfiltered list that the row counts rest on; adding or removing a
        // shipped unit means revising this number and the affected rows.
        QCOMPARE(all.size(), size_t(195));
        const std::vector<MatrixUnit> kept = MatrixUnits(catalog, {}, filter);
        QCOMPARE(int(kept.size()), count);
        QStringList keptNames;
        // The names are gathered in list order, so the comparison below also checks that filtering
        // keeps the catalog order. Civ indexes both CivEntries and Units, and Unit the units
        // within that civilization.
        for (const MatrixUnit& u : kept)
            keptNames.append(catalog.CivEntries.at(u.Civ) + QLatin1Char('/') +
                             catalog.Units[u.Civ][static_cast<size_t>(u.Unit)].Name);
        // A count of 0 is compared too, since there the empty name list is the full expected
        // result.
        if (!names.isEmpty() || count == 0)
            QCOMPARE(keptNames, names);
        // The predicate and the list agree unit by unit.
        int admitted = 0;
        for (const MatrixUnit& u : all)
            admitted += FilterAdmits(filter, catalog.Units[u.Civ][static_cast<size_t>(u.Unit)]);
        QCOMPARE(admitted, count);
    }
};

// Runs without a GUI application object, so no display is needed. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUnitFilter)
#include "tst_unitfilter.moc"
