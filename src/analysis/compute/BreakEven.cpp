/*
 * Raises one side's quantity step by step against a fixed enemy until that side wins, then puts
 * the outcome into a sentence. The battle is planned once and counted again at each quantity, and
 * the last count supplies the survivors, rounds and values. The sentence functions need the same
 * searchedSide as the scan, since it decides which half of the result is read as "mine".
 */
#include "BreakEven.h"

#include "analysis/types/Outcome.h"
#include "battle/HitCounting.h"

bool FindBreakEven(const BattleSetup& setup, int searchedSide, const ValueWeights& weights,
                   BreakEvenResult* result, QString* message) {
    BattleSetup trial = setup;
    // A reference into the copy: setting its quantity changes what CountBattle and SideValue read,
    // while the caller's set-up stays as it was.
    Combatant& searched = searchedSide == 1 ? trial.Side1 : trial.Side2;
    searched.Quantity = 1;
    BattlePlan plan; // the same two units at every quantity
    // On failure *result is left untouched, as it is reset only afterwards.
    if (!PlanBattle(trial, &plan, message))
        return false;
    *result = BreakEvenResult();
    for (int q = 1; q <= 100; ++q) {
        searched.Quantity = q;
        result->quantity = q;
        result->battle = CountBattle(trial, plan); // no report: counted, not fought hit by hit
        // The hit damage is the plan's, the same at every quantity.
        if (IsNoFight(result->battle)) {
            result->noFight = true;
            // Ends as a full scan without a win would, so the battle and both values belong to
            // 100.
            searched.Quantity = result->quantity = 100;
            result->battle = CountBattle(trial, plan);
            break;
        }
        if (result->battle.winner == searchedSide) {
            result->found = true;
            break;
        }
    }
    // trial still holds the last quantity tried, such as 13 after a first win at 13.
    result->value1 = SideValue(trial.Side1, weights);
    result->value2 = SideValue(trial.Side2, weights);
    return true;
}

namespace {

QString groupText(const Combatant& side, NumberStyle style) {
    return IntText(side.Quantity, style) + QLatin1Char(' ') + side.Unit.Name;
}

} // namespace

QString BreakEvenSentence(const BattleSetup& setup, int searchedSide, const BreakEvenResult& r,
                          NumberStyle style) {
    const bool one = searchedSide == 1;
    // Only the fixed side gets its quantity from the set-up; the searched side's comes from the
    // result.
    return BreakEvenSentence((one ? setup.Side1 : setup.Side2).Unit.Name,
                             groupText(one ? setup.Side2 : setup.Side1, style), searchedSide, r,
                             style);
}

QString BreakEvenSentence(const QString& mine, const QString& against, int searchedSide,
                          const BreakEvenResult& r, NumberStyle style) {
    // Must come before the found test, as found is false here too.
    if (r.noFight)
        return NoFightSentence(mine, against);
    const bool one = searchedSide == 1;
    if (!r.found)
        return QStringLiteral("No quantity of ") + mine + QStringLiteral(" up to 100 beats ") +
               against;
    // With side 2 searched, value1 1300 and value2 715 give 715 / 1300 = 0.55.
    const double myValue = one ? r.value1 : r.value2;
    const double theirValue = one ? r.value2 : r.value1;
    QString text = IntText(r.quantity, style) + QLatin1Char(' ') + mine + QStringLiteral(" beat ") +
                   against + QStringLiteral(": ") +
                   IntText(one ? r.battle.survivors1 : r.battle.survivors2, style) +
                   QStringLiteral(" left after ") + RoundsText(r.battle.rounds, style) +
                   QStringLiteral("; value ") + ValueText(myValue, style) +
                   QStringLiteral(" against ") + ValueText(theirValue, style);
    if (theirValue > 0)
        text += QStringLiteral(" (") + RatioText(myValue / theirValue, style) + QLatin1Char(')');
    return text;
}

QString NoFightSentence(const BattleSetup& setup, int searchedSide, NumberStyle style) {
    const bool one = searchedSide == 1;
    return NoFightSentence((one ? setup.Side1 : setup.Side2).Unit.Name,
                           groupText(one ? setup.Side2 : setup.Side1, style));
}

QString NoFightSentence(const QString& mine, const QString& against) {
    return mine + QStringLiteral(" against ") + against +
           QStringLiteral(": no fight: neither can damage the other");
}
