#pragma once

#include <QString>
#include <QStringList>

// Finding the desktop's default programs. A command is a program followed by
// its leading arguments; the address or file to open is appended by the
// caller as one more argument, so nothing ever passes through a shell.
// An empty list means that no program was found.

// The command of the default web browser (the handler of http addresses),
// or of the desktop's generic opener when no handler is registered.
QStringList GetBrowserCommand();

// The command of the default plain-text editor, with the same fallback.
QStringList GetTextEditorCommand();

// The default handler of a MIME type as a command: asks the desktop for the
// handler's entry, reads its Exec line, and falls back to the generic opener.
QStringList DefaultHandlerCommand(const QString& mimeType);

// The path of a desktop entry (such as "org.example.Browser.desktop") in the
// "applications" folders of the given data folders, the first one winning.
// A "-" in the id may also stand for a sub-folder. Empty when not found.
QString FindDesktopFile(const QString& desktopId, const QStringList& dataDirs);

// The Exec line of the [Desktop Entry] group of a desktop entry file as a
// command (see ParseDesktopExec). Empty when the file or the key is missing.
QStringList DesktopFileCommand(const QString& path);

// Splits an Exec value into arguments: blanks separate, double quotes group
// (inside them a backslash escapes the next character), the value's own
// escapes (\s \n \t \r \\) are resolved first. Field codes (%u %U %f %F ...)
// are removed, an argument that was only a field code disappears, and "%%"
// stands for "%".
QStringList ParseDesktopExec(const QString& exec);
