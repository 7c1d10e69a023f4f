#pragma once

#include "Seams.h"
#include "analysis/BreakEven.h"
#include "analysis/Matrix.h"
#include "analysis/SideValue.h"
#include "battle/Battle.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class BattleChart;
class FrmMain;
class MatrixModel;
class MatrixTab;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QThread;

// The Analysis window: the last battle round by round with its values, the
// break-even quantities of the current set-up, and the matrix of every unit
// against every unit. Long work runs on worker threads; the window only reads
// the main window's state and types into it as the user would.
class FrmAnalysis : public QWidget {
    Q_OBJECT
public:
    FrmAnalysis(FrmMain* main, const Seams& seams);
    ~FrmAnalysis() override;

    ValueWeights weights() const;
    // The battle shown, once one has been fought again here.
    const std::vector<RoundTally>& tallies() const { return m_tallies; }
    bool battleIsStale() const;
    std::optional<BreakEvenResult> breakEven(int side) const { return m_breakEven[side - 1]; }
    MatrixModel* matrixModel() const;
    bool matrixRunning() const;
    // The last finished run (not a cancelled one).
    const std::optional<MatrixRun>& matrixRun() const;
    const MatrixQuery& matrixQuery() const;

    QString commandProgram() const;
    QStringList commandArguments() const;

    void findBreakEven();
    void matchValue(int side);
    void runMatrix();
    void cancelMatrix();
    // Writes the finished matrix, HTML for a name ending in .html or .htm, CSV otherwise.
    bool exportMatrix(const QString& path);
    void copyCommand();

signals:
    void battleShown();
    void breakEvenShown();
    void matrixFinished();

private:
    QWidget* buildBattleTab();
    QWidget* buildBreakEvenTab();

    void battleSimulated();
    void showBattle(const BattleSetup& setup, const BattleOutcome& outcome,
                    const std::vector<RoundTally>& tallies);
    void showValues();
    void setupChanged();
    void showTechs();
    void showBreakEven(int side, const BattleSetup& setup, bool ok, const BreakEvenResult& result,
                       const QString& message);
    void track(QThread* thread);

    FrmMain* m_main;
    Seams m_seams;

    QDoubleSpinBox* m_weights[4] = {};
    QTabWidget* m_tabs = nullptr;

    BattleChart* m_chart = nullptr;
    QLabel* m_lblBattle = nullptr;
    QLabel* m_lblStale = nullptr;
    QTableWidget* m_tblValues = nullptr;
    QLabel* m_lblTechs[2] = {};
    QLabel* m_lblTechNotes[2] = {};
    std::optional<BattleSetup> m_battleSetup;
    BattleOutcome m_outcome;
    std::vector<RoundTally> m_tallies;
    quint64 m_battleSerial = 0;

    QPushButton* m_btnBreakEven = nullptr;
    QLabel* m_lblBreakEven[2] = {};
    QPushButton* m_btnUse[2] = {};
    std::optional<BreakEvenResult> m_breakEven[2];

    MatrixTab* m_matrix = nullptr;

    QLabel* m_lblCommand = nullptr;
    QList<QPointer<QThread>> m_threads;
};
