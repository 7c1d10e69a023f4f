/*
 * Carries a command from its option definitions to sides that are ready to fight. A command builds
 * its parser, runs Parse, and only then reads the option values; LoadData has to fill the catalog
 * before a civilization or unit can be looked up, and SetUpSides applies techs after both units
 * stand. Each step that fails writes its own message to err and hands back a status, a -1, a false
 * or an empty optional, so the caller just stops. FinishOutput comes last, because lost output
 * shows only once the stream is flushed.
 */
#include "Options.h"

#include "NameHints.h"
#include "Setup.h"

#include "analysis/formats/ArmyText.h"
#include "catalog/Catalog.h"
#include "platform/AppInfo.h"
#include "platform/Quantity.h"
#include "rules/TechCatalog.h"
#include "rules/TechRules.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace cli {

// The copy is needed because replace edits the string in place. simplified then trims the ends and
// shrinks each run of whitespace to one blank, so a lone line feed disappears as well.
QString OneLine(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
}

// The options are listed in the order of the fields of SideOptions. All four have the same type,
// so two swapped entries would still compile and would read one option as the other. Only the
// quantity has a default value; whether techs were given has to be asked with isSet.
SideOptions SideOptionsOf(int side) {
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
                           "unit without upgrades offers no SET); all ticks every tech listed. "
                           "Without it no SET is made.")
                .arg(n),
            QStringLiteral("LIST|all")),
    };
}

// One arg call fills every %1 in the text, so the side number reaches all the places that name an
// option.
QCommandLineOption ArmyOption(int side) {
    return QCommandLineOption(
        QStringLiteral("army%1").arg(side),
        QStringLiteral("The groups of side %1, front to back, in place of --unit%1 and --qty%1: "
                       "\"20 Pikeman, 10 Bowman\". A group is a quantity from 1 to 100, blanks "
                       "and a unit's name (either case); at most 8 groups, each unit once.")
            .arg(side),
        QStringLiteral("GROUPS"));
}

QCommandLineOption DataOption() {
    return QCommandLineOption(
        QStringLiteral("data"),
        QStringLiteral("The data folder (holding civs.txt, the unit files and techs.txt). "
                       "Default: the data folder beside the program."),
        QStringLiteral("DIR"));
}

QCommandLineOption NoRangeOption() {
    return QCommandLineOption(QStringLiteral("no-range"),
                              QStringLiteral("Fight without the range simulation."));
}

// The default is text in the same form as user input, so WeightsOf parses and checks it by the
// same path.
QCommandLineOption WeightsOption() {
    return QCommandLineOption(
        QStringLiteral("weights"),
        QStringLiteral("Weights of food, wood, gold and favor in a group's value, \".\" as "
                       "decimal point. Default: 1,1,1,1."),
        QStringLiteral("F,W,G,FV"), QStringLiteral("1,1,1,1"));
}

QCommandLineOption LenientOption() {
    return QCommandLineOption(
        QStringLiteral("lenient"),
        QStringLiteral("Load a damaged data folder as the window does: what comes before the "
                       "first fault is kept and the fault is a warning. Without it, the fault is "
                       "an error (exit status 1)."));
}

// Parse asks for the help and version options by these standard names, so a parser goes through
// here before it is handed to Parse.
void StartParser(QCommandLineParser& parser, const QString& description) {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
}

namespace {

// The parser's usage line names the program file as it was started; ours
// names the command, as it is typed.
QString helpText(const QCommandLineParser& parser, const QString& command,
                 const QStringList& positionals) {
    // Only the first line of the parser's text is replaced. The rest is taken from the line break
    // on, so the break itself is kept. A command "x" with the positional FILE gives "Usage:
    // kelvador-sim x FILE [options]".
    const QString text = parser.helpText();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QString usage =
        QStringLiteral("Usage: kelvador-sim") +
        (command.isEmpty() ? QString() : QLatin1Char(' ') + command) +
        (positionals.isEmpty() ? QString() : QLatin1Char(' ') + positionals.join(' ')) +
        QStringLiteral(" [options]");
    return end < 0 ? usage + QLatin1Char('\n') : usage + text.mid(end);
}

} // namespace

