/*
 * Turns a written-down AppState into a fought battle. Each run goes through plan(), which reads
 * both quantities, copies the sides into a BattleSetup and hands it to PlanBattle; only when both
 * steps succeed does the fight start. The state is read-only throughout, and a failure comes back
 * as the message of the outcome.
 */
#include "StateBattle.h"

#include "platform/LocaleText.h"
#include "platform/Quantity.h"

namespace {

// The range is tested before the fraction is cut off: a quantity read as 2.5 fights as 2, while
// 0.5 and 100.5 are refused. *quantity is written only on success.
bool readQuantity(const SideState& side, int number, int* quantity, QString* message) {
    double q = 0;
    if (!ReadQuantity(side.QtyText, &q)) {
        *message = QStringLiteral("The quantity of side %1 is not a number: \"%2\"")
                       .arg(number)
                       .arg(side.QtyText);
        return false;
    }
    // The quantity box keeps 1 to 100; anything else would mean an empty army
    // or an allocation the text alone decides.
    if (q < 1 || q > 100) {
        *message = QStringLiteral("The quantity of side %1 is not between 1 and 100: \"%2\"")
                       .arg(number)
                       .arg(side.QtyText);
        return false;
    }
    *quantity = static_cast<int>(q);
    return true;
}

Combatant combatant(const SideState& side, int quantity) {
    Combatant c;
    c.Unit = side.Unit;
    c.Quantity = quantity;
    c.QtyText = side.QtyText;
    c.CurrentTech = side.CurrentTech;
    c.TechCost = {side.TechCostFood, side.TechCostWood, side.TechCostGold, side.TechCostFavor};
    return c;
}

bool plan(const AppState& state, const QDateTime& now, BattleSetup* setup, BattlePlan* plan,
          QString* message) {
    // The order matters: PlanBattle needs the filled setup, and && keeps it from running on one
    // that was refused.
    return BattleSetupFromState(state, now, setup, message) && PlanBattle(*setup, plan, message);
}

} // namespace

bool BattleSetupFromState(const AppState& state, const QDateTime& now, BattleSetup* setup,
                          QString* message) {
    int q1 = 0;
    int q2 = 0;
    // Side 1 is read first and stops the test, so when both quantities are bad the message names
    // side 1. The setup is untouched until both have been read.
    if (!readQuantity(state.p1, 1, &q1, message) || !readQuantity(state.p2, 2, &q2, message))
        return false;
    setup->Side1 = combatant(state.p1, q1);
    setup->Side2 = combatant(state.p2, q2);
    setup->SimRange = state.SimRange;
    setup->Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    setup->Now = now;
    return true;
}

BattleOutcome RunBattleListing(const AppState& state, QIODevice* report, const QDateTime& now,
                               qint64 listingLimit) {
    BattleSetup setup;
    BattlePlan battlePlan;
    BattleOutcome outcome;
    // On failure the fight is never entered, so nothing is written to the report device here.
    if (!plan(state, now, &setup, &battlePlan, &outcome.message))
        return outcome;
    BattleOptions options;
    options.Report = report;
    options.ListingLimit = listingLimit;
    return FightBattle(setup, battlePlan, options);
}

BattleOutcome RunBattle(const AppState& state, QIODevice* report, const QDateTime& now) {
    return RunBattleListing(state, report, now, ReportListingLimit);
}

BattleOutcome SimulateBattle(const AppState& state, const QString& reportPath,
                             const QDateTime& now) {
    BattleSetup setup;
    BattlePlan battlePlan;
    BattleOutcome outcome;
    // A bad quantity or bonus leaves the previous report as it was.
    if (!plan(state, now, &setup, &battlePlan, &outcome.message))
        return outcome;
    // Takes the path instead of an open device, so the file is not touched until the plan stands.
    return FightBattleToFile(setup, battlePlan, reportPath);
}
