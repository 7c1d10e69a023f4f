/*
 * Runs a single battle from the command line and writes its report, then a summary or a JSON
 * object. The arguments are parsed into BattleArgs and the data is loaded; after that, --list
 * prints and stops, a set-up file or a side given by groups leads to runArmies, and two single
 * groups go through Setup. Both battle paths keep the same order: check everything, save the
 * set-up if asked, fight into the report, and print the result last. Each step returns an exit
 * status after its own message, and the first one that is not Success ends the command.
 */
#include "ArmySides.h"
#include "Commands.h"
#include "NameHints.h"
#include "Options.h"
#include "OutputFile.h"
#include "Setup.h"
#include "analysis/formats/SetupFile.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "platform/AppInfo.h"
#include "platform/JsonText.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>

namespace cli {

namespace {

// The command line once read. With --list or --setup both side arrays stay empty; otherwise
// armySides is filled for both sides, and sides only for those given by unit and quantity.
struct BattleArgs {
    QString dataDir;
    bool list = false;
    SideArgs sides[2];
    // Both sides for an army battle: fought as one when either is given by
    // groups or a set-up file is read.
    ArmySideArgs armySides[2];
    // Not empty means that the battle comes from this file, and RunBattleCommand then takes the
    // army path.
    QString setupFile;
    // Empty when no set-up is to be saved.
    QString saveSetup;
    bool simRange = true;
    QString report; // "-": standard output; empty: the default report file
    bool json = false;
    bool lenient = false;
};

// Checks only the options and their combinations; names of civilizations, units and techs wait
// until the data is loaded. The result either carries the arguments to run with or the status to
// end with.
Parsed<BattleArgs> parseBattle(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral(
                    "Fights one battle of Kelvador without the window and writes its report.\n"
                    "Example: kelvador-sim --civ1 ardani --unit1 pikeman --qty1 12 "
                    "--civ2 belmori --unit2 \"goat rider\" --qty2 20 --techs1 SharpEdge\n"
                    "Armies: kelvador-sim --civ1 ardani --army1 \"20 Pikeman, 10 Bowman\" "
                    "--civ2 belmori --army2 \"12 Goat Rider\"\n"
                    "Analysis commands (each has its own --help):\n"
                    "  kelvador-sim units       every unit with its statistics, costs and techs\n"
                    "  kelvador-sim break-even  how many of side 1 beat side 2\n"
                    "  kelvador-sim counters    what beats side 2's group, cheapest first\n"
                    "  kelvador-sim sweep       side 1 at every quantity against side 2\n"
                    "  kelvador-sim payoff      whether each tech of side 1 pays for itself\n"
                    "  kelvador-sim matrix      every unit against every unit at a budget\n"
                    "  kelvador-sim check FILE  whether the data keeps the balance rules of FILE\n"
                    "  kelvador-sim diff OLD NEW  what an edit of the data did"));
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
                       "survivors, units, hitDamage, value and lost (default weights). When a "
                       "side is given by --armyN or the battle by --setup: rounds, winner, "
                       "survivors, groups (unit, quantity and survivors of each) and hitDamage "
                       "of every group on every enemy group."));
    // Indexed by side less one, like the arrays in BattleArgs.
    const QCommandLineOption armies[] = {ArmyOption(1), ArmyOption(2)};
    const QCommandLineOption setupFile(
        QStringLiteral("setup"),
        QStringLiteral("Fight the battle a set-up file describes (JSON: \"range\" and the two "
                       "\"sides\", each with \"civ\", \"groups\" and \"techs\"), in place of "
                       "--civN, --unitN, --qtyN, --armyN, --techsN and --no-range."),
        QStringLiteral("FILE"));
    const QCommandLineOption saveSetup(
        QStringLiteral("save-setup"),
        QStringLiteral("Write the set-up the other options describe to FILE, in the form "
                       "--setup reads, once every check has passed and before the battle."),
        QStringLiteral("FILE"));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, list, s1.civ, s1.unit, s1.qty, armies[0], s1.techs, s2.civ, s2.unit,
                       s2.qty, armies[1], s2.techs, noRange, setupFile, saveSetup, report, json,
                       lenient});
    int status = Success;
    // When Parse returns false the command is over, and status holds what to return.
    if (!Parse(parser, QString(), arguments, out, err, &status))
        return Parsed<BattleArgs>::end(status);
    BattleArgs args;
    args.dataDir = DataDirOf(parser);
    args.list = parser.isSet(list);
    args.simRange = !parser.isSet(noRange);
    args.report = parser.value(report);
    args.json = parser.isSet(json);
    args.lenient = parser.isSet(lenient);
    args.saveSetup = parser.value(saveSetup);
    // Returns ahead of the checks on the sides, so --list works without any side being given.
    if (args.list)
        return Parsed<BattleArgs>::run(args);
    // --save-setup is not among the refused options: together with --setup it writes the loaded
    // set-up out again, with the names as the catalog has them.
    if (parser.isSet(setupFile)) {
        // The file holds both sides and the range: nothing else may change them.
        for (const QCommandLineOption& o : {s1.civ, s1.unit, s1.qty, armies[0], s1.techs, s2.civ,
                                            s2.unit, s2.qty, armies[1], s2.techs, noRange})
            if (parser.isSet(o)) {
                err << Program << "--setup and --" << o.names().constFirst()
                    << " cannot be given together: the set-up file holds both sides and the "
                       "range\n";
                return Parsed<BattleArgs>::end(UsageError);
            }
        args.setupFile = parser.value(setupFile);
        return Parsed<BattleArgs>::run(args);
    }
    // Each side is read by itself, so one may be given by groups and the other by unit and
    // quantity.
    for (int side = 1; side <= 2; ++side) {
        const SideOptions& o = side == 1 ? s1 : s2;
        const QCommandLineOption& army = armies[side - 1];
        ArmySideArgs& a = args.armySides[side - 1];
        if (parser.isSet(army)) {
            for (const QCommandLineOption& one : {o.unit, o.qty})
                if (parser.isSet(one)) {
                    err << Program << "--army" << side << " and --" << one.names().constFirst()
                        << " cannot be given together: the groups name their units and "
                           "quantities\n";
                    return Parsed<BattleArgs>::end(UsageError);
                }
            if (!parser.isSet(o.civ)) {
                err << Program << "--civ" << side << " is needed with --army" << side
                    << " (see --help)\n";
                return Parsed<BattleArgs>::end(UsageError);
            }
            a.civ = parser.value(o.civ);
            a.groups = parser.value(army);
        } else {
            const std::optional<SideArgs> one = ReadSideArgs(parser, o, side, err);
            if (!one)
                return Parsed<BattleArgs>::end(UsageError);
            // Stored twice on purpose: SetUpSides reads args.sides when both sides are single
            // groups, while runArmies reads armySides if the other side turns out to have groups.
            args.sides[side - 1] = *one;
            a.civ = one->civ;
            a.unit = one->unit;
            a.qty = one->qty;
        }
        // Being given and having names are separate facts: --techs1 with an empty value is a SET
        // with nothing ticked, while leaving the option out means no SET.
        a.techsGiven = parser.isSet(o.techs);
        // Empty pieces are dropped, so "A,,B" gives A and B, and an empty value gives an empty
        // list and not one empty name.
        for (const QString& name : parser.value(o.techs).split(QLatin1Char(',')))
            if (!name.isEmpty())
                a.techs.append(name);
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
        // This check comes before any output, so a failure prints neither a summary nor JSON. The
        // report has been written by then, which is why the message can point to it.
        const float damage = side == 1 ? r.hitDamage1 : r.hitDamage2;
        if (!std::isfinite(damage)) {
            err << Program << "the hit damage of side " << side << " (" << setup.name(side)
                << ") is " << (std::isnan(damage) ? "not a number" : "beyond the range of numbers")
                << "; see the battle report\n";
            return false;
        }
    }
    // Tested before the "-" case below, so with both options the JSON object follows the report on
    // standard output.
    if (args.json) {
        BattleSetup battle;
        QString message;
        setup.battleSetup(&battle, &message);
        const ValueWeights weights;
        // The order matters to the loop below: the two values first, then the two losses, side 1
        // before side 2 in each pair.
        const double values[] = {SideValue(battle.Side1, weights), SideValue(battle.Side2, weights),
                                 ValueLost(battle.Side1, r.survivors1, weights),
                                 ValueLost(battle.Side2, r.survivors2, weights)};
        // For k = 3, k < 2 is false and k % 2 + 1 is 2, so the message speaks of the lost value of
        // side 2. The object is built only after all four have passed.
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
    // The report itself has gone to standard output, and the summary would only be mixed in after
    // it.
    if (args.report == QLatin1String("-"))
        return true;
    out << TitleText(setup.quantityText(1), setup.name(1), setup.quantityText(2), setup.name(2))
        << '\n';
    for (int side = 1; side <= 2; ++side)
        out << "Side " << side << ": " << setup.name(side) << " (" << setup.civ(side)
            << "), hit damage " << DamageText(side == 1 ? r.hitDamage1 : r.hitDamage2)
            << ", survivors " << (side == 1 ? r.survivors1 : r.survivors2) << '\n';
    // The winner is 0 for a draw and otherwise the side's number, so it can go straight into
    // setup.name.
    if (r.winner == 0)
        out << "Draw after " << r.rounds << " rounds\n";
    else
        out << "Winner: side " << r.winner << " (" << setup.name(r.winner) << ") after " << r.rounds
            << " rounds\n";
    out << "Report: " << QDir::toNativeSeparators(reportPath) << '\n';
    return true;
}