bool Parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
           QTextStream& out, QTextStream& err, int* status, const QStringList& repeatable,
           const QStringList& positionals) {
    // parse is used rather than process, which would print and exit on its own; here the caller
    // keeps control of the streams and the status. The arguments must begin with the program's
    // name, as the parser skips the first entry. An unknown option ends here even when --help
    // stands beside it.
    if (!parser.parse(arguments)) {
        err << Program << parser.errorText() << '\n';
        *status = UsageError;
        return false;
    }
    // Help and version are answered before the arguments are counted, so --help works on a command
    // line that lacks its required arguments.
    if (parser.isSet(QStringLiteral("help"))) {
        out << helpText(parser, command, positionals);
        *status = Success;
        return false;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kelvador-sim " << AppVersion << '\n';
        *status = Success;
        return false;
    }
    const QStringList given = parser.positionalArguments();
    // The index equals the number of arguments allowed, so it picks the first one too many: with
    // one positional and three given, the second is named.
    if (given.size() > positionals.size()) {
        err << Program << "unexpected argument \"" << given.at(positionals.size()) << "\"\n";
        *status = UsageError;
        return false;
    }
    if (given.size() < positionals.size()) {
        err << Program << command << " needs " << positionals.join(QLatin1Char(' '))
            << " (see --help)\n";
        *status = UsageError;
        return false;
    }
    // The last of two values would win without a word: a script's mistake.
    for (const QString& name : parser.optionNames()) {
        // The default value appears in this list only when the option is absent, so for a given
        // option the size is the number of times it got a value. A switch such as --lenient has no
        // values and may be repeated.
        const QStringList values = parser.values(name);
        if (values.size() > 1 && !repeatable.contains(name)) {
            err << Program << "--" << name << " is given " << values.size()
                << " times; it takes one value\n";
            *status = UsageError;
            return false;
        }
    }
    return true;
}

// cleanPath also drops a trailing slash, "data/" becoming "data", so callers can add "/" and a
// file name.
QString DataDirOf(const QCommandLineParser& parser) {
    // Kept relative when given so: messages name the files as the user would.
    return parser.isSet(QStringLiteral("data"))
               ? QDir::cleanPath(parser.value(QStringLiteral("data")))
               : ProgramFolder() + QStringLiteral("/data");
}

std::optional<ValueWeights> WeightsOf(const QCommandLineParser& parser,
                                      const QCommandLineOption& option, QTextStream& err) {
    ValueWeights w;
    const QString text = parser.value(option);
    // The raw text is kept so that the message can quote what the user wrote.
    if (!ParseWeights(text, &w)) {
        err << Program << "--weights needs four numbers such as 1,1,1,1, not \"" << text << "\"\n";
        return std::nullopt;
    }
    // A negative weight makes a cost a gain; all 0 makes every group worth nothing.
    if (w.Food < 0 || w.Wood < 0 || w.Gold < 0 || w.Favor < 0) {
        err << Program << "--weights are 0 or more, not \"" << text << "\"\n";
        return std::nullopt;
    }
    // Single zeros are allowed: 0,0,1,0 values gold alone. With negatives already turned away, one
    // weight above 0 is enough to pass.
    if (w.Food == 0 && w.Wood == 0 && w.Gold == 0 && w.Favor == 0) {
        err << Program << "--weights cannot all be 0\n";
        return std::nullopt;
    }
    return w;
}

std::optional<SideArgs> ReadSideArgs(const QCommandLineParser& parser, const SideOptions& o,
                                     int side, QTextStream& err, bool withQty) {
    // Checked first, since an option that is not set and has no default would read as an empty
    // name and lead to a misleading "unknown civilization" message.
    if (!parser.isSet(o.civ) || !parser.isSet(o.unit)) {
        err << Program << "--civ" << side << " and --unit" << side << " are needed (see --help)\n";
        return std::nullopt;
    }
    SideArgs a;
    a.civ = parser.value(o.civ);
    a.unit = parser.value(o.unit);
    // Without withQty the field stays empty, even though the option itself has a default of 10.
    if (withQty)
        a.qty = parser.value(o.qty);
    // Kept apart from the list, because an empty list that was given means a SET with no techs,
    // while an option left out means no SET at all.
    a.techsGiven = parser.isSet(o.techs);
    // Splitting an empty text gives one empty entry, and "A,,B" gives one in the middle; both are
    // dropped. Blanks around a name are kept at this stage.
    for (const QString& name : parser.value(o.techs).split(QLatin1Char(',')))
        if (!name.isEmpty())
            a.techs.append(name);
    return a;
}

