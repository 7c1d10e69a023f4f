/*
 * Turns the payoff command line into a query, has it computed and prints the resulting table.
 * RunPayoffCommand parses and checks the options, then takes one of two forms: with --budget
 * RunSurvey, otherwise RunOne, which hands an army of several groups on to RunArmy. Each form
 * checks what was typed before it loads the catalog, since names of civilizations and units can be
 * looked up only afterwards, and loads the techs before it computes. The table goes to out and
 * messages to err. The returned status tells wrong usage from data that could not be used, and a
 * table may already have been printed when it is DataError.
 */
#include "AnalysisOptions.h"
#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/ArmyPayoff.h"
#include "analysis/compute/Payoff.h"
#include "analysis/compute/PayoffSurvey.h"
#include "analysis/formats/PayoffText.h"
#include "analysis/types/MatrixQuery.h"
#include "platform/LocaleText.h"

#include <cmath>

namespace cli {

namespace {

enum class PayoffFormat { Text, Json, Csv };

// The same objects register the options and later read their values, so each name is spelled once.
// One set serves both forms of the command; RunPayoffCommand refuses the options that belong to
// the other form.
struct PayoffOptions {
    QCommandLineOption data = DataOption();
    SideOptions side1 = SideOptionsOf(1);
    SideOptions side2 = SideOptionsOf(2);
    QCommandLineOption army2 = ArmyOption(2);
    QCommandLineOption army1 = CandidateArmyOption();
    QCommandLineOption techs2 = TechSetOption(2);
    QCommandLineOption budget{QStringLiteral("budget"),
                              QStringLiteral("The whole civilization of --civ1 instead of one "
                                             "unit: every unit against every enemy unit, each "
                                             "group as large as VALUE buys (1 to 100)."),
                              QStringLiteral("VALUE")};
    QCommandLineOption age = AgeOption();
    QCommandLineOption kind1 = KindOption(1);
    QCommandLineOption type1 = TypeOption(1);
    QCommandLineOption kind2 = KindOption(2);
    QCommandLineOption type2 = TypeOption(2);
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            QStringLiteral("With --budget: threads to use, at most %1. Default: "
                                           "one per core.")
                                .arg(MaxMatrixThreads),
                            QStringLiteral("N")};
    QCommandLineOption noRange = NoRangeOption();
    QCommandLineOption weights = WeightsOption();
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Print one JSON array of objects; a value that does "
                                           "not exist is null.")};
    // The default makes value() give "text" when the option is absent, while isSet() stays false;
    // the check against --json relies on that difference.
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("text (default): an aligned table; csv: the JSON "
                                             "keys as header, a missing value an empty field."),
                              QStringLiteral("text|csv"), QStringLiteral("text")};
    QCommandLineOption lenient = LenientOption();

    // An option missing from this list is unknown to the parser, so a new member has to be added
    // here too. side1.qty is left out on purpose: RunOne fixes side 1's quantity itself. The help
    // lists the options in this order.
    QList<QCommandLineOption> all() const {
        return {data,   side1.civ, side1.unit, side2.civ, side2.unit, side2.qty, army2,
                techs2, budget,    age,        kind1,     type1,      kind2,     type2,
                jobs,   noRange,   weights,    json,      format,     lenient,   army1};
    }
};

// The options given that the other form does not take, as "--unit1, --qty2".
QString Given(const QCommandLineParser& parser, const QList<const QCommandLineOption*>& options) {
    // Names follow the order of the list passed in, not the order typed, and an option with
    // several names appears under its first. The result is empty when none was given, which the
    // caller takes as nothing to refuse.
    QStringList names;
    for (const QCommandLineOption* o : options)
        if (parser.isSet(*o))
            names.append(QStringLiteral("--") + o->names().first());
    return names.join(QStringLiteral(", "));
}

QString Written(PayoffFormat format, const std::vector<PayoffRow>& rows) {
    // There is no default case, so a compiler that checks switches can point out a format added
    // later. Text leaves the switch and meets the return below, which also gives every path a
    // value.
    switch (format) {
    case PayoffFormat::Json:
        return PayoffJson(rows);
    case PayoffFormat::Csv:
        return PayoffCsv(rows);
    case PayoffFormat::Text:
        break;
    }
    return PayoffTable(rows);
}

