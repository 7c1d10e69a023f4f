#pragma once

#include "Seams.h"
#include "analysis/BreakEven.h"
#include "analysis/Matrix.h"
#include "analysis/Value.h"
#include "battle/Battle.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class BattleChart;
class FrmMain;
class MatrixModel;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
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
    MatrixModel* matrixModel() const { return m_model; }
    bool matrixRunning() const { return m_matrixThread != nullptr; }
    // The last finished run (not a cancelled one).
    const std::optional<MatrixRun>& matrixRun() const { return m_run; }
    const MatrixQuery& matrixQuery() const { return m_query; }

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
    QWidget* buildMatrixTab();

    void battleSimulated();
    void showBattle(const BattleSetup& setup, const BattleOutcome& outcome,
                    const std::vector<RoundTally>& tallies);
    void showValues();
    void setupChanged();
    void showTechs();
    void showBreakEven(int side, const BattleSetup& setup, bool ok, const BreakEvenResult& result,
                       const QString& message);
    void matrixDone(const MatrixRun& run);
    void openCell(const QModelIndex& index);
    void exportClicked();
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

    QComboBox* m_cboRows = nullptr;
    QComboBox* m_cboColumns = nullptr;
    QDoubleSpinBox* m_spnBudget = nullptr;
    QPushButton* m_btnRun = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnExport = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lblMatrix = nullptr;
    QTableView* m_matrixView = nullptr;
    MatrixModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    MatrixQuery m_query;
    std::shared_ptr<const Catalog> m_matrixCatalog;
    std::optional<MatrixRun> m_run;
    QThread* m_matrixThread = nullptr;
    std::atomic<bool> m_cancel{false};

    QLabel* m_lblCommand = nullptr;
    QList<QPointer<QThread>> m_threads;
};
