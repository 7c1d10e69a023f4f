/*
 * Writes a battle set-up as a kelvador-sim command line that can be pasted into a shell. The
 * arguments come either from the live Matchup or from the record of a fought battle, and both go
 * through one builder so that their form agrees. The program word and the data folder are worked
 * out from where the running program lies, with links resolved before paths are compared. Quoting
 * is applied last, word by word, so the argument lists themselves hold plain text.
 */
#include "BattleCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Holds references only, so the matchup or battle it is built from must outlive it.
struct CommandSide {
    const UnitRecord& unit; // the working record
    const QString& quantity;
    const std::optional<QStringList>& techs;
};

QStringList commandArguments(const QString& dataDir, const CommandSide (&sides)[2], bool simRange) {
    QStringList args;
    if (!dataDir.isEmpty())
        args << QStringLiteral("--data") << dataDir;
    // Side numbers start at 1 and the array at 0. Side 2 with quantity text 20 gives --qty2 20,
    // the number being part of the option name.
    for (const Side side : BothSides) {
        const CommandSide& s = sides[SideNumber(side) - 1];
        const QString n = QString::number(SideNumber(side));
        args << QStringLiteral("--civ") + n << s.unit.Civ << QStringLiteral("--unit") + n
             << s.unit.Name << QStringLiteral("--qty") + n << s.quantity;
        // An empty list is a SET with nothing ticked, which still writes "None".
        if (s.techs)
            args << QStringLiteral("--techs") + n << s.techs->join(QLatin1Char(','));
    }
    // Only the switched-off range is written; the range is on unless the command says otherwise.
    if (!simRange)
        args << QStringLiteral("--no-range");
    return args;
}

// The path with every link resolved; as given (made absolute) when it does not exist.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a path that does not exist, which selects the cleaned
    // absolute path instead.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString besideProgram(const CommandPlace& place) {
    return QDir::cleanPath(QFileInfo(place.ProgramFolder).absoluteFilePath()) +
           QStringLiteral("/kelvador-sim");
}

} // namespace

QStringList BattleCommandArguments(const Matchup& matchup, const QString& dataDir) {
    const MatchupSide& one = matchup.side(Side::One);
    const MatchupSide& two = matchup.side(Side::Two);
    const CommandSide sides[2] = {{one.Unit, one.QtyText, one.AppliedTechs},
                                  {two.Unit, two.QtyText, two.AppliedTechs}};
    return commandArguments(dataDir, sides, matchup.simRange());
}

// Unit and techs come from the fingerprint, but the quantity comes from the set-up, because the
// fingerprint keeps only the whole number and not the text as typed.
QStringList FoughtBattleArguments(const FoughtBattle& battle, const QString& dataDir) {
    const SetupFingerprint& print = battle.Fingerprint;
    const CommandSide sides[2] = {{print.Sides[Side::One].Unit, battle.Setup.Side1.QtyText,
                                   print.Sides[Side::One].AppliedTechs},
                                  {print.Sides[Side::Two].Unit, battle.Setup.Side2.QtyText,
                                   print.Sides[Side::Two].AppliedTechs}};
    return commandArguments(dataDir, sides, print.SimRange);
}

QString ReportTechLineNote(const Matchup& matchup) {
    return ReportTechLineNote(matchup.fingerprint());
}

QString ReportTechLineNote(const SetupFingerprint& print) {
    QStringList sides;
    for (const Side side : BothSides) {
        const SetupFingerprint::SideKey& s = print.Sides[side];
        // Applied techs with an empty text mean that the dialog was opened after SET: opening
        // clears the text but leaves the applied list.
        if (s.AppliedTechs && s.TechText.isEmpty())
            sides.append(QString::number(SideNumber(side)));
    }
    if (sides.isEmpty())
        return {};
    return QStringLiteral("The command's report names the applied techs of side ") +
           sides.join(QStringLiteral(" and ")) +
           QStringLiteral("; the main window's report leaves them out, because the tech dialog "
                          "was opened again after SET.");
}

QString ShellQuoted(const QString& argument) {
    // "=" is left out: a first word with it would be read as a variable assignment.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_@%+:,./-]+$"));
    // The pattern needs at least one character, so an empty argument falls through and becomes ''
    // instead of vanishing from the line.
    if (bare.match(argument).hasMatch())
        return argument;
    // A single quote cannot stand inside single quotes, so each one closes the quotes, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') +
           QString(argument).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString ShellCommandLine(const QString& program, const QStringList& arguments) {
    QStringList words{ShellQuoted(program)};
    for (const QString& argument : arguments)
        words.append(ShellQuoted(argument));
    return words.join(QLatin1Char(' '));
}

QString CommandProgram(const CommandPlace& place) {
    const QString beside = besideProgram(place);
    // Both paths are resolved because the PATH entry may be a link to the program beside this one.
    // A different kelvador-sim on the PATH is not used; the full path is given then.
    if (!place.OnPath.isEmpty() && resolved(place.OnPath) == resolved(beside))
        return QStringLiteral("kelvador-sim");
    return beside;
}

QString CommandDataDir(const CommandPlace& place) {
    // kelvador-sim takes the data folder beside the file it runs from.
    const QString program = resolved(besideProgram(place));
    const QString defaultData = QFileInfo(program).absolutePath() + QStringLiteral("/data");
    if (resolved(place.DataDir) == resolved(defaultData))
        return {};
    return resolved(place.DataDir);
}

QString FoughtBattleCommandLine(const FoughtBattle& battle, const CommandPlace& place) {
    return ShellCommandLine(CommandProgram(place),
                            FoughtBattleArguments(battle, CommandDataDir(place)));
}
