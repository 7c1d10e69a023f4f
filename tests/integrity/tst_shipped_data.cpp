// The data folder that ships with the program, read with the program's own
// loaders: a unit line that does not convert stops loading silently, so only a
// line count against UnitCount shows it.

#include "analysis/compute/MatrixStream.h"
#include "catalog/Catalog.h"
#include "rules/EffectiveStats.h"
#include "rules/TechCatalog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTest>

namespace {

// The folder is taken from the source tree through a macro set by the build, so the test does not
// depend on where it is started.
QString DataDir() {
    return QStringLiteral(KELVADOR_SOURCE_DIR "/data");
}

// The unit lines of a file as the loader sees them: LF or CR LF ends, comment
// lines ("//" at the very start) left out.
int UnitLineCount(const QString& path) {
    // A file that cannot be opened gives -1, which no loaded count can equal, so the caller's
    // comparison fails.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A final line end leaves an empty last piece: "a\nb\n" splits into three pieces but holds two
    // lines. Only that last piece is dropped, so an empty line further up still counts. A CR left
    // at the end does no harm, as only the start of a line is looked at.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int count = 0;
    for (const QByteArray& line : lines) {
        if (!line.startsWith("//"))
            ++count;
    }
    return count;
}

// Lists are joined with hyphens, and empty pieces are skipped, so "A-B-" gives A and B and an
// empty text gives no name. This is why names in the data must not contain a hyphen.
QStringList Names(const QString& list) {
    return list.split('-', Qt::SkipEmptyParts);
}

// What a unit is in a fight and what it costs: age, costs, population,
// damages, ranges, hit points, armours, speed, line of sight, training time
// and the flying and at-sea flags. Two units that differ only in name,
// building, type, bonus, picture or techs share a stat line.
using StatLine = QList<double>;

// The values are compared position by position, so the order is free but must be the same for
// every unit. Whole numbers and floats both fit a double exactly, so no two different values
// become equal here.
StatLine StatLineOf(const UnitRecord& u) {
    return {double(u.Age),       double(u.CostFood),
            double(u.CostWood),  double(u.CostGold),
            double(u.CostFavor), double(u.CostPop),
            u.HackDmg,           u.PierceDmg,
            u.CrushDmg,          double(u.MinRange),
            double(u.Range),     u.HP,
            u.HackArm,           u.PierceArm,
            u.CrushArm,          u.Speed,
            double(u.LOS),       double(u.TrainingTime),
            double(u.Flying),    double(u.AtSea)};
}

} // namespace

// initTestCase loads both catalogs once and the other tests only read them. The two outcomes are
// stored and not checked there, so that a loading failure is reported by the test meant for it.
class TestShippedData : public QObject {
    Q_OBJECT

    Catalog catalog;
    TechCatalog techs;
    LoadOutcome unitOutcome;
    TechLoadOutcome techOutcome;

    // Every text that a bonus target or a tech restriction may name, lower-cased:
    // unit types, unit names and civilization base names.
    QSet<QString> targets;

    // Visits the loaded units of the side 1 table. A failing check inside a visitor returns from
    // that visitor alone: the failure is recorded, but the next units are still visited and the
    // calling test goes on.
    template <typename Visit> void forEachUnit(Visit visit) const {
        for (int k = 0; k < catalog.CivFiles.size(); ++k)
            for (int j = 0; j < catalog.UnitCount[k]; ++j)
                visit(catalog.Unit(1, k, j));
    }

private slots:
    void initTestCase();
    void everyCivilizationLoadsEveryLine();
    void unitsAreWellFormed();
    void everyPictureExistsAndDecodes();
    void everyUnitHasItsOwnPicture();
    void fewUnitsShareAStatLine();
    void techFileLoads();
    void everyTechListNameIsATech();
    void bonusesAndRestrictionsNameSomething();
    void dataCoversEveryKindOfUnit();
    void balancedAtEqualCost_data();
    void balancedAtEqualCost();
};

void TestShippedData::initTestCase() {
    unitOutcome = LoadCatalog(catalog, DataDir(), QStringLiteral("."));
    techOutcome = LoadTechCatalog(techs, DataDir(), QStringLiteral("."));
    // Only units that did load add their names here, so a file cut short can also make bonuses and
    // restrictions fail further down.
    forEachUnit([this](const UnitRecord& u) {
        targets.insert(u.UnitType.toLower());
        targets.insert(u.Name.toLower());
        targets.insert(u.Civ.toLower());
    });
}

