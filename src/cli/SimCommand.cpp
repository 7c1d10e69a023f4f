#include "SimCommand.h"

#include "analysis/BreakEven.h"
#include "analysis/Matrix.h"
#include "analysis/MatrixWriters.h"
#include "analysis/Value.h"
#include "platform/AppInfo.h"
#include "platform/JsonText.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"
#include "upgrades/AppState.h"
#include "upgrades/StateBattle.h"
#include "upgrades/TechSelection.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <QThread>

#include <cmath>

#include <unistd.h>

namespace {

enum Status { Success = 0, DataError = 1, UsageError = 2 };
// A parse that leaves the command to run (help and errors end it).
constexpr int Continue = -1;

const QString Program = QStringLiteral("kelvador-sim: ");

// Messages of the core keep their line breaks for a message box; one line here.
QString oneLine(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
}

// ---------------------------------------------------------------------------
// Options shared by the commands

struct SideOptions {
    QCommandLineOption civ;
    QCommandLineOption unit;
    QCommandLineOption qty;
    QCommandLineOption techs;
};

SideOptions sideOptions(int side) {
    const QString n = QString::number(side);
    return {
        QCommandLineOption(
            QStringLiteral("civ") + n,
            QStringLiteral("Civilization of side %1: its list entry or base name, either case.")
                .arg(n),
            QStringLiteral("CIV")),
        QCommandLineOption(
            QStringLiteral("unit") + n,
            QStringLiteral("Unit of side %1: its name, either case; the first match counts.")
                .arg(n),
            QStringLiteral("UNIT")),
        QCommandLineOption(
            QStringLiteral("qty") + n,
            QStringLiteral("Quantity text of side %1, corrected as if typed into its box "
                           "(\"0\" gives 1, \"250\" gives 100, \"2.5\" stays and fights as 2). "
                           "Default: 10.")
                .arg(n),
            QStringLiteral("TEXT"), QStringLiteral("10")),
        QCommandLineOption(
            QStringLiteral("techs") + n,
            QStringLiteral("Techs of side %1, names or display names separated by \",\", either "
                           "case: the upgrades of side %1 are listed against the other side's "
                           "unit, these are ticked and SET is pressed (an empty list sets none; a "
                           "unit without upgrades offers no SET). Without it no SET is made.")
                .arg(n),
            QStringLiteral("LIST")),
    };
}

QCommandLineOption dataOption() {
    return QCommandLineOption(
        QStringLiteral("data"),
        QStringLiteral("The data folder (holding civs.txt, the unit files and techs.txt). "
                       "Default: the data folder beside the program."),
        QStringLiteral("DIR"));
}

QCommandLineOption noRangeOption() {
    return QCommandLineOption(QStringLiteral("no-range"),
                              QStringLiteral("Fight without the range simulation."));
}

QCommandLineOption weightsOption() {
    return QCommandLineOption(
        QStringLiteral("weights"),
        QStringLiteral("Weights of food, wood, gold and favor in a group's value, \".\" as "
                       "decimal point. Default: 1,1,1,1."),
        QStringLiteral("F,W,G,FV"), QStringLiteral("1,1,1,1"));
}

// Parses the arguments; prints the help or the error. False when the command
// ends here, with *status set.
bool parse(QCommandLineParser& parser, const QStringList& arguments, QTextStream& out,
           QTextStream& err, int* status) {
    if (!parser.parse(arguments)) {
        err << Program << parser.errorText() << '\n';
        *status = UsageError;
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        *status = Success;
        return false;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kelvador-sim " << AppVersion << '\n';
        *status = Success;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << Program << "unexpected argument \"" << parser.positionalArguments().first()
            << "\"\n";
        *status = UsageError;
        return false;
    }
    return true;
}

QString dataDirOf(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("data")) ? parser.value(QStringLiteral("data"))
                                                : ProgramFolder() + QStringLiteral("/data");
}

