#pragma once

// kelvador-sim run as a user runs it: the real program, its exit status and
// its output.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace testsupport {

struct SimRun {
    int status = -1; // -1: it did not finish, or crashed
    QByteArray out;
    QByteArray err;
};

inline SimRun runSim(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"), arguments);
    SimRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace testsupport
