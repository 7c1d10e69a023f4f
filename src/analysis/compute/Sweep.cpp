/*
 * Fights one matchup at side-1 quantities 1 to 100 and writes the rows as CSV or JSON lines.
 * SweepQuantities plans the battle once and counts it anew for each quantity with that shared
 * plan. Both writers read the same SweepRow, so the header, the CSV fields and the JSON keys have
 * to change together.
 */
#include "Sweep.h"

#include "analysis/types/Outcome.h"
#include "battle/HitCounting.h"
#include "platform/JsonText.h"

#include <QStringList>

bool SweepQuantities(const BattleSetup& setup, const ValueWeights& weights,
                     std::vector<SweepRow>* rows, QString* message) {
    BattleSetup trial = setup;
    // Set before planning, so that the set-up's own side-1 quantity never reaches PlanBattle.
    trial.Side1.Quantity = 1;
    BattlePlan plan; // the same two units at every quantity
    if (!PlanBattle(trial, &plan, message))
        return false;
    // Cleared only once the plan stands: on failure the caller's rows stay as they were.
    rows->clear();
    for (int q = 1; q <= 100; ++q) {
        trial.Side1.Quantity = q;
        // A combatant carries its quantity as number and as text; both must move together.
        trial.Side1.QtyText = QString::number(q);
        SweepRow row;
        row.Quantity1 = q;
        // No report: the battle is counted, not fought hit by hit.
        row.Battle = CountBattle(trial, plan);
        row.Value1 = SideValue(trial.Side1, weights);
        row.Value2 = SideValue(trial.Side2, weights);
        // With 10 units worth 50 each and 4 survivors, the loss is (10 − 4) × 50 = 300.
        row.Lost1 = ValueLost(trial.Side1, row.Battle.survivors1, weights);
        row.Lost2 = ValueLost(trial.Side2, row.Battle.survivors2, weights);
        rows->push_back(row);
    }
    return true;
}

QByteArray SweepCsvHeader() {
    return "qty1,winner,survivors1,survivors2,rounds,value1,value2,lost1,lost2,outcome\n";
}

QByteArray SweepCsvRow(const SweepRow& r) {
    // The order here must match SweepCsvHeader, as nothing else ties a value to its column.
    const QStringList fields{QString::number(r.Quantity1),
                             QString::number(r.Battle.winner),
                             QString::number(r.Battle.survivors1),
                             QString::number(r.Battle.survivors2),
                             QString::number(r.Battle.rounds),
                             JsonNumber(r.Value1),
                             JsonNumber(r.Value2),
                             JsonNumber(r.Lost1),
                             JsonNumber(r.Lost2),
                             QString(OutcomeText(OutcomeOf(r.Battle)))};
    return (fields.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray SweepJsonLine(const SweepRow& r) {
    JsonObject o;
    o.add(QStringLiteral("qty1"), r.Quantity1)
        .add(QStringLiteral("winner"), r.Battle.winner)
        .add(QStringLiteral("survivors1"), r.Battle.survivors1)
        .add(QStringLiteral("survivors2"), r.Battle.survivors2)
        .add(QStringLiteral("rounds"), r.Battle.rounds)
        .add(QStringLiteral("value1"), r.Value1)
        .add(QStringLiteral("value2"), r.Value2)
        .add(QStringLiteral("lost1"), r.Lost1)
        .add(QStringLiteral("lost2"), r.Lost2)
        .add(QStringLiteral("outcome"), QString(OutcomeText(OutcomeOf(r.Battle))));
    return (o.text() + QLatin1Char('\n')).toUtf8();
}
