#pragma once

#include <QBrush>
#include <QChartView>
#include <QList>
#include <QPen>
#include <QString>

class QValueAxis;

// One entry of a chart's legend: a line drawn with the series' own pen (so a
// dashed series is dashed here too), or a band filled with its brush.
struct LegendEntry {
    QString name;
    QPen pen = QPen(Qt::NoPen);
    QBrush band = QBrush(Qt::NoBrush);
};

// A chart view whose legend, under the plot, draws each entry as its series
// is drawn; the chart's own legend would draw every line solid. The analysis
// charts share it, and the way their axes end at the data.
class LegendChartView : public QChartView {
    Q_OBJECT
public:
    explicit LegendChartView(QWidget* parent = nullptr);

    void setLegendEntries(const QList<LegendEntry>& entries);
    const QList<LegendEntry>& legendEntries() const { return m_entries; }
    void setLegendShown(bool shown);
    bool legendShown() const { return m_shown; }
    // Where entry i's line or band is drawn, in the view's coordinates; empty
    // while the legend is not shown.
    QRect legendSample(int i) const;

    // From 0 (or a little below, so that a line at 0 is off the frame) to a
    // little above most, with round ticks from 0: the axis ends at the data.
    static void FitAxis(QValueAxis* axis, double most, bool roomBelow);

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The samples' places in scene coordinates, row by row from the chart's bottom.
    QList<QRectF> sampleRects(int* height) const;
    void makeRoom();

    QList<LegendEntry> m_entries;
    bool m_shown = false;
};
