#include "OutputFile.h"
#include "SimCommand.h"
#include "platform/AppInfo.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvador-sim"));
    QCoreApplication::setApplicationVersion(AppVersion);
    // Written straight to the descriptor, so that a failed write is seen and
    // tells the system's reason.
    cli::DescriptorDevice stdoutDevice(STDOUT_FILENO);
    QTextStream out(&stdoutDevice);
    QTextStream err(stderr);
    const int status = RunSimCommand(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
