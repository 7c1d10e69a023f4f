#include "TestSupport.h"

#include "upgrades/AppState.h"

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

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestEffectiveStats : public QObject {
    Q_OBJECT

    static QString fixture() { return QStringLiteral(KELVADOR_TEST_DATA "/catalog-example"); }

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
        QTest::newRow("damage: add, percent, multiplier") << a << &UnitRecord::EffHackDmg << 30.0f;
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
        QTest::newRow("hit point percent on the base only") << a << &UnitRecord::EffHP << 130.0f;
        a = Accumulators{};
        a.HackArmUpgrade = 50;
        a.CrushArmUpgrade = 50;
        QTest::newRow("armour closes the gap to 100") << a << &UnitRecord::EffHackArm << 70.0f;
        QTest::newRow("full armour stays full") << a << &UnitRecord::EffCrushArm << 100.0f;
        a = Accumulators{};
        a.TrainingTimeUpgrade = 25;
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
        QCOMPARE(r.MinRange, qint16(4));
    }

    // Hack and speed are computed in single precision step by step, crush in
    // double rounded once; the last bit shows which.
    void precisionOfEachStep() {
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

    void refreshKeepsOtherSide() {
        AppState state;
        QCOMPARE(StartUp(state, fixture()).kind, LoadOutcome::Complete);
        QCOMPARE(state.p1.Name, QStringLiteral("Pikeman"));
        QCOMPARE(state.p2.Name, QStringLiteral("Pikeman"));
        QVERIFY(state.SimRange);

        // Side 1 receives techs through the hand-over.
        state.acc.HackDmgUpgradeAdd = 1;
        state.p1.CurrentTech = QStringLiteral("Sharp Edge");
        state.p1.CurrentTechCode = QStringLiteral("SharpEdge-");
        state.p1.TechCostFood = 100;
        state.UpgradeSet = true;
        QVERIFY(RefreshSide(state, 1));
        QVERIFY(!state.UpgradeSet);
        QCOMPARE(state.p1.Unit.EffHackDmg, 7.5f);
        QCOMPARE(state.catalog.Unit(1, 0, 0).TechCode, QStringLiteral("SharpEdge-"));
        QCOMPARE(state.catalog.Unit(2, 0, 0).TechCode, QString());
        QCOMPARE(state.p1.Unit.TechCode, QStringLiteral("SharpEdge-"));

        // A pick on side 2 clears the accumulators but not side 1's results.
        SelectCiv(state, 2, 1);
        QVERIFY(SelectUnit(state, 2, 0));
        QCOMPARE(state.acc, Accumulators());
        QCOMPARE(state.p2.Name, QStringLiteral("Bowman"));
        QCOMPARE(state.p2.Civ, QStringLiteral("belmori"));
        QCOMPARE(state.p2.Type, QStringLiteral("Archer"));
        QCOMPARE(state.p1.Unit.EffHackDmg, 7.5f);
        QCOMPARE(state.p1.CurrentTech, QStringLiteral("Sharp Edge"));
        QCOMPARE(state.p1.TechCostFood, 100);

        // Re-picking side 1's unit drops its upgrades; the table keeps the code.
        QVERIFY(SelectUnit(state, 1, 0));
        QCOMPARE(state.p1.Unit.EffHackDmg, 6.5f);
        QCOMPARE(state.p1.CurrentTech, QString());
        QCOMPARE(state.p1.TechCostFood, 0);
        QCOMPARE(state.catalog.Unit(1, 0, 0).TechCode, QStringLiteral("SharpEdge-"));
    }

    // A civilization picked without a unit: the refresh takes the first unit.
    void missingSelectionTakesFirstUnit() {
        AppState state;
        StartUp(state, fixture());
        SelectCiv(state, 2, 1);
        QCOMPARE(state.p2.UnitIndex, -1);
        QVERIFY(RefreshSide(state, 2));
        QCOMPARE(state.p2.Unit.Name, QStringLiteral("Bowman"));
    }

    // Techs that push a statistic past the largest float, in each kind of step.
    void overflowEndsRefresh_data() {
        QTest::addColumn<Accumulators>("acc");
        Accumulators a;
        a.PierceDmgUpgradeMultiplier = 3e38f;
        QTest::newRow("pierce multiplier, float steps") << a;
        a = Accumulators();
        a.PierceDmgUpgrade = 3e38f;
        QTest::newRow("pierce percent, float product") << a;
        a = Accumulators();
        a.CrushDmgUpgradeAdd = 3e38f;
        a.CrushDmgUpgradeMultiplier = 2;
        QTest::newRow("crush multiplier, double rounded once") << a;
        a = Accumulators();
        a.HPUpgradeAdd = 3e38f;
        a.HPUpgrade = 3e38f;
        QTest::newRow("hit points, sum past the range") << a;
        a = Accumulators();
        a.PierceArmUpgrade = 3e38f;
        QTest::newRow("pierce armour") << a;
        a = Accumulators();
        a.SpeedUpgrade = 3e38f;
        QTest::newRow("speed") << a;
    }

    // The refresh ends without replacing the working record; the steps before
    // the formulas (tech code, names, UpgradeSet) stay done.
    void overflowEndsRefresh() {
        QFETCH(Accumulators, acc);
        UnitRecord r = baseUnit();
        QVERIFY(!ComputeEffectiveStats(r, acc));

        AppState state;
        QCOMPARE(StartUp(state, fixture()).kind, LoadOutcome::Complete);
        const UnitRecord before = state.p1.Unit;
        QCOMPARE(before.Name, QStringLiteral("Pikeman"));
        state.p1.UnitIndex = 1;
        state.acc = acc;
        state.p1.CurrentTechCode = QStringLiteral("Giant-");
        state.UpgradeSet = true;
        QVERIFY(!RefreshSide(state, 1));
        QVERIFY(!state.UpgradeSet);
        QCOMPARE(state.catalog.Unit(1, 0, 1).TechCode, QStringLiteral("Giant-"));
        QCOMPARE(state.p1.Name, QStringLiteral("Skirmisher"));
        QCOMPARE(state.p1.Unit, before);
    }

    void largestFiniteStillRefreshes() {
        Accumulators a;
        a.HackDmgUpgradeMultiplier = 3e37f; // 10 x 3e37 stays below 3.4e38
        UnitRecord r = baseUnit();
        QVERIFY(ComputeEffectiveStats(r, a));
        QCOMPARE(r.EffHackDmg, 10.0f * 3e37f);
    }

    void emptyCatalogRefreshFails() {
        AppState state;
        state.UpgradeSet = true;
        QVERIFY(!RefreshSide(state, 1));
        QVERIFY(!state.UpgradeSet);
        QCOMPARE(state.p1.Unit, UnitRecord());
    }
};

QTEST_GUILESS_MAIN(TestEffectiveStats)
#include "tst_effectivestats.moc"
