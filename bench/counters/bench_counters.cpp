// The counters search against a mixed army of the shipped data: four groups of
// 100 (infantry, cavalry, archers and a creature), every candidate of every
// civilization with all its techs: wall time on 1 and 2 threads and the army
// battles fought. bench_counters [DATA] [RUNS].
#include "analysis/compute/Counters.h"
#include "matchup/Matchup.h"
#include "platform/LocaleText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

int indexOf(const QStringList& names, const QString& name) {
    return static_cast<int>(names.indexOf(name));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString dataDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;

    Matchup state;
    TechCatalog techs;
    if (state.load(dataDir).kind != LoadOutcome::Complete ||
        LoadTechCatalog(techs, dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP)).kind !=
            TechLoadOutcome::Loaded) {
        out << "cannot load " << dataDir << '\n';
        return 1;
    }
    const Catalog& catalog = *state.catalog();
    Army enemy;
    enemy.Civ = indexOf(catalog.CivEntries, QStringLiteral("Belmori"));
    const QStringList units = FillUnitList(catalog, 2, enemy.Civ);
    for (const QString& name : {QStringLiteral("Shieldbearer"), QStringLiteral("Goat Rider"),
                                QStringLiteral("Pebble Hurler"), QStringLiteral("Stonebeast")})
        enemy.Groups.push_back({indexOf(units, name), 100});
    if (enemy.Civ < 0 || std::any_of(enemy.Groups.begin(), enemy.Groups.end(),
                                     [](const ArmyPick& g) { return g.Unit < 0; })) {
        out << "the shipped army is not in " << dataDir << '\n';
        return 1;
    }

    CounterQuery query;
    query.Army2 = enemy;
    query.Techs1.kind = TechSet::All;
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    for (const int jobs : {1, 2}) {
        query.Jobs = jobs;
        double best = 1e9;
        std::vector<CounterRow> rows;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            rows = FindCounters(catalog, techs, query);
            best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        }
        // A scan fights every quantity up to the first win (100 without one),
        // one more at 100 when there is no fight.
        qint64 battles = 0;
        qint64 failed = 0;
        for (const CounterRow& r : rows) {
            failed += r.Ok ? 0 : 1;
            battles += !r.Ok ? 0 : r.NoFight ? 2 : r.Found ? r.Quantity : 100;
        }
        out << "counters against 4 x 100 Belmori (Shieldbearer, Goat Rider, Pebble Hurler, "
               "Stonebeast), "
            << rows.size() << " candidates with all techs (" << failed << " failed), " << battles
            << " army battles on " << jobs << (jobs == 1 ? " thread" : " threads") << ": "
            << QString::number(best, 'f', 3) << " s wall, best of " << runs
            << (jobs == 2 ? " (aim: under 1 s)" : "") << '\n';
    }
    return 0;
}
