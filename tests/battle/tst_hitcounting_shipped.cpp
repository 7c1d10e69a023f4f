// The hit-counting tiers and the prepared matrix over the shipped data: every
// SampleStride()-th cell of the whole matrix, each fought step by step once
// and every tier held against that one fight.

#include "CountedFights.h"
#include "TestSupport.h"

#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixPrepared.h"
#include "battle/BattleRules.h"
#include "battle/HitCounting.h"
#include "catalog/Catalog.h"
#include "platform/LocaleText.h"

#include <QLocale>
#include <QTest>

#include <utility>
#include <vector>

namespace {

const Catalog& shippedCatalog() {
    static const Catalog catalog = [] {
        Catalog c;
        LoadCatalog(c, QStringLiteral(KELVADOR_SOURCE_DIR "/data"),
                    GetLocaleText(LOCALE_SMONDECIMALSEP));
        return c;
    }();
    return catalog;
}

MatrixQuery shippedQuery(double budget, bool simRange) {
    MatrixQuery query;
    query.Budget = budget;
    query.SimRange = simRange;
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    return query;
}

void matrixBudgets() {
    QTest::addColumn<double>("budget");
    QTest::addColumn<bool>("simRange");
    for (const double budget : {500.0, 3000.0, 10000.0}) {
        for (const bool simRange : {true, false})
            QTest::addRow("budget %d, range %s", static_cast<int>(budget), simRange ? "on" : "off")
                << budget << simRange;
    }
}

UnitRecord unit(const QString& name, const QString& type, const QString& bonus) {
    UnitRecord u;
    u.Name = name;
    u.UnitType = type;
    u.Civ = QStringLiteral("North");
    u.Bonus = bonus;
    u.CostFood = 40;
    u.HP = 60;
    u.HackDmg = 6;
    u.Speed = 1;
    return u;
}

} // namespace

class TestHitCountingShipped : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        QVERIFY(MatrixUnits(shippedCatalog(), {}).size() >= 190);
    }

    void sameBattlesAsTheShippedMatrix_data() { matrixBudgets(); }
    void sameBattlesAsTheShippedMatrix();

    void preparedMatrixTakesNoFallback_data() { matrixBudgets(); }
    void preparedMatrixTakesNoFallback();
    void fallbacksAreCounted();
};

// The sampled cells of the shipped data, every tier against one stepwise
// fight: every field and every tally.
void TestHitCountingShipped::sameBattlesAsTheShippedMatrix() {
    QFETCH(double, budget);
    QFETCH(bool, simRange);
    const Catalog& catalog = shippedCatalog();
    const MatrixQuery query = shippedQuery(budget, simRange);
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    const size_t n = units.size();
    qint64 fought = 0;
    qint64 steady = 0;
    for (size_t k = 0; k < n * n; k += testsupport::SampleStride()) {
        const BattleSetup setup = MatrixCellSetup(catalog, query, units[k / n], units[k % n]);
        BattlePlan plan;
        QString message;
        QVERIFY2(PlanBattle(setup, &plan, &message), qPrintable(message));
        const countedfights::Fought step = countedfights::stepwise(setup, plan, ReportListingLimit);
        BattleTier tier = BattleTier::Stepwise;
        const QString diff =
            countedfights::tiersDifference(setup, plan, ReportListingLimit, step, &tier);
        QVERIFY2(diff.isEmpty(), qPrintable(setup.Side1.Unit.Name + QStringLiteral(" against ") +
                                            setup.Side2.Unit.Name + QLatin1Char('\n') + diff));
        // Shipped units have hit points above 0 and damages that lower them
        // hit by hit: only a battle in which neither side can hurt the other
        // is left to the counted battle.
        const std::pair<float, float> damage = HitDamagesAfterRules(setup, plan);
        const bool noFight = damage.first == 0 && damage.second == 0;
        QVERIFY2(tier == (noFight ? BattleTier::Counted : BattleTier::Steady),
                 qPrintable(setup.Side1.Unit.Name + QStringLiteral(" against ") +
                            setup.Side2.Unit.Name + QStringLiteral(": the ") +
                            QLatin1String(countedfights::tierName(tier)) +
                            QStringLiteral(" tier fought")));
        ++fought;
        steady += tier == BattleTier::Steady;
    }
    qInfo("%lld cells, %lld fought by the steady battle", fought, steady);
}

// The shipped units without techs all take the prepared way.
void TestHitCountingShipped::preparedMatrixTakesNoFallback() {
    QFETCH(double, budget);
    QFETCH(bool, simRange);
    const Catalog& catalog = shippedCatalog();
    const MatrixQuery query = shippedQuery(budget, simRange);
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    const size_t n = units.size();
    const PreparedMatrix prepared(catalog, query, units, units);
    for (size_t k = 0; k < n * n; k += testsupport::SampleStride()) {
        const MatrixCell cell = prepared.Fight(static_cast<qint64>(k), k / n, k % n);
        QVERIFY2(cell.Ok, qPrintable(cell.Message));
    }
    QCOMPARE(prepared.Fallbacks(), 0);
}

// A unit whose bonus list starts with an unreadable multiplier takes the
// per-cell way in every cell that reads the list, and the count says so.
void TestHitCountingShipped::fallbacksAreCounted() {
    Catalog catalog;
    catalog.CivEntries = {QStringLiteral("North")};
    catalog.Units[0] = {
        unit(QStringLiteral("Pike"), QStringLiteral("infantry"), QStringLiteral("x*infantry")),
        unit(QStringLiteral("Rider"), QStringLiteral("cavalry"), QStringLiteral("2*infantry"))};
    catalog.UnitCount[0] = 2;
    const MatrixQuery query = shippedQuery(1000, true);
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    QCOMPARE(units.size(), size_t(2));
    const PreparedMatrix prepared(catalog, query, units, units);
    int failed = 0;
    for (size_t k = 0; k < 4; ++k)
        failed += prepared.Fight(static_cast<qint64>(k), k / 2, k % 2).Ok ? 0 : 1;
    // All but the Rider against the Rider read the Pike's list.
    QCOMPARE(failed, 3);
    QCOMPARE(prepared.Fallbacks(), 3);
}

QTEST_GUILESS_MAIN(TestHitCountingShipped)
#include "tst_hitcounting_shipped.moc"
