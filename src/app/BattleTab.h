#pragma once

#include "analysis/compute/SideValue.h"
#include "battle/Battle.h"
#include "matchup/Matchup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BattleChart;
class QLabel;
class QTableWidget;
class QThread;

// The Analysis window's battle: the main window's last battle round by round,
// both sides' values and the techs applied. The window owns the worker
// threads: the tab hands each one to track.
class BattleTab : public QWidget {
    Q_OBJECT
public:
    BattleTab(Matchup& matchup, std::function<ValueWeights()> weights,
              std::function<void(QThread*)> track);

    // The battle shown, once one has been counted here.
    const std::vector<RoundTally>& tallies() const { return m_tallies; }
    // The battle shown, with the set-up it was fought from; none before the first.
    std::optional<FoughtBattle> shownBattle() const;
    // The battle shown is of an earlier set-up of the Matchup.
    bool isStale() const;
    // Per side, why an applied tech does not apply against the current enemy.
    QStringList techNotes() const;
    // Shows the values again: for changes of the weights.
    void showValues();

signals:
    void shown();

private:
    void battleFought();
    void showBattle(const BattleSetup& setup, const SetupFingerprint& print,
                    const BattleOutcome& outcome, const std::vector<RoundTally>& tallies);
    void setupChanged();
    void showStale();
    void showTechs();

    Matchup& m_matchup;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    BattleChart* m_chart = nullptr;
    QLabel* m_lblBattle = nullptr;
    QLabel* m_lblStale = nullptr;
    QTableWidget* m_tblValues = nullptr;
    PerSide<QLabel*> m_lblTechs;
    PerSide<QLabel*> m_lblTechNotes;
    std::optional<BattleSetup> m_battleSetup;
    SetupFingerprint m_battlePrint; // the set-up of the battle shown
    BattleOutcome m_outcome;
    std::vector<RoundTally> m_tallies;
    quint64 m_battleSerial = 0;
};
