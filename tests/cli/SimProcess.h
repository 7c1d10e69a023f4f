#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// kelvador-sim as a user or a script runs it: the real program, its exit
// status and what it printed.
namespace simtest {

struct Run {
    int status = -1; // -1: it crashed or did not finish
    QByteArray out;
    QByteArray err;
};

struct RunOptions {
    QString standardOutputFile;          // empty: captured
    std::function<void()> childModifier; // run in the child before the program starts
    QStringList environment;             // "NAME=value" added to the test's own
    QString program;                     // empty: the built kelvador-sim
};

inline Run sim(const QStringList& arguments, const RunOptions& options = {}) {
    QProcess process;
    if (!options.standardOutputFile.isEmpty())
        process.setStandardOutputFile(options.standardOutputFile);
    if (options.childModifier)
        process.setChildProcessModifier(options.childModifier);
    if (!options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : options.environment)
            environment.insert(entry.section(QLatin1Char('='), 0, 0),
                               entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
    }
    process.start(options.program.isEmpty() ? QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim")
                                            : options.program,
                  arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace simtest
