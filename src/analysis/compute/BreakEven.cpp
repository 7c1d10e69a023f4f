#include "BreakEven.h"

#include "battle/HitCounting.h"

bool FindBreakEven(const BattleSetup& setup, int searchedSide, const ValueWeights& weights,
                   BreakEvenResult* result, QString* message) {
    BattleSetup trial = setup;
    Combatant& searched = searchedSide == 1 ? trial.Side1 : trial.Side2;
    searched.Quantity = 1;
    BattlePlan plan; // the same two units at every quantity
    if (!PlanBattle(trial, &plan, message))
        return false;
    *result = BreakEvenResult();
    for (int q = 1; q <= 100; ++q) {
        searched.Quantity = q;
        result->quantity = q;
        result->battle = CountBattle(trial, plan); // no report: counted, not fought hit by hit
        if (result->battle.winner == searchedSide) {
            result->found = true;
            break;
        }
    }
    result->value1 = SideValue(trial.Side1, weights);
    result->value2 = SideValue(trial.Side2, weights);
    return true;
}