// The rows in the format asked, each figure checked; a row that could not be
// fought fails the command after the table.
int Report(const std::vector<PayoffRow>& rows, const QString& name1, const QString& name2,
           PayoffFormat format, QTextStream& out, QTextStream& err) {
    // An empty table is a remark, not a failure: the loop below finds nothing, the empty table is
    // still written in the chosen format and the status is Success.
    if (rows.empty())
        err << Program << "payoff: " << name1 << " can take no tech against " << name2
            << ": the table is empty\n";
    // Points into rows, which outlives its use here. It stays at the first row that could not be
    // fought, so one message is printed however many rows failed.
    const PayoffRow* failed = nullptr;
    // Every figure is checked before anything reaches out, so a bad value ends the command without
    // a partial table. The value saved and the net are looked at only when HasNet() holds, as a
    // row without a break-even has no such figures.
    for (const PayoffRow& r : rows) {
        const QString who = QStringLiteral(" (%1)").arg(r.Tech);
        if (!CheckValue(r.TechCost, QStringLiteral("the tech cost") + who, err) ||
            (r.HasNet() &&
             (!CheckValue(r.ValueSaved(), QStringLiteral("the value saved") + who, err) ||
              !CheckValue(r.Net(), QStringLiteral("the net") + who, err))))
            return DataError;
        if (!r.Ok && !failed)
            failed = &r;
    }
    // Written ahead of the failure message, so the rows that were fought are still shown although
    // the status is DataError.
    out << Written(format, rows);
    if (failed) {
        err << Program << "payoff: " << failed->Tech
            << " could not be fought: " << OneLine(failed->Message) << '\n';
        return DataError;
    }
    return Success;
}

// One unit against an army of several groups.
int RunArmy(const Setup& setup, int civ1, int unit1, const Army& army2, const TechSet& set2,
            bool simRange, const ValueWeights& weights, PayoffFormat format, QTextStream& out,
            QTextStream& err) {
    // The caller has already loaded both catalog and techs into setup. The side setup used for a
    // single group is skipped: the army and its tech set go into the query as they are.
    const Catalog& catalog = setup.catalog();
    ArmyPayoffQuery q;
    q.Civ1 = civ1;
    q.Unit1 = unit1;
    q.Army2 = army2;
    q.Techs2 = set2;
    q.Weights = weights;
    q.SimRange = simRange;
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    std::vector<PayoffRow> rows;
    QString message;
    const ArmyBuild::Error error = ComputeArmyPayoff(catalog, setup.techs(), q, &rows, &message);
    if (error != ArmyBuild::None) {
        err << Program << OneLine(message) << '\n';
        // UnknownTech and BadArmy count as wrong usage; any other error counts as a data error.
        return error == ArmyBuild::UnknownTech || error == ArmyBuild::BadArmy ? UsageError
                                                                              : DataError;
    }
    return Report(rows, catalog.At(civ1, unit1).Name, ArmyGroupsText(catalog, army2), format, out,
                  err);
}

