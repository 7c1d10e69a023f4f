#pragma once

#include "Seams.h"
#include "analysis/formats/SetupFile.h"
#include "battle/ArmyBattle.h"
#include "matchup/Matchup.h"
#include "rules/Value.h"

#include <QByteArray>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class ArmyChart;
class ArmySideBox;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QThread;

// An army battle as the window shows it: what it was fought from, its result,
// its living units round by round and its report.
struct ArmyFight {
    std::array<Army, 2> Armies;
    bool SimRange = true;
    ArmyBattleSetup Setup;
    ArmyOutcome Outcome;
    std::vector<ArmyRoundTally> Tallies;
    QByteArray Report; // the report's bytes, as Save report as writes them
};

// The Analysis window's armies: two armies of several groups each, fought on
// a worker thread that the window tracks, with each group's survivors and
// value lost, a chart and the battle report. The armies are the tab's own; the
// main window's set-up comes in only through "Take from the main window".
class ArmiesTab : public QWidget {
    Q_OBJECT
public:
    // program is kelvador-sim, for "Copy as command".
    ArmiesTab(Matchup& matchup, const Seams& seams, const QString& program,
              std::function<ValueWeights()> weights, std::function<void(QThread*)> track);

    ArmySideBox* side(int side) const { return m_sides[side == 1 ? 0 : 1]; }
    std::array<Army, 2> armies() const;
    bool simRange() const;
    void setArmies(const Army& army1, const Army& army2, bool simRange);

    // Each side a one-group army of the main window's unit, quantity and
    // applied techs, and the main window's range box. False (with a note in
    // the status line) when a side has no unit or quantity to fight with.
    bool takeFromMain();
    void fight();
    bool running() const { return m_running; }
    // The battle shown, once one has been fought here.
    const std::optional<ArmyFight>& fought() const { return m_fought; }
    // The battle shown is of other armies or another range box than now.
    bool isStale() const;
    // Shows the values lost again: for changes of the weights.
    void showValues();

    // The set-up file of both armies, as kelvador-sim --setup reads it.
    cli::SetupFile setupFile() const;
    bool saveSetup(const QString& path);
    // Shows the armies of the file; false, with what is wrong, when it
    // cannot be read or names what the catalog does not hold.
    bool openSetup(const QString& path);
    bool saveReport(const QString& path);
    // The kelvador-sim arguments that fight these armies (no program); false
    // with why when the groups text cannot name a unit.
    bool commandArguments(QStringList* arguments, QString* why) const;
    void copyCommand();

signals:
    void shown();
    // Counters against side 2's army.
    void countersWanted(const Army& enemy);

private:
    void armiesChanged();
    void showFight(const ArmyFight& fight);
    void showStale();
    bool writeFile(const QString& path, const QByteArray& bytes);
    QString civName(int civ) const;

    Matchup& m_matchup;
    Seams m_seams;
    QString m_program;
    std::function<ValueWeights()> m_weights;
    std::function<void(QThread*)> m_track;

    ArmySideBox* m_sides[2] = {};
    QCheckBox* m_chkRange = nullptr;
    QPushButton* m_btnFight = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLabel* m_lblResult = nullptr;
    QLabel* m_lblStale = nullptr;
    QLabel* m_lblCommand = nullptr;
    QTableWidget* m_tblGroups = nullptr;
    ArmyChart* m_chart = nullptr;
    QPlainTextEdit* m_txtReport = nullptr;

    std::optional<ArmyFight> m_fought;
    // The quantity text of a side taken from the main window, as its report
    // shows it, while that side is still the army taken.
    std::array<std::optional<std::pair<Army, QString>>, 2> m_taken;
    bool m_running = false;
};

// The armies of a set-up file, looked up in the catalog as kelvador-sim does:
// a civilization by its name or base name, a unit by its name, either case.
// False with what is wrong ("side 2, group 3: ...").
bool ArmiesOfSetup(const Catalog& catalog, const cli::SetupFile& file, std::array<Army, 2>* armies,
                   QString* why);
