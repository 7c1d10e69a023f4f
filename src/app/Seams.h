#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the windows show or start outside themselves. Tests substitute both, so
// that no modal box blocks them and no program is really started.

// Message boxes (OK only, no icon, AppTitle as title) and the system beep.
class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual void beep() = 0;
};

// Starting another program without waiting for it. The arguments go to the
// program as they are; no shell sees them.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual bool startDetached(const QString& program, const QStringList& args) = 0;
};

struct Seams {
    UserNotifier* notifier = nullptr;
    ProcessStarter* processes = nullptr;
};

// The real ones: QMessageBox, QApplication::beep and QProcess.
Seams DesktopSeams();
