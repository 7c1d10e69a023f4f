#include "SimCommand.h"

#include "Commands.h"

int RunSimCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // A command word first picks an analysis; anything else is the single battle.
    const QString word = arguments.size() > 1 ? arguments.at(1) : QString();
    auto rest = [&arguments] {
        QStringList args = arguments.mid(2);
        args.prepend(arguments.at(0) + QLatin1Char(' ') + arguments.at(1));
        return args;
    };
    if (word == QLatin1String("units"))
        return cli::RunUnitsCommand(rest(), out, err);
    if (word == QLatin1String("break-even"))
        return cli::RunBreakEvenCommand(rest(), out, err);
    if (word == QLatin1String("counters"))
        return cli::RunCountersCommand(rest(), out, err);
    if (word == QLatin1String("sweep"))
        return cli::RunSweepCommand(rest(), out, err);
    if (word == QLatin1String("matrix"))
        return cli::RunMatrixCommand(rest(), out, err);
    return cli::RunBattleCommand(arguments, out, err);
}
