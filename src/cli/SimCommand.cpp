/*
 * Chooses which command runs from the first word after the program name and hands it the arguments
 * and both streams. An analysis gets the arguments with its word folded into the program name,
 * while the single battle gets them untouched. Whatever ran, the output is finished last, and a
 * failure there decides the exit status.
 */
#include "SimCommand.h"

#include "Commands.h"
#include "Options.h"

int RunSimCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // A command word first picks an analysis; anything else is the single battle.
    const QString word = arguments.size() > 1 ? arguments.at(1) : QString();
    // Turns {kelvador-sim, sweep, --qty2, 20} into {"kelvador-sim sweep", --qty2, 20}. It reads
    // argument 1, so it may be called only after a command word has matched.
    auto rest = [&arguments] {
        QStringList args = arguments.mid(2);
        args.prepend(arguments.at(0) + QLatin1Char(' ') + arguments.at(1));
        return args;
    };
    int status = cli::Success;
    if (word == QLatin1String("units"))
        status = cli::RunUnitsCommand(rest(), out, err);
    else if (word == QLatin1String("break-even"))
        status = cli::RunBreakEvenCommand(rest(), out, err);
    else if (word == QLatin1String("counters"))
        status = cli::RunCountersCommand(rest(), out, err);
    else if (word == QLatin1String("sweep"))
        status = cli::RunSweepCommand(rest(), out, err);
    else if (word == QLatin1String("payoff"))
        status = cli::RunPayoffCommand(rest(), out, err);
    else if (word == QLatin1String("matrix"))
        status = cli::RunMatrixCommand(rest(), out, err);
    else if (word == QLatin1String("check"))
        status = cli::RunCheckCommand(rest(), out, err);
    else if (word == QLatin1String("diff"))
        status = cli::RunDiffCommand(rest(), out, err);
    else
        status = cli::RunBattleCommand(arguments, out, err);
    // Success only when every byte printed reached standard output.
    if (!cli::FinishOutput(out, err))
        return cli::DataError;
    return status;
}
