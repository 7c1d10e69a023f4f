#pragma once

#include "Seams.h"

class FrmAnalysis;
class FrmMain;

// Gives a main window its one Analysis window: made at the first request
// (the Analysis button or its access key), brought to the front at the next.
// The two windows know nothing of each other; both show the main window's Matchup.
void ConnectAnalysisWindow(FrmMain* main, const Seams& seams);

// The main window's Analysis window once it has been made, else nullptr.
FrmAnalysis* AnalysisWindowOf(const FrmMain* main);
