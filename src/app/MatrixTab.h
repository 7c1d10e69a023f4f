#pragma once

#include "Seams.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/SideValue.h"
#include "matchup/Matchup.h"

#include <QThread>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MatrixModel;
class QComboBox;
class QGridLayout;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class UnitFilterBox;

// The Analysis window's matrix of every unit against every unit. The window
// owns the worker threads: the tab hands each one to track, and the window
// stops and waits for them before the tab goes.
class MatrixTab : public QWidget {
    Q_OBJECT
public:
    MatrixTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
              std::function<void(QThread*)> track);

    MatrixModel* model() const { return m_model; }
    bool running() const { return m_matrixThread != nullptr; }
    // The last finished run (not a cancelled one).
    const std::optional<MatrixRun>& run() const { return m_run; }
    const MatrixQuery& query() const { return m_query; }
    // The finished run answers an earlier range box or other value weights.
    bool isStale() const;
    // Shows whether it does: for changes outside the Matchup (the weights).
    void markStale();

    void runMatrix();
    void cancelMatrix();
    // Tells a running matrix to stop, leaving the widgets alone: for the window as it closes.
    void stopWorker() { m_cancel = true; }
    // Writes the finished matrix, HTML for a name ending in .html or .htm, CSV
    // otherwise; the status says where it went (and when the results are out of date).
    bool exportMatrix(const QString& path);
    // Where Export's dialog opens: the folder last exported to, else the
    // user's documents folder (the home folder without one).
    QString exportStartPath() const;

signals:
    void finished();

private:
    void addSideControls(QGridLayout* grid, Side side);
    // The query the controls ask for; false (with the reason) when they ask for no unit.
    bool readQuery(MatrixQuery* query, QString* why) const;
    void matrixDone(const MatrixRun& run);
    void openCell(const QModelIndex& index);
    void exportClicked();

    Matchup& m_matchup;
    Seams m_seams;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    QString m_exportFolder;
    QComboBox* m_cboRows = nullptr;
    QComboBox* m_cboColumns = nullptr;
    QDoubleSpinBox* m_spnBudget = nullptr;
    QComboBox* m_cboAge = nullptr;
    PerSide<QComboBox*> m_cboTechs;
    PerSide<UnitFilterBox*> m_filters;
    QPushButton* m_btnRun = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnExport = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lblMatrix = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLabel* m_lblStale = nullptr;
    QTableView* m_matrixView = nullptr;
    MatrixModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    MatrixQuery m_query;
    std::shared_ptr<const Catalog> m_matrixCatalog;
    std::optional<MatrixRun> m_run;
    SetupFingerprint m_runPrint; // the set-up of the run shown
    QThread* m_matrixThread = nullptr;
    std::atomic<bool> m_cancel{false};
};
