#pragma once

#include "upgrades/AppState.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QIODevice;

struct BattleResult {
    int rounds = 0;
    int survivors1 = 0;
    int survivors2 = 0;
    int winner = 0;       // 1, 2, or 0 for a draw
    float hitDamage1 = 0; // after the no-damage rules
    float hitDamage2 = 0;
    qint64 attackLines = 0; // attack lines the report lists (or would list, without one)
};

struct BattleOutcome {
    bool ok = false;
    QString message; // on failure: one line naming the cause and the file or unit
    BattleResult result;
};

// A report stops listing rounds once it holds this many attack lines, so that
// a long battle cannot fill the disk; the battle itself goes on to its end.
inline constexpr qint64 ReportListingLimit = 1000000;

// Runs one battle from the state's working records (p1.Unit, p2.Unit), quantity
// texts (p1.QtyText, p2.QtyText), SimRange, applied-tech texts and tech costs;
// writes the report to the file at reportPath (deleted if present, then
// created; always closed at the end). A bad quantity or bonus fails before the
// file is touched.
BattleOutcome SimulateBattle(const AppState& state, const QString& reportPath,
                             const QDateTime& now);

// The same battle writing the report to an open device (nullptr: no report,
// the engine alone).
BattleOutcome RunBattle(const AppState& state, QIODevice* report, const QDateTime& now);

// RunBattle with another listing limit.
BattleOutcome RunBattleListing(const AppState& state, QIODevice* report, const QDateTime& now,
                               qint64 listingLimit);
