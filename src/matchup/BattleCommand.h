#pragma once

#include "matchup/Matchup.h"

#include <QString>
#include <QStringList>

// The kelvador-sim arguments that fight the matchup's battle again: data
// folder, each side's civilization and unit (those of its working record),
// quantity text and, after a SET, its applied techs; --no-range when the
// range is off.
QStringList BattleCommandArguments(const Matchup& matchup, const QString& dataDir);

// Where the command's report says otherwise than the main window's: a side
// whose tech dialog was opened again after SET and left without SET keeps its
// techs, but the window's report no longer names them. Empty when both agree.
QString ReportTechLineNote(const Matchup& matchup);

// One argument for a POSIX shell: bare when it holds only characters no shell
// treats specially, otherwise in single quotes, each ' written as '\''.
QString ShellQuoted(const QString& argument);

// The program and its arguments, each quoted, separated by blanks.
QString ShellCommandLine(const QString& program, const QStringList& arguments);
