#pragma once

#include "battle/Battle.h"

#include <QChartView>

#include <vector>

class QAreaSeries;
class QLineSeries;
class QValueAxis;

// Units alive (left axis) and total hit points (right axis) of both sides,
// round by round; the rounds of the range approach are shaded.
class BattleChart : public QChartView {
    Q_OBJECT
public:
    explicit BattleChart(QWidget* parent = nullptr);

    // name1 and name2 name the sides in the legend ("Side 1: Pikeman").
    void setTallies(const std::vector<RoundTally>& tallies, const QString& name1,
                    const QString& name2);
    // The plain "No battle yet" state.
    void clear();

    QLineSeries* units(int side) const { return side == 1 ? m_units1 : m_units2; }
    QLineSeries* hitPoints(int side) const { return side == 1 ? m_hp1 : m_hp2; }
    // The shaded band: empty when the battle had no approach.
    QAreaSeries* approach() const { return m_approach; }

private:
    void showEmpty(bool empty);

    QLineSeries* m_units1;
    QLineSeries* m_units2;
    QLineSeries* m_hp1;
    QLineSeries* m_hp2;
    QLineSeries* m_approachTop;
    QAreaSeries* m_approach;
    QValueAxis* m_rounds;
    QValueAxis* m_unitAxis;
    QValueAxis* m_hpAxis;
};
