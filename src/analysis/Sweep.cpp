/*
 * Fights side 1 at each quantity from 1 to 100 against an unchanged side 2 and formats the results
 * as CSV or JSON lines. SweepQuantities plans the battle once and fights every quantity with that
 * plan. Both formats take their numbers from fields and their names from Keys, matched by position
 * alone.
 */
#include "Sweep.h"

#include "platform/JsonText.h"

#include <QStringList>

bool SweepQuantities(const BattleSetup& setup, const ValueWeights& weights,
                     std::vector<SweepRow>* rows, QString* message) {
    BattleSetup trial = setup;
    trial.Side1.Quantity = 1;
    BattlePlan plan; // the same two units at every quantity
    if (!PlanBattle(trial, &plan, message))
        return false;
    // Cleared only after planning succeeds, so a failed plan leaves the caller's rows alone. A
    // fight that fails later leaves the rows finished before it.
    rows->clear();
    for (int q = 1; q <= 100; ++q) {
        trial.Side1.Quantity = q;
        // The text is set along with the number, so the two agree in each battle fought.
        trial.Side1.QtyText = QString::number(q);
        const BattleOutcome outcome = FightBattle(trial, plan);
        if (!outcome.ok) {
            *message = outcome.message;
            return false;
        }
        SweepRow row;
        row.Quantity1 = q;
        row.Battle = outcome.result;
        row.Value1 = SideValue(trial.Side1, weights);
        row.Value2 = SideValue(trial.Side2, weights);
        row.Lost1 = ValueLost(trial.Side1, row.Battle.survivors1, weights);
        row.Lost2 = ValueLost(trial.Side2, row.Battle.survivors2, weights);
        rows->push_back(row);
    }
    return true;
}

namespace {

// The order must be that of Keys: a field added or moved here needs the same change there.
QStringList fields(const SweepRow& r) {
    return {QString::number(r.Quantity1),
            QString::number(r.Battle.winner),
            QString::number(r.Battle.survivors1),
            QString::number(r.Battle.survivors2),
            QString::number(r.Battle.rounds),
            JsonNumber(r.Value1),
            JsonNumber(r.Value2),
            JsonNumber(r.Lost1),
            JsonNumber(r.Lost2)};
}

const char* const Keys[] = {"qty1",   "winner", "survivors1", "survivors2", "rounds",
                            "value1", "value2", "lost1",      "lost2"};

} // namespace

QByteArray SweepCsvHeader() {
    QStringList keys;
    for (const char* key : Keys)
        keys.append(QLatin1String(key));
    return (keys.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray SweepCsvRow(const SweepRow& row) {
    return (fields(row).join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

// The values go in without quotes, which works because each field is a number:
// {"qty1":1,"winner":2,...}.
QByteArray SweepJsonLine(const SweepRow& row) {
    const QStringList values = fields(row);
    QString line = QStringLiteral("{");
    for (qsizetype k = 0; k < values.size(); ++k)
        line += (k > 0 ? QStringLiteral(",\"") : QStringLiteral("\"")) + QLatin1String(Keys[k]) +
                QStringLiteral("\":") + values.at(k);
    return (line + QStringLiteral("}\n")).toUtf8();
}
