#pragma once

#include "KelvadorVersion.h"

#include <QString>
#include <QtGlobal>

// The program's fixed identity: the window caption, the About box and the
// title of every message box.
inline const QString AppTitle = QStringLiteral("Kelvador");
inline constexpr qint16 AppMajor = KELVADOR_VERSION_MAJOR;
inline constexpr qint16 AppMinor = KELVADOR_VERSION_MINOR;
inline constexpr qint16 AppRevision = KELVADOR_VERSION_PATCH;
// "1.17.10", printed by --version.
inline const QString AppVersion = QStringLiteral(KELVADOR_VERSION);

// Tails below the program folder. Written with "/" and shown to the user with
// the native separator.
inline const QString DataCivsTail = QStringLiteral("/data/civs.txt");
inline const QString DataFolderTail = QStringLiteral("/data/");
inline const QString TechsTail = QStringLiteral("/data/techs.txt");
inline const QString ImagesTail = QStringLiteral("/data/images/");
inline const QString HelpTail = QStringLiteral("/help.html");
inline const QString ReportTail = QStringLiteral("/battledetail.txt");

// The folder that holds the program file, without a trailing separator.
QString ProgramFolder();

// True for a folder in /opt or /usr (or one of them): where a package puts
// the program.
bool UnderSystemPrefix(const QString& folder);

// Where a battle writes its report. Beside the program when the program folder
// is writable and not under a system prefix (a build tree, a folder of one's
// own); otherwise, as once installed, in $XDG_STATE_HOME/kelvador/
// (~/.local/state/kelvador/ when the variable is unset or not an absolute
// path), a folder created here if missing. The window and kelvador-sim alike.
QString ReportPathFor(const QString& programFolder);
QString ReportPath();
