#pragma once

#include "LegendChartView.h"
#include "battle/Battle.h"

#include <vector>

class QAreaSeries;
class QLineSeries;
class QValueAxis;

// Units alive (left axis, solid lines) and total hit points (right axis,
// dashed lines) of both sides, round by round; both sides share each axis,
// and the rounds of the range approach are shaded.
class BattleChart : public LegendChartView {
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
    QValueAxis* roundAxis() const { return m_rounds; }
    QValueAxis* unitAxis() const { return m_unitAxis; }
    QValueAxis* hitPointAxis() const { return m_hpAxis; }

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
