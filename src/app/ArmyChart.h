#pragma once

#include "battle/ArmyBattle.h"

#include <QChartView>
#include <QStringList>

#include <array>
#include <vector>

class QLineSeries;
class QValueAxis;

// Living units of every group of both sides, round by round: one line a
// group, named "Side 1: Pikeman" in the legend, side 1's in blues and side 2's
// in reds.
class ArmyChart : public QChartView {
    Q_OBJECT
public:
    explicit ArmyChart(QWidget* parent = nullptr);

    // units[s] names side s's groups front to back.
    void setTallies(const std::vector<ArmyRoundTally>& tallies,
                    const std::array<QStringList, 2>& units);
    // The plain "No battle yet" state.
    void clear();

    // The lines shown, side 1's groups front to back, then side 2's.
    QList<QLineSeries*> lines() const;

private:
    QValueAxis* m_rounds;
    QValueAxis* m_units;
};