void TestShippedData::everyCivilizationLoadsEveryLine() {
    QCOMPARE(unitOutcome.kind, LoadOutcome::Complete);
    // The shipped data fills every civilization slot, so one more file needs a larger table first.
    QCOMPARE(catalog.CivFiles.size(), Catalog::MaxCivs);
    for (int k = 0; k < catalog.CivFiles.size(); ++k) {
        const QString file = catalog.CivFiles.at(k);
        const int lines = UnitLineCount(QDir(DataDir()).filePath(file));
        // A bad line ends loading at that point: with 20 unit lines and a fault in the 12th, 11
        // units are loaded and the counts differ.
        QVERIFY2(
            lines == catalog.UnitCount[k],
            qPrintable(
                file +
                QStringLiteral(": %1 unit lines, %2 loaded").arg(lines).arg(catalog.UnitCount[k])));
        QVERIFY2(lines >= 15 && lines <= 30, qPrintable(file));
    }
}

void TestShippedData::unitsAreWellFormed() {
    for (int k = 0; k < catalog.CivFiles.size(); ++k) {
        // The set starts empty for each file, so two civilizations may use the same unit name but
        // one may not use it twice.
        QSet<QString> names;
        for (int j = 0; j < catalog.UnitCount[k]; ++j) {
            const UnitRecord& u = catalog.Unit(1, k, j);
            const QString where = catalog.CivFiles.at(k) + QStringLiteral(": ") + u.Name;
            QVERIFY2(u.Age >= 1 && u.Age <= 4, qPrintable(where));
            QVERIFY2(!names.contains(u.Name), qPrintable(where + QStringLiteral(" twice")));
            names.insert(u.Name);
            // Tech restrictions can name units in a hyphenated list, and a hyphen in the name
            // itself would be split there and never match.
            QVERIFY2(!u.Name.contains('-'), qPrintable(where));
            QVERIFY2(u.HP > 0 && u.Speed > 0, qPrintable(where));
            // Only the sum has to be above zero, since a unit may deal a single kind of damage.
            QVERIFY2(u.HackDmg + u.PierceDmg + u.CrushDmg > 0, qPrintable(where));
            QVERIFY2(u.MinRange <= u.Range, qPrintable(where));
            QVERIFY2(u.CostPop >= 1, qPrintable(where));
            QVERIFY2(u.Flying <= 1 && u.AtSea <= 1, qPrintable(where));
            // A unit without a bonus says "none"; an empty field is not accepted.
            QVERIFY2(!u.UnitType.isEmpty() && !u.Building.isEmpty() && !u.Bonus.isEmpty(),
                     qPrintable(where));
        }
    }
}

void TestShippedData::everyPictureExistsAndDecodes() {
    const QDir images(DataDir() + QStringLiteral("/images"));
    // na.jpg is added by hand because no shipped unit names it, yet it has to be there.
    QStringList files{QStringLiteral("na.jpg")};
    forEachUnit([&files](const UnitRecord& u) {
        if (!u.ImageFile.isEmpty())
            files.append(u.ImageFile);
    });
    // If the units had not loaded, the list would hold little more than na.jpg and the loop below
    // would pass without proving much.
    QVERIFY(files.size() > 100);
    for (const QString& file : files) {
        const QString path = images.filePath(file);
        // Existence is checked apart from decoding, so that the message tells a missing file from
        // a damaged one.
        QVERIFY2(QFile::exists(path), qPrintable(file + QStringLiteral(" is missing")));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(file + QStringLiteral(" does not decode")));
        QCOMPARE(image.size(), QSize(128, 128));
    }
}

void TestShippedData::everyUnitHasItsOwnPicture() {
    // na.jpg is for units added by others; every shipped unit is drawn.
    QHash<QString, QString> owner;
    forEachUnit([&owner](const UnitRecord& u) {
        const QString who = u.Civ + QStringLiteral(": ") + u.Name;
        QVERIFY2(!u.ImageFile.isEmpty(), qPrintable(who + QStringLiteral(" has no picture")));
        QVERIFY2(u.ImageFile != QStringLiteral("na.jpg"), qPrintable(who));
        // The map leads from a picture to the first unit that used it. A second user fails here
        // and returns before the insert, so the message always names that first unit.
        QVERIFY2(!owner.contains(u.ImageFile),
                 qPrintable(who + QStringLiteral(" shares its picture with ") +
                            owner.value(u.ImageFile)));
        owner.insert(u.ImageFile, who);
    });
}

void TestShippedData::fewUnitsShareAStatLine() {
    // Units with equal stat lines fall under the same key, so a group is simply a key with more
    // than one name.
    QMap<StatLine, QStringList> holders;
    int units = 0;
    forEachUnit([&](const UnitRecord& u) {
        holders[StatLineOf(u)].append(u.Civ + QStringLiteral(": ") + u.Name);
        ++units;
    });
    int shared = 0;
    QStringList groups;
    for (const QStringList& names : std::as_const(holders)) {
        if (names.size() > 1) {
            // All members of a group count, not only the repeats: three units alike add 3.
            shared += int(names.size());
            groups.append(names.join(QStringLiteral(", ")));
        }
    }
    // At most a tenth of the units may share a stat line, so 20 out of 200 pass and 21 fail.
    // Multiplying avoids the rounding of a whole-number division.
    QVERIFY2(shared * 10 <= units, qPrintable(groups.join(QStringLiteral("; "))));
}

