/*
 * Checks the texts and the picture path that MakePanelTexts produces for a unit's panel. A row
 * supplies a record, upgrade accumulators and a quantity text; ComputeEffectiveStats first writes
 * the effective fields into the record, then MakePanelTexts formats them, and one label is
 * compared. Most statistics read as the effective value with the base value in brackets. The C
 * locale is process-wide state that affects the decimal sign, so it is reset before the tests. The
 * picture tests build a small program folder on disk and look at the chosen path.
 */
#include "TestSupport.h"

#include "catalog/UnitRecord.h"
#include "matchup/PanelText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {

// A Pikeman as the unit files describe it, effective fields still unset.
UnitRecord pikeman() {
    UnitRecord r;
    r.Name = QStringLiteral("Pikeman");
    r.UnitType = QStringLiteral("Infantry");
    r.Age = 1;
    r.CostFood = 60;
    r.CostGold = 25;
    r.CostPop = 1;
    r.HackDmg = 6.5f;
    r.PierceDmg = 0;
    // Neither 0.3 nor the speed 4.1 has an exact float form, so rows that show them also check
    // that the panel prints the short decimal.
    r.CrushDmg = 0.3f;
    r.HP = 120;
    r.HackArm = 35;
    r.PierceArm = 20;
    r.CrushArm = 95;
    r.Speed = 4.1f;
    r.LOS = 14;
    r.TrainingTime = 10;
    r.Building = QStringLiteral("Barracks");
    r.Bonus = QStringLiteral("3*Cavalry");
    return r;
}

// Lets a data row choose a panel text by a plain string, so that one test method can serve all the
// labels.
QString label(const PanelTexts& p, const QString& name) {
    const QHash<QString, QString> labels = {
        {"name", p.name},
        {"food", p.food},
        {"wood", p.wood},
        {"gold", p.gold},
        {"pop", p.pop},
        {"favor", p.favor},
        {"bonus", p.bonus},
        {"building", p.building},
        {"hackDamage", p.hackDamage},
        {"pierceDamage", p.pierceDamage},
        {"crushDamage", p.crushDamage},
        {"hackArmor", p.hackArmor},
        {"pierceArmor", p.pierceArmor},
        {"crushArmor", p.crushArmor},
        {"speed", p.speed},
        {"los", p.los},
        {"trainTime", p.trainTime},
        {"range", p.range},
        {"hitPoints", p.hitPoints},
        {"age", p.age},
    };
    // Aborts on an unknown name. value() would return an empty text for it, which is just what the
    // rows for a hidden bonus expect, so a misspelt label could pass there.
    if (!labels.contains(name))
        qFatal("no such label");
    return labels.value(name);
}

} // namespace

class TestPanelText : public QObject {
    Q_OBJECT

private slots:
    // QTest calls a slot of this name before the test functions and their data rows; it needs no
    // call from here.
    void init();
    void labels_data();
    void labels();
    void commaLocale();
    void picture_data();
    void picture();
};

void TestPanelText::init() {
    // commaLocale leaves its locale in force when it returns. Without this reset, later tests
    // would run with a decimal comma.
    std::setlocale(LC_ALL, "C");
}

