/*
 * Ranks the candidate units of side 1 that beat a given enemy group or army and prints the ranking
 * as a table or as JSON. parseCounters checks the options without any game data and packs them
 * into CountersArgs; RunCountersCommand then loads the data, turns names into catalog indices,
 * fills a CounterQuery and hands it to FindCounters. The tech options take a second path: they are
 * read from the same parser after the techs are loaded, so the parser and TechOptions must outlive
 * the parsing. The order matters, as each lookup needs the data loaded before it.
 */
#include "AnalysisOptions.h"
#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/compute/Counters.h"
#include "platform/LocaleText.h"
#include "platform/Quantity.h"

namespace cli {

namespace {

// The options after parsing, with names still as typed and not yet looked up. Either army2 is set,
// or civ2 and unit2 were both given. With army2 set, unit2 and qty2 are not used, but civ2 still
// names the civilization of the army's groups.
struct CountersArgs {
    QString dataDir;
    QString civ2;
    QString unit2;
    QString qty2;
    std::optional<QString> army2; // --army2: the enemy's groups
    QStringList civs1;
    UnitFilter filter1;
    ValueWeights weights;
    bool simRange = true;
    int top = 0; // 0: every candidate
    bool json = false;
    bool lenient = false;
};

// Read again once techs.txt is loaded: a listed name is checked against it.
struct TechOptions {
    QCommandLineOption techs1 = TechSetOption(1);
    QCommandLineOption techs2 = TechSetOption(2);
};

// Gives back either arguments to run with or an exit status to end with; the caller tells them
// apart by whether args is set. The parser belongs to the caller because the tech options are
// asked for again later.
Parsed<CountersArgs> parseCounters(QCommandLineParser& parser, const TechOptions& techs,
                                   const QStringList& arguments, QTextStream& out,
                                   QTextStream& err) {
    using Result = Parsed<CountersArgs>;
    StartParser(parser, QStringLiteral(
                            "What beats side 2's group or army, cheapest first: for each "
                            "candidate unit "
                            "of the side-1 civilizations, the smallest quantity (1 to 100) that "
                            "wins, its survivors and rounds, its value (techs included) and the "
                            "ratio to side 2's value; a counter that side 2 cannot damage at all "
                            "is noted \"cannot be hurt\". Candidates that cannot fight side 2 "
                            "(neither can damage the other) follow, noted \"no fight\", then "
                            "those that no quantity up to 100 makes win, each with the quantity "
                            "\"none\". Against an army (--army2) side 2's value is its groups' "
                            "and its techs'.\n"
                            "Example: kelvador-sim counters --civ2 belmori --unit2 \"goat "
                            "rider\" --qty2 20 --kind1 land --top 10"));
    const QCommandLineOption data = DataOption();
    const SideOptions s2 = SideOptionsOf(2);
    // Registered so that the parser knows the option. Its value is not kept in CountersArgs; it is
    // used only by CheckAnalysisArmies below.
    const QCommandLineOption army1 = CandidateArmyOption();
    const QCommandLineOption army2 = ArmyOption(2);
    const QCommandLineOption civ1(QStringLiteral("civ1"),
                                  QStringLiteral("A civilization of the candidates (repeat to add "
                                                 "more). Default: all."),
                                  QStringLiteral("CIV"));
    const QCommandLineOption age = AgeOption();
    const QCommandLineOption kind1 = KindOption(1);
    const QCommandLineOption type1 = TypeOption(1);
    const QCommandLineOption noRange = NoRangeOption();
    const QCommandLineOption weights = WeightsOption();
    const QCommandLineOption top(QStringLiteral("top"),
                                 QStringLiteral("Only the first N rows of the ranking."),
                                 QStringLiteral("N"));
    const QCommandLineOption lenient = LenientOption();
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON array of {civ, unit, quantity (null when none wins), value, "
                       "ratio (left out when side 2's value is 0), survivors, rounds, techs, note "
                       "(only on a noted row)}."));
    parser.addOptions({data, s2.civ, s2.unit, s2.qty, army2, techs.techs2, civ1, techs.techs1, age,
                       kind1, type1, noRange, weights, top, json, lenient, army1});
    int status = Success;
    // The name of --civ1 is passed along because it is the option that may be repeated. It is read
    // with values() further down, while value() on the other options would give just the last one
    // typed.
    if (!Parse(parser, QStringLiteral("counters"), arguments, out, err, &status,
               {civ1.names().first()}))
        return Result::end(status);

