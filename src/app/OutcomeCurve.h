#pragma once

#include "LegendChartView.h"
#include "analysis/compute/Sweep.h"

#include <vector>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

// The outcome curve of the Break-even tab: the survivors of both sides as
// side 1's quantity runs from 1 to 100 against side 2's fixed group, with the
// break-even point (the smallest quantity side 1 wins with) marked.
class OutcomeCurve : public LegendChartView {
    Q_OBJECT
public:
    explicit OutcomeCurve(QWidget* parent = nullptr);

    // rows as SweepQuantities gives them; name1 and name2 name the sides in the
    // legend ("Side 1: Pikeman").
    void setRows(const std::vector<SweepRow>& rows, const QString& name1, const QString& name2);
    // The plain "No break-even yet" state, or another title for a set-up that
    // could not be fought.
    void clear(const QString& title = QStringLiteral("No break-even yet"));
    // Drawn faded and titled so once the set-up has changed since.
    void setStale(bool stale);

    bool isEmpty() const { return m_empty; }
    bool isStale() const { return m_stale; }
    // The smallest winning quantity of side 1; 0 when none wins or nothing is shown.
    int breakEvenQuantity() const { return m_breakEven; }
    QLineSeries* survivors(int side) const { return side == 1 ? m_survivors1 : m_survivors2; }
    // The mark: one point on side 1's curve and a vertical line, both empty without a break-even.
    QScatterSeries* breakEvenPoint() const { return m_point; }
    QLineSeries* breakEvenLine() const { return m_line; }
    QValueAxis* quantityAxis() const { return m_quantity; }
    QValueAxis* survivorAxis() const { return m_unitAxis; }

private:
    void showTitle();
    void showEmpty(bool empty);

    QLineSeries* m_survivors1;
    QLineSeries* m_survivors2;
    QScatterSeries* m_point;
    QLineSeries* m_line;
    QValueAxis* m_quantity;
    QValueAxis* m_unitAxis;
    bool m_empty = true;
    bool m_stale = false;
    int m_breakEven = 0;
    QString m_title;
};
