#include "Seams.h"

#include "platform/AppInfo.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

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

class DesktopProcesses : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& args) override {
        return QProcess::startDetached(program, args);
    }
};

} // namespace

Seams DesktopSeams() {
    static DesktopNotifier notifier;
    static DesktopProcesses processes;
    return Seams{&notifier, &processes};
}