namespace {

// The line, from 1, of the index-th entry of a data file (comment lines are no
// entries); 0 when the file no longer holds it.
int entryLine(const QString& path, int index) {
    // The file is read again only to word a message, so the loaders need not remember line
    // numbers. For the lines "//note", "A", "B", index 1 skips the note, passes A as entry 0 and
    // returns 3 for B.
    QStringList lines;
    if (!ReadDataLines(path, &lines))
        return 0;
    int entry = 0;
    for (int n = 0; n < lines.size(); ++n) {
        if (lines.at(n).startsWith(QStringLiteral("//")))
            continue;
        if (entry++ == index)
            return n + 1;
    }
    return 0;
}

// A line of 0, meaning the entry was not found again, leaves the line out of the message but keeps
// the file, the field and the value.
QString costText(const QString& path, int line, int field, const QString& name, int cost) {
    return QDir::toNativeSeparators(path) +
           (line > 0 ? QStringLiteral(" line %1").arg(line) : QString()) +
           QStringLiteral(", field %1 (%2): a cost cannot be negative (%3)")
               .arg(field)
               .arg(name)
               .arg(cost);
}

} // namespace

int LoadData(Setup& setup, const QString& dataDir, bool lenient, QTextStream& err) {
    const LoadOutcome loaded = setup.load(dataDir);
    // Tested before lenient is looked at: a missing file ends the command in both modes.
    if (loaded.kind == LoadOutcome::MissingFile) {
        err << Program << "Can't find " << QDir::toNativeSeparators(loaded.path) << '\n';
        return DataError;
    }
    if (loaded.kind == LoadOutcome::Stopped) {
        if (!lenient) {
            err << Program << loaded.detail
                << " (--lenient loads what comes before it, as the window does)\n";
            return DataError;
        }
        // A lenient load continues with the cost check below. The warnings about empty
        // civilizations are left out for it, since the stop may itself be why a civilization has
        // no units.
        err << Program << "warning: loading stopped at " << loaded.detail
            << "; what comes before it is loaded\n";
    }
    // A unit that costs less than nothing would make a group's value a gain:
    // the data is wrong, with --lenient too (the window loads it as it is).
    const Catalog& catalog = setup.catalog();
    // The list of files may be longer than the catalog has room for, so k is held below MaxCivs as
    // well.
    for (int k = 0; k < catalog.CivFiles.size() && k < Catalog::MaxCivs; ++k) {
        const auto civ = static_cast<size_t>(k);
        const QString path = dataDir + QLatin1Char('/') + catalog.CivFiles.at(k);
        for (int j = 0; j < catalog.UnitCount[civ]; ++j) {
            const UnitRecord& unit = catalog.At(k, j);
            // The order has to follow the fields of the unit file from field 2 on, because the
            // position gives the field number in the message: a negative CostGold is at c = 2 and
            // is reported as field 4.
            const qint16 costs[] = {unit.CostFood, unit.CostWood, unit.CostGold, unit.CostFavor,
                                    unit.CostPop};
            for (int c = 0; c < 5; ++c)
                if (costs[c] < 0) {
                    // The first negative cost ends the check. j serves as the entry index too,
                    // which relies on units being stored in the order of their lines.
                    err << Program
                        << costText(path, entryLine(path, j), 2 + c, UnitFieldName(2 + c), costs[c])
                        << '\n';
                    return DataError;
                }
        }
    }
    // An empty civilization is allowed, but most likely not meant.
    if (loaded.kind == LoadOutcome::Complete)
        for (int k = 0; k < catalog.CivFiles.size() && k < Catalog::MaxCivs; ++k)
            if (catalog.UnitCount[static_cast<size_t>(k)] == 0)
                err << Program << "warning: "
                    << QDir::toNativeSeparators(dataDir + QLatin1Char('/') + catalog.CivFiles.at(k))
                    << " holds no unit, so " << catalog.CivEntries.at(k) << " has none\n";
    return Success;
}

