#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "Setup.h"

#include "analysis/compute/SideValue.h"
#include "platform/AppInfo.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace cli {

namespace {

struct BattleArgs {
    QString dataDir;
    bool list = false;
    SideArgs sides[2];
    bool simRange = true;
    QString report; // "-": standard output; empty: the default report file
    bool json = false;
    bool lenient = false;
};

Parsed<BattleArgs> parseBattle(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral(
                    "Fights one battle of Kelvador without the window and writes its report.\n"
                    "Example: kelvador-sim --civ1 ardani --unit1 pikeman --qty1 12 "
                    "--civ2 belmori --unit2 \"goat rider\" --qty2 20 --techs1 SharpEdge\n"
                    "Analysis commands (each has its own --help):\n"
                    "  kelvador-sim units       every unit with its statistics, costs and techs\n"
                    "  kelvador-sim break-even  how many of side 1 beat side 2\n"
                    "  kelvador-sim counters    what beats side 2's group, cheapest first\n"
                    "  kelvador-sim sweep       side 1 at every quantity against side 2\n"
                    "  kelvador-sim matrix      every unit against every unit at a budget\n"
                    "  kelvador-sim check FILE  whether the data keeps the balance rules of FILE"));
    const QCommandLineOption data = DataOption();
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Print the civilizations and their units, then stop."));
    const SideOptions s1 = SideOptionsOf(1);
    const SideOptions s2 = SideOptionsOf(2);
    const QCommandLineOption noRange = NoRangeOption();
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Write the battle report to FILE, or with \"-\" to standard output instead "
                       "of the summary. A plain file is replaced only once the whole report is "
                       "written; a link's target, a file with several links or a mounted file "
                       "is written in place. Default: battledetail.txt beside the program, or in "
                       "$XDG_STATE_HOME/kelvador/ when the program folder is not writable or "
                       "lies in /opt or /usr."),
        QStringLiteral("FILE"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print the result as one JSON object: rounds, winner (0 for a draw), "
                       "survivors, units, hitDamage, value and lost (default weights)."));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, list, s1.civ, s1.unit, s1.qty, s1.techs, s2.civ, s2.unit, s2.qty,
                       s2.techs, noRange, report, json, lenient});
    int status = Success;
    if (!Parse(parser, QString(), arguments, out, err, &status))
        return Parsed<BattleArgs>::end(status);
    BattleArgs args;
    args.dataDir = DataDirOf(parser);
    args.list = parser.isSet(list);
    args.simRange = !parser.isSet(noRange);
    args.report = parser.value(report);
    args.json = parser.isSet(json);
    args.lenient = parser.isSet(lenient);
    if (args.list)
        return Parsed<BattleArgs>::run(args);
    for (int side = 1; side <= 2; ++side) {
        const std::optional<SideArgs> a = ReadSideArgs(parser, side == 1 ? s1 : s2, side, err);
        if (!a)
            return Parsed<BattleArgs>::end(UsageError);
        args.sides[side - 1] = *a;
    }
    return Parsed<BattleArgs>::run(args);
}

void printList(const Catalog& catalog, QTextStream& out) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k) {
        out << catalog.CivEntries.at(k) << '\n';
        for (const QString& unit : FillUnitList(catalog, 1, k))
            out << "  " << unit << '\n';
    }
}

