#pragma once

#include "Seams.h"
#include "analysis/compute/Counters.h"
#include "analysis/compute/SideValue.h"
#include "matchup/Matchup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CountersModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QThread;
class UnitFilterBox;

// The Analysis window's counters: what beats the main window's side 2 (its
// unit, quantity and applied techs), cheapest first, among side 1's
// civilization or all of them. The window owns the worker threads: the tab
// hands each one to track, and the window waits for them before the tab goes.
class CountersTab : public QWidget {
    Q_OBJECT
public:
    enum class Candidates { Side1Civ, AllCivs };
    enum class Techs { None, All, AsSet };

    CountersTab(Matchup& matchup, const Seams& seams, std::function<ValueWeights()> weights,
                std::function<void(QThread*)> track);

    // The query the choices and the Matchup's set-up make now; nothing (and
    // why) when side 2's quantity is not one to fight with.
    std::optional<CounterQuery> currentQuery(QString* message) const;
    // The rows shown and the query they answer.
    const std::vector<CounterRow>& rows() const;
    const std::optional<CounterQuery>& query() const { return m_query; }
    CountersModel* model() const { return m_model; }
    bool running() const { return m_running; }
    // The rows shown answer an earlier set-up of the Matchup, or other value weights.
    bool isStale() const;
    // Shows whether they do: for changes outside the Matchup (the weights).
    void markStale();

    // The enemy: an army (with the range box its battles take) instead of
    // the main window's side 2, or, with nothing, side 2 again.
    void setEnemyArmy(const std::optional<Army>& army, bool simRange = true);
    const std::optional<Army>& enemyArmy() const { return m_enemyArmy; }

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
    void showRows(const CounterQuery& query, const std::vector<CounterRow>& rows, bool noTechs);
    QString enemyText(const CounterQuery& query) const;
    // The parts of the set-up the rows depend on.
    FingerprintParts resultParts() const;

    Matchup& m_matchup;
    Seams m_seams;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    QLabel* m_lblEnemy = nullptr;
    QPushButton* m_btnMainEnemy = nullptr;
    QComboBox* m_cboCandidates = nullptr;
    QComboBox* m_cboTechs = nullptr;
    UnitFilterBox* m_filter = nullptr;
    QPushButton* m_btnFind = nullptr;
    QLabel* m_lblStale = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTableView* m_table = nullptr;
    CountersModel* m_model = nullptr;

    std::optional<CounterQuery> m_query;
    SetupFingerprint m_queryPrint;    // the set-up the rows were found for
    Techs m_shownTechs = Techs::None; // the choice of the shown rows
    bool m_running = false;
    std::optional<Army> m_enemyArmy;
    bool m_enemyRange = true;
};