    CountersArgs args;
    if (const int st = CheckAnalysisArmies(parser, army1, army2, s2, err); st != Success)
        return Result::end(st);
    if (parser.isSet(army2))
        args.army2 = parser.value(army2);
    else if (!parser.isSet(s2.civ) || !parser.isSet(s2.unit)) {
        err << Program << "--civ2 and --unit2 are needed (see --help)\n";
        return Result::end(UsageError);
    }
    args.dataDir = DataDirOf(parser);
    args.civ2 = parser.value(s2.civ);
    args.unit2 = parser.value(s2.unit);
    args.qty2 = parser.value(s2.qty);
    args.civs1 = parser.values(civ1);
    // An empty result means a faulty filter option, not the absence of a filter, and so ends the
    // run. The weights below work the same way.
    const std::optional<UnitFilter> filter = FilterOf(parser, age, kind1, type1, err);
    if (!filter)
        return Result::end(UsageError);
    args.filter1 = *filter;
    const std::optional<ValueWeights> w = WeightsOf(parser, weights, err);
    if (!w)
        return Result::end(UsageError);
    args.weights = *w;
    args.simRange = !parser.isSet(noRange);
    // Without --top the field stays 0, which keeps every row. A typed 0 must therefore be refused,
    // or it would silently mean the whole ranking.
    if (parser.isSet(top)) {
        bool ok = false;
        args.top = parser.value(top).toInt(&ok);
        if (!ok || args.top < 1) {
            err << Program << "--top needs a whole number of 1 or more\n";
            return Result::end(UsageError);
        }
    }
    args.json = parser.isSet(json);
    args.lenient = parser.isSet(lenient);
    return Result::run(args);
}

// A name in side 2's list that the upgrades of none of its units list is a
// mistake about the enemy, not a tech for some candidates only.
bool enemyListsTheNames(const Setup& setup, const std::vector<UnitRecord>& units,
                        const TechSet& set, QTextStream& err) {
    // The techs of all units are pooled first, so a name passes when at least one unit of side 2
    // lists it. In an army of pikemen and goat riders, a tech that only the riders list is
    // accepted. An empty set of names passes too.
    std::vector<UnitTech> techs;
    QStringList unitNames;
    for (const UnitRecord& unit : units) {
        const std::vector<UnitTech> own = setup.unitTechs(unit);
        techs.insert(techs.end(), own.begin(), own.end());
        unitNames.append(unit.Name);
    }
    for (const QString& name : set.names) {
        bool listed = false;
        QStringList offered;
        for (const UnitTech& t : techs) {
            // Either the name or the display name may match, in any letter case. The loop does not
            // stop at a match, as it also collects what the message below offers.
            listed = listed || t.Name.compare(name, Qt::CaseInsensitive) == 0 ||
                     t.DisplayName.compare(name, Qt::CaseInsensitive) == 0;
            const QString text = t.Name + QStringLiteral(" (") + t.DisplayName + QLatin1Char(')');
            // Several units can take one tech: it is named once.
            if (units.size() == 1 || !offered.contains(text))
                offered.append(text);
        }
        // The first unlisted name ends the check, so one run reports one such name at most.
        if (!listed) {
            err << Program << "the upgrades of side 2 (" << unitNames.join(QStringLiteral(", "))
                << ") do not list a tech named \"" << name << "\"; "
                << (units.size() == 1 ? "it" : "they") << " can take: "
                << (offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", ")))
                << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

// Names are looked up in a fixed order: side 2's civilization, its units, the --civ1 list, then
// the techs. The first civilization or unit that is not found decides the message and ends the run
// with UsageError.
int RunCountersCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    const TechOptions techOptions;
    Parsed<CountersArgs> parsed = parseCounters(parser, techOptions, arguments, out, err);
    if (!parsed.args)
        return parsed.status;
    // A reference into parsed, which must therefore stay alive until the end of the run.
    const CountersArgs& args = *parsed.args;

    Setup setup;
    if (const int st = LoadData(setup, args.dataDir, args.lenient, err); st != Success)
        return st;
    const Catalog& catalog = setup.catalog();
    CounterQuery q;
    const int civ2 = FindCivOrSay(catalog, args.civ2, QStringLiteral(" for side 2"), err);
    if (civ2 < 0)
        return UsageError;
    // Side 2's unit records, one per army group or a single one, gathered for the check of the
    // tech names; the query itself holds indices.
    std::vector<UnitRecord> enemies;
    if (args.army2) {
        q.Army2 = ArmyOfText(catalog, civ2, *args.army2, 2, err);
        if (!q.Army2)
            return UsageError;
        for (const ArmyPick& pick : q.Army2->Groups)
            enemies.push_back(catalog.At(civ2, pick.Unit));
    } else {
        const int unit2 = FindUnitOrSay(catalog, civ2, args.unit2, 2, err);
        if (unit2 < 0)
            return UsageError;
        q.Unit2 = {civ2, unit2};
        double quantity = 1;
        ReadQuantity(TypedQuantity(2, args.qty2, err), &quantity);
        q.Quantity2 = static_cast<int>(quantity);
        enemies.push_back(catalog.At(civ2, unit2));
    }
    // The list stays empty when --civ1 is not given, which means all civilizations. A name typed
    // twice is appended twice.
    for (const QString& name : args.civs1) {
        const int k = FindCivOrSay(catalog, name, QStringLiteral(" (--civ1)"), err);
        if (k < 0)
            return UsageError;
        q.Civs1.append(k);
    }
    // The techs are loaded only when one of the two lists was typed. This has to come before
    // TechSetOf, which checks the names against setup.techs().
    if (parser.isSet(techOptions.techs1) || parser.isSet(techOptions.techs2)) {
        if (const int st = LoadTechs(setup, args.dataDir, err); st != Success)
            return st;
    }
    // Both lists are read before either is tested, so a fault in the first does not hide one in
    // the second. The order of the test below matters as well: techs2 is dereferenced only once it
    // is known to be set.
    const std::optional<TechSet> techs1 = TechSetOf(parser, techOptions.techs1, setup.techs(), err);
    const std::optional<TechSet> techs2 = TechSetOf(parser, techOptions.techs2, setup.techs(), err);
    if (!techs1 || !techs2 || !enemyListsTheNames(setup, enemies, *techs2, err))
        return UsageError;
    q.Techs1 = *techs1;
    q.Techs2 = *techs2;
    q.Filter1 = args.filter1;
    q.Weights = args.weights;
    q.SimRange = args.simRange;
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);

