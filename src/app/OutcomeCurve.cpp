#include "OutcomeCurve.h"

#include "platform/NumberText.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// The battle chart's colours: side 1 blue, side 2 red.
const QColor Side1Colour(30, 90, 200);
const QColor Side2Colour(200, 40, 30);
const QColor MarkColour(40, 140, 60);

QLineSeries* MakeSeries(const QColor& colour, Qt::PenStyle style) {
    auto* series = new QLineSeries;
    series->setPen(QPen(colour, 2, style));
    return series;
}

} // namespace

OutcomeCurve::OutcomeCurve(QWidget* parent)
    : LegendChartView(parent), m_survivors1(MakeSeries(Side1Colour, Qt::SolidLine)),
      m_survivors2(MakeSeries(Side2Colour, Qt::SolidLine)), m_point(new QScatterSeries),
      m_line(MakeSeries(MarkColour, Qt::DashLine)), m_quantity(new QValueAxis),
      m_unitAxis(new QValueAxis) {
    setObjectName(QStringLiteral("curve"));
    setRenderHint(QPainter::Antialiasing);
    m_point->setColor(MarkColour);
    m_point->setBorderColor(MarkColour);
    m_point->setMarkerSize(10);

    auto* chart = new QChart;
    // The view draws the legend: the chart's own would draw the dashed mark solid.
    chart->legend()->hide();
    m_quantity->setTitleText(QStringLiteral("Side 1's quantity"));
    m_quantity->setLabelFormat(QStringLiteral("%d"));
    m_unitAxis->setTitleText(QStringLiteral("Survivors"));
    m_unitAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_quantity, Qt::AlignBottom);
    chart->addAxis(m_unitAxis, Qt::AlignLeft);
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{m_survivors1, m_survivors2, m_line, m_point}) {
        chart->addSeries(s);
        s->attachAxis(m_quantity);
        s->attachAxis(m_unitAxis);
    }
    setChart(chart);
    clear();
}

void OutcomeCurve::clear(const QString& title) {
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{m_survivors1, m_survivors2, m_line, m_point}) {
        s->clear();
        s->setName(QString());
    }
    m_breakEven = 0;
    setStale(false);
    m_quantity->setRange(0, 1);
    m_unitAxis->setRange(0, 1);
    m_title = title;
    setLegendEntries({});
    showEmpty(true);
    showTitle();
}

void OutcomeCurve::showEmpty(bool empty) {
    // Without a curve there is nothing to scale or name: no axes, no legend.
    m_empty = empty;
    m_quantity->setVisible(!empty);
    m_unitAxis->setVisible(!empty);
    setLegendShown(!empty);
}

void OutcomeCurve::setRows(const std::vector<SweepRow>& rows, const QString& name1,
                           const QString& name2) {
    clear();
    m_survivors1->setName(name1);
    m_survivors2->setName(name2);
    QList<QPointF> s1, s2;
    int most = 1;
    for (const SweepRow& row : rows) {
        const auto x = static_cast<qreal>(row.Quantity1);
        s1.append({x, static_cast<qreal>(row.Battle.survivors1)});
        s2.append({x, static_cast<qreal>(row.Battle.survivors2)});
        most = std::max({most, row.Battle.survivors1, row.Battle.survivors2});
        if (m_breakEven == 0 && row.Battle.winner == 1) {
            m_breakEven = row.Quantity1;
            m_point->append(x, static_cast<qreal>(row.Battle.survivors1));
        }
    }
    m_survivors1->replace(s1);
    m_survivors2->replace(s2);
    // The axes end at the data, with a little room: a 20-unit enemy fills the
    // height when side 1 never wins, and its lines at 0 stay off the frame.
    FitAxis(m_quantity, rows.empty() ? 1 : static_cast<double>(rows.back().Quantity1), false);
    FitAxis(m_unitAxis, most, true);
    QList<LegendEntry> entries{{name1, m_survivors1->pen()}, {name2, m_survivors2->pen()}};
    if (m_breakEven > 0) {
        const auto x = static_cast<qreal>(m_breakEven);
        m_line->replace({QPointF(x, 0), QPointF(x, m_unitAxis->max())});
        m_line->setName(QStringLiteral("Break-even: ") + IntText(m_breakEven));
        // The point and the line are one mark: the line's entry names it.
        entries.append({m_line->name(), m_line->pen()});
    }
    setLegendEntries(entries);
    m_title = m_breakEven > 0 ? QString() : QStringLiteral("No quantity of side 1 up to 100 wins");
    showEmpty(false);
    showTitle();
}

void OutcomeCurve::setStale(bool stale) {
    // An empty chart shows nothing that could be out of date.
    m_stale = stale && !m_empty;
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{m_survivors1, m_survivors2, m_line, m_point})
        s->setOpacity(m_stale ? 0.35 : 1.0);
    showTitle();
}

void OutcomeCurve::showTitle() {
    QString title = m_title;
    // With a break-even shown m_title is empty, so the notice stands alone; otherwise " - " parts
    // it from the title.
    if (m_stale)
        title += (title.isEmpty() ? QString() : QStringLiteral(" - ")) +
                 QStringLiteral("out of date: press Find break-even again");
    chart()->setTitle(title);
}