// Start-up as the window does it; a missing file ends the command.
int loadData(AppState& state, const QString& dataDir, QTextStream& err) {
    const LoadOutcome loaded = StartUp(state, dataDir);
    if (loaded.kind == LoadOutcome::MissingFile) {
        err << Program << oneLine(loaded.message) << " (data folder "
            << QDir::toNativeSeparators(dataDir) << ")\n";
        return DataError;
    }
    if (loaded.kind == LoadOutcome::Stopped)
        err << Program << "warning: loading stopped: " << loaded.detail << '\n';
    return Success;
}

int loadTechs(TechCatalog& techs, const QString& dataDir, QTextStream& err) {
    const TechLoadOutcome loaded =
        LoadTechCatalog(techs, dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (loaded.kind == TechLoadOutcome::Loaded)
        return Success;
    err << Program << oneLine(loaded.message) << '\n';
    return DataError;
}

// A civilization by its list entry or its base name, either case.
int findCiv(const Catalog& catalog, const QString& name) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k)
        if (catalog.CivEntries.at(k).compare(name, Qt::CaseInsensitive) == 0 ||
            catalog.CivName[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

QString civList(const Catalog& catalog) {
    return catalog.CivEntries.isEmpty() ? QStringLiteral("none")
                                        : catalog.CivEntries.join(QStringLiteral(", "));
}

// A unit by its Name, either case, first match.
int findUnit(const QStringList& entries, const QString& name) {
    for (int j = 0; j < entries.size(); ++j)
        if (entries.at(j).compare(name, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}

int findCivOrSay(const Catalog& catalog, const QString& name, const QString& whose,
                 QTextStream& err) {
    const int k = findCiv(catalog, name);
    if (k < 0)
        err << Program << "unknown civilization \"" << name << "\"" << whose
            << "; the civilizations are: " << civList(catalog) << '\n';
    return k;
}

struct SideArgs {
    QString civ;
    QString unit;
    QString qty;
    bool techsGiven = false;
    QStringList techs;
};

int readSideArgs(const QCommandLineParser& parser, const SideOptions& o, int side, SideArgs* a,
                 QTextStream& err, bool withQty = true) {
    if (!parser.isSet(o.civ) || !parser.isSet(o.unit)) {
        err << Program << "--civ" << side << " and --unit" << side << " are needed (see --help)\n";
        return UsageError;
    }
    a->civ = parser.value(o.civ);
    a->unit = parser.value(o.unit);
    if (withQty)
        a->qty = parser.value(o.qty);
    a->techsGiven = parser.isSet(o.techs);
    for (const QString& name : parser.value(o.techs).split(QLatin1Char(',')))
        if (!name.isEmpty())
            a->techs.append(name);
    return Success;
}

// Picks the side's civilization and unit as the window's lists do, and types
// its quantity.
int selectSide(AppState& state, int side, const SideArgs& a, QTextStream& err) {
    const QString whose = QStringLiteral(" for side %1").arg(side);
    const int civIndex = findCivOrSay(state.catalog, a.civ, whose, err);
    if (civIndex < 0)
        return UsageError;
    const QStringList units = SelectCiv(state, side, civIndex);
    const int unitIndex = findUnit(units, a.unit);
    if (unitIndex < 0) {
        err << Program << state.catalog.CivEntries.at(civIndex) << " has no unit \"" << a.unit
            << "\" (side " << side << "); its units are: "
            << (units.isEmpty() ? QStringLiteral("none") : units.join(QStringLiteral(", ")))
            << '\n';
        return UsageError;
    }
    SelectUnit(state, side, unitIndex);
    state.Side(side).QtyText = CorrectQuantityText(a.qty);
    return Success;
}

// Opens the tech dialog for a side against the other side's unit, ticks the
// boxes whose tech Name or display name equals a given name (either case) and
// presses SET.
int applyTechs(AppState& state, int side, const QStringList& names, const TechCatalog& techs,
               QTextStream& err) {
    BeginTechSelection(state, side);
    TechDialogState dialog;
    OpenTechDialog(state, dialog, techs);
    for (const QString& name : names) {
        bool found = false;
        for (int i = 0; i < dialog.ShownTechCount; ++i) {
            const TechRecord& tech = dialog.ShownTechs[static_cast<size_t>(i)];
            if (tech.Name.compare(name, Qt::CaseInsensitive) == 0 ||
                tech.DisplayName.compare(name, Qt::CaseInsensitive) == 0) {
                dialog.ticked[static_cast<size_t>(i)] = true;
                found = true;
            }
        }
        if (!found) {
            QStringList offered;
            for (const TechRecord& tech : dialog.ShownTechs)
                offered.append(tech.Name + QStringLiteral(" (") + tech.DisplayName +
                               QLatin1Char(')'));
            err << Program << "the upgrades of side " << side << " (" << state.Side(side).Name
                << ") do not list a tech named \"" << name << "\"; against "
                << state.OtherSide(side).Name << " it can take: "
                << (offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", ")))
                << '\n';
            return UsageError;
        }
    }
    // A unit without upgrades offers no SET: the dialog can only be closed.
    if (!dialog.noTech)
        ApplyTechSelection(state, dialog, [&err](const QString& note) {
            err << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        });
    state.CurrentUpgradedPlayer = 0;
    return Success;
}

// Both sides as the window would have them: units first, since techs are
// listed against the other side's unit; techs.txt is read once.
int setUpSides(AppState& state, const SideArgs (&sides)[2], const QString& dataDir,
               QTextStream& err) {
    for (int side = 1; side <= 2; ++side)
        if (const int status = selectSide(state, side, sides[side - 1], err); status != Success)
            return status;
    if (!sides[0].techsGiven && !sides[1].techsGiven)
        return Success;
    TechCatalog techs;
    if (const int status = loadTechs(techs, dataDir, err); status != Success)
        return status;
    for (int side = 1; side <= 2; ++side) {
        const SideArgs& a = sides[side - 1];
        if (!a.techsGiven)
            continue;
        if (const int status = applyTechs(state, side, a.techs, techs, err); status != Success)
            return status;
    }
    return Success;
}

QString rounds(int n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}

// ---------------------------------------------------------------------------
// The single battle

struct BattleArgs {
    QString dataDir;
    bool list = false;
    SideArgs sides[2];
    bool simRange = true;
    QString report; // "-": standard output; empty: beside the program
    bool json = false;
};

int parseBattle(const QStringList& arguments, BattleArgs* args, QTextStream& out,
                QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fights one battle of Kelvador without the window and writes its report.\n"
        "Example: kelvador-sim --civ1 ardani --unit1 pikeman --qty1 12 "
        "--civ2 belmori --unit2 \"goat rider\" --qty2 20 --techs1 SharpEdge\n"
        "Analysis commands (each has its own --help):\n"
        "  kelvador-sim units       every unit with its statistics, costs and techs\n"
        "  kelvador-sim break-even  how many of side 1 beat side 2\n"
        "  kelvador-sim matrix      every unit against every unit at a budget"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data = dataOption();
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Print the civilizations and their units, then stop."));
    const SideOptions s1 = sideOptions(1);
    const SideOptions s2 = sideOptions(2);
    const QCommandLineOption noRange = noRangeOption();
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Write the battle report to FILE, or with \"-\" to standard output instead "
                       "of the summary. Default: battledetail.txt beside the program, or in "
                       "$XDG_STATE_HOME/kelvador/ when the program folder is not writable."),
        QStringLiteral("FILE"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print the result as one JSON object: rounds, winner (0 for a draw), "
                       "survivors, units, hitDamage, value and lost (default weights)."));
    parser.addOptions({data, list, s1.civ, s1.unit, s1.qty, s1.techs, s2.civ, s2.unit, s2.qty,
                       s2.techs, noRange, report, json});
    int status = Success;
    if (!parse(parser, arguments, out, err, &status))
        return status;
    args->dataDir = dataDirOf(parser);
    args->list = parser.isSet(list);
    args->simRange = !parser.isSet(noRange);
    args->report = parser.value(report);
    args->json = parser.isSet(json);
    if (args->list)
        return Continue;
    if (const int st = readSideArgs(parser, s1, 1, &args->sides[0], err); st != Success)
        return st;
    if (const int st = readSideArgs(parser, s2, 2, &args->sides[1], err); st != Success)
        return st;
    return Continue;
}

