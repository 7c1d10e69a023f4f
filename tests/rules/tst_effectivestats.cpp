/*
 * Checks how ComputeEffectiveStats derives the Eff fields of a unit from its base values and the
 * upgrades gathered in an Accumulators. Each test takes a fresh record from baseUnit(), runs the
 * computation once and compares the result; the upgrades table picks the field to check through a
 * pointer to member.
 */
#include "TestSupport.h"

#include "rules/EffectiveStats.h"

#include <QTest>

#include <cstring>

namespace {

UnitRecord baseUnit() {
    UnitRecord r;
    r.Name = QStringLiteral("Pikeman");
    r.HackDmg = 10;
    r.PierceDmg = 4;
    r.CrushDmg = 0.5f;
    r.HP = 100;
    r.HackArm = 40;
    r.PierceArm = 20;
    r.CrushArm = 100;
    r.Speed = 4.1f;
    r.LOS = 14;
    r.TrainingTime = 20;
    r.MinRange = 4;
    r.Range = 16;
    return r;
}

// Compares the bytes because QCOMPARE allows floats a small difference, which would hide the last
// bit that precisionOfEachStep() is about.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestEffectiveStats : public QObject {
    Q_OBJECT

private slots:
    void noUpgradesKeepsBase() {
        UnitRecord r = baseUnit();
        ComputeEffectiveStats(r, Accumulators{});
        QCOMPARE(r.EffHackDmg, r.HackDmg);
        QCOMPARE(r.EffPierceDmg, r.PierceDmg);
        QCOMPARE(r.EffCrushDmg, r.CrushDmg);
        QCOMPARE(r.EffHP, r.HP);
        QCOMPARE(r.EffHackArm, r.HackArm);
        QCOMPARE(r.EffCrushArm, r.CrushArm);
        QCOMPARE(r.EffSpeed, r.Speed);
        QCOMPARE(r.EffLOS, 14.0f);
        QCOMPARE(r.EffTrainingTime, 20.0f);
        QCOMPARE(r.EffRange, 16.0f);
    }

    void upgrades_data() {
        QTest::addColumn<Accumulators>("acc");
        QTest::addColumn<RecordFloat>("field");
        QTest::addColumn<float>("expected");
        Accumulators a;
        a.HackDmgUpgradeAdd = 2;
        a.HackDmgUpgrade = 25;
        a.HackDmgUpgradeMultiplier = 2;
        // The percentage applies to the sum and the multiplier comes last: (10 + 2) x 1.25 x 2 =
        // 30.
        QTest::newRow("damage: add, percent, multiplier") << a << &UnitRecord::EffHackDmg << 30.0f;
        // The addition and the percentage stay set from the row above, so (10 + 2) x 1.25 = 15
        // remains. Each row keeps its own copy, and changing a here does not alter earlier rows.
        a.HackDmgUpgradeMultiplier = 0;
        QTest::newRow("multiplier 0 counts as none") << a << &UnitRecord::EffHackDmg << 15.0f;
        a.HackDmgUpgradeMultiplier = -1;
        QTest::newRow("negative multiplier counts as none")
            << a << &UnitRecord::EffHackDmg << 15.0f;
        a = Accumulators{};
        a.HackDmgUpgradeMultiplier = 0.5f;
        QTest::newRow("multiplier 0.5 halves") << a << &UnitRecord::EffHackDmg << 5.0f;
        a = Accumulators{};
        a.HPUpgradeAdd = 20;
        a.HPUpgrade = 10;
        // Unlike damage, the percentage leaves out the added points: 100 + 20 + 10 = 130, not 132.
        QTest::newRow("hit point percent on the base only") << a << &UnitRecord::EffHP << 130.0f;
        a = Accumulators{};
        a.HackArmUpgrade = 50;
        a.CrushArmUpgrade = 50;
        // The percentage is taken of what is missing to 100: 40 + 60 x 0.5 = 70. At 100 nothing is
        // missing, so the next row stays at 100.
        QTest::newRow("armour closes the gap to 100") << a << &UnitRecord::EffHackArm << 70.0f;
        QTest::newRow("full armour stays full") << a << &UnitRecord::EffCrushArm << 100.0f;
        a = Accumulators{};
        a.TrainingTimeUpgrade = 25;
        // Here the percentage is taken off: 20 x 0.75 = 15.
        QTest::newRow("training time lowered by percent")
            << a << &UnitRecord::EffTrainingTime << 15.0f;
        a = Accumulators{};
        a.RangeUpgrade = 2;
        QTest::newRow("range added") << a << &UnitRecord::EffRange << 18.0f;
        a = Accumulators{};
        a.LOSUpgrade = 3;
        QTest::newRow("line of sight added") << a << &UnitRecord::EffLOS << 17.0f;
        a = Accumulators{};
        a.CrushDmgUpgradeAdd = 1;
        a.CrushDmgUpgradeMultiplier = 3;
        QTest::newRow("crush add and multiplier") << a << &UnitRecord::EffCrushDmg << 4.5f;
    }

    void upgrades() {
        QFETCH(Accumulators, acc);
        QFETCH(RecordFloat, field);
        QFETCH(float, expected);
        UnitRecord r = baseUnit();
        ComputeEffectiveStats(r, acc);
        QCOMPARE(r.*field, expected);
        // The minimum range stays at its base value in every row, the range upgrade included.
        QCOMPARE(r.MinRange, qint16(4));
    }

    // Hack and speed are computed in single precision step by step, crush in
    // double rounded once; the last bit shows which.
    void precisionOfEachStep() {
        // 6.5 with 13 percent is 7.345, which no float holds exactly. The two expected damages are
        // the neighbouring floats on either side of it, so equal inputs show the different
        // rounding.
        UnitRecord r = baseUnit();
        r.HackDmg = 6.5f;
        r.CrushDmg = 6.5f;
        Accumulators a;
        a.HackDmgUpgrade = 13;
        a.CrushDmgUpgrade = 13;
        a.SpeedUpgrade = 15;
        ComputeEffectiveStats(r, a);
        QVERIFY(sameBits(r.EffHackDmg, 7.345000267028809f));
        QVERIFY(sameBits(r.EffCrushDmg, 7.34499979019165f));
        QVERIFY(sameBits(r.EffSpeed, 4.715000152587891f));
    }

    void largestFiniteStillRefreshes() {
        Accumulators a;
        a.HackDmgUpgradeMultiplier = 3e37f; // 10 x 3e37 stays below 3.4e38
        UnitRecord r = baseUnit();
        // The product of 3e38 still fits a float, so the call returns true and the value is
        // stored.
        QVERIFY(ComputeEffectiveStats(r, a));
        QCOMPARE(r.EffHackDmg, 10.0f * 3e37f);
    }
};

QTEST_GUILESS_MAIN(TestEffectiveStats)
#include "tst_effectivestats.moc"
