#include "FrmMain.h"

#include "ImageButton.h"
#include "platform/AppInfo.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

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
    // Answered before the window system starts, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kelvador %s\n", KELVADOR_VERSION);
            return 0;
        }
    }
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