void printList(const Catalog& catalog, QTextStream& out) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k) {
        out << catalog.CivEntries.at(k) << '\n';
        for (const QString& unit : FillUnitList(catalog, 1, k))
            out << "  " << unit << '\n';
    }
}

void printBattle(const AppState& state, const BattleArgs& args, const QString& reportPath,
                 const BattleResult& r, QTextStream& out) {
    if (args.json) {
        BattleSetup setup;
        QString message;
        BattleSetupFromState(state, QDateTime(), &setup, &message);
        const ValueWeights weights;
        out << "{\"rounds\":" << r.rounds << ",\"winner\":" << r.winner << ",\"survivors\":["
            << r.survivors1 << ',' << r.survivors2 << "],\"units\":[" << JsonString(state.p1.Name)
            << ',' << JsonString(state.p2.Name) << "],\"hitDamage\":[" << JsonNumber(r.hitDamage1)
            << ',' << JsonNumber(r.hitDamage2) << "],\"value\":["
            << JsonNumber(SideValue(setup.Side1, weights)) << ','
            << JsonNumber(SideValue(setup.Side2, weights)) << "],\"lost\":["
            << JsonNumber(ValueLost(setup.Side1, r.survivors1, weights)) << ','
            << JsonNumber(ValueLost(setup.Side2, r.survivors2, weights)) << "]}\n";
        return;
    }
    if (args.report == QLatin1String("-"))
        return;
    out << TitleText(state.p1.QtyText, state.p1.Name, state.p2.QtyText, state.p2.Name) << '\n';
    for (int side = 1; side <= 2; ++side) {
        const SideState& s = state.Side(side);
        out << "Side " << side << ": " << s.Name << " (" << s.Civ << "), hit damage "
            << DamageText(side == 1 ? r.hitDamage1 : r.hitDamage2) << ", survivors "
            << (side == 1 ? r.survivors1 : r.survivors2) << '\n';
    }
    if (r.winner == 0)
        out << "Draw after " << r.rounds << " rounds\n";
    else
        out << "Winner: side " << r.winner << " (" << state.Side(r.winner).Name << ") after "
            << r.rounds << " rounds\n";
    out << "Report: " << QDir::toNativeSeparators(reportPath) << '\n';
}

