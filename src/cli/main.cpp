#include "OutputFile.h"
#include "SimCommand.h"
#include "platform/AppInfo.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[]) {
    // A reader that goes away (kelvador-sim ... | head -1) makes the next write
    // to it fail with "Broken pipe" instead of ending the program silently:
    // every command then says so and exits with status 1.
    std::signal(SIGPIPE, SIG_IGN);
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
