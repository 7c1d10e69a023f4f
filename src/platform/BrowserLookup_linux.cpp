/*
 * Builds the commands that could open an address or a file, best first, and starts none of them.
 * OpenCommands leads the way: it asks xdg-mime for the id of the default handler, finds that
 * desktop entry, reads its command line and puts the target behind it. Each of these steps reports
 * failure as an empty value, which the next one accepts and passes on, so a failed look-up still
 * leaves xdg-open, if that is installed. The functions share no state, but the question to
 * xdg-mime blocks the calling thread.
 */
#include "BrowserLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// The desktop asks xdg-mime for its default handlers; it answers with the id
// of a desktop entry, or nothing.
QString QueryDefaultHandler(const QString& mimeType) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return {};
    QProcess query;
    query.setProgram(tool);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // With the null device as input the helper meets end of file at once instead of waiting for
    // someone to type. Its error messages are discarded.
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start();
    // A hanging helper must not freeze the window for long.
    if (!query.waitForFinished(5000)) {
        // Also reached when the helper could not be started. The second, shorter wait lets a
        // killed process end before query is destroyed, so the whole call can block for about six
        // seconds.
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    // After a crash or an error code the output is not looked at, even if there is some.
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    const QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // Only the first line counts as the id. No output gives an empty id, which FindDesktopFile
    // turns down.
    return answer.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The escapes of a desktop entry's string values, resolved before the Exec
// quoting rules apply.
QString UnescapeValue(const QString& value) {
    // A single pass, so a backslash that results from an escape is not read again: the three
    // characters \\n become a backslash and the letter n, not a line break.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is copied.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out.append(c);
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        default: // not an escape of the value: the Exec rules may still need it
            out.append(c);
            out.append(n);
            break;
        }
    }
    return out;
}

bool IsFieldCodeLetter(QChar c) {
    return QStringLiteral("fFuUdDnNickvm").contains(c);
}

// One argument with its field codes resolved. dropped: the argument was made
// of field codes only, so it stands for the target alone and goes away.
QString ResolveFieldCodes(const QString& arg, bool* dropped) {
    QString out;
    // Tells "%u", which disappears, from an argument written as "", which is empty as well but has
    // to stay.
    bool hadCode = false;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        const QChar c = arg.at(i);
        // Both characters of a pair are consumed together, so "%%u" becomes "%u" and is not taken
        // for a field code. A percent sign before any other character, or at the end, is copied.
        if (c == QLatin1Char('%') && i + 1 < arg.size()) {
            const QChar n = arg.at(i + 1);
            if (n == QLatin1Char('%')) {
                out.append(QLatin1Char('%'));
                ++i;
                continue;
            }
            if (IsFieldCodeLetter(n)) {
                hadCode = true;
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    *dropped = hadCode && out.isEmpty();
    return out;
}

// The user's terminal emulators, preferred first: the one $TERMINAL names, then
// the system's x-terminal-emulator. Both take "-e" before the command to run.
QStringList TerminalPrograms() {
    QStringList found;
    const QString own = qEnvironmentVariable("TERMINAL");
    for (const QString& name : {own, QStringLiteral("x-terminal-emulator")}) {
        const QString path = name.isEmpty() ? QString() : QStandardPaths::findExecutable(name);
        // When $TERMINAL leads to the same path as x-terminal-emulator, that path is listed once.
        if (!path.isEmpty() && !found.contains(path))
            found.append(path);
    }
    return found;
}

} // namespace

QStringList ParseDesktopExec(const QString& exec) {
    const QString value = UnescapeValue(exec);
    QStringList raw;
    QString current;
    // Kept apart from current because an argument can be empty: "" sets it without adding a
    // character, while a run of blanks leaves it false and yields no argument.
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                current.append(value.at(++i));
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArg = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArg)
                raw.append(current);
            current.clear();
            inArg = false;
        } else {
            // Outside quotes a backslash is an ordinary character.
            current.append(c);
            inArg = true;
        }
    }
    // The last argument has no blank behind it to end it. A quote that was never closed ends here
    // too, with the text gathered so far.
    if (inArg)
        raw.append(current);

    // Field codes are resolved after splitting, argument by argument: app "my file" %u gives "app"
    // and "my file", while --url=%u would remain as "--url=".
    QStringList args;
    for (const QString& arg : raw) {
        bool dropped = false;
        const QString resolved = ResolveFieldCodes(arg, &dropped);
        if (!dropped)
            args.append(resolved);
    }
    return args;
}

QString FindDesktopFile(const QString& desktopId, const QStringList& dataDirs) {
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};
    QStringList candidates{desktopId};
    // "vendor-app.desktop" may live in applications/vendor/app.desktop.
    for (qsizetype dash = desktopId.indexOf(QLatin1Char('-')); dash > 0;
         dash = desktopId.indexOf(QLatin1Char('-'), dash + 1)) {
        // Each candidate changes one dash only: "a-b-c.desktop" adds "a/b-c.desktop" and
        // "a-b/c.desktop".
        QString nested = desktopId;
        nested[dash] = QLatin1Char('/');
        candidates.append(nested);
    }
    // All spellings are tried in one folder before the next, so the order of the folders outweighs
    // the form of the name.
    for (const QString& dir : dataDirs) {
        for (const QString& name : candidates) {
            const QString path = dir + QStringLiteral("/applications/") + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

DesktopEntry ReadDesktopEntry(const QString& path) {
    DesktopEntry entry;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return entry;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    bool inEntry = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off again, so the Exec line of an action
            // group cannot replace the main one.
            inEntry = trimmed == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        // The first "=" divides the line, and later ones, as in "Exec=app --url=%u", stay in the
        // value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys must match in full, so a line commented out as "#Exec=app" has no effect.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("Exec"))
            entry.command = ParseDesktopExec(value);
        else if (key == QStringLiteral("Terminal"))
            entry.terminal = value == QStringLiteral("true");
    }
    return entry;
}

QList<QStringList> OpenCommands(const QString& mimeType, const QString& target) {
    QList<QStringList> ways;
    const QString id = QueryDefaultHandler(mimeType);
    const DesktopEntry handler = ReadDesktopEntry(FindDesktopFile(
        id, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)));
    if (!handler.command.isEmpty()) {
        // The target joins after parsing, so blanks, quotes or percent signs in it are passed on
        // unchanged.
        const QStringList run = handler.command + QStringList{target};
        if (handler.terminal) {
            // Started without a terminal, such a program ends at once; with no
            // terminal at all it is skipped.
            for (const QString& terminal : TerminalPrograms())
                ways.append(QStringList{terminal, QStringLiteral("-e")} + run);
        } else {
            ways.append(run);
        }
    }
    // Added even when a handler was found, as the last resort. Without it the list may be empty.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        ways.append(QStringList{opener, target});
    return ways;
}

QList<QStringList> BrowserOpenCommands(const QString& address) {
    // The handler is looked up for http whatever scheme the address itself has.
    return OpenCommands(QStringLiteral("x-scheme-handler/http"), address);
}

QList<QStringList> TextEditorOpenCommands(const QString& path) {
    return OpenCommands(QStringLiteral("text/plain"), path);
}