int runBattle(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    BattleArgs args;
    if (const int status = parseBattle(arguments, &args, out, err); status != Continue)
        return status;
    AppState state;
    if (const int status = loadData(state, args.dataDir, err); status != Success)
        return status;
    if (args.list) {
        printList(state.catalog, out);
        return Success;
    }
    if (const int status = setUpSides(state, args.sides, args.dataDir, err); status != Success)
        return status;
    state.SimRange = args.simRange;

    const QDateTime now = QDateTime::currentDateTime();
    BattleOutcome outcome;
    QString reportPath;
    if (args.report == QLatin1String("-")) {
        QFile stdoutFile;
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly)) {
            err << Program << "standard output cannot be written\n";
            return DataError;
        }
        out.flush();
        outcome = RunBattle(state, &stdoutFile, now);
        stdoutFile.flush();
    } else {
        reportPath = args.report.isEmpty() ? ReportPath() : args.report;
        outcome = SimulateBattle(state, reportPath, now);
    }
    if (!outcome.ok) {
        err << Program << outcome.message << '\n';
        return DataError;
    }
    printBattle(state, args, reportPath, outcome.result, out);
    return Success;
}

// ---------------------------------------------------------------------------
// units

QString flag(quint8 value) {
    return value == 1 ? QStringLiteral("yes") : QStringLiteral("no");
}

