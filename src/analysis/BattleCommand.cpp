#include "BattleCommand.h"

#include "upgrades/AppliedTechs.h"

#include <QRegularExpression>

QStringList BattleCommandArguments(const AppState& state, const QString& dataDir) {
    QStringList args{QStringLiteral("--data"), dataDir};
    for (int side = 1; side <= 2; ++side) {
        const SideState& s = state.Side(side);
        const QString n = QString::number(side);
        args << QStringLiteral("--civ") + n << s.Unit.Civ << QStringLiteral("--unit") + n
             << s.Unit.Name << QStringLiteral("--qty") + n << s.QtyText;
        // An empty list is a SET with nothing ticked, which still writes "None".
        if (!s.CurrentTech.isEmpty())
            args << QStringLiteral("--techs") + n << AppliedTechNames(s).join(QLatin1Char(','));
    }
    if (!state.SimRange)
        args << QStringLiteral("--no-range");
    return args;
}

QString ShellQuoted(const QString& argument) {
    // "=" is left out: a first word with it would be read as a variable assignment.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_@%+:,./-]+$"));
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
