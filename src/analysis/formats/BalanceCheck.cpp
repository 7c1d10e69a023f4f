/*
 * Measures each balance rule by fighting it and records whether it held. Matchup, chain and
 * break-even rules are fought at once, one rule at a time. Share rules are first gathered by
 * MatrixKey, so that rules with equal options share one matrix run, and checkShares then judges a
 * whole group from that run's summary. Results are written by rule index, which keeps rule order
 * although share rules are finished last. A matrix that cannot run discards the results and leaves
 * the error.
 */
#include "BalanceCheck.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/TechSet.h"
#include "analysis/formats/MatrixSummary.h"
#include "analysis/types/NumberStyle.h"
#include "battle/HitCounting.h"

#include <algorithm>

namespace {

// The static empty catalog gives callers a reference that stays valid when the pointer is null.
const TechCatalog& techsOf(const std::shared_ptr<const TechCatalog>& techs) {
    static const TechCatalog none;
    return techs ? *techs : none;
}

// Two groups as a matchup or a chain link fights them: at the rule's
// quantities, or each as large as the budget buys, exactly as a matrix cell.
MatrixCell fightGroups(const Catalog& catalog, const std::shared_ptr<const TechCatalog>& techs,
                       const BalanceRule& r, const MatrixUnit& a, int qa, const MatrixUnit& b,
                       int qb, const QString& separator) {
    MatrixQuery q;
    q.Budget = r.budget;
    q.Weights = r.weights;
    q.SimRange = r.simRange;
    q.Separator = separator;
    q.Techs1 = r.techs1;
    q.Techs2 = r.techs2;
    q.Techs = techs;
    // With a budget, qa and qb are ignored and the matrix code sizes both groups itself.
    if (r.hasBudget)
        return FightMatrixCell(catalog, q, 0, a, b);
    MatrixCell cell;
    cell.Unit1 = a;
    cell.Unit2 = b;
    cell.Quantity1 = qa;
    cell.Quantity2 = qb;
    const MatchupTechs m = ApplyTechSets(r.techs1, catalog.At(a.Civ, a.Unit), r.techs2,
                                         catalog.At(b.Civ, b.Unit), techsOf(techs));
    if (!m.Ok) {
        cell.Message = m.Message;
        return cell;
    }
    BattleSetup setup;
    setup.Side1 = TechCombatant(m.Side1, qa);
    setup.Side2 = TechCombatant(m.Side2, qb);
    setup.SimRange = r.simRange;
    setup.Separator = separator;
    BattlePlan plan;
    // CountBattle needs the plan that PlanBattle fills in, so it runs only after planning
    // succeeded; otherwise the message says why not.
    cell.Ok = PlanBattle(setup, &plan, &cell.Message);
    if (cell.Ok)
        cell.Battle = CountBattle(setup, plan);
    return cell;
}

// "12 Pikeman against 9 Goat Rider: Pikeman won, 3 left after 41 rounds".
QString cellText(const Catalog& catalog, const MatrixCell& c) {
    const QString& name1 = MatrixUnitName(catalog, c.Unit1);
    const QString& name2 = MatrixUnitName(catalog, c.Unit2);
    const NumberStyle plain = NumberStyle::Plain;
    const QString groups = IntText(c.Quantity1, plain) + QLatin1Char(' ') + name1 +
                           QStringLiteral(" against ") + IntText(c.Quantity2, plain) +
                           QLatin1Char(' ') + name2 + QStringLiteral(": ");
    const BattleResult& b = c.Battle;
    switch (OutcomeOf(c.Ok, b)) {
    case Outcome::Side1:
        return groups + name1 + QStringLiteral(" won, ") + IntText(b.survivors1, plain) +
               QStringLiteral(" left after ") + RoundsText(b.rounds, plain);
    case Outcome::Side2:
        return groups + name2 + QStringLiteral(" won, ") + IntText(b.survivors2, plain) +
               QStringLiteral(" left after ") + RoundsText(b.rounds, plain);
    case Outcome::Draw:
        return groups + QStringLiteral("a draw after ") + RoundsText(b.rounds, plain);
    case Outcome::NoFight:
        return groups + QStringLiteral("no fight: neither can damage the other");
    case Outcome::NotFought:
        // Leaves the switch for the last return, the one outcome that shows the cell's message
        // instead of a battle result.
        break;
    }
    return groups + QStringLiteral("not fought: ") + c.Message;
}

RuleCheck checkMatchup(const Catalog& catalog, const std::shared_ptr<const TechCatalog>& techs,
                       const BalanceRule& r, const QString& separator) {
    const MatrixCell cell = fightGroups(catalog, techs, r, r.units[0].unit, r.quantity1,
                                        r.units[1].unit, r.quantity2, separator);
    // The outcome has to be exactly the expected one: a draw fails a rule that expects side 1 to
    // win. The measured text is given for a pass as well.
    return {OutcomeOf(cell.Ok, cell.Battle) == r.expected, cellText(catalog, cell)};
}

RuleCheck checkChain(const Catalog& catalog, const std::shared_ptr<const TechCatalog>& techs,
                     const BalanceRule& r, const QString& separator) {
    QStringList failed;
    // Neighbours are paired, so units A, B, C are fought as A against B and B against C, never A
    // against C. Writing k + 1 < size() avoids the unsigned wrap that size() - 1 would have on an
    // empty list.
    for (size_t k = 0; k + 1 < r.units.size(); ++k) {
        const MatrixCell cell =
            fightGroups(catalog, techs, r, r.units[k].unit, 0, r.units[k + 1].unit, 0, separator);
        // The front unit must win outright: a draw, no fight or a battle that could not be fought
        // breaks the link too. The loop goes on, so the measured text names each broken link.
        if (OutcomeOf(cell.Ok, cell.Battle) != Outcome::Side1)
            failed.append(cellText(catalog, cell));
    }
    if (failed.isEmpty())
        return {true, QStringLiteral("each beats the next")};
    return {false, failed.join(QStringLiteral("; "))};
}

RuleCheck checkBreakEven(const Catalog& catalog, const std::shared_ptr<const TechCatalog>& techs,
                         const BalanceRule& r, const QString& separator) {
    const MatrixUnit& a = r.units[0].unit;
    const MatrixUnit& b = r.units[1].unit;
    const MatchupTechs m = ApplyTechSets(r.techs1, catalog.At(a.Civ, a.Unit), r.techs2,
                                         catalog.At(b.Civ, b.Unit), techsOf(techs));
    // An overflow is a failed check with its reason, not an error that ends the run.
    if (!m.Ok)
        return {false, m.Message};
    BattleSetup setup;
    setup.Side1 = TechCombatant(m.Side1, 1);
    setup.Side2 = TechCombatant(m.Side2, r.quantity2);
    setup.SimRange = r.simRange;
    setup.Separator = separator;
    BreakEvenResult found;
    QString message;
    if (!FindBreakEven(setup, 1, r.weights, &found, &message))
        return {false, QStringLiteral("not fought: ") + message};
    // No quantity up to 100 wins: more than any at most allows, and at least
    // any limit; where nobody can fight there is no break-even at all.
    const bool pass = !found.noFight && (r.atMost ? found.found && found.quantity <= r.limit
                                                  : !found.found || found.quantity >= r.limit);
    return {pass, BreakEvenSentence(setup, 1, found, NumberStyle::Plain)};
}

// What makes two share rules need the same matrix.
struct MatrixKey {
    double budget = 0;
    ValueWeights weights;
    bool simRange = true;
    TechSet techs1;
    TechSet techs2;
    UnitFilter filter1;
    UnitFilter filter2;
    QList<int> against;