// "Cannot create the battle report file X: why", or for standard output the
// words every command uses.
int outputFailure(const OutputFile& file, const char* verb, const char* what, const QString& why,
                  QTextStream& err) {
    // Standard output has no file name to show, so verb and what are used only for real files. The
    // status is the same in both cases, and callers return it directly.
    if (file.isStandardOutput())
        err << Program << "cannot write standard output: " << why << '\n';
    else
        err << Program << verb << " the " << what << ' ' << file.shownName() << ": " << why << '\n';
    return DataError;
}

// Opens the report, fights into it and commits it. A battle that fails
// (message) or a report that cannot be written ends the command.
int writeReport(OutputFile& report, const std::function<bool(QIODevice*, QString*)>& fight,
                QTextStream& err) {
    // The fight is passed in as a function, so the one-group battle and the army battle share the
    // opening, the commit and the messages. The function returns false after filling in its
    // message.
    const char* const what = "battle report file";
    if (!report.open())
        return outputFailure(report, "Cannot create", what, report.errorString(), err);
    QString message;
    if (!fight(report.device(), &message)) {
        // A fight can stop because the report could not be written. That cause is asked for first,
        // and the fight's own message is used only if the device reports no write error.
        if (const QString lost = report.writeError(); !lost.isEmpty())
            return outputFailure(report, "Cannot write", what, lost, err);
        err << Program << message << '\n';
        return DataError;
    }
    // Reached only after a fight that succeeded; the failing paths above return without a commit,
    // so an unfinished report is not put in place.
    if (!report.commit())
        return outputFailure(report, "Cannot write", what, report.errorString(), err);
    return Success;
}

