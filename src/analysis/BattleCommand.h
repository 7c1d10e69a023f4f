#pragma once

#include "upgrades/AppState.h"

#include <QString>
#include <QStringList>

// The kelvador-sim arguments that fight the state's battle again: data folder,
// each side's civilization and unit (those of its working record), quantity
// text and, after a SET, its applied techs; --no-range when the range is off.
QStringList BattleCommandArguments(const AppState& state, const QString& dataDir);

// One argument for a POSIX shell: bare when it holds only characters no shell
// treats specially, otherwise in single quotes, each ' written as '\''.
QString ShellQuoted(const QString& argument);

// The program and its arguments, each quoted, separated by blanks.
QString ShellCommandLine(const QString& program, const QStringList& arguments);
