#pragma once

#include "Seams.h"
#include "platform/AppInfo.h"

#include <QString>

class QWidget;

// The About box settings and the home page.
inline const QString AuthorLine = QStringLiteral("by Tomas Verrand (tverrand@example.org)");
inline const QString HandleLine = QStringLiteral("KNet : Ironquill");
inline const QString CreditSiteName = QStringLiteral("Kelvador Field Notes");
inline const QString CreditSiteAddress = QStringLiteral("https://fieldnotes.example.org/");
inline const QString HomePageAddress = QStringLiteral("https://kelvador.example.org/");

inline const QString NoBrowserMessage =
    QStringLiteral("Unable to open URL. Install browser first!");

// The About box text, lines joined by CR LF; the revision has at least 3 digits.
QString AboutText(qint16 major = AppMajor, qint16 minor = AppMinor, qint16 revision = AppRevision);

// The message when no way opens the battle report; it names the file, so the
// user can open it by hand.
QString NoEditorMessage(const QString& path);

// Opens an address or a file's full path in the default browser, the address
// as one argument, falling back to the desktop's opener. When nothing opens it:
// NoBrowserMessage. Afterwards mainWindow takes the focus back. Returns at
// once; the look-up and the starts finish later on mainWindow's thread.
void OpenURL(const QString& address, const Seams& seams, QWidget* mainWindow);

// Opens a text file in the desktop's text editor (inside a terminal emulator
// for a terminal editor), the path as one argument, falling back to the
// desktop's opener and finally to NoEditorMessage. Returns at once, like OpenURL.
void OpenInTextEditor(const QString& path, const Seams& seams, QWidget* mainWindow);