// --save-setup: written whole through the same safe write as the report,
// before the battle.
int saveSetup(const QString& path, const SetupFile& setup, QTextStream& out, QTextStream& err) {
    // Text still waiting in out goes ahead of what the file writes, which matters when both end up
    // on standard output.
    out.flush();
    OutputFile file(path);
    const char* const what = "set-up file";
    if (!file.open())
        return outputFailure(file, "Cannot create", what, file.errorString(), err);
    const QByteArray bytes = SetupJson(setup);
    // A short write counts as a failure, and the || then skips the commit, so a partial set-up is
    // not put in place. If there is a write error it is shown, otherwise the file's general error.
    if (file.device()->write(bytes) != bytes.size() || !file.commit())
        return outputFailure(file, "Cannot write", what,
                             file.writeError().isEmpty() ? file.errorString() : file.writeError(),
                             err);
    return Success;
}

// The one-group battle's set-up as --save-setup writes it.
SetupFile savedSetup(const Setup& setup, const BattleSetup& planned, const BattleArgs& args) {
    // The quantity comes from the planned battle and not from the typed text, so the file holds
    // the number that fights. The techs are saved as they were given, so "all" stays "all".
    SetupFile saved;
    saved.range = args.simRange;
    for (int s = 0; s < 2; ++s) {
        SetupSide& side = saved.sides[s];
        side.civ = setup.civ(s + 1);
        side.groups.push_back(
            {setup.name(s + 1), s == 0 ? planned.Side1.Quantity : planned.Side2.Quantity});
        side.techsGiven = args.sides[s].techsGiven;
        side.techs = args.sides[s].techs;
    }
    return saved;
}

