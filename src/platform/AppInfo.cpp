#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

QString ReportPathFor(const QString& programFolder) {
    if (QFileInfo(programFolder).isWritable())
        return programFolder + ReportTail;
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = stateHome + QStringLiteral("/kelvador");
    // A folder that cannot be made shows up as the battle's own "cannot be
    // written" failure, which names the path.
    QDir().mkpath(folder);
    return folder + ReportTail;
}

QString ReportPath() {
    return ReportPathFor(ProgramFolder());
}
