#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

bool UnderSystemPrefix(const QString& folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QLatin1String prefix : {QLatin1String("/opt"), QLatin1String("/usr")})
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    return false;
}

QString ReportPathFor(const QString& programFolder) {
    // A folder the package owns is no place for a user's file, even when root
    // could write there: removing the package would leave the file behind.
    if (!UnderSystemPrefix(programFolder) && QFileInfo(programFolder).isWritable())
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