// One unit against side 2's group or army.
int RunOne(const QCommandLineParser& parser, const PayoffOptions& o, const ValueWeights& weights,
           PayoffFormat format, QTextStream& out, QTextStream& err) {
    // This and the checks down to the data directory need only the command line, so a mistyped
    // command ends before any data is read.
    if (const int st = CheckAnalysisArmies(parser, o.army1, o.army2, o.side2, err); st != Success)
        return st;
    if (!parser.isSet(o.side1.civ) || !parser.isSet(o.side1.unit)) {
        err << Program << "--civ1 and --unit1 are needed, or --civ1 and --budget (see --help)\n";
        return UsageError;
    }
    SideArgs side1;
    side1.civ = parser.value(o.side1.civ);
    side1.unit = parser.value(o.side1.unit);
    const bool asArmy = parser.isSet(o.army2);
    // With an army this is an empty but present SideArgs, so the test below passes; the unit and
    // quantity are filled in later if the army turns out to have one group.
    const std::optional<SideArgs> side2 =
        asArmy ? SideArgs() : ReadSideArgs(parser, o.side2, 2, err);
    if (!side2)
        return UsageError;
    // The survey accepts several --civ2, so the single form has to refuse them itself; value()
    // would quietly take the last one.
    if (parser.values(o.side2.civ).size() > 1) {
        err << Program << "--civ2 is given once for "
            << (asArmy ? "side 2's army" : "one unit of side 2") << " (see --help)\n";
        return UsageError;
    }
    SideArgs sides[2] = {side1, *side2};
    sides[0].qty = QStringLiteral("1"); // the break-even scans it
    const TechSet set2 = parser.isSet(o.techs2) ? ParseTechSet(parser.value(o.techs2)) : TechSet();
    // A list is ticked by name as for a single battle.
    sides[1].techsGiven = set2.kind == TechSet::Listed;
    // Only a Listed set is handed over here. The set of all techs is applied further down, because
    // its names come from the setup once the sides and techs are in place.
    sides[1].techs = set2.names;

    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(o.lenient), err); st != Success)
        return st;
    const Catalog& catalog = setup.catalog();
    // A negative index means the name was not found. The unit below is looked up within this
    // civilization, so the order of the two matters.
    const int civ1 = FindCivOrSay(catalog, sides[0].civ, QStringLiteral(" for side 1"), err);
    if (civ1 < 0)
        return UsageError;
    const int unit1 = FindUnitOrSay(catalog, civ1, sides[0].unit, 1, err);
    if (unit1 < 0)
        return UsageError;
    if (asArmy) {
        const int civ2 =
            FindCivOrSay(catalog, parser.value(o.side2.civ), QStringLiteral(" for side 2"), err);
        if (civ2 < 0)
            return UsageError;
        const std::optional<Army> army2 = ArmyOfText(catalog, civ2, parser.value(o.army2), 2, err);
        if (!army2)
            return UsageError;
        // Several groups leave the function here, before SetUpSides, so the techs must be loaded
        // on this path separately.
        if (army2->Groups.size() > 1) {
            if (const int st = LoadTechs(setup, dataDir, err); st != Success)
                return st;
            return RunArmy(setup, civ1, unit1, *army2, set2, !parser.isSet(o.noRange), weights,
                           format, out, err);
        }
        // An army of one group is the group: the same battles, notes and words.
        const ArmyPick& group = army2->Groups.front();
        // The group is written back as the text that --unit2 and --qty2 would have held: a group
        // of 20 becomes the quantity "20", and SetUpSides below needs no case for armies.
        sides[1].civ = parser.value(o.side2.civ);
        sides[1].unit = catalog.At(civ2, group.Unit).Name;
        sides[1].qty = QString::number(group.Quantity);
    }
    // The order from here on counts: the sides are set up, the techs loaded, the techs of side 2
    // ticked and the range set, and only then is the battle read out. A change made after
    // battleSetup() would not reach the query.
    if (const int st = SetUpSides(setup, sides, dataDir, err); st != Success)
        return st;
    if (const int st = LoadTechs(setup, dataDir, err); st != Success)
        return st;
    // Notes may hold Windows line ends, which are turned into plain ones for the stream. The copy
    // is needed because replace() changes the string it is called on and note is const.
    if (set2.kind == TechSet::All)
        setup.applyTechs(2, setup.listedTechNames(2), [&err](const QString& note) {
            err << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        });
    setup.setSimRange(!parser.isSet(o.noRange));
    BattleSetup battle;
    QString message;
    if (!setup.battleSetup(&battle, &message)) {
        err << Program << OneLine(message) << '\n';
        return DataError;
    }

    // Unit 1 comes straight from the catalog, while the enemy group comes from the prepared battle
    // and so reflects the side 2 settings made above.
    PayoffQuery q;
    q.Unit1 = catalog.At(civ1, unit1);
    q.Enemy.Group = battle.Side2;
    q.Weights = weights;
    q.SimRange = battle.SimRange;
    q.Separator = battle.Separator;
    return Report(ComputePayoff(setup.techs(), q), setup.name(1), setup.name(2), format, out, err);
}

