#pragma once

#include "Seams.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "matchup/Matchup.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

struct CommandPlace;

class ArmiesTab;
class BattleTab;
class BreakEvenTab;
class CountersTab;
class MatrixTab;
class PayoffTab;
class QDoubleSpinBox;
class QLabel;
class QTabWidget;
class QThread;

// The Analysis window: the value weights, the tabs (the last battle round by
// round, the break-even quantities of the current set-up, the matrix of every
// unit against every unit, the counters of side 2, the battle of two armies)
// and "Copy as command".
// Long work runs on worker threads that the window tracks and waits for; the
// tabs read the Matchup and change it only through its commands, as the main
// window does.
class FrmAnalysis : public QWidget {
    Q_OBJECT
public:
    // programFolder holds kelvador-sim, for "Copy as command".
    FrmAnalysis(Matchup& matchup, const QString& programFolder, const Seams& seams,
                QWidget* parent = nullptr);
    ~FrmAnalysis() override;

    ValueWeights weights() const;
    // The battle shown, once one has been counted here.
    const std::vector<RoundTally>& tallies() const;
    bool battleIsStale() const;
    std::optional<BreakEvenResult> breakEven(Side side) const;
    // The break-even results and the outcome curve are of an earlier set-up.
    bool breakEvenIsStale() const;

    // "Copy as command": the program word and the arguments of the battle the
    // Battle tab shows (of the set-up as it stands before the first battle).
    QString commandProgram() const;
    QStringList commandArguments() const;

    void findBreakEven();
    void matchValue(Side side);
    void copyCommand();

signals:
    void battleShown();
    void breakEvenShown();
    void matrixFinished();

private:
    CommandPlace commandPlace() const;
    void track(QThread* thread);

    Matchup& m_matchup;
    QString m_programFolder;

    QDoubleSpinBox* m_weights[4] = {};
    QTabWidget* m_tabs = nullptr;
    BattleTab* m_battle = nullptr;
    BreakEvenTab* m_breakEven = nullptr;
    MatrixTab* m_matrix = nullptr;
    CountersTab* m_counters = nullptr;
    PayoffTab* m_payoff = nullptr;
    ArmiesTab* m_armies = nullptr;

    QLabel* m_lblCommand = nullptr;
    QList<QPointer<QThread>> m_threads;
};