    // Compares each field, the budget by exact value. An option that changes the matrix has to be
    // added as a field and filled in keyOf, or rules that differ in it would share one run.
    bool operator==(const MatrixKey&) const = default;
};

MatrixKey keyOf(const BalanceRule& r) {
    // The values are matched to the fields by position, so this list must keep the order of the
    // declarations in MatrixKey.
    MatrixKey key{r.budget, r.weights, r.simRange, r.techs1,
                  r.techs2, r.filter1, r.filter2,  r.against};
    // The order and repetition of opponents do not matter to a share: 3, 1, 3 becomes 1, 3.
    // Sorting has to come first, because std::unique drops only adjacent duplicates.
    std::sort(key.against.begin(), key.against.end());
    key.against.erase(std::unique(key.against.begin(), key.against.end()), key.against.end());
    return key;
}

// A share rule is about a whole civilization when it names no unit, otherwise about its first
// unit.
int subjectCiv(const BalanceRule& r) {
    return r.units.empty() ? r.civ : r.units.front().unit.Civ;
}

RuleCheck shareCheck(const BalanceRule& r, const UnitSummary& s) {
    // Without a counted battle there is no percentage to judge, and the bounds test below would
    // compare 0 with 0 and pass.
    if (!s.HasShare())
        return {false, QStringLiteral("no battle was won, drawn or lost")};
    // Multiplying out instead of dividing keeps a share that lies exactly on a bound inside it. 11
    // wins of 20 against an upper bound of 55 compares 1100 with 1100, while 0.55 * 100 in doubles
    // comes out slightly above 55.
    const double wins = static_cast<double>(s.Wins) * 100;
    const double fought = static_cast<double>(s.Fought());
    const bool pass = wins >= r.lowPercent * fought && wins <= r.highPercent * fought;
    return {pass, QString::number(s.Share() * 100, 'f', 1) + QStringLiteral(" % (") +
                      QString::number(s.Wins) + QStringLiteral(" of ") +
                      QString::number(s.Fought()) + QStringLiteral(" battles won)")};
}

// The share rules of one key, over one matrix: the subjects' civilizations
// against the opponents.
bool checkShares(const Catalog& catalog, const std::shared_ptr<const TechCatalog>& techs,
                 const std::vector<BalanceRule>& rules, const std::vector<size_t>& group,
                 const QString& separator, int jobs, BalanceCheck& result) {
    // Any member would do, as the rules of a group have equal keys; only their subjects and bounds
    // differ.
    const BalanceRule& first = rules[group.front()];
    const MatrixKey key = keyOf(first);
    MatrixQuery q;
    for (const size_t k : group)
        q.Civs1.append(subjectCiv(rules[k]));
    q.Civs2 = key.against;
    q.Budget = key.budget;
    q.Weights = key.weights;
    q.SimRange = key.simRange;
    q.Separator = separator;
    q.Jobs = jobs;
    q.Techs1 = key.techs1;
    q.Techs2 = key.techs2;
    q.Techs = techs;
    q.Filter1 = key.filter1;
    q.Filter2 = key.filter2;
    // The summary is built from the same civilizations and filters as the query, so that its rows
    // and columns fit the cells that arrive.
    const std::vector<MatrixUnit> rows = MatrixUnits(catalog, q.Civs1, q.Filter1);
    MatrixSummary summary = EmptyMatrixSummary(rows, MatrixUnits(catalog, q.Civs2, q.Filter2));
    MatrixStream stream;
    // Cells are added to the summary as they arrive and not kept here; the formatted bytes are
    // unused. The lambda refers to the local summary, so the stream must not outlive this
    // function.
    stream.Sink = [&summary](const MatrixCell& c, const QByteArray&) {
        AddToMatrixSummary(summary, c);
        return true;
    };
    const MatrixStreamResult run = StreamMatrix(catalog, q, stream);
    if (!run.ThreadError.isEmpty()) {
        result.error = run.ThreadError;
        return false;
    }
    ++result.matrixRuns;
    result.matrixBattles += run.Written;
    for (const size_t k : group) {
        const BalanceRule& r = rules[k];
        UnitSummary total;
        bool found = false;
        for (const UnitSummary& s : summary.Rows) {
            // A civilization rule adds up the rows of its units, so the share is weighted by
            // battles: 3 wins of 4 and 1 of 6 make 4 of 10, or 40 %, not the mean of the two
            // shares.
            const bool mine = r.units.empty() ? s.Unit.Civ == r.civ
                                              : s.Unit.Civ == r.units.front().unit.Civ &&
                                                    s.Unit.Unit == r.units.front().unit.Unit;
            if (!mine)
                continue;
            found = true;
            total.Wins += s.Wins;
            total.Draws += s.Draws;
            total.Losses += s.Losses;
        }
        // Having no matching row differs from having rows without a counted battle, which
        // shareCheck reports itself.
        result.checks[k] = found ? shareCheck(r, total)
                                 : RuleCheck{false, QStringLiteral("the filters leave out every "
                                                                   "unit it names")};
    }
    return true;
}

} // namespace

