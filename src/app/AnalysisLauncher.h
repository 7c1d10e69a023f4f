#pragma once

#include "Seams.h"

#include <QRect>

class FrmAnalysis;
class FrmMain;

// Gives a main window its one Analysis window: made at the first request
// (the Analysis button or its access key), brought to the front at the next.
// The two windows know nothing of each other; both show the main window's Matchup.
void ConnectAnalysisWindow(FrmMain* main, const Seams& seams);

// The main window's Analysis window once it has been made, else nullptr.
FrmAnalysis* AnalysisWindowOf(const FrmMain* main);

// Where the Analysis window first opens, its frame in screen coordinates:
// beside the main window's frame, right of it or else left of it, as wide as
// wanted where the screen has room and no narrower than minimum; over the
// main window's right part where neither side has room.
QRect AnalysisPlacement(const QRect& mainFrame, const QRect& screen, const QSize& wanted,
                        const QSize& minimum);
