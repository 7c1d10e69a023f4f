/*
 * Opens the Analysis window for a main window and chooses its first place. The window is a direct
 * child of the main window, and that parentage is the sole record of it: AnalysisWindowOf searches
 * the children, so no pointer has to be kept or reset.
 */
#include "AnalysisLauncher.h"

#include "FrmAnalysis.h"
#include "FrmMain.h"

#include <QScreen>

#include <algorithm>

QRect AnalysisPlacement(const QRect& mainFrame, const QRect& screen, const QSize& wanted,
                        const QSize& minimum) {
    // The lower bound is itself cut to the screen's height, because std::clamp needs its bounds in
    // order.
    const int height =
        std::clamp(wanted.height(), std::min(minimum.height(), screen.height()), screen.height());
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - height);
    // QRect::right() is the last pixel inside, hence the + 1 on both edges. On a screen of pixels
    // 0 to 1919 a frame ending at 1199 leaves 1920 - 1200 = 720.
    const int right = screen.right() + 1 - (mainFrame.right() + 1);
    const int left = mainFrame.left() - screen.left();
    if (right >= minimum.width())
        return QRect(mainFrame.right() + 1, top, std::min(wanted.width(), right), height);
    if (left >= minimum.width()) {
        const int width = std::min(wanted.width(), left);
        return QRect(mainFrame.left() - width, top, width, height);
    }
    // Neither side has room for the minimum: the window sits at the screen's right edge, over the
    // main window.
    const int width = std::min(std::max(minimum.width(), wanted.width()), screen.width());
    return QRect(screen.right() + 1 - width, top, width, height);
}

void ConnectAnalysisWindow(FrmMain* main, const Seams& seams) {
    QObject::connect(main, &FrmMain::analysisRequested, main, [main, seams] {
        FrmAnalysis* analysis = AnalysisWindowOf(main);
        if (!analysis) {
            analysis = new FrmAnalysis(main->matchup(), main->paths().programFolder, seams, main);
            // Beside the main window, so that both are seen; the frame's
            // decorations are taken as the main window's are.
            if (const QScreen* screen = main->screen()) {
                const QRect outer = main->frameGeometry();
                const QRect inner = main->geometry();
                const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                                     outer.right() - inner.right(),
                                     outer.bottom() - inner.bottom());
                const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
                const QRect place = AnalysisPlacement(outer, screen->availableGeometry(),
                                                      analysis->size() + decoration,
                                                      analysis->minimumSizeHint() + decoration);
                // The place is that of the whole frame, whereas resize takes the size without
                // decorations, so they come off again.
                analysis->resize(place.size() - decoration);
                analysis->move(place.topLeft());
            }
        }
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    });
}

FrmAnalysis* AnalysisWindowOf(const FrmMain* main) {
    return main->findChild<FrmAnalysis*>(QString(), Qt::FindDirectChildrenOnly);
}
