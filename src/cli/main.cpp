#include "SimCommand.h"
#include "platform/AppInfo.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvador-sim"));
    QCoreApplication::setApplicationVersion(AppVersion);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = RunSimCommand(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
