/*
 * Opens the Analysis window on request, finding an earlier one among the main window's children
 * instead of keeping a pointer to it.
 */
#include "AnalysisLauncher.h"

#include "FrmAnalysis.h"
#include "FrmMain.h"

void ConnectAnalysisWindow(FrmMain* main, const Seams& seams) {
    // Seams are captured by copy, as the connection outlives this call.
    QObject::connect(main, &FrmMain::analysisRequested, main, [main, seams] {
        FrmAnalysis* analysis = AnalysisWindowOf(main);
        if (!analysis)
            analysis = new FrmAnalysis(main->matchup(), main->paths().programFolder, seams, main);
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    });
}

FrmAnalysis* AnalysisWindowOf(const FrmMain* main) {
    // The empty name matches a child of any name.
    return main->findChild<FrmAnalysis*>(QString(), Qt::FindDirectChildrenOnly);
}
