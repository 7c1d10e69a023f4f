#pragma once

#include "Seams.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "matchup/Matchup.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class BattleChart;
class CountersTab;
class MatrixModel;
class MatrixTab;
class OutcomeCurve;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QThread;

// The Analysis window: the last battle round by round with its values, the
// break-even quantities of the current set-up, and the matrix of every unit
// against every unit. Long work runs on worker threads; the window reads the
// Matchup and changes it only through its commands, as the main window does.
class FrmAnalysis : public QWidget {
    Q_OBJECT
public:
    // programFolder holds kelvador-sim, for "Copy as command".
    FrmAnalysis(Matchup& matchup, const QString& programFolder, const Seams& seams,
                QWidget* parent = nullptr);
    ~FrmAnalysis() override;

    ValueWeights weights() const;
    // The battle shown, once one has been fought again here.
    const std::vector<RoundTally>& tallies() const { return m_tallies; }
    bool battleIsStale() const;
    std::optional<BreakEvenResult> breakEven(Side side) const { return m_breakEven[side]; }
    // The break-even results and the outcome curve are of an earlier set-up.
    bool breakEvenIsStale() const;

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
    QWidget* buildBattleTab();
    QWidget* buildBreakEvenTab();

    void battleFought(const BattleSetup& setup);
    void showBattle(const BattleSetup& setup, const BattleOutcome& outcome,
                    const std::vector<RoundTally>& tallies);
    void showValues();
    void setupChanged();
    void showStale();
    void showTechs();
    void showBreakEven(Side side, const BattleSetup& setup, bool ok, const BreakEvenResult& result,
                       const QString& message);
    void markBreakEven();
    void track(QThread* thread);

    Matchup& m_matchup;
    QString m_programFolder;
    Seams m_seams;

    QDoubleSpinBox* m_weights[4] = {};
    QTabWidget* m_tabs = nullptr;

    BattleChart* m_chart = nullptr;
    QLabel* m_lblBattle = nullptr;
    QLabel* m_lblStale = nullptr;
    QTableWidget* m_tblValues = nullptr;
    PerSide<QLabel*> m_lblTechs;
    PerSide<QLabel*> m_lblTechNotes;
    std::optional<BattleSetup> m_battleSetup;
    BattleOutcome m_outcome;
    std::vector<RoundTally> m_tallies;
    quint64 m_battleSerial = 0;

    QPushButton* m_btnBreakEven = nullptr;
    QLabel* m_lblBreakEvenStale = nullptr;
    PerSide<QLabel*> m_lblBreakEven;
    PerSide<QPushButton*> m_btnUse;
    PerSide<std::optional<BreakEvenResult>> m_breakEven;
    std::optional<BattleSetup> m_breakEvenSetup;
    OutcomeCurve* m_curve = nullptr;

    MatrixTab* m_matrix = nullptr;
    CountersTab* m_counters = nullptr;

    QLabel* m_lblCommand = nullptr;
    QList<QPointer<QThread>> m_threads;
};
