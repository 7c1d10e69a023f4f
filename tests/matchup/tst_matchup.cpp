#include "TestSupport.h"

#include "matchup/BattleCommand.h"
#include "matchup/Matchup.h"
#include "rules/EffectiveStats.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QString fixture() {
    return QStringLiteral(KELVADOR_TEST_DATA "/catalog-example");
}

TechRecord tech(const QString& name, const QString& displayName) {
    TechRecord t;
    t.Name = name;
    t.DisplayName = displayName;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(TechRecord)

// The refresh of a side: SET applies techs to the selected unit, a pick drops
// them; the other side keeps what it has.
class TestMatchup : public QObject {
    Q_OBJECT

private slots:
    void refreshKeepsOtherSide() {
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        QCOMPARE(m.side(Side::One).Name, QStringLiteral("Pikeman"));
        QCOMPARE(m.side(Side::Two).Name, QStringLiteral("Pikeman"));
        QVERIFY(m.simRange());

        TechRecord edge = tech(QStringLiteral("SharpEdge"), QStringLiteral("Sharp Edge"));
        edge.HackDmgAdd = 1;
        edge.CostFood = 100;
        QVERIFY(m.applyTechs(Side::One, {edge}));
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 7.5f);
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("SharpEdge-"));
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Sharp Edge"));
        QCOMPARE(m.side(Side::Two).Unit.TechCode, QString());

        // A pick on side 2 leaves side 1's results.
        m.pickCiv(Side::Two, 1);
        QVERIFY(m.pickUnit(Side::Two, 0));
        QCOMPARE(m.side(Side::Two).Name, QStringLiteral("Bowman"));
        QCOMPARE(m.side(Side::Two).Civ, QStringLiteral("belmori"));
        QCOMPARE(m.side(Side::Two).Type, QStringLiteral("Archer"));
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 7.5f);
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Sharp Edge"));
        QCOMPARE(m.side(Side::One).TechCost.Food, 100);

        // Re-picking side 1's unit drops its upgrades; the unit keeps its code.
        QVERIFY(m.pickUnit(Side::One, 0));
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 6.5f);
        QCOMPARE(m.side(Side::One).TechText, QString());
        QVERIFY(!m.side(Side::One).AppliedTechs);
        QCOMPARE(m.side(Side::One).TechCost.Food, 0);
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("SharpEdge-"));
    }

    // A civilization picked without a unit: the refresh takes the first unit.
    void missingSelectionTakesFirstUnit() {
        Matchup m;
        m.load(fixture());
        m.pickCiv(Side::Two, 1);
        QCOMPARE(m.side(Side::Two).UnitIndex, -1);
        QCOMPARE(m.side(Side::Two).Unit.Name, QStringLiteral("Pikeman")); // until a refresh
        QVERIFY(m.applyTechs(Side::Two, {}));
        QCOMPARE(m.side(Side::Two).Unit.Name, QStringLiteral("Bowman"));
    }

    // Techs that push a statistic past the largest float, in each kind of step.
    void overflowEndsRefresh_data() {
        QTest::addColumn<TechRecord>("giant");
        TechRecord t = tech(QStringLiteral("Giant"), QStringLiteral("Giant"));
        TechRecord a = t;
        a.PierceDmgMultiplier = 3e38f;
        QTest::newRow("pierce multiplier, float steps") << a;
        a = t;
        a.PierceDmgPercent = 3e38f;
        QTest::newRow("pierce percent, float product") << a;
        a = t;
        a.CrushDmgAdd = 3e38f;
        a.CrushDmgMultiplier = 2;
        QTest::newRow("crush multiplier, double rounded once") << a;
        a = t;
        a.HPAdd = 3e38f;
        a.HPPercent = 3e38f;
        QTest::newRow("hit points, sum past the range") << a;
        a = t;
        a.PierceArmPercent = 3e38f;
        QTest::newRow("pierce armour") << a;
        a = t;
        a.SpeedPercent = 3e38f;
        QTest::newRow("speed") << a;
    }

    // The refresh ends without replacing the working record; the steps before
    // the formulas (the unit's code, the side's names and texts) stay done.
    void overflowEndsRefresh() {
        QFETCH(TechRecord, giant);
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        const UnitRecord before = m.side(Side::One).Unit;
        QCOMPARE(before.Name, QStringLiteral("Pikeman"));
        m.pickCiv(Side::One, 1); // no unit picked: the refresh takes the Bowman
        QVERIFY(!m.applyTechs(Side::One, {giant}));
        QCOMPARE(m.side(Side::One).Name, QStringLiteral("Bowman"));
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Giant"));
        QCOMPARE(m.side(Side::One).Unit, before);
        // The Bowman remembers the tech for the dialog's ticks.
        QVERIFY(m.pickUnit(Side::One, 0));
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("Giant-"));
    }

    void emptyCatalogRefreshFails() {
        Matchup m;
        QVERIFY(!m.applyTechs(Side::One, {}));
        QCOMPARE(m.side(Side::One).Unit, UnitRecord());
        QVERIFY(!m.pickUnit(Side::Two, 0));
    }

    // What SET applied is data: the dialog's second opening empties the
    // report's text, not the techs; a pick drops both.
    void appliedTechsAreData_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noteSaysDiffers");
        QTest::newRow("SET") << "" << true << "Sharp Edge" << false;
        QTest::newRow("dialog opened again") << "open" << true << "" << true;
        QTest::newRow("unit picked again") << "pick" << false << "" << false;
    }
    void appliedTechsAreData() {
        QFETCH(QString, after);
        QFETCH(bool, applied);
        QFETCH(QString, text);
        QFETCH(bool, noteSaysDiffers);
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        TechRecord edge = tech(QStringLiteral("SharpEdge"), QStringLiteral("Sharp Edge"));
        edge.HackDmgAdd = 1;
        m.applyTechs(Side::One, {edge});
        const UnitRecord upgraded = m.side(Side::One).Unit;
        QSignalSpy changed(&m, &Matchup::setupChanged);
        if (after == QLatin1String("open"))
            m.beginTechSelection(Side::One);
        else if (after == QLatin1String("pick"))
            m.pickUnit(Side::One, 0);
        QCOMPARE(changed.count(), after.isEmpty() ? 0 : 1);
        QCOMPARE(m.side(Side::One).AppliedTechs.has_value(), applied);
        if (applied) {
            QCOMPARE(*m.side(Side::One).AppliedTechs, QStringList{QStringLiteral("SharpEdge")});
            QCOMPARE(m.side(Side::One).Unit, upgraded);
        }
        QCOMPARE(m.side(Side::One).TechText, text);
        const QStringList args = BattleCommandArguments(m, QStringLiteral("data"));
        QCOMPARE(args.contains(QStringLiteral("--techs1")), applied);
        QCOMPARE(!ReportTechLineNote(m).isEmpty(), noteSaysDiffers);
    }

    // Typing the same quantity again changes nothing and says nothing.
    void sameQuantityIsNoChange() {
        Matchup m;
        m.load(fixture());
        QSignalSpy changed(&m, &Matchup::setupChanged);
        m.setQuantity(Side::One, QStringLiteral("10"));
        m.setSimRange(true);
        QCOMPARE(changed.count(), 0);
        m.setQuantity(Side::One, QStringLiteral("12"));
        QCOMPARE(changed.count(), 1);
        BattleSetup setup;
        QString message;
        QVERIFY(m.setup(QDateTime(), &setup, &message));
        QCOMPARE(setup.Side1.Quantity, 12);
        m.setQuantity(Side::Two, QStringLiteral("abc"));
        QVERIFY(!m.setup(QDateTime(), &setup, &message));
        QCOMPARE(message, QStringLiteral("The quantity of side 2 is not a number: \"abc\""));
    }
};

QTEST_GUILESS_MAIN(TestMatchup)
#include "tst_matchup.moc"
