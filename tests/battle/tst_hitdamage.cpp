/*
 * Checks the arithmetic of a single hit bit by bit: armour as a percentage taken off damage, the
 * multiplier read from an attacker's bonus list, and the two combined over hack, pierce and crush.
 * Each table function fills rows that Qt Test feeds one at a time to the slot of the same name
 * without the suffix. Reading a multiplier depends on the process-wide C locale as well as on the
 * separator passed in, so a row sets both, and the locale is put back after each row.
 */
#include "battle/HitDamage.h"

#include <QLocale>
#include <QTest>

#include <clocale>

#include <bit>

namespace {

// Exact float equality: QCOMPARE on floats is fuzzy, and the last bit matters here.
bool sameFloat(float a, float b) {
    // Comparing bits also tells 0.0 from -0.0, so the full armour rows demand a positive zero.
    return std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b);
}

// Sets just the three texts a bonus target can match. Armour keeps its defaults, so a test that
// needs armour must fill it in afterwards.
UnitRecord defender(const QString& type, const QString& name, const QString& civ) {
    UnitRecord b;
    b.UnitType = type;
    b.Name = name;
    b.Civ = civ;
    return b;
}

} // namespace

class TestHitDamage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row, even a failed or skipped one, so a comma locale set
    // by one row can't leak into the next.
    void cleanup() { std::setlocale(LC_ALL, "C"); }

    void applyArmour_data();
    void applyArmour();
    void bonusMultiplier_data();
    void bonusMultiplier();
    void hitDamage_data();
    void hitDamage();
    void hitDamageFailsOnBadBonus();
};

// Armour is a percentage: 10 against 25 leaves 10 * 75 / 100 = 7.5. The result is not clamped at
// either end, so armour above 100 turns damage negative and negative armour raises it.
void TestHitDamage::applyArmour_data() {
    QTest::addColumn<float>("damage");
    QTest::addColumn<float>("armour");
    QTest::addColumn<float>("expected");
    QTest::newRow("quarter absorbed") << 10.0f << 25.0f << 7.5f;
    QTest::newRow("no armour") << 10.0f << 0.0f << 10.0f;
    QTest::newRow("full armour") << 10.0f << 100.0f << 0.0f;
    QTest::newRow("armour above 100 is negative") << 10.0f << 120.0f << -2.0f;
    QTest::newRow("negative armour adds damage") << 10.0f << -50.0f << 15.0f;
    // The exact result is 0.2275. Floats of this size lie about 1.5e-8 apart, so nine digits are
    // needed to pin the one expected, and an extra rounding on the way could land on a neighbour.
    QTest::newRow("rounded once, not per step") << 0.25f << 9.0f << 0.227500007f;
    QTest::newRow("hack 8 against 10") << 8.0f << 10.0f << static_cast<float>(7.2);
}

void TestHitDamage::applyArmour() {
    QFETCH(float, damage);
    QFETCH(float, armour);
    QFETCH(float, expected);
    const float result = ApplyArmour(damage, armour);
    QVERIFY2(
        sameFloat(result, expected),
        qPrintable(QStringLiteral("%1 != %2").arg(result, 0, 'g', 9).arg(expected, 0, 'g', 9)));
}

