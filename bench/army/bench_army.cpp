// Army battles of the shipped data without a report, in thread CPU time: each
// civilization's first eight units, 100 of each, against the next
// civilization's, without techs and with every tech; the time per battle, its
// rounds and hits. Then the floor of a break-even scan against a 4 x 100 army
// (every candidate at every quantity), and one group a side, 100 against 100,
// fought by the army engine and by the one-group engine over the same cells.
#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/MatrixCells.h"
#include "battle/ArmyBattle.h"
#include "battle/Battle.h"
#include "catalog/Catalog.h"
#include "rules/TechCatalog.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

qint64 threadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The best time of one call, over five runs of `repeats` calls each.
qint64 bestNanoseconds(int repeats, const std::function<void()>& work) {
    qint64 best = -1;
    for (int run = 0; run < 5; ++run) {
        const qint64 start = threadNanoseconds();
        for (int k = 0; k < repeats; ++k)
            work();
        const qint64 each = (threadNanoseconds() - start) / repeats;
        best = best < 0 ? each : std::min(best, each);
    }
    return best;
}

Army firstUnits(const Catalog& catalog, int civ, int groups, int quantity) {
    Army army;
    army.Civ = civ;
    for (int u = 0; u < groups && u < catalog.UnitCount[static_cast<size_t>(civ)]; ++u)
        army.Groups.push_back({u, quantity});
    return army;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
    Catalog catalog;
    TechCatalog techs;
    if (LoadCatalog(catalog, data, QStringLiteral(".")).kind != LoadOutcome::Complete ||
        LoadTechCatalog(techs, data, QStringLiteral(".")).kind != TechLoadOutcome::Loaded) {
        out << "cannot load the shipped data\n";
        return 1;
    }
    int civs = 0;
    while (civs < Catalog::MaxCivs && catalog.UnitCount[static_cast<size_t>(civs)] >= 8)
        ++civs;
    for (const bool withTechs : {false, true}) {
        const TechSet set{withTechs ? TechSet::All : TechSet::None, {}};
        qint64 total = 0;
        qint64 slowest = 0;
        int battles = 0;
        for (int c = 0; c < civs; ++c) {
            const Army a1 = firstUnits(catalog, c, 8, 100);
            const Army a2 = firstUnits(catalog, (c + 1) % civs, 8, 100);
            const ArmyBuild b = BuildArmyBattle(catalog, techs, a1, set, a2, set, true,
                                                QStringLiteral("."), QDateTime());
            if (b.error != ArmyBuild::None) {
                out << "civilization " << c << ": " << b.message << '\n';
                continue;
            }
            ArmyResult result;
            const qint64 each =
                bestNanoseconds(20, [&] { result = FightArmies(b.setup, b.plan).result; });
            qint64 hits = 0;
            ArmyBattleOptions counting;
            counting.ListingLimit = std::numeric_limits<qint64>::max();
            hits = FightArmies(b.setup, b.plan, counting).result.attackLines;
            out << "8 x 100 " << catalog.CivName[static_cast<size_t>(c)] << " against "
                << catalog.CivName[static_cast<size_t>((c + 1) % civs)]
                << (withTechs ? " (all techs)" : "") << ": " << each / 1000 << " us per battle, "
                << result.rounds << " rounds, " << hits << " hits, winner " << result.winner
                << '\n';
            total += each;
            slowest = std::max(slowest, each);
            ++battles;
        }
        if (battles > 0)
            out << "8 x 100 against 8 x 100" << (withTechs ? " with all techs" : "") << ": mean "
                << total / battles / 1000 << " us, slowest " << slowest / 1000
                << " us per battle\n";
        out.flush();
    }

    // The floor of a break-even scan against an army: every unit of every
    // civilization as a group of 1 to 100 against the first four units of
    // Belmori, 100 each, every quantity fought, on one thread.
    {
        const Army enemy = firstUnits(catalog, 1, 4, 100);
        qint64 battles = 0;
        const qint64 start = threadNanoseconds();
        for (int c = 0; c < civs; ++c) {
            for (int u = 0; u < catalog.UnitCount[static_cast<size_t>(c)]; ++u) {
                const Army candidate{c, {{u, 1}}, {}};
                ArmyBuild b = BuildArmyBattle(catalog, techs, candidate, {TechSet::All, {}}, enemy,
                                              {}, true, QStringLiteral("."), QDateTime());
                if (b.error != ArmyBuild::None)
                    continue;
                for (int q = 1; q <= 100; ++q) {
                    b.setup.Sides[0].Groups[0].Quantity = q;
                    FightArmies(b.setup, b.plan);
                    ++battles;
                }
            }
        }
        const qint64 spent = threadNanoseconds() - start;
        out << "every candidate at every quantity 1 to 100 against 4 x 100 (all techs): " << battles
            << " battles in " << spent / 1000000 << " ms on one thread, "
            << spent / std::max<qint64>(battles, 1) / 1000 << " us each\n";
        out.flush();
    }

    // One group a side over a row of cells: the army engine against the one-group one.
    MatrixQuery q;
    q.Budget = 1e9; // 100 of each
    q.Separator = QStringLiteral(".");
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, q.Civs1);
    std::vector<BattleSetup> cells;
    for (size_t c = 0; c < units.size(); c += 7)
        cells.push_back(MatrixCellSetup(catalog, q, units[c % units.size()],
                                        units[(c * 13 + 5) % units.size()]));
    std::vector<BattlePlan> plans(cells.size());
    std::vector<ArmyBattleSetup> armies;
    std::vector<ArmyBattlePlan> armyPlans(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        QString message;
        PlanBattle(cells[k], &plans[k], &message);
        armies.push_back(ArmySetupOf(cells[k]));
        PlanArmyBattle(armies[k], &armyPlans[k], &message);
    }
    const qint64 one = bestNanoseconds(3, [&] {
        for (size_t k = 0; k < cells.size(); ++k)
            FightBattle(cells[k], plans[k]);
    });
    const qint64 army = bestNanoseconds(3, [&] {
        for (size_t k = 0; k < cells.size(); ++k)
            FightArmies(armies[k], armyPlans[k]);
    });
    out << cells.size() << " one-group battles of 100 against 100: one-group engine "
        << one / static_cast<qint64>(cells.size()) / 1000 << " us, army engine "
        << army / static_cast<qint64>(cells.size()) / 1000 << " us per battle\n";
    return 0;
}
