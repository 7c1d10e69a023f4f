/*
 * Ranks candidate units by the value of the group each needs to beat a fixed enemy, then renders
 * the ranking as text or JSON. FindCounters lists the candidates and shares them among threads;
 * each goes through FightCounter, which applies the tech sets, sets up a battle and runs a
 * break-even scan, with a separate route when the enemy is an army. The threads share the catalogs
 * and the query for reading, draw work from an atomic index and write to separate slots. Sorting
 * waits until the threads are joined, and the renderers take the finished rows.
 */
#include "Counters.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/types/MatrixUnit.h"
#include "platform/JsonText.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Called only after a scan has succeeded, so a failed row keeps its default figures and its Found
// stays false.
void takeScan(const BreakEvenResult& found, CounterRow* row) {
    row->Found = found.found;
    row->NoFight = found.noFight;
    row->Quantity = found.quantity;
    row->Battle = found.battle;
    row->Value1 = found.value1;
    row->Value2 = found.value2;
}

// The set with only the listed names that some group of army is offered
// against some group of enemy: a candidate or a pair that does not list a tech
// simply does not tick it.
TechSet offeredOnly(const TechSet& set, const Catalog& catalog, const TechCatalog& techs,
                    const Army& army, const Army& enemy) {
    // Only a Listed set is trimmed; other kinds pass through unchanged.
    if (set.kind != TechSet::Listed)
        return set;
    const std::vector<TechRecord> offered = ArmyOfferedTechs(catalog, techs, army, enemy);
    // Starts empty and takes just the kind and the surviving names, in their listed order: of A,
    // B, C with only A and C offered, it holds A, C. With no survivor it is still a Listed set,
    // only an empty one.
    TechSet kept;
    kept.kind = TechSet::Listed;
    for (const QString& name : set.names)
        if (std::any_of(offered.begin(), offered.end(),
                        [&name](const TechRecord& t) { return TechNamedBy(t, name); }))
            kept.names.append(name);
    return kept;
}

// The Names of the techs a set applies to the groups of army, each judged
// against each group of enemy, in the order first applied.
QStringList appliedNames(const TechSet& set, const Catalog& catalog, const TechCatalog& techs,
                         const Army& army, const Army& enemy) {
    // A tech that applies in several pairs is named once, where it first appears: pairs giving A,
    // B and then B, C yield A, B, C.
    QStringList names;
    for (const ArmyPick& g : army.Groups)
        for (const ArmyPick& h : enemy.Groups)
            for (const QString& name : ApplyTechSet(set, catalog.At(army.Civ, g.Unit),
                                                    catalog.At(enemy.Civ, h.Unit), techs)
                                           .names)
                if (!names.contains(name))
                    names.append(name);
    return names;
}

// Dereferences query.Army2 unchecked, so call it only when the query holds an army, as
// FightCounter does.
CounterRow fightArmyCounter(const Catalog& catalog, const TechCatalog& techs,
                            const CounterQuery& query, const MatrixUnit& candidate) {
    CounterRow row;
    row.Unit = candidate;
    Army mine;
    mine.Civ = candidate.Civ;
    // The candidate enters as a single group of one; the quantity a row reports comes from the
    // scan, not from this count.
    mine.Groups = {{candidate.Unit, 1}};
    const Army& enemy = *query.Army2;
    // Each side is filtered against the other, hence the swapped armies. The filtered sets feed
    // both the displayed names and the battle, so the two start from the same lists.
    const TechSet set1 = offeredOnly(query.Techs1, catalog, techs, mine, enemy);
    const TechSet set2 = offeredOnly(query.Techs2, catalog, techs, enemy, mine);
    // Filled before the steps that can fail, so an error row can still show its techs.
    row.Techs1 = appliedNames(set1, catalog, techs, mine, enemy);
    row.Techs2 = appliedNames(set2, catalog, techs, enemy, mine);
    const ArmyBuild build = BuildArmyBattle(catalog, techs, mine, set1, enemy, set2, query.SimRange,
                                            query.Separator, QDateTime());
    // Returning here leaves row.Ok at its default false, which sends the row to the end of the
    // ranking.
    if (build.error != ArmyBuild::None) {
        row.Message = build.message;
        return row;
    }
    BreakEvenResult found;
    row.Ok = FindArmyBreakEven(build.setup, build.plan, query.Weights, &found, &row.Message);
    if (!row.Ok)
        return row;
    takeScan(found, &row);
    return row;
}

} // namespace