// Entries are split at a comma plus a space, and each is a multiplier, an asterisk and a target.
// The target is compared with the type, name and civilization of the defender. Rows that expect
// failure carry 0 as a filler that is not compared.
void TestHitDamage::bonusMultiplier_data() {
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("civ");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("expected");

    const QString c = QStringLiteral("C");
    const QString dot = QStringLiteral(".");
    QTest::newRow("none") << "none"
                          << "infantry"
                          << "Pikeman"
                          << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("empty") << ""
                           << "infantry"
                           << "Pikeman"
                           << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("target case ignored") << "2*Infantry"
                                         << "infantry"
                                         << "Pikeman"
                                         << "Norsa" << c << dot << true << 2.0f;
    // The stop word is case-sensitive although targets are not. NONE is passed over as an entry
    // without a multiplier, which is no failure, and the scan goes on to 3*archer.
    QTest::newRow("NONE is not the stop word") << "NONE, 3*archer"
                                               << "archer"
                                               << "Bowman"
                                               << "Norsa" << c << dot << true << 3.0f;
    QTest::newRow("none stops the scan") << "none, 3*archer"
                                         << "archer"
                                         << "Bowman"
                                         << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("name match") << "1.5*cavalry, 2*hero"
                                << "infantry"
                                << "Hero"
                                << "Norsa" << c << dot << true << 2.0f;
    // Both entries fit this defender, one by type and one by name. List order decides, and the
    // multipliers are not combined.
    QTest::newRow("first match wins") << "1.5*cavalry, 2*hero"
                                      << "cavalry"
                                      << "hero"
                                      << "Norsa" << c << dot << true << 1.5f;
    QTest::newRow("civilization match") << "0.5*norsa"
                                        << "infantry"
                                        << "Pikeman"
                                        << "Norsa" << c << dot << true << 0.5f;
    // Without the space the whole text is one entry. Cut at the asterisks it gives 2, then
    // "infantry,3", then "archer", so the target is "infantry,3" and fits nothing.
    QTest::newRow("no space after comma: one entry") << "2*infantry,3*archer"
                                                     << "infantry"
                                                     << "Pikeman"
                                                     << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("no space after comma: second target unseen")
        << "2*infantry,3*archer"
        << "archer"
        << "Bowman"
        << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("no match") << "2*cavalry"
                              << "infantry"
                              << "Pikeman"
                              << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("third piece ignored") << "3*infantry*extra"
                                         << "infantry"
                                         << "Pikeman"
                                         << "Norsa" << c << dot << true << 3.0f;
    QTest::newRow("whole target compared") << "2*infant"
                                           << "infantry"
                                           << "Pikeman"
                                           << "Norsa" << c << dot << true << 1.0f;
    QTest::newRow("empty multiplier fails") << "*cavalry"
                                            << "cavalry"
                                            << "Rider"
                                            << "Norsa" << c << dot << false << 0.0f;
    // The multiplier is read before the target is compared, so a bad one fails the call even for a
    // defender the entry doesn't concern.
    QTest::newRow("bad multiplier fails though no target matches")
        << "x*cavalry"
        << "infantry"
        << "Pikeman"
        << "Norsa" << c << dot << false << 0.0f;
    // The scan ends at the first match, so damage further along the list goes unnoticed.
    QTest::newRow("bad entry after a match is never read") << "2*cavalry, *archer"
                                                           << "cavalry"
                                                           << "Rider"
                                                           << "Norsa" << c << dot << true << 2.0f;
    QTest::newRow("bad entry after none is never read") << "none, *archer"
                                                        << "archer"
                                                        << "Bowman"
                                                        << "Norsa" << c << dot << true << 1.0f;
    // The list is written with a dot whatever the locale. With a comma as both locale and
    // separator it must still read as 1.5, not 1 or a failure.
    QTest::newRow("comma locale") << "1.5*cavalry"
                                  << "cavalry"
                                  << "Rider"
                                  << "Norsa"
                                  << "de_DE"
                                  << "," << true << 1.5f;
    // A null character stands in as the separator here. "2" has no decimal point, so it is
    // unaffected, while "1.5" in the next row can't be read.
    QTest::newRow("locale failure: whole multiplier still reads")
        << "2*cavalry"
        << "cavalry"
        << "Rider"
        << "Norsa" << c << QString(QChar(0)) << true << 2.0f;
    QTest::newRow("locale failure: fractional multiplier fails")
        << "1.5*cavalry"
        << "cavalry"
        << "Rider"
        << "Norsa" << c << QString(QChar(0)) << false << 0.0f;
}

void TestHitDamage::bonusMultiplier() {
    QFETCH(QString, bonus);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, civ);
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QFETCH(bool, ok);
    QFETCH(float, expected);

    const QByteArray localeName =
        locale == QLatin1String("de_DE") ? "de_DE.UTF-8" : locale.toLatin1();
    // setlocale returns null when the system lacks the locale. The row is then skipped, since its
    // result would say nothing about the code.
    if (!std::setlocale(LC_ALL, localeName.constData()))
        QSKIP("the locale of this row is not installed");
    UnitRecord a;
    a.Bonus = bonus;
    // No row expects -7, so a call that reports success without writing the multiplier is caught.
    float multiplier = -7.0f;
    QCOMPARE(BonusMultiplier(a, defender(type, name, civ), separator, &multiplier), ok);
    if (ok)
        QVERIFY(sameFloat(multiplier, expected));
}

