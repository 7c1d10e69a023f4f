#pragma once

#include <QString>
#include <QtGlobal>

// The program's fixed identity: the window caption, the About box and the
// title of every message box.
inline const QString AppTitle = QStringLiteral("Kelvador");
inline constexpr qint16 AppMajor = 1;
inline constexpr qint16 AppMinor = 17;
inline constexpr qint16 AppRevision = 10;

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