// One label per row, from a record whose effective fields come from the
// accumulators as the side refresh computes them.
void TestPanelText::labels_data() {
    QTest::addColumn<UnitRecord>("record");
    QTest::addColumn<Accumulators>("acc");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");

    const UnitRecord base = pikeman();
    const Accumulators none;

    QTest::newRow("name") << base << none << "10"
                          << "name"
                          << "Pikeman (Infantry)";
    QTest::newRow("food for 10") << base << none << "10"
                                 << "food"
                                 << "60 (600)";
    // The quantity is cut to a whole number before it is multiplied: 2 x 60 = 120, not 2.5 x 60 =
    // 150. In the same way 100.9 below gives 100 x 25 = 2500.
    QTest::newRow("food for 2.5") << base << none << "2.5"
                                  << "food"
                                  << "60 (120)";
    QTest::newRow("gold for 100.9") << base << none << "100.9"
                                    << "gold"
                                    << "25 (2500)";
    QTest::newRow("no wood") << base << none << "10"
                             << "wood"
                             << "0 (0)";
    QTest::newRow("pop") << base << none << "10"
                         << "pop"
                         << "1 (10)";
    QTest::newRow("building") << base << none << "10"
                              << "building"
                              << "Created at Barracks";
    QTest::newRow("bonus shown") << base << none << "10"
                                 << "bonus"
                                 << "3*Cavalry";
    // The word none hides the bonus whatever its case. The match is exact otherwise: with a
    // trailing blank, as in the row after these, the text is shown as it stands.
    for (const char* word : {"none", "None", "NONE"}) {
        UnitRecord r = base;
        r.Bonus = QString::fromLatin1(word);
        QTest::addRow("bonus %s", word) << r << none << "10"
                                        << "bonus"
                                        << "";
    }
    {
        UnitRecord r = base;
        r.Bonus = QStringLiteral("none ");
        QTest::newRow("bonus with a blank") << r << none << "10"
                                            << "bonus"
                                            << "none ";
    }

    Accumulators armour;
    // An armour upgrade takes its percentage of what the armour still lets through, not of the
    // armour: 100 - 35 = 65, 25% of that is 16.25, and 35 + 16.25 = 51.25. Simple addition would
    // give 60.
    armour.HackArmUpgrade = 25;
    QTest::newRow("hack armour 35 + 25%") << base << armour << "10"
                                          << "hackArmor"
                                          << "Hack   : 51.25% (35%)";
    QTest::newRow("pierce armour") << base << none << "10"
                                   << "pierceArmor"
                                   << "Pierce : 20% (20%)";
    QTest::newRow("crush armour") << base << none << "10"
                                  << "crushArmor"
                                  << "Crush  : 95% (95%)";

    Accumulators hack;
    // The flat add goes onto the base, 6.5 + 2 = 8.5, and the brackets keep the base.
    hack.HackDmgUpgradeAdd = 2;
    QTest::newRow("hack damage") << base << hack << "10"
                                 << "hackDamage"
                                 << "Hack   : 8.5 (6.5)";
    QTest::newRow("pierce damage") << base << none << "10"
                                   << "pierceDamage"
                                   << "Pierce : 0 (0)";
    QTest::newRow("crush damage") << base << none << "10"
                                  << "crushDamage"
                                  << "Crush  : 0.3 (0.3)";

    QTest::newRow("speed") << base << none << "10"
                           << "speed"
                           << "Speed      : 4.1 (4.1)";
    QTest::newRow("los 14") << base << none << "10"
                            << "los"
                            << "LOS        : 14 (14)";
    Accumulators sight;
    sight.LOSUpgrade = 3;
    QTest::newRow("los upgraded") << base << sight << "10"
                                  << "los"
                                  << "LOS        : 17 (14)";
    Accumulators training;
    // The training upgrade is a percentage taken off: 10 x (1 - 0.25) = 7.5. The sight upgrade
    // above is a flat add instead, 14 + 3 = 17.
    training.TrainingTimeUpgrade = 25;
    QTest::newRow("train time") << base << training << "10"
                                << "trainTime"
                                << "Train Time : 7.5 (10)";

    {
        UnitRecord r = base;
        // The upgrade moves the maximum, 18 + 2 = 20, and leaves the minimum at 4. The row stores
        // its own copy of r, so the changes to MinRange below do not reach back into it.
        r.MinRange = 4;
        r.Range = 18;
        Accumulators range;
        range.RangeUpgrade = 2;
        QTest::newRow("range with minimum") << r << range << "10"
                                            << "range"
                                            << "Range      : 4 - 20 (18)";
        r.MinRange = 1;
        QTest::newRow("minimum 1") << r << none << "10"
                                   << "range"
                                   << "Range      : 1 - 18 (18)";
        // A negative minimum is left out of the text altogether, while a minimum of 1 is still
        // written.
        r.MinRange = -2;
        QTest::newRow("negative minimum") << r << none << "10"
                                          << "range"
                                          << "Range      : 18 (18)";
    }
    QTest::newRow("range 0") << base << none << "10"
                             << "range"
                             << "Range      : 0 (0)";

    Accumulators hp;
    // The percentage applies to the base and the flat add comes after it: 120 x 1.10 = 132, then
    // 132 + 20 = 152. Adding first would give 140 x 1.10 = 154.
    hp.HPUpgradeAdd = 20;
    hp.HPUpgrade = 10;
    QTest::newRow("hit points") << base << hp << "10"
                                << "hitPoints"
                                << "HitPoints  : 152 (120)";

    QTest::newRow("age 1") << base << none << "10"
                           << "age"
                           << "Available from Archaic Age";
    {
        UnitRecord r = base;
        // An age without a name of its own reads N/A instead of failing.
        r.Age = 7;
        QTest::newRow("age 7") << r << none << "10"
                               << "age"
                               << "Available from N/A Age";
    }
}