BalanceCheck CheckBalanceRules(const Catalog& catalog,
                               const std::shared_ptr<const TechCatalog>& techs,
                               const std::vector<BalanceRule>& rules, const QString& separator,
                               int jobs) {
    BalanceCheck result;
    // Sized up front because the checks are filled in by index, the share rules only after this
    // loop.
    result.checks.resize(rules.size());
    std::vector<std::vector<size_t>> groups;
    for (size_t k = 0; k < rules.size(); ++k) {
        const BalanceRule& r = rules[k];
        switch (r.kind) {
        case BalanceRule::Matchup:
            result.checks[k] = checkMatchup(catalog, techs, r, separator);
            break;
        case BalanceRule::Chain:
            result.checks[k] = checkChain(catalog, techs, r, separator);
            break;
        case BalanceRule::BreakEven:
            result.checks[k] = checkBreakEven(catalog, techs, r, separator);
            break;
        case BalanceRule::Share: {
            // Comparing with a group's first rule is enough, since a rule joins only when its key
            // equals that one's.
            auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
                return keyOf(rules[g.front()]) == keyOf(r);
            });
            if (same == groups.end())
                groups.push_back({k});
            else
                same->push_back(k);
            break;
        }
        }
    }
    for (const std::vector<size_t>& group : groups)
        if (!checkShares(catalog, techs, rules, group, separator, jobs, result)) {
            // Drops the checks already made as well, so a result with an error never looks like a
            // partial report. The run counters keep what earlier groups added.
            result.checks.clear();
            break;
        }
    return result;
}
