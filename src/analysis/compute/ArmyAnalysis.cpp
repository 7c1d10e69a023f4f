/*
 * Fights one candidate group at quantities 1 to 100 against a fixed enemy army and reduces each
 * army battle to the one-group BattleResult that break-even and sweep rows hold. Both scans first
 * refuse a side 1 that is not exactly one group, then change only that group's quantity in a copy
 * of the set-up, so the caller's plan serves every fight. The text functions turn an army into
 * words for display.
 */
#include "ArmyAnalysis.h"

#include "analysis/compute/SideValue.h"
#include "analysis/types/Outcome.h"

#include <QStringList>

QString ArmyGroupsText(const Catalog& catalog, const Army& army) {
    QStringList groups;
    for (const ArmyPick& pick : army.Groups)
        groups << QString::number(pick.Quantity) + QLatin1Char(' ') +
                      catalog.At(army.Civ, pick.Unit).Name;
    return groups.join(QStringLiteral(", "));
}

QString ArmyTitle(const Catalog& catalog, const Army& army) {
    const QString civ = army.Civ >= 0 && army.Civ < catalog.CivEntries.size()
                            ? catalog.CivEntries.at(army.Civ)
                            : QString();
    return ArmyGroupsText(catalog, army) + QStringLiteral(" (") + civ + QLatin1Char(')');
}

namespace {

// Own groups are the outer loop: with damages 0, 0 for the front group and 3, 5 for the second,
// the result is 3. Only an exact 0 counts as no damage.
float firstDamage(const ArmyResult& r, size_t side) {
    for (size_t g = 0; g < static_cast<size_t>(r.groups[side]); ++g)
        for (size_t h = 0; h < static_cast<size_t>(r.groups[1 - side]); ++h)
            if (const float d = r.hitDamage[side][g][h]; d != 0.0f)
                return d;
    return 0.0f;
}

bool oneCandidate(const ArmyBattleSetup& setup, QString* message) {
    if (setup.Sides[0].Groups.size() == 1)
        return true;
    *message = QStringLiteral("side 1 must be one group to be scanned");
    return false;
}

BattleResult fight(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan) {
    return ArmyBattleResult(FightArmies(setup, plan).result); // no report: cannot fail
}

// The number and its text must change together. The group taken is front(), so oneCandidate has to
// have passed first.
void setQuantity(ArmyBattleSetup& setup, int q) {
    ArmyGroup& group = setup.Sides[0].Groups.front();
    group.Quantity = q;
    group.QtyText = QString::number(q);
}

} // namespace

BattleResult ArmyBattleResult(const ArmyResult& r) {
    BattleResult b;
    b.rounds = r.rounds;
    b.winner = r.winner;
    b.survivors1 = r.survivors[0];
    b.survivors2 = r.survivors[1];
    b.hitDamage1 = firstDamage(r, 0);
    b.hitDamage2 = firstDamage(r, 1);
    b.attackLines = r.attackLines;
    return b;
}

bool FindArmyBreakEven(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                       const ValueWeights& weights, BreakEvenResult* result, QString* message) {
    if (!oneCandidate(setup, message))
        return false;
    ArmyBattleSetup trial = setup;
    *result = BreakEvenResult();
    for (int q = 1; q <= 100; ++q) {
        setQuantity(trial, q);
        result->quantity = q;
        result->battle = fight(trial, plan);
        // The hit damage is the plan's, the same at every quantity.
        if (IsNoFight(result->battle)) {
            result->noFight = true;
            // Moves both the trial and the reported quantity to 100, so that the values taken
            // after the loop belong to the fight shown.
            setQuantity(trial, result->quantity = 100);
            result->battle = fight(trial, plan);
            break;
        }
        if (result->battle.winner == 1) {
            result->found = true;
            break;
        }
    }
    // The trial still holds the last quantity fought: the winning one, or 100 when none won.
    result->value1 = ArmyValue(trial.Sides[0], weights);
    result->value2 = ArmyValue(trial.Sides[1], weights);
    return true;
}

bool SweepArmyQuantities(const ArmyBattleSetup& setup, const ArmyBattlePlan& plan,
                         const ValueWeights& weights, std::vector<SweepRow>* rows,
                         QString* message) {
    if (!oneCandidate(setup, message))
        return false;
    ArmyBattleSetup trial = setup;
    rows->clear();
    for (int q = 1; q <= 100; ++q) {
        setQuantity(trial, q);
        // The full result is kept beside its short form because ArmyValueLost reads it for the
        // fallen of each side.
        const ArmyResult r = FightArmies(trial, plan).result;
        SweepRow row;
        row.Quantity1 = q;
        row.Battle = ArmyBattleResult(r);
        row.Value1 = ArmyValue(trial.Sides[0], weights);
        row.Value2 = ArmyValue(trial.Sides[1], weights);
        row.Lost1 = ArmyValueLost(trial.Sides[0], r, 0, weights);
        row.Lost2 = ArmyValueLost(trial.Sides[1], r, 1, weights);
        rows->push_back(row);
    }
    return true;
}