int LoadTechs(Setup& setup, const QString& dataDir, QTextStream& err) {
    // This form with native separators is for messages; the file check uses the path with "/",
    // which Qt accepts on every platform.
    const QString path = QDir::toNativeSeparators(dataDir + QStringLiteral("/techs.txt"));
    if (!QFileInfo::exists(dataDir + QStringLiteral("/techs.txt"))) {
        err << Program << "Can't find " << path << " (data folder "
            << QDir::toNativeSeparators(dataDir) << ")\n";
        return DataError;
    }
    QString message;
    QString reason;
    // Two kinds of failure come back: a non-empty reason means that the file could not be read,
    // otherwise message tells what is wrong and is flattened to one line.
    if (!setup.loadTechs(dataDir, &message, &reason)) {
        if (!reason.isEmpty())
            err << Program << path << " cannot be read: " << reason << '\n';
        else
            err << Program << path << ": " << OneLine(message) << '\n';
        return DataError;
    }
    // A tech that costs less than nothing would make a side's value a gain.
    const TechCatalog& techs = setup.techs();
    // Names and costs are matched by position, so this list and the costs array in the loop must
    // keep the same order. Tech costs begin at field 3, one later than those of units: CostFavor,
    // c = 3, is field 6.
    static const char* const costFields[] = {"CostFood", "CostWood", "CostGold", "CostFavor"};
    for (int k = 0; k < techs.TechCount; ++k) {
        const TechRecord& tech = techs.Techs[static_cast<size_t>(k)];
        const qint16 costs[] = {tech.CostFood, tech.CostWood, tech.CostGold, tech.CostFavor};
        for (int c = 0; c < 4; ++c)
            if (costs[c] < 0) {
                const QString file = dataDir + QStringLiteral("/techs.txt");
                err << Program
                    << costText(file, entryLine(file, k), 3 + c, QString::fromLatin1(costFields[c]),
                                costs[c])
                    << '\n';
                return DataError;
            }
    }
    return Success;
}

namespace {

// Entry and base name are compared together for each k, so an earlier civilization matched by its
// base name wins over a later one matched by its entry.
int findCiv(const Catalog& catalog, const QString& name) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k)
        if (catalog.CivEntries.at(k).compare(name, Qt::CaseInsensitive) == 0 ||
            catalog.CivName[static_cast<size_t>(k)].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// "kelvador-sim: did you mean ...?" on its own line, when there is a hint.
void sayHint(const QStringList& names, QTextStream& err) {
    if (!names.isEmpty())
        err << Program << DidYouMean(names) << '\n';
}

QString listOrNone(const QStringList& entries) {
    return entries.isEmpty() ? QStringLiteral("none") : entries.join(QStringLiteral(", "));
}

// Picks the side's civilization and unit as the window's lists do, and types
// its quantity; a corrected quantity is said on stderr.
int selectSide(Setup& setup, int side, const SideArgs& a, QTextStream& err) {
    // Begins with a blank because FindCivOrSay puts it straight after the closing quote of the
    // name.
    const QString whose = QStringLiteral(" for side %1").arg(side);
    const int civIndex = FindCivOrSay(setup.catalog(), a.civ, whose, err);
    if (civIndex < 0)
        return UsageError;
    // The civilization is selected before the unit, since the unit's index counts within that
    // civilization's list.
    setup.selectCiv(side, civIndex);
    const int unitIndex = FindUnitOrSay(setup.catalog(), civIndex, a.unit, side, err);
    if (unitIndex < 0)
        return UsageError;
    setup.selectUnit(side, unitIndex);
    // TypedQuantity hands on the corrected text, so the setup gets what the message on err
    // announced.
    setup.setQuantityText(side, TypedQuantity(side, a.qty, err));
    return Success;
}

} // namespace

