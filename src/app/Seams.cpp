#include "Seams.h"

#include "platform/AppInfo.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

class DesktopNotifier : public UserNotifier {
public:
    void showMessage(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, AppTitle, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    void beep() override { QApplication::beep(); }
};

// How long a started program is watched: an opener that fails ends within
// this time, while an editor or a browser keeps running.
constexpr int FailAtOnceMs = 3000;

class DesktopProcesses : public ProcessStarter {
public:
    void start(const QString& program, const QStringList& args,
               std::function<void(bool)> done) override {
        // Not owned by any window: a QProcess destroyed while its program runs
        // would kill the user's editor or browser. It goes when the program ends.
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments(args);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
        const auto tell = [report](bool ok) {
            if (*report)
                std::exchange(*report, nullptr)(ok);
        };
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, tell](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) {
                                 tell(false);
                                 process->deleteLater();
                             }
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [process, tell](int code, QProcess::ExitStatus status) {
                             tell(status == QProcess::NormalExit && code == 0);
                             process->deleteLater();
                         });
        QTimer::singleShot(FailAtOnceMs, process, [tell] { tell(true); });
        process->start();
    }
};

} // namespace

Seams DesktopSeams() {
    static DesktopNotifier notifier;
    static DesktopProcesses processes;
    return Seams{&notifier, &processes};
}
