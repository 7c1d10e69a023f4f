/*
 * Draws a battle's tallies as one line per group, with rounds along the bottom and living units up
 * the side. The constructor builds the chart and its two axes once; setTallies() starts from
 * clear(), then adds a fresh series for every named group and ties it to those shared axes. The
 * largest count met on the way sets the height of the vertical axis.
 */
#include "ArmyChart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace {

// Front groups strong, those behind lighter; a pen style per group as well,
// for a reader who cannot tell the shades apart.
QPen GroupPen(int side, int group) {
    // The shade stops at 150, so the colour parts stay in range: group 0 of side 1 is (20, 70,
    // 200), and from group 7 on (154 cut to 150) it is (95, 145, 200).
    const int shade = std::min(group * 22, 150);
    const QColor colour = side == 0 ? QColor(20 + shade / 2, 70 + shade / 2, 200)
                                    : QColor(200, 30 + shade / 2, 20 + shade / 2);
    // Styles repeat after four groups: group 4 is solid like group 0, but lighter.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    return QPen(colour, 2, styles[group % 4]);
}

} // namespace

ArmyChart::ArmyChart(QWidget* parent)
    : QChartView(parent), m_rounds(new QValueAxis), m_units(new QValueAxis) {
    setObjectName(QStringLiteral("chartArmies"));
    setAccessibleName(QStringLiteral("Living units per round of every group"));
    setRenderHint(QPainter::Antialiasing);
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setMargins(QMargins(4, 4, 4, 4));
    m_rounds->setTitleText(QStringLiteral("Round"));
    m_rounds->setLabelFormat(QStringLiteral("%d"));
    m_units->setTitleText(QStringLiteral("Units alive"));
    m_units->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_rounds, Qt::AlignBottom);
    chart->addAxis(m_units, Qt::AlignLeft);
    setChart(chart);
    // clear() works through chart(), so the new chart has to be set before this.
    clear();
}

// The cast holds because setTallies() adds nothing but line series; their order is the order it
// added them in.
QList<QLineSeries*> ArmyChart::lines() const {
    QList<QLineSeries*> lines;
    for (QAbstractSeries* series : chart()->series())
        lines.append(static_cast<QLineSeries*>(series));
    return lines;
}

void ArmyChart::clear() {
    // This deletes the series, so pointers got from lines() earlier are dead afterwards. The axes
    // stay with the chart for the next battle.
    chart()->removeAllSeries();
    m_rounds->setRange(0, 1);
    m_units->setRange(0, 1);
    chart()->setTitle(QStringLiteral("No battle yet"));
    m_rounds->setVisible(false);
    m_units->setVisible(false);
    chart()->legend()->setVisible(false);
}

void ArmyChart::setTallies(const std::vector<ArmyRoundTally>& tallies,
                           const std::array<QStringList, 2>& units) {
    clear();
    // Starting at 1 keeps the axis from collapsing to 0..0 when no group has a living unit.
    int mostUnits = 1;
    for (int s = 0; s < 2; ++s)
        for (int g = 0; g < units[static_cast<size_t>(s)].size(); ++g) {
            auto* series = new QLineSeries;
            series->setName(QStringLiteral("Side %1: ").arg(s + 1) +
                            units[static_cast<size_t>(s)].at(g));
            series->setPen(GroupPen(s, g));
            QList<QPointF> points;
            for (const ArmyRoundTally& t : tallies) {
                // A group past the tally's own count for that side is drawn as 0 alive instead of
                // being read from the array.
                const int alive = g < t.Groups[static_cast<size_t>(s)]
                                      ? t.Alive[static_cast<size_t>(s)][static_cast<size_t>(g)]
                                      : 0;
                points.append({static_cast<qreal>(t.Round), static_cast<qreal>(alive)});
                mostUnits = std::max(mostUnits, alive);
            }
            series->replace(points);
            chart()->addSeries(series);
            // A series can be attached only to axes of the chart it is already in, so addSeries()
            // comes first.
            series->attachAxis(m_rounds);
            series->attachAxis(m_units);
        }
    // The last tally is taken as the latest round; no tallies, or only round 0, still give an axis
    // of 0 to 1.
    const qint64 lastRound = tallies.empty() ? 1 : std::max<qint64>(tallies.back().Round, 1);
    m_rounds->setRange(0, static_cast<qreal>(lastRound));
    m_units->setRange(0, mostUnits);
    m_rounds->applyNiceNumbers();
    m_units->applyNiceNumbers();
    chart()->setTitle(QString());
    m_rounds->setVisible(true);
    m_units->setVisible(true);
    chart()->legend()->setVisible(true);
}
