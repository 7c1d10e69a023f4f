/*
 * Draws a chart's legend by hand in the view's foreground, under the plot. sampleRects wraps the
 * entries into rows, and the reserved bottom margin, the painting and the lookup of a sample all
 * use its result, so they agree with one another. Changing the entries, showing or hiding the
 * legend and resizing the view each run makeRoom again, because each can change the height needed.
 * FitAxis is independent of the legend and only sets up the axis passed to it.
 */
#include "LegendChartView.h"

#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int SampleWidth = 28;
constexpr int Gap = 6;      // between a sample and its name
constexpr int Spacing = 18; // between entries
constexpr int Margin = 4;

} // namespace

LegendChartView::LegendChartView(QWidget* parent) : QChartView(parent) {}

void LegendChartView::setLegendEntries(const QList<LegendEntry>& entries) {
    m_entries = entries;
    makeRoom();
}

void LegendChartView::setLegendShown(bool shown) {
    m_shown = shown;
    makeRoom();
}

// Returns one rectangle per entry, in entry order, so callers can use the same index in m_entries.
// It measures with the view's font, which drawForeground also paints with.
QList<QRectF> LegendChartView::sampleRects(int* height) const {
    const QFontMetrics metrics(font());
    const int line = metrics.height() + 4;
    const QRectF area = chart() ? chart()->geometry() : QRectF(rect());
    // Laid out in rows that fit the width, each row centred.
    QList<QList<qreal>> rows(1);
    QList<qreal> widths(1, 0);
    const qreal room = area.width() - 2 * Margin;
    for (const LegendEntry& e : m_entries) {
        const qreal w = SampleWidth + Gap + metrics.horizontalAdvance(e.name);
        qreal& used = widths.last();
        // The empty-row test keeps an entry wider than the room from leaving a blank row before
        // it. With a room of 200 and entries 90 wide, two take 90 + 18 + 90 = 198 and the third
        // starts a new row.
        if (!rows.last().isEmpty() && used + Spacing + w > room) {
            rows.append(QList<qreal>());
            widths.append(0);
        }
        widths.last() += (rows.last().isEmpty() ? 0 : Spacing) + w;
        rows.last().append(w);
    }
    // rows starts with one empty row, so this is 1 even without entries; the height is therefore
    // set to 0 separately for that case.
    const auto rowCount = static_cast<int>(rows.size());
    if (height)
        *height = m_entries.isEmpty() ? 0 : rowCount * line + Margin;
    QList<QRectF> samples;
    const qreal top = area.bottom() - rowCount * line - Margin;
    for (int r = 0; r < rowCount; ++r) {
        qreal x = area.left() + (area.width() - widths[r]) / 2;
        for (const qreal w : rows[r]) {
            samples.append(QRectF(x, top + r * line, SampleWidth, line));
            x += w + Spacing;
        }
    }
    return samples;
}

void LegendChartView::makeRoom() {
    if (!chart())
        return;
    int height = 0;
    sampleRects(&height);
    chart()->setMargins(QMargins(Margin, Margin, Margin, Margin + (m_shown ? height : 0)));
    viewport()->update();
}

void LegendChartView::resizeEvent(QResizeEvent* event) {
    // The base class fits the chart to the new size first; the wrapping reads the chart's geometry
    // and would otherwise work with the old width.
    QChartView::resizeEvent(event);
    makeRoom();
}

QRect LegendChartView::legendSample(int i) const {
    const QList<QRectF> samples = sampleRects(nullptr);
    if (!m_shown || i < 0 || i >= samples.size())
        return {};
    return mapFromScene(samples[i]).boundingRect();
}

void LegendChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (!m_shown)
        return;
    const QList<QRectF> samples = sampleRects(nullptr);
    painter->save();
    painter->setFont(font());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const LegendEntry& e = m_entries[i];
        const QRectF& s = samples[i];
        if (e.band.style() != Qt::NoBrush) {
            painter->fillRect(s.adjusted(2, 4, -2, -4), e.band);
        } else {
            // Qt's default square caps would lengthen every dash and narrow the gaps between them.
            QPen pen = e.pen;
            pen.setCapStyle(Qt::FlatCap);
            painter->setPen(pen);
            painter->drawLine(QPointF(s.left(), s.center().y()),
                              QPointF(s.right(), s.center().y()));
        }
        painter->setPen(chart() ? chart()->legend()->labelColor() : palette().text().color());
        painter->drawText(QRectF(s.right() + Gap, s.top(), 10000, s.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, e.name);
    }
    painter->restore();
}

void LegendChartView::FitAxis(QValueAxis* axis, double most, bool roomBelow) {
    most = std::max(most, 1.0);
    // Round ticks: 1, 2 or 5 times a power of ten, five to eight of them.
    const double raw = most / 8;
    // For most = 100, raw is 12.5 and power 10; 10 is too small, so the step becomes 20 and the
    // axis ends at 104. As the step is at least most / 8, at most eight steps fit up to most.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double k : {1.0, 2.0, 5.0, 10.0})
        if (k * power >= raw) {
            step = k * power;
            break;
        }
    step = std::max(step, 1.0);
    const double room = most * 0.04;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setRange(roomBelow ? -room : 0, most + room);
}