void TestHitDamage::hitDamage_data() {
    QTest::addColumn<float>("hack");
    QTest::addColumn<float>("pierce");
    QTest::addColumn<float>("crush");
    QTest::addColumn<float>("hackArm");
    QTest::addColumn<float>("pierceArm");
    QTest::addColumn<float>("crushArm");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<float>("expected");

    QTest::newRow("10 against 25")
        << 10.0f << 0.0f << 0.0f << 25.0f << 0.0f << 0.0f << "none" << 7.5f;
    // The multiplier applies after armour: 10 against 25 leaves 7.5, and 7.5 * 1.5 = 11.25, which
    // a float holds exactly.
    QTest::newRow("times 1.5") << 10.0f << 0.0f << 0.0f << 25.0f << 0.0f << 0.0f << "1.5*infantry"
                               << 11.25f;
    QTest::newRow("full armour whatever the bonus")
        << 10.0f << 6.0f << 3.0f << 100.0f << 100.0f << 100.0f << "3*infantry" << 0.0f;
    QTest::newRow("armour above 100 gives negative damage")
        << 10.0f << 0.0f << 0.0f << 120.0f << 0.0f << 0.0f << "none" << -2.0f;
    // Each damage kind meets its own armour: 8 less 10 percent is 7.2, and 0.5 less 50 percent is
    // 0.25. The expected value is added from floats, as the code does, because a literal 7.45
    // might round differently.
    QTest::newRow("axeman against bowman") << 8.0f << 0.0f << 0.5f << 10.0f << 20.0f << 50.0f
                                           << "none" << static_cast<float>(7.2f + 0.25f);
    // (hack + pierce) + crush in float: 2^24 + 1 rounds back to 2^24 before crush is added.
    QTest::newRow("sum order") << 16777216.0f << 1.0f << 1.0f << 0.0f << 0.0f << 0.0f << "none"
                               << 16777216.0f;
}

void TestHitDamage::hitDamage() {
    QFETCH(float, hack);
    QFETCH(float, pierce);
    QFETCH(float, crush);
    QFETCH(float, hackArm);
    QFETCH(float, pierceArm);
    QFETCH(float, crushArm);
    QFETCH(QString, bonus);
    QFETCH(float, expected);

    // Only the Eff fields are filled, so the expected results hold only if the damage is computed
    // from those.
    UnitRecord a;
    a.EffHackDmg = hack;
    a.EffPierceDmg = pierce;
    a.EffCrushDmg = crush;
    a.Bonus = bonus;
    // The type is infantry so that the rows with an infantry bonus find their target.
    UnitRecord b =
        defender(QStringLiteral("infantry"), QStringLiteral("Axeman"), QStringLiteral("Norsa"));
    b.EffHackArm = hackArm;
    b.EffPierceArm = pierceArm;
    b.EffCrushArm = crushArm;
    float damage = -1.0f;
    QVERIFY(HitDamage(a, b, QStringLiteral("."), &damage));
    QVERIFY2(
        sameFloat(damage, expected),
        qPrintable(QStringLiteral("%1 != %2").arg(damage, 0, 'g', 9).arg(expected, 0, 'g', 9)));
}

// An unreadable multiplier makes the whole hit fail, and the output must keep its earlier value.
// 42 can't come from a damage of 10 here, so any write would show.
void TestHitDamage::hitDamageFailsOnBadBonus() {
    UnitRecord a;
    a.EffHackDmg = 10;
    a.Bonus = QStringLiteral("*cavalry");
    float damage = 42.0f;
    QVERIFY(!HitDamage(
        a, defender(QStringLiteral("cavalry"), QStringLiteral("Rider"), QStringLiteral("Norsa")),
        QStringLiteral("."), &damage));
    QCOMPARE(damage, 42.0f);
}

// Runs the tests without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestHitDamage)
#include "tst_hitdamage.moc"