void TestPanelText::labels() {
    QFETCH(UnitRecord, record);
    QFETCH(Accumulators, acc);
    QFETCH(QString, qty);
    QFETCH(QString, label);
    QFETCH(QString, text);

    // Has to come before MakePanelTexts, because pikeman() leaves the effective fields unset.
    // QFETCH made record a local copy, so filling it in does not alter the row.
    ComputeEffectiveStats(record, acc);
    // The fetched variable label hides the helper function of the same name, hence the leading ::.
    // The program folder does not matter to these texts, so a made-up path will do.
    QCOMPARE(::label(MakePanelTexts(record, qty, QStringLiteral("/nowhere")), label), text);
}

void TestPanelText::commaLocale() {
    // setlocale returns null when the system lacks the locale; the test is then skipped, since a
    // decimal comma cannot be produced.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    UnitRecord r = pikeman();
    ComputeEffectiveStats(r, Accumulators{});
    // The quantity is typed with a comma too. It counts as 2 whole units, so food comes to 2 x 60
    // = 120.
    const PanelTexts p = MakePanelTexts(r, QStringLiteral("2,5"), QStringLiteral("/nowhere"));
    QCOMPARE(p.speed, QStringLiteral("Speed      : 4,1 (4,1)"));
    QCOMPARE(p.hackDamage, QStringLiteral("Hack   : 6,5 (6,5)"));
    QCOMPARE(p.food, QStringLiteral("60 (120)"));
}

// The unit's picture when it exists as a file, na.jpg otherwise.
void TestPanelText::picture_data() {
    QTest::addColumn<QString>("imageFile");
    QTest::addColumn<QString>("shown");

    QTest::newRow("existing picture") << "pikeman.jpg"
                                      << "pikeman.jpg";
    QTest::newRow("no picture named") << ""
                                      << "na.jpg";
    QTest::newRow("missing picture") << "ghost.jpg"
                                     << "na.jpg";
    // The folder does exist under that name, so a check for mere existence would accept it; the
    // path has to be a file.
    QTest::newRow("a folder is no picture") << "folder.jpg"
                                            << "na.jpg";
}

void TestPanelText::picture() {
    QFETCH(QString, imageFile);
    QFETCH(QString, shown);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString images = program.path() + QStringLiteral("/data/images/");
    // mkpath also creates data/images on the way, which the files written next need.
    QVERIFY(QDir().mkpath(images + QStringLiteral("folder.jpg")));
    // The files hold a plain word, not image data, as the test is about which path is chosen.
    for (const char* name : {"pikeman.jpg", "na.jpg"})
        QVERIFY(testsupport::writeFile(images + QString::fromLatin1(name), "jpeg"));

    // The effective fields stay unset here, since just the picture path and the name are compared.
    UnitRecord r = pikeman();
    r.ImageFile = imageFile;
    const PanelTexts p = MakePanelTexts(r, QStringLiteral("10"), program.path());
    QCOMPARE(p.imagePath, images + shown);
    // The rest of the panel still shows this unit.
    QCOMPARE(p.name, QStringLiteral("Pikeman (Infantry)"));
}

// No GUI application is started: the panel is checked as texts and a path, without widgets.
QTEST_GUILESS_MAIN(TestPanelText)
#include "tst_paneltext.moc"
