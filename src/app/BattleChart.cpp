#include "BattleChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace {

const QColor Side1Colour(30, 90, 200);
const QColor Side2Colour(200, 40, 30);

// The caller must pass the series on to a chart, which then owns it.
QLineSeries* MakeSeries(const QString& name, const QColor& colour, Qt::PenStyle style) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour, 2, style);
    series->setPen(pen);
    return series;
}

} // namespace

BattleChart::BattleChart(QWidget* parent)
    : LegendChartView(parent), m_units1(MakeSeries({}, Side1Colour, Qt::SolidLine)),
      m_units2(MakeSeries({}, Side2Colour, Qt::SolidLine)),
      m_hp1(MakeSeries({}, Side1Colour, Qt::DashLine)),
      m_hp2(MakeSeries({}, Side2Colour, Qt::DashLine)), m_approachTop(new QLineSeries),
      m_approach(new QAreaSeries(m_approachTop)), m_rounds(new QValueAxis),
      m_unitAxis(new QValueAxis), m_hpAxis(new QValueAxis) {
    setObjectName(QStringLiteral("chart"));
    // The area series only borrows its upper line: it goes with the area.
    m_approachTop->setParent(m_approach);
    setRenderHint(QPainter::Antialiasing);
    m_approach->setName(QStringLiteral("Approach"));
    m_approach->setColor(QColor(200, 200, 200, 110));
    m_approach->setBorderColor(Qt::transparent);

    auto* chart = new QChart;
    // The view draws the legend: the chart's own would draw dashed lines solid.
    chart->legend()->hide();
    m_rounds->setTitleText(QStringLiteral("Round"));
    m_rounds->setLabelFormat(QStringLiteral("%d"));
    m_unitAxis->setTitleText(QStringLiteral("Units alive (solid lines)"));
    m_unitAxis->setLabelFormat(QStringLiteral("%d"));
    m_hpAxis->setTitleText(QStringLiteral("Hit points (dashed lines)"));
    m_hpAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_rounds, Qt::AlignBottom);
    chart->addAxis(m_unitAxis, Qt::AlignLeft);
    chart->addAxis(m_hpAxis, Qt::AlignRight);
    chart->addSeries(m_approach);
    for (QLineSeries* s : {m_units1, m_units2, m_hp1, m_hp2})
        chart->addSeries(s);
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{m_approach, m_units1, m_units2}) {
        s->attachAxis(m_rounds);
        s->attachAxis(m_unitAxis);
    }
    for (QLineSeries* s : {m_hp1, m_hp2}) {
        s->attachAxis(m_rounds);
        s->attachAxis(m_hpAxis);
    }
    setChart(chart);
    clear();
}

void BattleChart::clear() {
    for (QLineSeries* s : {m_units1, m_units2, m_hp1, m_hp2, m_approachTop})
        s->clear();
    m_rounds->setRange(0, 1);
    m_unitAxis->setRange(0, 1);
    m_hpAxis->setRange(0, 1);
    setLegendEntries({});
    showEmpty(true);
}

void BattleChart::showEmpty(bool empty) {
    // Without a battle there is nothing to scale or name: no axes, no legend.
    chart()->setTitle(empty ? QStringLiteral("No battle yet") : QString());
    for (QValueAxis* axis : {m_rounds, m_unitAxis, m_hpAxis})
        axis->setVisible(!empty);
    setLegendShown(!empty);
}

void BattleChart::setTallies(const std::vector<RoundTally>& tallies, const QString& name1,
                             const QString& name2) {
    clear();
    // Solid: units alive; dashed: hit points. The legend shows the line styles.
    m_units1->setName(name1);
    m_units2->setName(name2);
    m_hp1->setName(name1 + QStringLiteral(" HP"));
    m_hp2->setName(name2 + QStringLiteral(" HP"));
    QList<QPointF> u1, u2, h1, h2;
    qint64 lastApproach = -1;
    int mostUnits = 1;
    double mostHp = 1;
    for (const RoundTally& t : tallies) {
        const auto x = static_cast<qreal>(t.Round);
        u1.append({x, static_cast<qreal>(t.Alive1)});
        u2.append({x, static_cast<qreal>(t.Alive2)});
        h1.append({x, t.HitPoints1});
        h2.append({x, t.HitPoints2});
        if (t.Approach)
            lastApproach = t.Round;
        mostUnits = std::max({mostUnits, t.Alive1, t.Alive2});
        mostHp = std::max({mostHp, t.HitPoints1, t.HitPoints2});
    }
    m_units1->replace(u1);
    m_units2->replace(u2);
    m_hp1->replace(h1);
    m_hp2->replace(h2);
    // Each axis ends at the data, with a little room; a line at 0 stays off the frame.
    const qint64 lastRound = tallies.empty() ? 1 : std::max<qint64>(tallies.back().Round, 1);
    FitAxis(m_rounds, static_cast<double>(lastRound), false);
    FitAxis(m_unitAxis, mostUnits, true);
    FitAxis(m_hpAxis, mostHp, true);
    // The band reaches from the start to the last round of the approach, over the whole height.
    if (lastApproach >= 0)
        m_approachTop->replace(
            {QPointF(0, m_unitAxis->max()), QPointF(qreal(lastApproach), m_unitAxis->max())});
    QList<LegendEntry> entries;
    for (const QLineSeries* s : {m_units1, m_units2, m_hp1, m_hp2})
        entries.append({s->name(), s->pen()});
    // The band is named only when the battle had an approach.
    if (lastApproach >= 0)
        entries.append({m_approach->name(), QPen(Qt::NoPen), m_approach->brush()});
    setLegendEntries(entries);
    showEmpty(false);
}