int FindCivOrSay(const Catalog& catalog, const QString& name, const QString& whose,
                 QTextStream& err) {
    const int k = findCiv(catalog, name);
    if (k >= 0)
        return k;
    err << Program << "unknown civilization \"" << name << "\"" << whose
        << "; the civilizations are: " << listOrNone(catalog.CivEntries) << '\n';
    // The list entries close to it, else those whose base name is.
    QStringList close = CloseNames(name, catalog.CivEntries);
    // Base names are tried only when no list entry is close. bases runs parallel to CivEntries,
    // and CloseNames returns names in their original spelling, so indexOf leads back to the entry
    // to show.
    if (close.isEmpty()) {
        QStringList bases;
        for (int c = 0; c < catalog.CivEntries.size() && c < Catalog::MaxCivs; ++c)
            bases.append(catalog.CivName[static_cast<size_t>(c)]);
        for (const QString& base : CloseNames(name, bases))
            close.append(catalog.CivEntries.at(bases.indexOf(base)));
    }
    sayHint(close, err);
    return k;
}

int FindUnitOrSay(const Catalog& catalog, int civIndex, const QString& name, int side,
                  QTextStream& err) {
    // The position in this list is the unit index that selectUnit takes, so the list must not be
    // sorted or filtered here.
    const QStringList units = FillUnitList(catalog, side, civIndex);
    for (int j = 0; j < units.size(); ++j)
        if (units.at(j).compare(name, Qt::CaseInsensitive) == 0)
            return j;
    err << Program << catalog.CivEntries.at(civIndex) << " has no unit \"" << name << "\" (side "
        << side << "); its units are: " << listOrNone(units) << '\n';
    SayUnitHints(catalog, civIndex, name, side, err);
    return -1;
}

void SayUnitHints(const Catalog& catalog, int civIndex, const QString& name, int side,
                  QTextStream& err) {
    const QStringList units = FillUnitList(catalog, side, civIndex);
    // A unit of other civilizations is named with them; else the close names
    // of this civilization, or of the others with their civilization.
    QStringList owners;
    // Takes the catalog's spelling, so the message shows the proper name even when it was typed in
    // another case.
    QString exact;
    // The two lists grow in step: otherCivs.at(n) owns others.at(n), which the lookup further down
    // depends on.
    QStringList others;    // the units of the other civilizations
    QStringList otherCivs; // and whose they are
    for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k) {
        if (k == civIndex)
            continue;
        for (const QString& unit : FillUnitList(catalog, side, k)) {
            if (unit.compare(name, Qt::CaseInsensitive) == 0) {
                exact = unit;
                owners.append(catalog.CivEntries.at(k));
            }
            others.append(unit);
            otherCivs.append(catalog.CivEntries.at(k));
        }
    }
    if (!owners.isEmpty()) {
        const QString whose = JoinedWithAnd(owners);
        // The article depends on the first owner alone, since that name directly follows it:
        // owners "Ash" and "Birch" give "is an Ash and Birch unit".
        const bool vowel = QStringLiteral("AEIOU").contains(whose.left(1), Qt::CaseInsensitive);
        err << Program << exact << (vowel ? " is an " : " is a ") << whose << " unit\n";
        // An exact match elsewhere settles the matter, so guesses at similar names are left out.
        return;
    }
    // Names from the side's own civilization win even if another civilization has a closer one. A
    // unit held by several others is shown once, with the first that has it, because indexOf stops
    // at the first match.
    QStringList close = CloseNames(name, units);
    if (close.isEmpty())
        for (const QString& unit : CloseNames(name, others))
            close.append(unit + QStringLiteral(" (") + otherCivs.at(others.indexOf(unit)) +
                         QLatin1Char(')'));
    sayHint(close, err);
}

void SayArmyTextHints(const Catalog& catalog, int civIndex, const ArmyText& parsed, int side,
                      QTextStream& err) {
    if (parsed.fault != ArmyTextFault::UnknownUnit)
        return;
    // The group as given: its quantity, blanks, then the name.
    QString name = parsed.faultText;
    // k moves past the digits and then the blanks: for "20 Pikemn" it stops at 2, then at 3,
    // leaving "Pikemn". Without this the quantity would count as edits and hide the close names. A
    // text with no quantity keeps k at 0 and is used whole.
    qsizetype k = 0;
    while (k < name.size() && name.at(k) >= QLatin1Char('0') && name.at(k) <= QLatin1Char('9'))
        ++k;
    while (k < name.size() && (name.at(k) == QLatin1Char(' ') || name.at(k) == QLatin1Char('\t')))
        ++k;
    SayUnitHints(catalog, civIndex, name.mid(k), side, err);
}

