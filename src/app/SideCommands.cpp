#include "SideCommands.h"

#include "platform/BrowserLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace {

// Starts command + target without a shell. Failures are told, never fatal.
void StartWith(const QStringList& command, const QString& target, const QString& noProgram,
               const Seams& seams, QWidget* mainWindow) {
    if (command.isEmpty()) {
        seams.notifier->showMessage(noProgram);
        return;
    }
    const QStringList args = command.mid(1) + QStringList{target};
    if (!seams.processes->startDetached(command.first(), args))
        seams.notifier->showMessage(StartFailedMessage(command.first()));
    // Let the new window appear, then keep the keyboard in our window.
    QCoreApplication::processEvents();
    if (mainWindow)
        mainWindow->activateWindow();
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

QString StartFailedMessage(const QString& program) {
    return QStringLiteral("Unable to start ") + QDir::toNativeSeparators(program) +
           QStringLiteral(".");
}

void OpenURL(const QString& address, const Seams& seams, QWidget* mainWindow) {
    StartWith(GetBrowserCommand(), address, NoBrowserMessage, seams, mainWindow);
}

void OpenInTextEditor(const QString& path, const Seams& seams, QWidget* mainWindow) {
    StartWith(GetTextEditorCommand(), QDir::toNativeSeparators(path), NoEditorMessage, seams,
              mainWindow);
}