// False, after saying so, when a value to print overflowed.
bool printBattle(const Setup& setup, const BattleArgs& args, const QString& reportPath,
                 const BattleResult& r, QTextStream& out, QTextStream& err) {
    // The report shows such a battle as it went; the summary and the JSON
    // only print numbers.
    for (int side = 1; side <= 2; ++side) {
        const float damage = side == 1 ? r.hitDamage1 : r.hitDamage2;
        if (!std::isfinite(damage)) {
            err << Program << "the hit damage of side " << side << " (" << setup.name(side)
                << ") is " << (std::isnan(damage) ? "not a number" : "beyond the range of numbers")
                << "; see the battle report\n";
            return false;
        }
    }
    if (args.json) {
        BattleSetup battle;
        QString message;
        setup.battleSetup(&battle, &message);
        const ValueWeights weights;
        const double values[] = {SideValue(battle.Side1, weights), SideValue(battle.Side2, weights),
                                 ValueLost(battle.Side1, r.survivors1, weights),
                                 ValueLost(battle.Side2, r.survivors2, weights)};
        for (int k = 0; k < 4; ++k)
            if (!CheckValue(values[k],
                            QStringLiteral("the %1 of side %2 (%3)")
                                .arg(k < 2 ? QStringLiteral("value") : QStringLiteral("lost value"))
                                .arg(k % 2 + 1)
                                .arg(setup.name(k % 2 + 1)),
                            err))
                return false;
        JsonObject o;
        o.add(QStringLiteral("rounds"), r.rounds)
            .add(QStringLiteral("winner"), r.winner)
            .add(QStringLiteral("survivors"), JsonArray().add(r.survivors1).add(r.survivors2))
            .add(QStringLiteral("units"), JsonArray().add(setup.name(1)).add(setup.name(2)))
            .add(QStringLiteral("hitDamage"), JsonArray().add(r.hitDamage1).add(r.hitDamage2))
            .add(QStringLiteral("value"), JsonArray().add(values[0]).add(values[1]))
            .add(QStringLiteral("lost"), JsonArray().add(values[2]).add(values[3]));
        out << o.text() << '\n';
        return true;
    }
    if (args.report == QLatin1String("-"))
        return true;
    out << TitleText(setup.quantityText(1), setup.name(1), setup.quantityText(2), setup.name(2))
        << '\n';
    for (int side = 1; side <= 2; ++side)
        out << "Side " << side << ": " << setup.name(side) << " (" << setup.civ(side)
            << "), hit damage " << DamageText(side == 1 ? r.hitDamage1 : r.hitDamage2)
            << ", survivors " << (side == 1 ? r.survivors1 : r.survivors2) << '\n';
    if (r.winner == 0)
        out << "Draw after " << r.rounds << " rounds\n";
    else
        out << "Winner: side " << r.winner << " (" << setup.name(r.winner) << ") after " << r.rounds
            << " rounds\n";
    out << "Report: " << QDir::toNativeSeparators(reportPath) << '\n';
    return true;
}

} // namespace

int RunBattleCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const Parsed<BattleArgs> parsed = parseBattle(arguments, out, err);
    if (!parsed.args)
        return parsed.status;
    const BattleArgs& args = *parsed.args;
    Setup setup;
    if (const int status = LoadData(setup, args.dataDir, args.lenient, err); status != Success)
        return status;
    if (args.list) {
        printList(setup.catalog(), out);
        return Success;
    }
    if (const int status = SetUpSides(setup, args.sides, args.dataDir, err); status != Success)
        return status;
    setup.setSimRange(args.simRange);
    // A battle that cannot be planned leaves any old report as it was.
    BattleSetup planned;
    QString message;
    if (!setup.battleSetup(&planned, &message)) {
        err << Program << message << '\n';
        return DataError;
    }

    const QString reportPath = args.report.isEmpty() ? ReportPath() : args.report;
    out.flush(); // what is printed so far comes before a report on standard output
    OutputFile report(reportPath);
    // "Cannot create the battle report file X: why", or for standard output
    // the words every command uses.
    const auto fail = [&err, &report](const char* verb, const QString& why) {
        if (report.isStandardOutput())
            err << Program << "cannot write standard output: " << why << '\n';
        else
            err << Program << verb << " the battle report file " << report.shownName() << ": "
                << why << '\n';
        return DataError;
    };
    if (!report.open())
        return fail("Cannot create", report.errorString());
    const BattleOutcome outcome = setup.fight(report.device(), QDateTime::currentDateTime());
    if (!outcome.ok) {
        if (const QString lost = report.writeError(); !lost.isEmpty())
            return fail("Cannot write", lost);
        err << Program << outcome.message << '\n';
        return DataError;
    }
    if (!report.commit())
        return fail("Cannot write", report.errorString());
    if (!printBattle(setup, args, report.isStandardOutput() ? QString() : reportPath,
                     outcome.result, out, err))
        return DataError;
    return Success;
}

} // namespace cli