// The hit damage of every pair, side by side: [side][group][enemy group].
JsonArray hitDamageJson(const ArmyResult& r) {
    // If side 1 has two groups and side 2 has one, the result has the shape [[[a],[b]],[[c,d]]]:
    // each group lists one number for each enemy group.
    JsonArray sides;
    for (int s = 0; s < 2; ++s) {
        JsonArray groups;
        for (int g = 0; g < r.groups[s]; ++g) {
            JsonArray enemies;
            for (int h = 0; h < r.groups[1 - s]; ++h)
                enemies.add(r.hitDamage[s][g][h]);
            groups.add(enemies);
        }
        sides.add(groups);
    }
    return sides;
}

// "20 Pikeman, 10 Bowman": the groups as the report shows their quantities.
QString groupsText(const ArmySide& side) {
    // Uses QtyText and not the number, so a quantity typed with --qtyN appears as runArmies put it
    // there.
    QStringList groups;
    for (const ArmyGroup& group : side.Groups)
        groups.append(group.QtyText + QLatin1Char(' ') + group.Unit.Name);
    return groups.join(QStringLiteral(", "));
}

// False, after saying so, when a value to print is not a number.
bool printArmies(const ArmySides& sides, const ArmyBattleSetup& battle, const BattleArgs& args,
                 const QString& reportPath, const ArmyResult& r, QTextStream& out,
                 QTextStream& err) {
    // The report shows such a battle as it went; the summary and the JSON
    // only print numbers.
    for (int s = 0; s < 2; ++s)
        for (int g = 0; g < r.groups[s]; ++g)
            for (int h = 0; h < r.groups[1 - s]; ++h) {
                // The enemy's array index is 1 - s, but its number in the message is 2 - s: for s
                // = 0 that is index 1 and side 2, for s = 1 index 0 and side 1.
                const float damage = r.hitDamage[s][g][h];
                if (!std::isfinite(damage)) {
                    err << Program << "the hit damage of side " << s + 1 << "'s "
                        << battle.Sides[s].Groups[g].Unit.Name << " on side " << 2 - s << "'s "
                        << battle.Sides[1 - s].Groups[h].Unit.Name << " is "
                        << (std::isnan(damage) ? "not a number" : "beyond the range of numbers")
                        << "; see the battle report\n";
                    return false;
                }
            }
    if (args.json) {
        JsonArray groups;
        for (int s = 0; s < 2; ++s) {
            JsonArray side;
            for (int g = 0; g < r.groups[s]; ++g) {
                // Pairs the saved groups with the result by position, so the battle must keep its
                // groups in the order of the set-up. The quantity is the saved whole number, not
                // the typed text.
                const SetupGroup& saved = sides.saved.sides[s].groups[static_cast<size_t>(g)];
                side.add(JsonObject()
                             .add(QStringLiteral("unit"), saved.unit)
                             .add(QStringLiteral("quantity"), saved.quantity)
                             .add(QStringLiteral("survivors"), r.groupSurvivors[s][g]));
            }
            groups.add(side);
        }
        out << JsonObject()
                   .add(QStringLiteral("rounds"), r.rounds)
                   .add(QStringLiteral("winner"), r.winner)
                   .add(QStringLiteral("survivors"),
                        JsonArray().add(r.survivors[0]).add(r.survivors[1]))
                   .add(QStringLiteral("groups"), groups)
                   .add(QStringLiteral("hitDamage"), hitDamageJson(r))
                   .text()
            << '\n';
        return true;
    }
    if (args.report == QLatin1String("-"))
        return true;
    // The line gives the side's total of survivors first and then the count for each group, in the
    // order the groups stand.
    for (int s = 0; s < 2; ++s) {
        QStringList survivors;
        for (int g = 0; g < r.groups[s]; ++g)
            survivors.append(battle.Sides[s].Groups[g].Unit.Name + QLatin1Char(' ') +
                             QString::number(r.groupSurvivors[s][g]));
        out << "Side " << s + 1 << ": " << groupsText(battle.Sides[s]) << " ("
            << sides.saved.sides[s].civ << "), survivors " << r.survivors[s] << ": "
            << survivors.join(QStringLiteral(", ")) << '\n';
    }
    if (r.winner == 0)
        out << "Draw after " << RoundsText(r.rounds) << '\n';
    else
        out << "Winner: side " << r.winner << " (" << sides.saved.sides[r.winner - 1].civ
            << ") after " << RoundsText(r.rounds) << '\n';
    out << "Report: " << QDir::toNativeSeparators(reportPath) << '\n';
    return true;
}

