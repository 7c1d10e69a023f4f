#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finding the desktop's default programs. A way to open something is a
// program followed by its arguments, the address or file to open being the
// last one, so nothing ever passes through a shell.
//
// The look-ups ask the desktop (xdg-mime) and may take seconds: run them off
// the user-interface thread.

// The ways to open an address in the default web browser (the handler of
// http addresses), best first, ending with the desktop's generic opener.
// Empty when no way is found.
QList<QStringList> BrowserOpenCommands(const QString& address);

// The ways to open a text file in the default plain-text editor, likewise.
QList<QStringList> TextEditorOpenCommands(const QString& path);

// The ways to open target with the default handler of a MIME type: the
// handler's Exec line, inside a terminal emulator when its entry asks for one
// (one way per terminal found: $TERMINAL, then x-terminal-emulator); then the
// generic opener xdg-open.
QList<QStringList> OpenCommands(const QString& mimeType, const QString& target);

// The path of a desktop entry (such as "org.example.Browser.desktop") in the
// "applications" folders of the given data folders, the first one winning.
// A "-" in the id may also stand for a sub-folder. Empty when not found.
QString FindDesktopFile(const QString& desktopId, const QStringList& dataDirs);

// What a desktop entry says about starting its program.
struct DesktopEntry {
    QStringList command;   // the Exec line (see ParseDesktopExec); empty when missing
    bool terminal = false; // Terminal=true: the program needs a terminal window

    bool operator==(const DesktopEntry&) const = default;
};

// The [Desktop Entry] group of a desktop entry file. Empty command when the
// file or the key is missing.
DesktopEntry ReadDesktopEntry(const QString& path);

// Splits an Exec value into arguments: blanks separate, double quotes group
// (inside them a backslash escapes the next character), the value's own
// escapes (\s \n \t \r \\) are resolved first. Field codes (%u %U %f %F ...)
// are removed, an argument that was only a field code disappears, and "%%"
// stands for "%".
QStringList ParseDesktopExec(const QString& exec);