// Keeps its working state in local variables, which FindCounters relies on when it calls this from
// several threads.
CounterRow FightCounter(const Catalog& catalog, const TechCatalog& techs, const CounterQuery& query,
                        const MatrixUnit& candidate) {
    if (query.Army2)
        return fightArmyCounter(catalog, techs, query, candidate);
    CounterRow row;
    row.Unit = candidate;
    const UnitRecord& u1 = catalog.At(candidate.Civ, candidate.Unit);
    const UnitRecord& u2 = catalog.At(query.Unit2.Civ, query.Unit2.Unit);
    const MatchupTechs m = ApplyTechSets(query.Techs1, u1, query.Techs2, u2, techs);
    row.Techs1 = m.Side1.names;
    row.Techs2 = m.Side2.names;
    if (!m.Ok) {
        row.Message = m.Message;
        return row;
    }

    BattleSetup setup;
    // Only the candidate's quantity is searched for: side 1 is set up with 1 unit, while side 2
    // gets the query's fixed quantity, 10 unless set otherwise.
    setup.Side1 = TechCombatant(m.Side1, 1);
    setup.Side2 = TechCombatant(m.Side2, query.Quantity2);
    setup.SimRange = query.SimRange;
    setup.Separator = query.Separator;
    BreakEvenResult found;
    row.Ok = FindBreakEven(setup, 1, query.Weights, &found, &row.Message);
    if (!row.Ok)
        return row;
    takeScan(found, &row);
    return row;
}

std::vector<CounterRow> FindCounters(const Catalog& catalog, const TechCatalog& techs,
                                     const CounterQuery& query) {
    // An enemy unit the catalog does not hold gives an empty result rather than a list of error
    // rows.
    if (!query.Army2 && !catalog.Has(query.Unit2.Civ, query.Unit2.Unit))
        return {};
    const std::vector<MatrixUnit> candidates = MatrixUnits(catalog, query.Civs1, query.Filter1);
    // Sized in full before any thread starts: workers assign to existing elements, so the vector
    // never reallocates under them and needs no lock.
    std::vector<CounterRow> rows(candidates.size());

    // Each candidate is its own scan; threads take the next one free.
    std::atomic<size_t> next{0};
    // fetch_add hands out each index once. A worker stops at the first index past the end, so slow
    // scans do not hold up candidates that other threads can take.
    auto work = [&] {
        for (size_t k = next.fetch_add(1); k < candidates.size(); k = next.fetch_add(1))
            rows[k] = FightCounter(catalog, techs, query, candidates[k]);
    };
    const int wanted = query.Jobs > 0 ? query.Jobs : QThread::idealThreadCount();
    // Never more threads than candidates, and never fewer than one: 8 wanted for 3 candidates
    // gives 3. The inner max keeps the upper bound at 1 for an empty list, since clamp needs its
    // bounds in order.
    const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(wanted, 1)), 1,
                                           std::max<size_t>(candidates.size(), 1));
    std::vector<std::thread> workers;
    // Counts from 1 because the calling thread does a share itself: 4 jobs start 3 threads.
    for (size_t t = 1; t < jobs; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    // Winners first by value, then those that cannot fight, the unwinnable and
    // the failed; a stable sort keeps catalog order inside each group and
    // among equal values.
    auto group = [](const CounterRow& r) { return !r.Ok ? 3 : r.Found ? 0 : r.NoFight ? 1 : 2; };
    // Outside group 0 equal groups compare as equal, so their catalog order stands. Winners worth
    // 300 and 200 with a no-fight row between them come out as 200, 300, no fight.
    std::stable_sort(rows.begin(), rows.end(), [&](const CounterRow& a, const CounterRow& b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        return group(a) == 0 && a.Value1 < b.Value1;
    });
    return rows;
}

// Both notes need Ok, so a failed row gets none here; CounterRowTexts puts its message in that
// column instead.
QString CounterNote(const CounterRow& r) {
    if (r.Ok && r.NoFight)
        return QStringLiteral("no fight");
    if (r.CannotBeHurt())
        return QStringLiteral("cannot be hurt");
    return {};
}

// The order must match the CounterColumn enum and the cells of CounterRowTexts, since columns are
// addressed by position.
QStringList CounterHeader() {
    return {QStringLiteral("Civilization"), QStringLiteral("Unit"),   QStringLiteral("Quantity"),
            QStringLiteral("Value"),        QStringLiteral("Ratio"),  QStringLiteral("Left"),
            QStringLiteral("Enemy left"),   QStringLiteral("Rounds"), QStringLiteral("Techs"),
            QStringLiteral("Note")};
}

