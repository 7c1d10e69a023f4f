#include "AnalysisLauncher.h"
#include "ArmiesTab.h"
#include "CountersTab.h"
#include "FrmAnalysis.h"
#include "FrmMain.h"
#include "MatrixTab.h"
#include "PayoffTab.h"

#include "ImageButton.h"
#include "platform/AppInfo.h"

#include <QApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTabWidget>

#include <cstdio>
#include <cstring>

namespace {

// The fastest zlib level: a screenshot is taken for a look, not to be stored.
constexpr int ScreenshotQuality = 80;

// Waits for the signal, then for the window to settle.
template <typename Sender, typename Signal> void Await(Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

// Shows one of the Analysis window's tabs with its results: the break-even
// found, the matrix run, the counters found.
void ShowTab(FrmAnalysis* analysis, int tab) {
    auto* tabs = analysis->findChild<QTabWidget*>(QStringLiteral("tabs"));
    if (!tabs || tab < 0 || tab >= tabs->count())
        return;
    tabs->setCurrentIndex(tab);
    QApplication::processEvents();
    if (tabs->currentWidget()->objectName() == QLatin1String("tabBreakEven")) {
        analysis->findBreakEven();
        Await(analysis, &FrmAnalysis::breakEvenShown);
    } else if (auto* matrix = qobject_cast<MatrixTab*>(tabs->currentWidget())) {
        matrix->runMatrix();
        Await(analysis, &FrmAnalysis::matrixFinished);
    } else if (auto* counters = qobject_cast<CountersTab*>(tabs->currentWidget())) {
        counters->findCounters();
        Await(counters, &CountersTab::finished);
    } else if (auto* payoff = qobject_cast<PayoffTab*>(tabs->currentWidget())) {
        payoff->findPayoff();
        Await(payoff, &PayoffTab::finished);
    }
}

// The Analysis window's Armies tab after the battle of the set-up file.
int ShowArmies(FrmAnalysis* analysis, const QString& setupPath) {
    auto* tab = analysis->findChild<ArmiesTab*>(QStringLiteral("tabArmies"));
    auto* tabs = analysis->findChild<QTabWidget*>(QStringLiteral("tabs"));
    if (!tab || !tabs || !tab->openSetup(setupPath))
        return 1;
    tabs->setCurrentWidget(tab);
    // Room for two armies, the result, the chart and the report at once.
    analysis->resize(1200, 860);
    QEventLoop shown;
    QObject::connect(tab, &ArmiesTab::shown, &shown, &QEventLoop::quit);
    tab->fight();
    shown.exec();
    return 0;
}

// --screenshot PATH [--simulate] [--analysis [--tab N | --armies SETUP]]:
// shows the window, optionally fights one battle, saves a picture of the
// window (or of the Analysis window with that battle, on its tab N from 0 with
// that tab's results, or on the Armies tab after the battle of the set-up file
// SETUP) and ends. Used on machines without a display to check that the
// program comes up, and for the pictures of the documentation.
int TakeScreenshot(FrmMain& window, const QString& path, bool simulate, bool analysis, int tab,
                   const QString& armies) {
    window.show();
    QApplication::processEvents();
    if (analysis) {
        if (auto* button = window.findChild<ImageButton*>(QStringLiteral("cmdAnalysis")))
            emit button->clicked();
        FrmAnalysis* analysisWindow = AnalysisWindowOf(&window);
        if (!analysisWindow)
            return 1;
        if (!armies.isEmpty()) {
            if (ShowArmies(analysisWindow, armies) != 0)
                return 1;
            QApplication::processEvents();
            return analysisWindow->grab().save(path, "PNG", ScreenshotQuality) ? 0 : 1;
        }
        QEventLoop shown;
        QObject::connect(analysisWindow, &FrmAnalysis::battleShown, &shown, &QEventLoop::quit);
        if (auto* button = window.findChild<ImageButton*>(QStringLiteral("cmdSimulate")))
            emit button->clicked();
        shown.exec();
        QApplication::processEvents();
        ShowTab(analysisWindow, tab);
        return analysisWindow->grab().save(path, "PNG", ScreenshotQuality) ? 0 : 1;
    }
    if (simulate) {
        if (auto* button = window.findChild<ImageButton*>(QStringLiteral("cmdSimulate")))
            emit button->clicked();
        QApplication::processEvents();
    }
    const bool saved = window.grab().save(path, "PNG", ScreenshotQuality);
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

    Matchup matchup;
    Seams seams = DesktopSeams();
    // A screenshot runs unattended: a message goes to the error stream instead
    // of a box that nobody would close.
    struct PrintedNotifier : UserNotifier {
        void showMessage(const QString& text) override {
            std::fprintf(stderr, "kelvador: %s\n", qPrintable(text));
        }
        void beep() override {}
    } printed;
    if (shot > 0)
        seams.notifier = &printed;
    FrmMain window(matchup, WindowPaths::Default(), seams);
    ConnectAnalysisWindow(&window, seams);
    if (!window.Load())
        return 1;
    if (shot > 0 && shot + 1 < args.size()) {
        const qsizetype tab = args.indexOf(QStringLiteral("--tab"));
        const qsizetype armies = args.indexOf(QStringLiteral("--armies"));
        return TakeScreenshot(
            window, args.at(shot + 1), args.contains(QStringLiteral("--simulate")),
            args.contains(QStringLiteral("--analysis")),
            tab > 0 && tab + 1 < args.size() ? args.at(tab + 1).toInt() : 0,
            armies > 0 && armies + 1 < args.size() ? args.at(armies + 1) : QString());
    }
    window.show();
    return app.exec();
}