void TestShippedData::techFileLoads() {
    QVERIFY2(techOutcome.kind == TechLoadOutcome::Loaded, qPrintable(techOutcome.message));
    QVERIFY(techs.TechCount >= 40 && techs.TechCount <= 80);
    QSet<QString> names;
    for (int i = 0; i < techs.TechCount; ++i) {
        const TechRecord& t = techs.Techs[i];
        // Unit lines list techs joined with hyphens, so a hyphen inside a tech name would break it
        // into two unknown names.
        QVERIFY2(!t.Name.isEmpty() && !t.Name.contains('-') && !t.Name.contains(' '),
                 qPrintable(t.Name));
        QVERIFY2(!names.contains(t.Name), qPrintable(t.Name + QStringLiteral(" twice")));
        names.insert(t.Name);
    }
}

void TestShippedData::everyTechListNameIsATech() {
    QSet<QString> techNames;
    for (int i = 0; i < techs.TechCount; ++i)
        techNames.insert(techs.Techs[i].Name);
    // The names seen are collected to check the other direction as well: each listed name must be
    // a tech, and each tech must be listed by some unit.
    QSet<QString> used;
    forEachUnit([&](const UnitRecord& u) {
        QVERIFY2(!Names(u.TechList).isEmpty(),
                 qPrintable(u.Civ + ": " + u.Name + " takes no tech"));
        for (const QString& name : Names(u.TechList)) {
            // Exact case: the dialog ticks earlier choices by exact name.
            QVERIFY2(techNames.contains(name), qPrintable(u.Civ + ": " + u.Name + ": " + name));
            used.insert(name);
        }
    });
    // What remains after the subtraction are the techs that no unit can take.
    const QSet<QString> unused = techNames - used;
    QVERIFY2(unused.isEmpty(), qPrintable(QStringList(unused.cbegin(), unused.cend()).join(", ") +
                                          QStringLiteral(": no unit takes it")));
}

void TestShippedData::bonusesAndRestrictionsNameSomething() {
    forEachUnit([this](const UnitRecord& u) {
        const QString where = u.Civ + QStringLiteral(": ") + u.Name;
        // This leaves the visit of one unit, not the whole test.
        if (u.Bonus == QStringLiteral("none"))
            return;
        // The separator is a comma followed by a space. A text such as "1.5*Cavalry, 2*Ship" gives
        // two entries, and each is then split at the star into a multiplier and a target.
        for (const QString& entry : u.Bonus.split(QStringLiteral(", "))) {
            const QStringList pieces = entry.split('*');
            QVERIFY2(pieces.size() == 2, qPrintable(where + ": " + entry));
            bool ok = false;
            // toFloat reads a point as the decimal sign whatever the locale is, which matches the
            // way the data is written.
            const float multiplier = pieces.at(0).toFloat(&ok);
            QVERIFY2(ok && multiplier > 1, qPrintable(where + ": " + entry));
            QVERIFY2(targets.contains(pieces.at(1).toLower()), qPrintable(where + ": " + entry));
        }
    });
    for (int i = 0; i < techs.TechCount; ++i) {
        const TechRecord& t = techs.Techs[i];
        // A tech without a restriction gives an empty list and passes.
        for (const QString& enemy : Names(t.EnemyType))
            QVERIFY2(targets.contains(enemy.toLower()), qPrintable(t.Name + ": " + enemy));
    }
}

void TestShippedData::dataCoversEveryKindOfUnit() {
    int flying = 0, rangedShips = 0, meleeShips = 0, minRange = 0;
    QSet<QString> types;
    forEachUnit([&](const UnitRecord& u) {
        types.insert(u.UnitType);
        // The flag is 0 or 1, as unitsAreWellFormed checks, so the sum is the number of flying
        // units.
        flying += u.Flying;
        // The conditional chooses which of the two counters is increased. A ship with any range
        // counts as ranged.
        if (u.AtSea == 1 && u.UnitType == QStringLiteral("Ship"))
            ++(u.Range > 0 ? rangedShips : meleeShips);
        if (u.MinRange > 0)
            ++minRange;
    });
    const QSet<QString> expected{"Infantry", "Archer",   "Cavalry", "Siege", "Bulwark",
                                 "Hero",     "Creature", "Flyer",   "Ship"};
    // Comparing whole sets fails both when a type has no unit left and when a new or misspelt type
    // turns up. Letter case matters here, unlike in the bonus check.
    QCOMPARE(types, expected);
    QVERIFY(flying > 0);
    QVERIFY(rangedShips > 0);
    QVERIFY(meleeShips > 0);
    QVERIFY(minRange > 0);
}