bool CounterColumnIsNumber(int column) {
    // Relies on the number columns being contiguous in the enum, Quantity (2) to Rounds (7); a
    // text column placed between them would be right-aligned too.
    return column >= CounterColumn::Quantity && column <= CounterColumn::Rounds;
}

QStringList CounterRowTexts(const Catalog& catalog, const CounterRow& r, NumberStyle style) {
    QStringList f{MatrixCivName(catalog, r.Unit), MatrixUnitName(catalog, r.Unit)};
    const QString techs =
        r.Techs1.isEmpty() ? QStringLiteral("-") : r.Techs1.join(QLatin1Char('-'));
    // Five empty cells stand for Value to Rounds, so an error row has ten cells like the others
    // and its techs and message stay in their columns.
    if (!r.Ok)
        return f << QStringLiteral("error") << QString() << QString() << QString() << QString()
                 << QString() << techs << r.Message;
    const QString note = CounterNote(r);
    // "none": no quantity up to 100 wins; the figures are those of 100.
    return f << (r.Found ? IntText(r.Quantity, style) : QStringLiteral("none"))
             << ValueText(r.Value1, style)
             << (r.HasRatio() ? RatioText(r.Ratio(), style) : QStringLiteral("-"))
             << IntText(r.Battle.survivors1, style) << IntText(r.Battle.survivors2, style)
             << IntText(r.Battle.rounds, style) << techs
             << (note.isEmpty() ? QStringLiteral("-") : note);
}

QString CounterTable(const Catalog& catalog, const std::vector<CounterRow>& rows) {
    std::vector<QStringList> lines{CounterHeader()};
    for (const CounterRow& r : rows)
        lines.push_back(CounterRowTexts(catalog, r, NumberStyle::Plain));
    // One slot per column, so no line may have more than CounterColumn::Count cells. The header is
    // among the lines, so a column is at least as wide as its title.
    std::vector<qsizetype> width(CounterColumn::Count, 0);
    for (const QStringList& line : lines)
        for (qsizetype k = 0; k < line.size(); ++k)
            width[static_cast<size_t>(k)] =
                std::max(width[static_cast<size_t>(k)], line.at(k).size());
    QString out;
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int w = static_cast<int>(width[static_cast<size_t>(k)]);
            if (k > 0)
                text += QStringLiteral("  ");
            // The last cell is not padded, which avoids trailing spaces. In a Quantity column 8
            // wide, "12" gets six spaces before it.
            const bool last = k + 1 == line.size();
            // Numbers are right-aligned, names left-aligned.
            text += CounterColumnIsNumber(static_cast<int>(k)) ? line.at(k).rightJustified(w)
                    : last                                     ? line.at(k)
                                                               : line.at(k).leftJustified(w);
        }
        out += text + QLatin1Char('\n');
    }
    return out;
}

QString CounterJson(const Catalog& catalog, const std::vector<CounterRow>& rows) {
    QString out = QStringLiteral("[");
    for (size_t k = 0; k < rows.size(); ++k) {
        const CounterRow& r = rows[k];
        JsonArray techs;
        for (const QString& name : r.Techs1)
            techs.add(name);
        JsonObject o;
        o.add(QStringLiteral("civ"), MatrixCivName(catalog, r.Unit))
            .add(QStringLiteral("unit"), MatrixUnitName(catalog, r.Unit));
        if (r.Ok && r.Found)
            o.add(QStringLiteral("quantity"), r.Quantity);
        else
            o.addNull(QStringLiteral("quantity"));
        o.add(QStringLiteral("value"), r.Value1);
        // A ratio without a value is left out, never null.
        if (r.HasRatio())
            o.add(QStringLiteral("ratio"), r.Ratio());
        o.add(QStringLiteral("survivors"),
              JsonArray().add(r.Battle.survivors1).add(r.Battle.survivors2))
            .add(QStringLiteral("rounds"), r.Battle.rounds)
            .add(QStringLiteral("techs"), techs);
        if (const QString note = CounterNote(r); !note.isEmpty())
            o.add(QStringLiteral("note"), note);
        // The separator goes before each object, so no comma follows the last one. No rows at all
        // give "[]" and a newline.
        out += (k == 0 ? QStringLiteral("\n") : QStringLiteral(",\n")) + o.text();
    }
    out += rows.empty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out;
}
