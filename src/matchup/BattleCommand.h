#pragma once

#include "matchup/Matchup.h"

#include <QString>
#include <QStringList>

// The kelvador-sim arguments that fight the matchup's battle again: data
// folder (left out when dataDir is empty), each side's civilization and unit
// (those of its working record), quantity text and, after a SET, its applied
// techs; --no-range when the range is off.
QStringList BattleCommandArguments(const Matchup& matchup, const QString& dataDir);
// The same for a battle the main window fought, from the set-up it was fought
// from, whatever the set-up is now.
QStringList FoughtBattleArguments(const FoughtBattle& battle, const QString& dataDir);

// Where the command's report says otherwise than the main window's: a side
// whose tech dialog was opened again after SET and left without SET keeps its
// techs, but the window's report no longer names them. Empty when both agree.
QString ReportTechLineNote(const Matchup& matchup);
QString ReportTechLineNote(const SetupFingerprint& print);

// Where a copied command runs from.
struct CommandPlace {
    QString ProgramFolder; // the running program's folder, which holds kelvador-sim
    QString OnPath;        // kelvador-sim as the PATH finds it; empty: it finds none
    QString DataDir;       // the data folder the window loaded
};

// The program word of a copied command: "kelvador-sim" when the one the PATH
// finds is the one beside the program (the same file once links are
// resolved), as for the installed package; else the absolute path of the one
// beside the program.
QString CommandProgram(const CommandPlace& place);
// The --data value of a copied command: empty when the data folder is the one
// kelvador-sim takes by default, the data folder beside it (links resolved);
// else the data folder's absolute path.
QString CommandDataDir(const CommandPlace& place);
// The whole line for a POSIX shell that fights the battle again.
QString FoughtBattleCommandLine(const FoughtBattle& battle, const CommandPlace& place);

// One argument for a POSIX shell: bare when it holds only characters no shell
// treats specially, otherwise in single quotes, each ' written as '\''.
QString ShellQuoted(const QString& argument);

// The program and its arguments, each quoted, separated by blanks.
QString ShellCommandLine(const QString& program, const QStringList& arguments);