// Every unit of a civilization against every enemy unit at a budget.
int RunSurvey(const QCommandLineParser& parser, const PayoffOptions& o, const ValueWeights& weights,
              PayoffFormat format, QTextStream& out, QTextStream& err) {
    PayoffSurveyQuery q;
    bool ok = false;
    q.Budget = parser.value(o.budget).toDouble(&ok);
    if (!ok || !std::isfinite(q.Budget) || q.Budget < 0) {
        err << Program << "--budget needs a number of 0 or more (see --help)\n";
        return UsageError;
    }
    if (!parser.isSet(o.side1.civ)) {
        err << Program << "--civ1 is needed (see --help)\n";
        return UsageError;
    }
    // Without --jobs the query keeps its own default. Values such as "0" and "1.5" are refused.
    if (parser.isSet(o.jobs)) {
        const int n = parser.value(o.jobs).toInt(&ok);
        if (!ok || n < 1) {
            err << Program << "--jobs needs a whole number of 1 or more\n";
            return UsageError;
        }
        q.Jobs = n;
    }
    // The age is both sides'; kind and type pick the civilization's units and the enemies.
    const std::optional<UnitFilter> filter1 = FilterOf(parser, o.age, o.kind1, o.type1, err);
    if (!filter1)
        return UsageError;
    const std::optional<UnitFilter> filter2 = FilterOf(parser, o.age, o.kind2, o.type2, err);
    if (!filter2)
        return UsageError;
    q.Filter1 = *filter1;
    q.Filter2 = *filter2;
    q.Weights = weights;
    q.SimRange = !parser.isSet(o.noRange);

    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(o.lenient), err); st != Success)
        return st;
    if (const int st = LoadTechs(setup, dataDir, err); st != Success)
        return st;
    const Catalog& catalog = setup.catalog();
    // Type names can be checked only against the loaded catalog, which is why this usage error
    // comes after the loading.
    if (!KnownUnitTypes(q.Filter1, QStringLiteral("type1"), catalog, err) ||
        !KnownUnitTypes(q.Filter2, QStringLiteral("type2"), catalog, err))
        return UsageError;
    q.Civ1 = FindCivOrSay(catalog, parser.value(o.side1.civ), QStringLiteral(" (--civ1)"), err);
    if (q.Civ1 < 0)
        return UsageError;
    // Each --civ2 adds one index in the order given. With none the list stays empty, and a single
    // unknown name ends the command.
    for (const QString& name : parser.values(o.side2.civ)) {
        const int k = FindCivOrSay(catalog, name, QStringLiteral(" (--civ2)"), err);
        if (k < 0)
            return UsageError;
        q.Civs2.append(k);
    }
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);

    const std::vector<PayoffSurveyRow> rows = SurveyPayoff(catalog, setup.techs(), q);
    if (rows.empty())
        err << Program << "payoff: no unit of " << catalog.CivEntries.at(q.Civ1)
            << " that passes the filters can take a tech: the table is empty\n";
    const PayoffSurveyRow* failed = nullptr;
    // As in Report, the figures are checked before the table is written, and each only where it
    // exists: the median when it is set, the best net when there is a best enemy.
    for (const PayoffSurveyRow& r : rows) {
        const QString who =
            QStringLiteral(" (%1, %2)").arg(MatrixUnitName(catalog, r.Unit), r.Tech);
        if ((r.MedianNet &&
             !CheckValue(*r.MedianNet, QStringLiteral("the median net") + who, err)) ||
            (r.Best && !CheckValue(r.BestNet, QStringLiteral("the best net") + who, err)))
            return DataError;
        if (r.Failed > 0 && !failed)
            failed = &r;
    }
    out << (format == PayoffFormat::Json  ? PayoffSurveyJson(catalog, rows)
            : format == PayoffFormat::Csv ? PayoffSurveyCsv(catalog, rows)
                                          : PayoffSurveyTable(catalog, rows));
    // The number is that of the first row with failures, not a total over the table.
    if (failed) {
        err << Program << "payoff: " << failed->Failed << " matchups of "
            << MatrixUnitName(catalog, failed->Unit) << " (" << failed->Tech
            << ") could not be fought: " << OneLine(failed->Message) << '\n';
        return DataError;
    }
    return Success;
}

} // namespace

int RunPayoffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(
        parser,
        QStringLiteral(
            "Whether each tech pays for itself: for side 1's unit against side 2's group, for "
            "each tech its upgrades list against it and for all of them, the break-even "
            "quantity without and with the tech (\"none\" when no quantity up to 100 wins, \"no "
            "fight\" when neither side can damage the other), the units it saves and their "
            "value, the tech's cost, the net (value saved minus cost; \"-\" when a break-even "
            "is missing) and the smallest quantity of side 2 (1 to 100) at which the net is "
            "above 0. Rows with a net come first, best first; the others follow in the order "
            "of the upgrades, all last.\n"
            "With --army2 in place of --unit2 and --qty2, side 2 is an army: each tech is "
            "ticked where the upgrades list it against some group of the army, the break-evens "
            "are fought against the whole army and the tech cost is counted as an army counts "
            "its side's. The smallest paying fight is then the army scaled so that its largest "
            "group has N units (1 to 100), each other group in proportion, rounded to the "
            "nearest whole number (a half up) and at least 1; it is shown as that N.\n"
            "With --budget, for every unit of --civ1 and every tech it can take, over every "
            "enemy unit at that budget (--age keeps both sides' units of that age or earlier): the "
            "matchups in which its upgrades list the tech, those "
            "in which it pays, those in which only the tech makes some quantity win, the median "
            "net and the enemy against which it pays most.\n"
            "Example: kelvador-sim payoff --civ1 ardani --unit1 pikeman --civ2 belmori --unit2 "
            "\"goat rider\" --qty2 20"));
    const PayoffOptions o;
    parser.addOptions(o.all());
    int status = Success;
    // A false result ends the command with the status Parse left behind.
    if (!Parse(parser, QStringLiteral("payoff"), arguments, out, err, &status,
               {o.side2.civ.names().first()}))
        return status;

    const QString f = parser.value(o.format);
    PayoffFormat format = PayoffFormat::Text;
    if (f == QLatin1String("csv"))
        format = PayoffFormat::Csv;
    else if (f != QLatin1String("text")) {
        err << Program << "--format is text or csv, not \"" << f << "\"\n";
        return UsageError;
    }
    // Any typed --format conflicts with --json, even "text". The value was checked first, so
    // --json with an unknown format gets the message about the format.
    if (parser.isSet(o.json)) {
        if (parser.isSet(o.format)) {
            err << Program << "--json and --format exclude each other\n";
            return UsageError;
        }
        format = PayoffFormat::Json;
    }
    const std::optional<ValueWeights> w = WeightsOf(parser, o.weights, err);
    if (!w)
        return UsageError;

    // The presence of --budget alone picks the form, whatever its value; RunSurvey checks the
    // number.
    const bool survey = parser.isSet(o.budget);
    // Each form names the options it has no use for, so they are refused instead of silently
    // ignored. With --budget 500 --qty2 20 --unit1 pikeman the text is "--unit1, --qty2".
    const QString wrong =
        survey ? Given(parser,
                       {&o.side1.unit, &o.side2.unit, &o.side2.qty, &o.army2, &o.techs2, &o.army1})
               : Given(parser, {&o.age, &o.kind1, &o.type1, &o.kind2, &o.type2, &o.jobs});
    if (!wrong.isEmpty()) {
        err << Program
            << (survey ? "--budget takes every unit of --civ1 against every enemy unit: leave "
                         "out "
                       : "only --budget takes ")
            << wrong << " (see --help)\n";
        return UsageError;
    }
    return survey ? RunSurvey(parser, o, *w, format, out, err)
                  : RunOne(parser, o, *w, format, out, err);
}

} // namespace cli