void TestShippedData::balancedAtEqualCost_data() {
    QTest::addColumn<int>("budget");
    QTest::newRow("budget 1500") << 1500;
    QTest::newRow("budget 4000") << 4000;
}

// Every unit against every unit of every civilization, each side as many
// units as the budget buys (1 to 100), range simulated, no techs. Counters
// make single fights lopsided; over the whole field no unit may dominate or
// be useless, and no civilization may be ahead.
void TestShippedData::balancedAtEqualCost() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("80000 battles take minutes under AddressSanitizer; the release build fights them");
#endif
    QFETCH(int, budget);
    MatrixQuery query;
    query.Budget = budget;
    query.Separator = QStringLiteral(".");
    const MatrixRun run = RunMatrix(catalog, query);
    QCOMPARE(run.Rows.size(), run.Columns.size());

    // Rows and columns list the same units, so unit i is row i and column i.
    const qsizetype n = static_cast<qsizetype>(run.Rows.size());
    // The records are kept in row order, so one index serves the wins, the fights and the
    // messages.
    QList<UnitRecord> records;
    for (const MatrixUnit& m : run.Rows)
        records.append(catalog.Unit(1, m.Civ, m.Unit));
    QList<int> wins(n), fights(n);
    QList<bool> beatenByPeer(n, false);
    QList<qint64> civWins(catalog.CivFiles.size()), civCells(catalog.CivFiles.size());
    for (const MatrixCell& cell : run.Cells) {
        QVERIFY2(cell.Ok, qPrintable(cell.Message));
        // The cells are numbered row by row. With n = 200, index 403 is row 2 and column 3.
        const qsizetype a = static_cast<qsizetype>(cell.Index / n);
        const qsizetype b = static_cast<qsizetype>(cell.Index % n);
        const BattleResult& r = cell.Battle;
        // A cell counts once for each side. When both units belong to the same civilization it
        // adds two cells but at most one win, which draws the share towards one half. Draws add
        // cells and no win.
        ++civCells[cell.Unit1.Civ];
        ++civCells[cell.Unit2.Civ];
        if (r.winner == 1) {
            ++civWins[cell.Unit1.Civ];
            // The loser is marked only if the winner's age is not later than its own, because
            // losing to a unit of a later age says nothing about balance. The mark stays once it
            // is set.
            beatenByPeer[b] = beatenByPeer.at(b) || records.at(a).Age <= records.at(b).Age;
        } else if (r.winner == 2) {
            ++civWins[cell.Unit2.Civ];
            beatenByPeer[a] = beatenByPeer.at(a) || records.at(b).Age <= records.at(a).Age;
        }
        // A fight in which one side dealt no damage is left out of the win shares, since it shows
        // who can reach whom and not who is stronger. It still counts for the civilizations and
        // for the mark above. A draw adds a fight but no win.
        if (r.hitDamage1 > 0 && r.hitDamage2 > 0) {
            ++fights[a];
            ++fights[b];
            wins[a] += r.winner == 1;
            wins[b] += r.winner == 2;
        }
    }

    // Faults are collected and reported together, so one long run shows every unit and
    // civilization that is out of bounds.
    QStringList faults;
    for (qsizetype i = 0; i < n; ++i) {
        const QString who = records.at(i).Civ + QStringLiteral(": ") + records.at(i).Name;
        // A unit that never had a fight with damage on both sides has no share, and this check
        // avoids the division by zero.
        if (fights.at(i) > 0) {
            const double share = double(wins.at(i)) / fights.at(i);
            // With 300 fights, 40 wins give 0.133 and are reported as too few, while 60 wins give
            // 0.2 and pass.
            if (share < 0.15 || share > 0.85)
                faults.append(who +
                              QStringLiteral(" wins %1 of %2").arg(wins.at(i)).arg(fights.at(i)));
        }
        if (!beatenByPeer.at(i))
            faults.append(who + QStringLiteral(" is beaten by no unit of its age or older"));
    }
    for (int k = 0; k < catalog.CivFiles.size(); ++k) {
        const double share = double(civWins.at(k)) / double(civCells.at(k));
        // The bounds are tighter than for single units, because strong and weak units of one
        // civilization should even out.
        if (share < 0.40 || share > 0.60)
            faults.append(catalog.CivFiles.at(k) +
                          QStringLiteral(" wins a share of %1").arg(share));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestShippedData)
#include "tst_shipped_data.moc"
