#include "SideCommands.h"

#include "platform/BrowserLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Tries the ways one after the other until one opens the target; when none
// does, tells the user. Every start is told back later, so the window never waits.
void TryWays(const QList<QStringList>& ways, qsizetype next, const QString& failure,
             const Seams& seams, const QPointer<QWidget>& mainWindow, bool focusBack) {
    if (!mainWindow)
        return;
    if (next >= ways.size()) {
        seams.notifier->showMessage(failure);
        return;
    }
    const QStringList& way = ways.at(next);
    seams.processes->start(way.first(), way.mid(1), [=](bool started) {
        if (!started)
            TryWays(ways, next + 1, failure, seams, mainWindow, focusBack);
    });
    // The keyboard goes back to our window as soon as the program is started,
    // not when it is known to have stayed up.
    if (focusBack && mainWindow)
        mainWindow->activateWindow();
}

// Looks the ways up off the user-interface thread (asking the desktop can take
// seconds), then tries them on it.
void Open(QList<QStringList> (*lookup)(const QString&), const QString& target,
          const QString& failure, const Seams& seams, QWidget* mainWindow, bool focusBack) {
    const QPointer<QWidget> window(mainWindow);
    // The answer comes back on the application's thread even when the window
    // has gone in the meantime; TryWays then does nothing.
    QtConcurrent::run(lookup, target).then(qApp, [=](const QList<QStringList>& ways) {
        TryWays(ways, 0, failure, seams, window, focusBack);
    });
}

} // namespace

QString AboutText(qint16 major, qint16 minor, qint16 revision) {
    const QStringList lines{
        AppTitle,
        QString(),
        AuthorLine,
        HandleLine,
        QString(),
        QStringLiteral("Images and unit stats provided by ") + CreditSiteName +
            QStringLiteral(" (") + CreditSiteAddress + QStringLiteral(")"),
        QString(),
        QStringLiteral("Version : %1.%2 (Build %3)")
            .arg(major)
            .arg(minor)
            .arg(revision, 3, 10, QLatin1Char('0')),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString NoEditorMessage(const QString& path) {
    return QStringLiteral("Unable to open the battle report ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" in a text editor. Install a text editor first!");
}

void OpenURL(const QString& address, const Seams& seams, QWidget* mainWindow) {
    Open(BrowserOpenCommands, address, NoBrowserMessage, seams, mainWindow, true);
}

void OpenInTextEditor(const QString& path, const Seams& seams, QWidget* mainWindow) {
    const QString shown = QDir::toNativeSeparators(path);
    Open(TextEditorOpenCommands, shown, NoEditorMessage(path), seams, mainWindow, false);
}
