#pragma once

#include "Seams.h"
#include "analysis/compute/Counters.h"
#include "analysis/compute/SideValue.h"
#include "matchup/Matchup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;

// The Analysis window's counters: what beats the main window's side 2 (its
// unit, quantity and applied techs), cheapest first, among side 1's
// civilization or all of them. The window owns the worker threads: the tab
// hands each one to track, and the window waits for them before the tab goes.
class CountersTab : public QWidget {
    Q_OBJECT
public:
    enum class Candidates { Side1Civ, AllCivs };
    enum class Techs { None, All, AsSet };
    enum Column { Civ, Unit, Quantity, Value, Ratio, Left, EnemyLeft, Rounds, TechNames, Columns };

    CountersTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
                std::function<void(QThread*)> track);

    // The query the choices and the Matchup's set-up make now; nothing (and
    // why) when side 2's quantity is not one to fight with.
    std::optional<CounterQuery> currentQuery(QString* message) const;
    // The rows shown and the query they answer.
    const std::vector<CounterRow>& rows() const { return m_rows; }
    const std::optional<CounterQuery>& query() const { return m_query; }
    bool running() const { return m_running; }
    // The rows shown answer an earlier set-up of the Matchup, or other value weights.
    bool isStale() const;
    // Shows whether they do: for changes outside the Matchup (the weights).
    void markStale();

    void findCounters();
    // Loads row's unit with its break-even quantity (and its techs) into side 1.
    void loadRow(int row);

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEnemy();
    void setupChanged();
    void showRows(const CounterQuery& query, const std::vector<CounterRow>& rows);
    QString enemyText(const CounterQuery& query) const;

    Matchup& m_matchup;
    Seams m_seams;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    QLabel* m_lblEnemy = nullptr;
    QComboBox* m_cboCandidates = nullptr;
    QComboBox* m_cboTechs = nullptr;
    QComboBox* m_cboAge = nullptr;
    QCheckBox* m_chkKind[3] = {};
    QComboBox* m_cboType = nullptr;
    QPushButton* m_btnFind = nullptr;
    QLabel* m_lblStale = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTableWidget* m_table = nullptr;

    std::optional<CounterQuery> m_query;
    std::vector<CounterRow> m_rows;
    Techs m_shownTechs = Techs::None; // the choice of the shown rows
    bool m_running = false;
};