// Any difference from the given text is reported, so "250" is announced as 100 while "2.5", which
// the box leaves alone, passes silently.
QString TypedQuantity(int side, const QString& text, QTextStream& err) {
    const QString typed = CorrectQuantityText(text);
    if (typed != text)
        err << Program << "--qty" << side << " \"" << text << "\" is read as " << typed
            << ", as the quantity box corrects it\n";
    return typed;
}

int SetUpSides(Setup& setup, const SideArgs (&sides)[2], const QString& dataDir, QTextStream& err) {
    // Both sides get their units before the first tech is applied. Side 1 goes first, so when both
    // are wrong only its fault is reported.
    for (int side = 1; side <= 2; ++side)
        if (const int status = selectSide(setup, side, sides[side - 1], err); status != Success)
            return status;
    // Leaving here keeps techs.txt out of a battle without techs: a missing or damaged file is
    // then no error.
    if (!sides[0].techsGiven && !sides[1].techsGiven)
        return Success;
    if (const int status = LoadTechs(setup, dataDir, err); status != Success)
        return status;
    for (int side = 1; side <= 2; ++side) {
        const SideArgs& a = sides[side - 1];
        // The test is on techsGiven, not on the list, so a side given an empty list still reaches
        // applyTechs.
        if (!a.techsGiven)
            continue;
        // "all" ticks every box the dialog lists, as a user can tick them by hand.
        const bool all = a.techs.size() == 1 && a.techs.first().trimmed().compare(
                                                    QLatin1String("all"), Qt::CaseInsensitive) == 0;
        // "all" counts only when it stands alone; in "all,X" it is looked up as the name of a
        // tech.
        const QStringList names = all ? setup.listedTechNames(side) : a.techs;
        // Notes may run over several lines and go to err without the program's name in front. Only
        // their line ends are changed, to match the rest of the output.
        const TechPick pick = setup.applyTechs(side, names, [&err](const QString& note) {
            err << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        });
        if (!pick.ok) {
            err << Program << "the upgrades of side " << side << " (" << setup.name(side)
                << ") do not list a tech named \"" << pick.missing << "\"; against "
                << setup.name(side == 1 ? 2 : 1) << " it can take: " << listOrNone(pick.offered)
                << '\n';
            // The hint searches offeredNames, while the message above lists the entries of
            // offered.
            sayHint(CloseNames(pick.missing, pick.offeredNames), err);
            return UsageError;
        }
        // The window would keep the unit without them, charging their costs.
        if (!pick.overflowTech.isEmpty()) {
            err << Program
                << TechOverflowMessage(setup.name(side), setup.name(side == 1 ? 2 : 1),
                                       pick.overflowTech)
                << '\n';
            // A data error rather than a usage error, because every name asked for was accepted by
            // this point.
            return DataError;
        }
    }
    return Success;
}

// Only exactly 1 takes the singular, so 0 reads "0 rounds".
QString RoundsText(int rounds) {
    return QString::number(rounds) +
           (rounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}

// Finite weights can still overflow: 1e308 times 20 passes the largest double, about 1.8e308, and
// becomes infinity. isfinite also turns away NaN, which a comparison with a limit could let
// through.
bool CheckValue(double value, const QString& what, QTextStream& err) {
    if (std::isfinite(value))
        return true;
    err << Program << what << " is beyond the range of numbers with these weights\n";
    return false;
}

bool FinishOutput(QTextStream& out, QTextStream& err) {
    // Text may still sit in the stream's buffer, so a full disk or a closed pipe can go unnoticed
    // until this flush; the status means little before it.
    out.flush();
    if (out.status() == QTextStream::Ok)
        return true;
    // A stream that writes to a string has no device, hence the fallback text.
    const QIODevice* device = out.device();
    err << Program << "cannot write standard output: "
        << (device ? device->errorString() : QStringLiteral("the stream failed")) << '\n';
    return false;
}

} // namespace cli
