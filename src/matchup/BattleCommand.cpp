/*
 * Turns a matchup into a command line that can be pasted into a shell, and words a note on where
 * two reports would differ. The argument list is built unquoted; ShellCommandLine quotes each word
 * at the end, so the list itself still holds the plain values.
 */
#include "BattleCommand.h"

#include <QRegularExpression>

QStringList BattleCommandArguments(const Matchup& matchup, const QString& dataDir) {
    QStringList args{QStringLiteral("--data"), dataDir};
    for (const Side side : BothSides) {
        const MatchupSide& s = matchup.side(side);
        const QString n = QString::number(SideNumber(side));
        args << QStringLiteral("--civ") + n << s.Unit.Civ << QStringLiteral("--unit") + n
             << s.Unit.Name << QStringLiteral("--qty") + n << s.QtyText;
        // An empty list is a SET with nothing ticked, which still writes "None".
        if (s.AppliedTechs)
            args << QStringLiteral("--techs") + n << s.AppliedTechs->join(QLatin1Char(','));
    }
    if (!matchup.simRange())
        args << QStringLiteral("--no-range");
    return args;
}

QString ReportTechLineNote(const Matchup& matchup) {
    QStringList sides;
    for (const Side side : BothSides) {
        const MatchupSide& s = matchup.side(side);
        // Applied techs with an empty text arise when beginTechSelection clears only the text. A
        // SET with nothing ticked has the text "None" and so does not count here.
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
    // An empty argument fails the pattern, which wants at least one character, and becomes ''.
    // goat rider becomes 'goat rider', and it's becomes 'it'\''s'.
    if (bare.match(argument).hasMatch())
        return argument;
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