// The techs a unit can take against some enemy: those its list names that the
// catalog holds, restricted ones included.
std::vector<TechRecord> techsOf(const UnitRecord& unit, const TechCatalog& techs) {
    std::vector<TechRecord> found;
    for (const QString& name : unit.TechList.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        for (int i = 0; i < techs.TechCount; ++i)
            if (techs.Techs[static_cast<size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
                found.push_back(techs.Techs[static_cast<size_t>(i)]);
    return found;
}

int runUnits(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists every unit with its civilization, age, unit type, costs, population, hit points, "
        "damages, armours, range, speed, flying, at sea and the techs it can take.\n"
        "Example: kelvador-sim units --civ ardani"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data = dataOption();
    const QCommandLineOption civ(
        QStringLiteral("civ"),
        QStringLiteral("Only this civilization (repeat to add more). Default: all."),
        QStringLiteral("CIV"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON array of unit objects."));
    parser.addOptions({data, civ, json});
    int status = Success;
    if (!parse(parser, arguments, out, err, &status))
        return status;
    const QString dataDir = dataDirOf(parser);
    AppState state;
    if (const int st = loadData(state, dataDir, err); st != Success)
        return st;
    TechCatalog techs;
    if (const int st = loadTechs(techs, dataDir, err); st != Success)
        return st;
    QList<int> civs;
    for (const QString& name : parser.values(civ)) {
        const int k = findCivOrSay(state.catalog, name, QString(), err);
        if (k < 0)
            return UsageError;
        civs.append(k);
    }

    const bool asJson = parser.isSet(json);
    if (asJson)
        out << '[';
    else
        out << "civ\tunit\tage\ttype\tfood\twood\tgold\tfavor\tpop\thp\thack\tpierce\tcrush\t"
               "hackArmor\tpierceArmor\tcrushArmor\trange\tspeed\tflying\tatSea\ttechs\n";
    bool first = true;
    for (const MatrixUnit& m : MatrixUnits(state.catalog, civs)) {
        const UnitRecord& u = state.catalog.Units[m.Civ][static_cast<size_t>(m.Unit)];
        const QString civName = state.catalog.CivEntries.at(m.Civ);
        const std::vector<TechRecord> unitTechs = techsOf(u, techs);
        if (asJson) {
            QStringList techItems;
            for (const TechRecord& t : unitTechs)
                techItems.append(QStringLiteral("{\"name\":") + JsonString(t.Name) +
                                 QStringLiteral(",\"displayName\":") + JsonString(t.DisplayName) +
                                 QStringLiteral(",\"onlyAgainst\":") + JsonString(t.EnemyType) +
                                 QLatin1Char('}'));
            out << (first ? "\n" : ",\n") << "{\"civ\":" << JsonString(civName)
                << ",\"unit\":" << JsonString(u.Name) << ",\"age\":" << u.Age
                << ",\"ageName\":" << JsonString(AgeName(u.Age))
                << ",\"type\":" << JsonString(u.UnitType) << ",\"food\":" << u.CostFood
                << ",\"wood\":" << u.CostWood << ",\"gold\":" << u.CostGold
                << ",\"favor\":" << u.CostFavor << ",\"pop\":" << u.CostPop
                << ",\"hp\":" << JsonNumber(u.HP) << ",\"hack\":" << JsonNumber(u.HackDmg)
                << ",\"pierce\":" << JsonNumber(u.PierceDmg)
                << ",\"crush\":" << JsonNumber(u.CrushDmg)
                << ",\"hackArmor\":" << JsonNumber(u.HackArm)
                << ",\"pierceArmor\":" << JsonNumber(u.PierceArm)
                << ",\"crushArmor\":" << JsonNumber(u.CrushArm) << ",\"range\":" << u.Range
                << ",\"speed\":" << JsonNumber(u.Speed)
                << ",\"flying\":" << (u.Flying == 1 ? "true" : "false")
                << ",\"atSea\":" << (u.AtSea == 1 ? "true" : "false") << ",\"techs\":["
                << techItems.join(QLatin1Char(',')) << "]}";
        } else {
            QStringList techItems;
            for (const TechRecord& t : unitTechs)
                techItems.append(t.Name + QStringLiteral(" (") + t.DisplayName + QLatin1Char(')'));
            out << civName << '\t' << u.Name << '\t' << AgeName(u.Age) << '\t' << u.UnitType << '\t'
                << u.CostFood << '\t' << u.CostWood << '\t' << u.CostGold << '\t' << u.CostFavor
                << '\t' << u.CostPop << '\t' << FloatText(u.HP) << '\t' << FloatText(u.HackDmg)
                << '\t' << FloatText(u.PierceDmg) << '\t' << FloatText(u.CrushDmg) << '\t'
                << FloatText(u.HackArm) << '\t' << FloatText(u.PierceArm) << '\t'
                << FloatText(u.CrushArm) << '\t' << u.Range << '\t' << FloatText(u.Speed) << '\t'
                << flag(u.Flying) << '\t' << flag(u.AtSea) << '\t'
                << techItems.join(QStringLiteral(", ")) << '\n';
        }
        first = false;
    }
    if (asJson)
        out << "\n]\n";
    return Success;
}

// ---------------------------------------------------------------------------
// break-even

int runBreakEven(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The smallest quantity (1 to 100) of side 1 that beats side 2, with everything else as "
        "in the single battle.\n"
        "Example: kelvador-sim break-even --civ1 ardani --unit1 pikeman "
        "--civ2 belmori --unit2 \"goat rider\" --qty2 20"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data = dataOption();
    const SideOptions s1 = sideOptions(1);
    const SideOptions s2 = sideOptions(2);
    const QCommandLineOption noRange = noRangeOption();
    const QCommandLineOption weights = weightsOption();
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object: quantity (null when none wins), survivors, "
                       "rounds and value."));
    parser.addOptions({data, s1.civ, s1.unit, s1.techs, s2.civ, s2.unit, s2.qty, s2.techs, noRange,
                       weights, json});
    int status = Success;
    if (!parse(parser, arguments, out, err, &status))
        return status;
    ValueWeights w;
    if (!ParseWeights(parser.value(weights), &w)) {
        err << Program << "--weights needs four numbers such as 1,1,1,1, not \""
            << parser.value(weights) << "\"\n";
        return UsageError;
    }
    SideArgs sides[2];
    if (const int st = readSideArgs(parser, s1, 1, &sides[0], err, false); st != Success)
        return st;
    if (const int st = readSideArgs(parser, s2, 2, &sides[1], err); st != Success)
        return st;
    sides[0].qty = QStringLiteral("1"); // the searched quantity

    const QString dataDir = dataDirOf(parser);
    AppState state;
    if (const int st = loadData(state, dataDir, err); st != Success)
        return st;
    if (const int st = setUpSides(state, sides, dataDir, err); st != Success)
        return st;
    state.SimRange = !parser.isSet(noRange);

    BattleSetup setup;
    QString message;
    BreakEvenResult found;
    if (!BattleSetupFromState(state, QDateTime(), &setup, &message) ||
        !FindBreakEven(setup, 1, w, &found, &message)) {
        err << Program << message << '\n';
        return DataError;
    }
    const BattleResult& r = found.battle;
    const QString name1 = state.p1.Name;
    const QString name2 = state.p2.Name;
    const int q2 = setup.Side2.Quantity;
    if (parser.isSet(json)) {
        out << "{\"quantity\":"
            << (found.found ? QString::number(found.quantity) : QStringLiteral("null"))
            << ",\"survivors\":[" << r.survivors1 << ',' << r.survivors2
            << "],\"rounds\":" << r.rounds << ",\"value\":[" << JsonNumber(found.value1) << ','
            << JsonNumber(found.value2) << "]}\n";
    } else if (found.found) {
        out << found.quantity << ' ' << name1 << " beat " << q2 << ' ' << name2 << ": "
            << r.survivors1 << " left after " << rounds(r.rounds) << "; value "
            << JsonNumber(found.value1) << " against " << JsonNumber(found.value2);
        if (found.value2 > 0)
            out << " (" << QString::number(found.value1 / found.value2, 'f', 2) << ')';
        out << '\n';
    } else {
        out << "No quantity of " << name1 << " up to 100 beats " << q2 << ' ' << name2 << '\n';
    }
    return Success;
}

// ---------------------------------------------------------------------------
// matrix

struct MatrixArgs {
    QString dataDir;
    QStringList civs1;
    QStringList civs2;
    MatrixQuery query;
    MatrixFormat format = MatrixFormat::Csv;
    QString output = QStringLiteral("-");
};

int parseMatrix(const QStringList& arguments, MatrixArgs* args, QTextStream& out,
                QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Every unit of the side-1 civilizations against every unit of the side-2 civilizations, "
        "each group as large as the budget buys (floor(budget / unit value), 1 to 100), without "
        "techs.\n"
        "Example: kelvador-sim matrix --civ1 ardani --civ2 belmori --budget 3000 "
        "--format html --output matrix.html"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data = dataOption();
    const QCommandLineOption civ1(QStringLiteral("civ1"),
                                  QStringLiteral("A civilization of the rows (repeat to add "
                                                 "more). Default: all."),
                                  QStringLiteral("CIV"));
    const QCommandLineOption civ2(QStringLiteral("civ2"),
                                  QStringLiteral("A civilization of the columns (repeat to add "
                                                 "more). Default: all."),
                                  QStringLiteral("CIV"));
    const QCommandLineOption budget(QStringLiteral("budget"),
                                    QStringLiteral("What each group may cost, in value."),
                                    QStringLiteral("VALUE"));
    const QCommandLineOption weights = weightsOption();
    const QCommandLineOption noRange = noRangeOption();
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("csv (default), jsonl or html."),
                                    QStringLiteral("csv|jsonl|html"), QStringLiteral("csv"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Write to FILE, or with \"-\" (default) to standard output."),
        QStringLiteral("FILE|-"), QStringLiteral("-"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral("Only the cells whose index i has i mod N = K - 1 (1 <= K <= N)."),
        QStringLiteral("K/N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Threads to use. Default: one per core."),
                                  QStringLiteral("N"));
    parser.addOptions({data, civ1, civ2, budget, weights, noRange, format, output, shard, jobs});
    int status = Success;
    if (!parse(parser, arguments, out, err, &status))
        return status;

    args->dataDir = dataDirOf(parser);
    args->civs1 = parser.values(civ1);
    args->civs2 = parser.values(civ2);
    MatrixQuery& q = args->query;
    bool ok = false;
    q.Budget = parser.value(budget).toDouble(&ok);
    if (!parser.isSet(budget) || !ok || !std::isfinite(q.Budget) || q.Budget < 0) {
        err << Program << "--budget needs a number of 0 or more (see --help)\n";
        return UsageError;
    }
    if (!ParseWeights(parser.value(weights), &q.Weights)) {
        err << Program << "--weights needs four numbers such as 1,1,1,1, not \""
            << parser.value(weights) << "\"\n";
        return UsageError;
    }
    q.SimRange = !parser.isSet(noRange);
    const QString f = parser.value(format);
    if (f == QLatin1String("csv"))
        args->format = MatrixFormat::Csv;
    else if (f == QLatin1String("jsonl"))
        args->format = MatrixFormat::JsonLines;
    else if (f == QLatin1String("html"))
        args->format = MatrixFormat::Html;
    else {
        err << Program << "--format is csv, jsonl or html, not \"" << f << "\"\n";
        return UsageError;
    }
    args->output = parser.value(output);
    if (parser.isSet(shard)) {
        const QStringList kn = parser.value(shard).split(QLatin1Char('/'));
        bool okK = false;
        bool okN = false;
        const int k = kn.size() == 2 ? kn.at(0).toInt(&okK) : 0;
        const int n = kn.size() == 2 ? kn.at(1).toInt(&okN) : 0;
        if (!okK || !okN || k < 1 || k > n) {
            err << Program << "--shard needs K/N with 1 <= K <= N, not \"" << parser.value(shard)
                << "\"\n";
            return UsageError;
        }
        q.ShardIndex = k;
        q.ShardCount = n;
    }
    if (parser.isSet(jobs)) {
        const int n = parser.value(jobs).toInt(&ok);
        if (!ok || n < 1) {
            err << Program << "--jobs needs a whole number of 1 or more\n";
            return UsageError;
        }
        q.Jobs = n;
    }
    return Continue;
}

int runMatrix(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    MatrixArgs args;
    if (const int status = parseMatrix(arguments, &args, out, err); status != Continue)
        return status;
    AppState state;
    if (const int st = loadData(state, args.dataDir, err); st != Success)
        return st;
    MatrixQuery& q = args.query;
    for (int side = 1; side <= 2; ++side) {
        for (const QString& name : side == 1 ? args.civs1 : args.civs2) {
            const int k =
                findCivOrSay(state.catalog, name, QStringLiteral(" (--civ%1)").arg(side), err);
            if (k < 0)
                return UsageError;
            (side == 1 ? q.Civs1 : q.Civs2).append(k);
        }
    }
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);

    // Progress only where somebody watches it.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QElapsedTimer timer;
    timer.start();
    std::function<void(qint64, qint64)> progress;
    if (terminal)
        progress = [&err](qint64 done, qint64 total) {
            err << '\r' << Program << "matrix: " << done << " of " << total << " battles";
            err.flush();
        };
    const MatrixRun run = RunMatrix(state.catalog, q, {}, progress);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (terminal)
        err << '\n';

    QString error;
    bool written = false;
    if (args.output == QLatin1String("-")) {
        out.flush();
        QFile stdoutFile;
        written = stdoutFile.open(stdout, QIODevice::WriteOnly) &&
                  WriteMatrix(&stdoutFile, args.format, state.catalog, q, run, &error);
        stdoutFile.flush();
    } else {
        QSaveFile file(args.output);
        written = file.open(QIODevice::WriteOnly) &&
                  WriteMatrix(&file, args.format, state.catalog, q, run, &error) && file.commit();
        if (!written && error.isEmpty())
            error = file.errorString();
    }
    if (!written) {
        err << Program << "cannot write " << QDir::toNativeSeparators(args.output) << ": " << error
            << '\n';
        return DataError;
    }

    qint64 failed = 0;
    QString firstFailure;
    for (const MatrixCell& c : run.Cells)
        if (!c.Ok && failed++ == 0)
            firstFailure = c.Message;
    const int threads = q.Jobs > 0 ? q.Jobs : QThread::idealThreadCount();
    err << Program << "matrix: " << run.Rows.size() << " x " << run.Columns.size() << " units, "
        << run.Cells.size() << " battles";
    if (q.ShardCount > 1)
        err << " (shard " << q.ShardIndex << '/' << q.ShardCount << ')';
    err << " in " << QString::number(seconds, 'f', 2) << " s on " << threads << " threads";
    if (failed > 0)
        err << "; " << failed << " could not be fought: " << firstFailure;
    err << '\n';
    return failed > 0 ? DataError : Success;
}

} // namespace

int RunSimCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // A command word first picks an analysis; anything else is the single battle.
    const QString word = arguments.size() > 1 ? arguments.at(1) : QString();
    auto rest = [&arguments] {
        QStringList args = arguments.mid(2);
        args.prepend(arguments.at(0) + QLatin1Char(' ') + arguments.at(1));
        return args;
    };
    if (word == QLatin1String("units"))
        return runUnits(rest(), out, err);
    if (word == QLatin1String("break-even"))
        return runBreakEven(rest(), out, err);
    if (word == QLatin1String("matrix"))
        return runMatrix(rest(), out, err);
    return runBattle(arguments, out, err);
}
