#include "FrmMain.h"

#include "ImageButton.h"

#include <QApplication>
#include <QStringList>

namespace {

// --screenshot PATH [--simulate]: shows the window, optionally fights one
// battle, saves a picture of the window and ends. Used on machines without a
// display to check that the program comes up.
int TakeScreenshot(FrmMain& window, const QString& path, bool simulate) {
    window.show();
    QApplication::processEvents();
    if (simulate) {
        if (auto* button = window.findChild<ImageButton*>(QStringLiteral("cmdSimulate")))
            emit button->clicked();
        QApplication::processEvents();
    }
    const bool saved = window.grab().save(path);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));

    FrmMain window;
    if (!window.Load())
        return 1;
    if (shot > 0 && shot + 1 < args.size())
        return TakeScreenshot(window, args.at(shot + 1),
                              args.contains(QStringLiteral("--simulate")));
    window.show();
    return app.exec();
}
