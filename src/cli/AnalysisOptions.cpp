/*
 * Defines the command-line options the analysis commands share and turns their values into tech
 * sets, unit filters, matrix queries and scans. The makers only describe an option; the readers
 * take a parser that has already parsed, write any fault to err and hand back nothing, false or an
 * exit status, so a caller can stop without adding words of its own. Checks that need the data are
 * kept apart from those that need only the text. ReadScan follows the longest path: option
 * conflicts first, then the data, then the names, and at last either Scan::army for several enemy
 * groups or Scan::battle for a single one.
 */
#include "AnalysisOptions.h"

#include "NameHints.h"
#include "Setup.h"
#include "analysis/formats/ArmyText.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "catalog/Catalog.h"
#include "platform/LocaleText.h"
#include "rules/TechCatalog.h"

#include <cmath>

namespace cli {

// The side number goes into the option's name as well as its help, so side 2 gives --techs2.
QCommandLineOption TechSetOption(int side) {
    const QString n = QString::number(side);
    return QCommandLineOption(
        QStringLiteral("techs") + n,
        QStringLiteral("Techs of each side-%1 unit: none (default); all, every tech its upgrades "
                       "list against the other unit (restricted techs only where they apply), "
                       "ticked and SET; or names or display names separated by \",\", either "
                       "case, ticked where its upgrades list them. A side's value includes its "
                       "tech costs.")
            .arg(n),
        QStringLiteral("none|all|LIST"));
}

// Takes no side number: ReadMatrixOptions passes this one option to FilterOf for both sides, so
// the limit holds for side 1 and side 2 alike.
QCommandLineOption AgeOption() {
    return QCommandLineOption(QStringLiteral("age"),
                              QStringLiteral("Only units of age N or an earlier one (1 Archaic, "
                                             "2 Classic, 3 Heroic, 4 Mythic)."),
                              QStringLiteral("N"));
}

QCommandLineOption KindOption(int side) {
    return QCommandLineOption(
        QStringLiteral("kind%1").arg(side),
        QStringLiteral("Only side-%1 units of these kinds: land, sea (at sea), air (flying), or a "
                       "comma list such as land,air.")
            .arg(side),
        QStringLiteral("K"));
}

// The help cannot list the types because they come from the data, which is not loaded when options
// are declared. KnownUnitTypes checks them once there is a catalog.
QCommandLineOption TypeOption(int side) {
    return QCommandLineOption(QStringLiteral("type%1").arg(side),
                              QStringLiteral("Only side-%1 units of this unit type (such as "
                                             "Cavalry), either case; a comma list for several. "
                                             "The types are those of the data: kelvador-sim "
                                             "units lists every unit with its type.")
                                  .arg(side),
                              QStringLiteral("T"));
}

// An empty optional means a fault that has been reported, while a set of kind none is a valid
// answer. Test the optional before looking at the set.
std::optional<TechSet> TechSetOf(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 const TechCatalog& techs, QTextStream& err) {
    if (!parser.isSet(option))
        return TechSet();
    const TechSet set = ParseTechSet(parser.value(option));
    // names() holds the option's name without dashes; the message in KnownTechNames puts the two
    // dashes in front.
    if (!KnownTechNames(set, option.names().first(), techs, err))
        return std::nullopt;
    return set;
}

// Reports only the first unknown name, so a list with two mistakes needs two runs to show both.
bool KnownTechNames(const TechSet& set, const QString& optionName, const TechCatalog& techs,
                    QTextStream& err) {
    const QStringList unknown = UnknownTechNames(set, techs);
    if (unknown.isEmpty())
        return true;
    err << Program << "--" << optionName << ": no tech is named \"" << unknown.first()
        << "\" (techs.txt holds the Names and display names)\n";
    QStringList names;
    // The loop ends at the smaller of TechCount and the vector's size, so a count above the number
    // of records cannot index past the end. Both names of each tech go in because the option
    // accepts either.
    for (int k = 0; k < techs.TechCount && k < static_cast<int>(techs.Techs.size()); ++k)
        names << techs.Techs[static_cast<size_t>(k)].Name
              << techs.Techs[static_cast<size_t>(k)].DisplayName;
    // The hint is a second message line and is left out when no name comes close; the result is
    // false either way.
    if (const QStringList close = CloseNames(unknown.first(), names); !close.isEmpty())
        err << Program << DidYouMean(close) << '\n';
    return false;
}

// An option that is not given leaves its part of the filter at UnitFilter's default. Age is read
// before kind, and the first fault ends the reading. A type is never refused here, since there is
// no catalog to compare it with.
std::optional<UnitFilter> FilterOf(const QCommandLineParser& parser, const QCommandLineOption& age,
                                   const QCommandLineOption& kind, const QCommandLineOption& type,
                                   QTextStream& err) {
    UnitFilter filter;
    if (parser.isSet(age) && !ParseAgeFilter(parser.value(age), &filter.MaxAge)) {
        err << Program << "--age needs a whole number of 1 or more, not \"" << parser.value(age)
            << "\"\n";
        return std::nullopt;
    }
    // The message quotes bad, which ParseKindFilter is given to fill, and not the whole option
    // value.
    QString bad;
    if (parser.isSet(kind) && !ParseKindFilter(parser.value(kind), &filter.Kinds, &bad)) {
        err << Program << "--" << kind.names().first() << " takes land, sea or air (or a comma "
            << "list of them), not \"" << bad << "\"\n";
        return std::nullopt;
    }
    if (parser.isSet(type))
        filter.Types = ParseTypeFilter(parser.value(type));
    return filter;
}

// Needs a loaded catalog, as the valid types are those its units carry. A filter without types
// passes, because the loop then has nothing to refuse.
bool KnownUnitTypes(const UnitFilter& filter, const QString& optionName, const Catalog& catalog,
                    QTextStream& err) {
    const QStringList types = UnitTypes(catalog);
    for (const QString& type : filter.Types) {
        if (types.contains(type, Qt::CaseInsensitive))
            continue;
        err << Program << "--" << optionName << ": no unit is of type \"" << type
            << "\"; the types are: "
            << (types.isEmpty() ? QStringLiteral("none") : types.join(QStringLiteral(", ")))
            << '\n';
        // CloseNames gets the same list that was just printed, so a suggested type is one the data
        // has.
        if (const QStringList close = CloseNames(type, types); !close.isEmpty())
            err << Program << DidYouMean(close) << '\n';
        return false;
    }
    return true;
}

// Writes into query as it goes: after a UsageError it may already hold the new budget, weights and
// tech sets but not the filters, so a caller must not use it then. Tech names are not checked here
// because no TechCatalog is at hand; KnownTechNames takes such sets later.
int ReadMatrixOptions(const QCommandLineParser& parser, const MatrixOptions& o, MatrixQuery* query,
                      QTextStream& err) {
    MatrixQuery& q = *query;
    bool ok = false;
    q.Budget = parser.value(o.budget).toDouble(&ok);
    if (!parser.isSet(o.budget) || !ok || !std::isfinite(q.Budget) || q.Budget < 0) {
        err << Program << "--budget needs a number of 0 or more (see --help)\n";
        return UsageError;
    }
    const std::optional<ValueWeights> w = WeightsOf(parser, o.weights, err);
    if (!w)
        return UsageError;
    q.Weights = *w;
    q.SimRange = !parser.isSet(o.noRange);
    // Without the option, none; an empty list is a SET with nothing ticked.
    if (parser.isSet(o.techs1))
        q.Techs1 = ParseTechSet(parser.value(o.techs1));
    if (parser.isSet(o.techs2))
        q.Techs2 = ParseTechSet(parser.value(o.techs2));
    // Both filters are read into locals first, so the query receives the two together or neither.
    const std::optional<UnitFilter> filter1 = FilterOf(parser, o.age, o.kind1, o.type1, err);
    if (!filter1)
        return UsageError;
    const std::optional<UnitFilter> filter2 = FilterOf(parser, o.age, o.kind2, o.type2, err);
    if (!filter2)
        return UsageError;
    q.Filter1 = *filter1;
    q.Filter2 = *filter2;
    return Success;
}

// Without --jobs the query keeps the number of jobs it came with, and that counts as success.
int ReadJobs(const QCommandLineParser& parser, const QCommandLineOption& jobs, MatrixQuery* query,
             QTextStream& err) {
    if (!parser.isSet(jobs))
        return Success;
    bool ok = false;
    // toInt clears ok for a fraction and for a number too large for an int, so "2.5" and
    // "99999999999" are refused like "0", which fails the test for less than 1.
    const int n = parser.value(jobs).toInt(&ok);
    if (!ok || n < 1) {
        err << Program << "--jobs needs a whole number of 1 or more\n";
        return UsageError;
    }
    query->Jobs = n;
    return Success;
}

// Declared so that the parser accepts --army1 and CheckAnalysisArmies can answer with the reason;
// undeclared, it would end as an unknown option. The description can stay empty because the help
// hides the option.
QCommandLineOption CandidateArmyOption() {
    QCommandLineOption option(QStringLiteral("army1"), QString(), QStringLiteral("GROUPS"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

int CheckAnalysisArmies(const QCommandLineParser& parser, const QCommandLineOption& army1,
                        const QCommandLineOption& army2, const SideOptions& side2,
                        QTextStream& err) {
    if (parser.isSet(army1)) {
        err << Program
            << "--army1 cannot be given here: side 1 is one group, the quantity "
               "searched (see --help)\n";
        return UsageError;
    }
    // Without --army2 this function has nothing more to check; ReadScan then lets ReadSideArgs
    // deal with side 2's own options.
    if (!parser.isSet(army2))
        return Success;
    for (const QCommandLineOption& one : {side2.unit, side2.qty})
        if (parser.isSet(one)) {
            err << Program << "--army2 and --" << one.names().constFirst()
                << " cannot be given together: the groups name their units and quantities\n";
            return UsageError;
        }
    if (!parser.isSet(side2.civ)) {
        err << Program << "--civ2 is needed with --army2 (see --help)\n";
        return UsageError;
    }
    return Success;
}

// The civ must be a valid index, since it goes straight into CivEntries.at. A group's unit index
// is its place in FillUnitList's list, and ReadScan and readArmyScan later hand that index to
// Catalog::At, so the two orders must stay the same.
std::optional<Army> ArmyOfText(const Catalog& catalog, int civ, const QString& groups, int side,
                               QTextStream& err) {
    const QStringList units = FillUnitList(catalog, side, civ);
    // The first name that matches in either case wins. With the list Pikeman, Bowman the text
    // "bowman" gives 1, and a name not in the list gives -1.
    const ArmyText parsed = ParseArmyText(groups, [&units](const QString& name) {
        for (int j = 0; j < units.size(); ++j)
            if (units.at(j).compare(name, Qt::CaseInsensitive) == 0)
                return j;
        return -1;
    });
    if (!parsed.ok()) {
        err << Program << ArmyTextMessage(parsed, side, catalog.CivEntries.at(civ), units) << '\n';
        SayArmyTextHints(catalog, civ, parsed, side, err);
        return std::nullopt;
    }
    Army army;
    army.Civ = civ;
    // The groups keep the order of the text. Army::Techs stays unset, as the tech sets travel
    // beside the armies as separate arguments.
    for (const ArmyGroupText& group : parsed.groups)
        army.Groups.push_back({group.unitIndex, group.quantity});
    return army;
}

// Static, because the default initializers of techs1 and techs2 call it while the ScanOptions
// object is still being built.
QCommandLineOption ScanOptions::scanTechs(int side) {
    return QCommandLineOption(
        QStringLiteral("techs%1").arg(side),
        QStringLiteral("Techs of side %1: names or display names separated by \",\", either "
                       "case, ticked in its upgrades listed against the other side's unit and "
                       "SET (an empty list sets none); all: every listed tech ticked and SET; "
                       "none (default): no SET.")
            .arg(side),
        QStringLiteral("LIST|all|none"));
}

namespace {

// Side 1's unit (its civilization and unit checked) and side 2's army.
bool scanArmies(const Catalog& catalog, const SideArgs& side1, const QString& civ2,
                const QString& groups, Army (&armies)[2], QTextStream& err) {
    // A negative index means the fault has been reported, so this function only passes on false
    // and adds no message. ReadScan turns that into UsageError.
    armies[0].Civ = FindCivOrSay(catalog, side1.civ, QStringLiteral(" for side 1"), err);
    if (armies[0].Civ < 0)
        return false;
    const int unit1 = FindUnitOrSay(catalog, armies[0].Civ, side1.unit, 1, err);
    if (unit1 < 0)
        return false;
    // One unit stands for the candidate group; its quantity is what the scan varies.
    armies[0].Groups = {{unit1, 1}};
    const int civ = FindCivOrSay(catalog, civ2, QStringLiteral(" for side 2"), err);
    if (civ < 0)
        return false;
    const std::optional<Army> army2 = ArmyOfText(catalog, civ, groups, 2, err);
    if (!army2)
        return false;
    armies[1] = *army2;
    return true;
}

// Side 1's unit against an army of several groups: each group's techs judged
// against each enemy group.
int readArmyScan(Setup& setup, const QString& dataDir, const Army (&armies)[2],
                 const TechSet (&sets)[2], bool simRange, Scan* scan, QTextStream& err) {
    // The techs are loaded only if at least one side sets some. An empty list counts too, because
    // its kind is Listed and not None.
    if (sets[0].kind != TechSet::None || sets[1].kind != TechSet::None) {
        if (const int st = LoadTechs(setup, dataDir, err); st != Success)
            return st;
    }
    const Catalog& catalog = setup.catalog();
    ArmyBuild build =
        BuildArmyBattle(catalog, setup.techs(), armies[0], sets[0], armies[1], sets[1], simRange,
                        GetLocaleText(LOCALE_SMONDECIMALSEP), QDateTime());
    if (build.error != ArmyBuild::None) {
        err << Program << OneLine(build.message) << '\n';
        // An unknown tech or a bad army comes from what was typed, so it ends as a usage error;
        // the other errors are put down to the data.
        return build.error == ArmyBuild::UnknownTech || build.error == ArmyBuild::BadArmy
                   ? UsageError
                   : DataError;
    }
    // The build is moved from here, so nothing below may read it; the two names come from the
    // catalog and the armies.
    scan->army = std::move(build);
    scan->name1 = catalog.At(armies[0].Civ, armies[0].Groups.front().Unit).Name;
    scan->name2 = ArmyGroupsText(catalog, armies[1]);
    return Success;
}

} // namespace

// The weights and option conflicts are checked before LoadData, so a mistake in them is reported
// without reading the data. Either scan->army or scan->battle is filled on success, and callers
// tell them apart by whether army holds a value.
int ReadScan(const QCommandLineParser& parser, const ScanOptions& o, Scan* scan, QTextStream& err) {
    const std::optional<ValueWeights> w = WeightsOf(parser, o.weights, err);
    if (!w)
        return UsageError;
    if (const int st = CheckAnalysisArmies(parser, o.army1, o.army2, o.side2, err); st != Success)
        return st;
    const bool asArmy = parser.isSet(o.army2);
    const std::optional<SideArgs> side1 = ReadSideArgs(parser, o.side1, 1, err, false);
    if (!side1)
        return UsageError;
    // With --army2 an empty SideArgs takes the place of side 2's options, so that the optional is
    // set and the test below does not mistake it for a fault. An army of one group fills in its
    // civilization, unit and quantity later.
    const std::optional<SideArgs> side2 =
        asArmy ? SideArgs() : ReadSideArgs(parser, o.side2, 2, err);
    if (!side2)
        return UsageError;
    SideArgs sides[2] = {*side1, *side2};
    // ScanOptions::options() does not offer --qty1, so the quantity SetUpSides needs is supplied
    // here.
    sides[0].qty = QStringLiteral("1"); // scanned
    bool all[2] = {false, false};
    TechSet sets[2];
    const QCommandLineOption* techs[2] = {&o.techs1, &o.techs2};
    for (int k = 0; k < 2; ++k) {
        if (!parser.isSet(*techs[k]))
            continue;
        // A list such as "A,B" goes to SetUpSides as names to tick. "all" only raises the flag,
        // because which techs are listed depends on both units, and those are not set up yet.
        const TechSet set = sets[k] = ParseTechSet(parser.value(*techs[k]));
        // A list is ticked by name as for a single battle.
        sides[k].techsGiven = set.kind == TechSet::Listed;
        sides[k].techs = set.names;
        all[k] = set.kind == TechSet::All;
    }

    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(o.lenient), err); st != Success)
        return st;
    scan->weights = *w;
    if (asArmy) {
        Army armies[2];
        if (!scanArmies(setup.catalog(), *side1, parser.value(o.side2.civ), parser.value(o.army2),
                        armies, err))
            return UsageError;
        // Several groups leave here with the tech sets themselves; all[] and sides[] serve only
        // the battle of one group against one.
        if (armies[1].Groups.size() > 1)
            return readArmyScan(setup, dataDir, armies, sets, !parser.isSet(o.noRange), scan, err);
        // An army of one group is the group: the same battles, notes and words.
        const ArmyPick& group = armies[1].Groups.front();
        // Copies the group back into the form the options would have given: "12 goat rider"
        // becomes the unit's catalog name and the quantity text "12". From here on both ways of
        // naming side 2 share one path.
        sides[1].civ = parser.value(o.side2.civ);
        sides[1].unit = setup.catalog().At(armies[1].Civ, group.Unit).Name;
        sides[1].qty = QString::number(group.Quantity);
    }
    // Must come before the block for "all", since listedTechNames needs both sides' units in
    // place.
    if (const int st = SetUpSides(setup, sides, dataDir, err); st != Success)
        return st;
    if (all[0] || all[1]) {
        if (const int st = LoadTechs(setup, dataDir, err); st != Success)
            return st;
        for (int side = 1; side <= 2; ++side)
            if (all[side - 1])
                setup.applyTechs(side, setup.listedTechNames(side), [&err](const QString& note) {
                    // Notes may carry Windows line ends, which are turned into plain ones for the
                    // error stream. A note does not end the command.
                    err << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        << '\n';
                });
    }
    // Set before battleSetup, which builds the scan's battle from the state the Setup holds at
    // that moment.
    setup.setSimRange(!parser.isSet(o.noRange));
    QString message;
    if (!setup.battleSetup(&scan->battle, &message)) {
        err << Program << OneLine(message) << '\n';
        return DataError;
    }
    scan->name1 = setup.name(1);
    scan->name2 = setup.name(2);
    return Success;
}

} // namespace cli
