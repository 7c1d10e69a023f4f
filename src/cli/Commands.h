#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of kelvador-sim, one file each. Each takes the arguments after
// the command word (the first one names the program) and returns the exit
// status.
namespace cli {

int RunBattleCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunUnitsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunBreakEvenCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunCountersCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunSweepCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunPayoffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunMatrixCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunCheckCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunDiffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace cli