// The battle of two armies, from the options or a set-up file.
// After a tech name no group of the side is offered: the closest names it is.
void sayTechHint(const Setup& setup, const Army (&armies)[2], const TechSet (&sets)[2], int s,
                 QTextStream& err) {
    // What a side is offered depends on the enemy as well, so both armies go in, the side's own
    // first. Names and display names are both candidates for the hint.
    const std::vector<TechRecord> offered =
        ArmyOfferedTechs(setup.catalog(), setup.techs(), armies[s], armies[1 - s]);
    QStringList names;
    for (const TechRecord& tech : offered)
        names << tech.Name << tech.DisplayName;
    for (const QString& name : sets[s].names) {
        // Skips the names that are offered and stops after the first that is not, whether or not a
        // close name was found for it. That gives one hint at most.
        const bool listed = std::any_of(offered.begin(), offered.end(),
                                        [&](const TechRecord& t) { return TechNamedBy(t, name); });
        if (listed)
            continue;
        if (const QStringList close = CloseNames(name, names); !close.isEmpty())
            err << Program << DidYouMean(close) << '\n';
        return;
    }
}

// Takes either source of the sides through the same steps: resolve the names, load techs if
// needed, build and plan the battle, save the set-up, fight and print. The data must already be
// loaded into setup. Nothing is written to a file until the build has succeeded.
int runArmies(Setup& setup, const BattleArgs& args, QTextStream& out, QTextStream& err) {
    ArmySides sides;
    if (!args.setupFile.isEmpty()) {
        SetupFile file;
        QString why;
        // A set-up file that does not load is treated like a mistyped option, so it ends as a
        // usage error and not a data error.
        if (!LoadSetupFile(args.setupFile, &file, &why)) {
            err << Program << QDir::toNativeSeparators(args.setupFile) << ": " << why << '\n';
            return UsageError;
        }
        if (const int status = ArmySidesOf(setup.catalog(), file, args.setupFile, &sides, err);
            status != Success)
            return status;
    } else if (const int status =
                   ArmySidesOf(setup.catalog(), args.armySides, args.simRange, &sides, err);
               status != Success) {
        return status;
    }
    // Tests whether a list is present, not whether it has names, so an empty list loads the techs
    // as well.
    if (sides.armies[0].Techs || sides.armies[1].Techs)
        if (const int status = LoadTechs(setup, args.dataDir, err); status != Success)
            return status;
    // A side's list: absent, no SET; "all" alone, every box the dialogs list,
    // as for one group; else the names to tick.
    TechSet sets[2];
    for (int s = 0; s < 2; ++s) {
        const std::optional<QStringList>& techs = sides.armies[s].Techs;
        if (!techs)
            continue;
        // Only a single entry counts as the word: " ALL " selects every listed box, while
        // "all,SharpEdge" is a list of two names, one of them "all".
        const bool all = techs->size() == 1 && techs->first().trimmed().compare(
                                                   QLatin1String("all"), Qt::CaseInsensitive) == 0;
        sets[s].kind = all ? TechSet::All : TechSet::Listed;
        if (!all)
            sets[s].names = *techs;
    }
    const ArmyBuild build = BuildArmyBattle(
        setup.catalog(), setup.techs(), sides.armies[0], sets[0], sides.armies[1], sets[1],
        sides.saved.range, GetLocaleText(LOCALE_SMONDECIMALSEP), QDateTime::currentDateTime());
    if (build.error != ArmyBuild::None) {
        err << Program;
        // A tech the set-up file names is one of the file's faults: name the file.
        if (build.error == ArmyBuild::UnknownTech && !args.setupFile.isEmpty())
            err << QDir::toNativeSeparators(args.setupFile) << ": ";
        err << build.message << '\n';
        if (build.error == ArmyBuild::UnknownTech && build.side >= 1 && build.side <= 2)
            sayTechHint(setup, sides.armies, sets, build.side - 1, err);
        // An unknown tech or a bad army lies in what the user gave; the other build errors end as
        // data errors.
        return build.error == ArmyBuild::UnknownTech || build.error == ArmyBuild::BadArmy
                   ? UsageError
                   : DataError;
    }
    // A side given by --unitN shows its quantity text as the one-group report does.
    ArmyBattleSetup battle = build.setup;
    // Only the shown text changes in this copy; the quantity that fights and build.plan stay as
    // they were built. A text that is not empty means the side was given by --unitN, so it has
    // exactly one group and front() exists.
    for (int s = 0; s < 2; ++s)
        if (!sides.qtyTexts[s].isEmpty())
            battle.Sides[static_cast<size_t>(s)].Groups.front().QtyText = sides.qtyTexts[s];
    // Comes after every check of the build, so a battle that is refused leaves no new set-up file
    // behind.
    if (!args.saveSetup.isEmpty())
        if (const int status = saveSetup(args.saveSetup, sides.saved, out, err); status != Success)
            return status;

    const QString reportPath = args.report.isEmpty() ? ReportPath() : args.report;
    out.flush(); // what is printed so far comes before a report on standard output
    OutputFile report(reportPath);
    ArmyOutcome outcome;
    // The outcome is declared outside and captured by reference, because writeReport passes on
    // only a status while printArmies needs the full result afterwards.
    if (const int status = writeReport(
            report,
            [&](QIODevice* device, QString* message) {
                ArmyBattleOptions options;
                options.Report = device;
                outcome = FightArmies(battle, build.plan, options);
                *message = outcome.message;
                return outcome.ok;
            },
            err);
        status != Success)
        return status;
    // A failure here comes after the report has been committed, so the report stays even though
    // the command ends with DataError.
    if (!printArmies(sides, battle, args, report.isStandardOutput() ? QString() : reportPath,
                     outcome.result, out, err))
        return DataError;
    return Success;
}

} // namespace