    std::vector<CounterRow> rows = FindCounters(catalog, setup.techs(), q);
    // Failures are counted over all rows, before --top cuts the ranking. With 40 rows, --top 10
    // and one failed row in place 30, the run still ends with DataError. The postfix increment
    // keeps the message of the first failure only.
    qint64 failed = 0;
    QString firstFailure;
    for (const CounterRow& r : rows)
        if (!r.Ok && failed++ == 0)
            firstFailure = r.Message;
    // No candidate is not an error: the empty ranking is still printed and the status stays
    // Success.
    if (rows.empty())
        err << Program << "no unit of the side-1 civilizations passes the filters\n";
    // The size is compared first because resize would otherwise pad a short ranking with blank
    // rows: --top 10 on 4 rows must leave 4.
    if (args.top > 0 && rows.size() > static_cast<size_t>(args.top))
        rows.resize(static_cast<size_t>(args.top));
    // Only the rows that will be printed are checked, so a refused value in a row cut off by --top
    // does not stop the run. All of them are checked before the first is written, which keeps a
    // partial ranking off out.
    for (const CounterRow& r : rows) {
        const QString who = QStringLiteral(" (%1)").arg(catalog.At(r.Unit.Civ, r.Unit.Unit).Name);
        if (!CheckValue(r.Value1, QStringLiteral("the value of side 1") + who, err) ||
            !CheckValue(r.Value2, QStringLiteral("the value of side 2 against") + who, err) ||
            !CheckValue(r.Ratio(), QStringLiteral("the value ratio") + who, err))
            return DataError;
    }
    out << (args.json ? CounterJson(catalog, rows) : CounterTable(catalog, rows));
    // The ranking is already out at this point; the failure adds a line on err and changes the
    // exit status, so a script must look at the status and not just at the output.
    if (failed > 0) {
        err << Program << "counters: " << failed
            << " candidates could not be fought: " << OneLine(firstFailure) << '\n';
        return DataError;
    }
    return Success;
}

} // namespace cli
