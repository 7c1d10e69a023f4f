#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// Starting another program without waiting for it to end. The arguments go
// to the program as they are; no shell sees them. done(true) once the program
// runs (or has ended well), done(false) when it cannot be started or ends at
// once with a failure, as an opener that finds nothing to open does. done is
// called exactly once, possibly before start returns.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual void start(const QString& program, const QStringList& args,
                       std::function<void(bool started)> done) = 0;
};

struct Seams {
    UserNotifier* notifier = nullptr;
    ProcessStarter* processes = nullptr;
};

// The real ones: QMessageBox, QApplication::beep and QProcess.
Seams DesktopSeams();
