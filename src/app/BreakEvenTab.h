#pragma once

#include "Seams.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "matchup/Matchup.h"

#include <QWidget>

#include <functional>
#include <optional>

class OutcomeCurve;
class QLabel;
class QPushButton;
class QThread;

// The Analysis window's break-even: for the main window's set-up, the
// smallest quantity of each side that beats the other's group, and both
// sides' survivors for every quantity of side 1. The window owns the worker
// threads: the tab hands each one to track.
class BreakEvenTab : public QWidget {
    Q_OBJECT
public:
    BreakEvenTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
                 std::function<void(QThread*)> track);

    std::optional<BreakEvenResult> breakEven(Side side) const { return m_breakEven[side]; }
    // The break-even results and the outcome curve are of an earlier set-up.
    bool isStale() const;

    void findBreakEven();
    void matchValue(Side side);

signals:
    void shown();

private:
    void showBreakEven(Side side, const BattleSetup& setup, bool ok, const BreakEvenResult& result,
                       const QString& message);
    void markStale();

    Matchup& m_matchup;
    Seams m_seams;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    QPushButton* m_btnBreakEven = nullptr;
    QLabel* m_lblStale = nullptr;
    PerSide<QLabel*> m_lblBreakEven;
    PerSide<QPushButton*> m_btnUse;
    PerSide<std::optional<BreakEvenResult>> m_breakEven;
    std::optional<SetupFingerprint> m_breakEvenPrint; // the set-up of the results shown
    OutcomeCurve* m_curve = nullptr;
};