// Returns the command's exit status. The report is opened only once the battle has been set up, so
// faults in the options, the data or the names do not touch it.
int RunBattleCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const Parsed<BattleArgs> parsed = parseBattle(arguments, out, err);
    if (!parsed.args)
        return parsed.status;
    const BattleArgs& args = *parsed.args;
    Setup setup;
    if (const int status = LoadData(setup, args.dataDir, args.lenient, err); status != Success)
        return status;
    // Needs only the catalog, so it ends before any side is looked up.
    if (args.list) {
        printList(setup.catalog(), out);
        return Success;
    }
    // A single side given by groups is enough to send both through the army path; parseBattle has
    // filled armySides for the other one as well.
    if (!args.setupFile.isEmpty() || args.armySides[0].groups || args.armySides[1].groups)
        return runArmies(setup, args, out, err);
    if (const int status = SetUpSides(setup, args.sides, args.dataDir, err); status != Success)
        return status;
    // Comes before battleSetup and fight, since both work from the state that setup holds.
    setup.setSimRange(args.simRange);
    // A battle that cannot be planned leaves any old report as it was.
    BattleSetup planned;
    QString message;
    if (!setup.battleSetup(&planned, &message)) {
        err << Program << message << '\n';
        return DataError;
    }

    if (!args.saveSetup.isEmpty()) {
        // Saved only for a battle that can be fought: its bonuses are numbers.
        BattlePlan plan;
        // The plan serves only as a test and is dropped afterwards; the fight below is started
        // from setup, not from this plan.
        if (!PlanBattle(planned, &plan, &message)) {
            err << Program << message << '\n';
            return DataError;
        }
        // The saved sides come from args.sides and the planned quantities, and if the write fails
        // the battle is not fought.
        if (const int status =
                saveSetup(args.saveSetup, savedSetup(setup, planned, args), out, err);
            status != Success)
            return status;
    }

    const QString reportPath = args.report.isEmpty() ? ReportPath() : args.report;
    out.flush(); // what is printed so far comes before a report on standard output
    OutputFile report(reportPath);
    BattleOutcome outcome;
    if (const int status = writeReport(
            report,
            [&](QIODevice* device, QString* message) {
                // The whole outcome is kept for printBattle, while writeReport sees only the
                // message and whether the fight succeeded. The time passed in is taken as the
                // fight starts, after the report has been opened.
                outcome = setup.fight(device, QDateTime::currentDateTime());
                *message = outcome.message;
                return outcome.ok;
            },
            err);
        status != Success)
        return status;
    if (!printBattle(setup, args, report.isStandardOutput() ? QString() : reportPath,
                     outcome.result, out, err))
        return DataError;
    return Success;
}

} // namespace cli
