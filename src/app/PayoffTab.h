#pragma once

#include "Seams.h"
#include "analysis/compute/Payoff.h"
#include "matchup/Matchup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QTableWidget;
class QThread;
class QValueAxis;

// The Analysis window's techs: for the main window's side 1 unit against
// side 2's group as it stands, whether each tech pays for itself, and the net
// of the selected tech against every quantity of side 2. A double-click
// ticks that tech alone (or all of them) on side 1 and presses SET. The
// window owns the worker threads: the tab hands each one to track.
class PayoffTab : public QWidget {
    Q_OBJECT
public:
    PayoffTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
              std::function<void(QThread*)> track);

    // The query the Matchup's set-up makes now; nothing (and why) when the
    // set-up cannot be fought.
    std::optional<PayoffQuery> currentQuery(QString* message) const;
    const std::vector<PayoffRow>& rows() const { return m_rows; }
    // The net at side-2 quantities 1..100 of each row, as the chart draws them.
    const std::vector<std::vector<std::optional<double>>>& curves() const { return m_curves; }
    QLineSeries* netSeries() const { return m_net; }
    bool running() const { return m_running; }
    // The rows answer an earlier set-up or other value weights.
    bool isStale() const;
    void markStale();

    void findPayoff();
    // Ticks row's tech (or all of them) on side 1 and presses SET.
    void applyRow(int row);
    // Draws the net curve of a row.
    void showCurve(int row);

signals:
    void finished();

private:
    struct Found {
        std::vector<PayoffRow> rows;
        std::vector<std::vector<std::optional<double>>> curves;
        QString message; // of the first curve that could not be found
    };
    void showRows(const PayoffQuery& query, const Found& found);
    static FingerprintParts resultParts();

    Matchup& m_matchup;
    Seams m_seams;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    QLabel* m_lblSetup = nullptr;
    QPushButton* m_btnFind = nullptr;
    QLabel* m_lblStale = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTableWidget* m_table = nullptr;
    QChartView* m_chart = nullptr;
    QLineSeries* m_net = nullptr;
    QLineSeries* m_zero = nullptr;
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;

    std::optional<PayoffQuery> m_query;
    SetupFingerprint m_queryPrint;
    std::vector<PayoffRow> m_rows;
    std::vector<std::vector<std::optional<double>>> m_curves;
    bool m_running = false;
};
