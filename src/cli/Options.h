#pragma once

#include "rules/Value.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

struct Catalog;
class Setup;

// What the kelvador-sim commands share: exit statuses, options, parsing,
// data loading, side selection and the form of messages.
namespace cli {

struct ArmyText;

// The exit status is the whole answer a script sees.
enum Status { Success = 0, DataError = 1, UsageError = 2 };

// Every message starts with the program's name.
inline const QString Program = QStringLiteral("kelvador-sim: ");

// Messages of the core keep their line breaks for a message box; one line here.
QString OneLine(const QString& text);

// A parse either gives the command's arguments to run with, or ends the
// command (help, version, an error) with a status.
template <class Args> struct Parsed {
    std::optional<Args> args;
    int status = Success;

    static Parsed run(Args a) { return {std::move(a), Success}; }
    static Parsed end(int status) { return {std::nullopt, status}; }
};

// The four options of a side.
struct SideOptions {
    QCommandLineOption civ;
    QCommandLineOption unit;
    QCommandLineOption qty;
    QCommandLineOption techs;
};
SideOptions SideOptionsOf(int side);
// --armyN GROUPS: a side's groups front to back, in place of --unitN and --qtyN.
QCommandLineOption ArmyOption(int side);

QCommandLineOption DataOption();
QCommandLineOption NoRangeOption();
QCommandLineOption WeightsOption();
QCommandLineOption LenientOption();

// A parser for a command ("" for the single battle) with --help and --version.
void StartParser(QCommandLineParser& parser, const QString& description);

// Parses the arguments; prints the help (whose usage line names the command),
// the version or the error. An option that takes a value may be given once,
// unless it is one of the repeatable ones. A command that takes arguments of
// its own names them in positionals (the usage line shows them): exactly those
// are needed; any other command takes none. False when the command ends here,
// with *status set.
bool Parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
           QTextStream& out, QTextStream& err, int* status,
           const QStringList& repeatable = QStringList(),
           const QStringList& positionals = QStringList());

// The data folder: --data as given, or the data folder beside the program.
QString DataDirOf(const QCommandLineParser& parser);

// --weights: four finite numbers of 0 or more, not all 0; or the message and
// nothing.
std::optional<ValueWeights> WeightsOf(const QCommandLineParser& parser,
                                      const QCommandLineOption& option, QTextStream& err);

// What a side was given on the command line.
struct SideArgs {
    QString civ;
    QString unit;
    QString qty;
    bool techsGiven = false;
    QStringList techs;
};

// --civN and --unitN are needed; --qtyN is read when withQty.
std::optional<SideArgs> ReadSideArgs(const QCommandLineParser& parser, const SideOptions& o,
                                     int side, QTextStream& err, bool withQty = true);

// Start-up as the window does it. Anything that stops loading ends the
// command, naming the file, line and field; with lenient, a stop only warns
// and what came before it is kept, as in the window. A missing file always
// ends the command.
int LoadData(Setup& setup, const QString& dataDir, bool lenient, QTextStream& err);
// techs.txt; a failure ends the command.
int LoadTechs(Setup& setup, const QString& dataDir, QTextStream& err);

// A civilization by its list entry or its base name, either case; -1 after
// saying which ones there are.
int FindCivOrSay(const Catalog& catalog, const QString& name, const QString& whose,
                 QTextStream& err);

// A unit of a civilization by its name, either case, first match; -1 after
// saying which units there are.
int FindUnitOrSay(const Catalog& catalog, int civIndex, const QString& name, int side,
                  QTextStream& err);
// After a unit name that the civilization lacks: that it is another
// civilization's unit, or the closest names there are.
void SayUnitHints(const Catalog& catalog, int civIndex, const QString& name, int side,
                  QTextStream& err);
// The same for a groups text whose fault is a unit the civilization lacks;
// nothing for any other fault.
void SayArmyTextHints(const Catalog& catalog, int civIndex, const ArmyText& parsed, int side,
                      QTextStream& err);

// The quantity text as the side's box corrects it; a correction is said.
QString TypedQuantity(int side, const QString& text, QTextStream& err);

// Both sides as the window would have them: units first, since techs are
// listed against the other side's unit; techs.txt is read once.
int SetUpSides(Setup& setup, const SideArgs (&sides)[2], const QString& dataDir, QTextStream& err);

// "1 round", "8 rounds".
QString RoundsText(int rounds);

// A value the program reports as computed must be a number: false, after
// saying which one overflowed, when it is not finite.
bool CheckValue(double value, const QString& what, QTextStream& err);

// Ends every command: what is still buffered for standard output is written
// and checked. False, after saying so, when any of it was lost.
bool FinishOutput(QTextStream& out, QTextStream& err);

} // namespace cli
