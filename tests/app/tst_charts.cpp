#include "app/BattleChart.h"
#include "app/OutcomeCurve.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <vector>

// The analysis charts read as drawn: each axis ends at its data with a little
// room, one axis per kind of quantity shared by both sides, and a legend
// that draws every line as the plot does.
class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void battleAxesEndAtTheData_data();
    void battleAxesEndAtTheData();
    void legendDrawsLinesAsPlotted();
    void outcomeAxisFitsTheData_data();
    void outcomeAxisFitsTheData();

private:
    // Tallies that fall linearly from the first numbers to the last in rounds.
    static std::vector<RoundTally> Falling(int rounds, int alive1, int alive2, double hp1,
                                           double hp2, int approachRounds) {
        std::vector<RoundTally> tallies;
        for (int r = 0; r <= rounds; ++r) {
            const double left = 1.0 - double(r) / rounds;
            RoundTally t;
            t.Round = r;
            t.Approach = r > 0 && r <= approachRounds;
            t.Alive1 = int(std::ceil(alive1 * left));
            t.Alive2 = int(std::ceil(alive2 * (1.0 - left / 2)));
            t.HitPoints1 = hp1 * left;
            t.HitPoints2 = hp2 * (1.0 - left / 2);
            tallies.push_back(t);
        }
        return tallies;
    }
    // The axis reaches the data and ends a little after it.
    static void checkEnd(const QValueAxis* axis, double most, bool below) {
        QVERIFY2(axis->max() >= most, qPrintable(QString::number(axis->max())));
        QVERIFY2(axis->max() <= most * 1.1 + 0.5, qPrintable(QString::number(axis->max())));
        if (below) {
            QVERIFY2(axis->min() < 0, qPrintable(QString::number(axis->min())));
            QVERIFY(axis->min() >= -most * 0.1);
        } else {
            QCOMPARE(axis->min(), 0.0);
        }
    }
    static const QAbstractAxis* verticalAxis(QAbstractSeries* series) {
        for (const QAbstractAxis* axis : series->attachedAxes())
            if (axis->orientation() == Qt::Vertical)
                return axis;
        return nullptr;
    }
};

void TestCharts::battleAxesEndAtTheData_data() {
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("alive1");
    QTest::addColumn<int>("alive2");
    QTest::addColumn<double>("hp1");
    QTest::addColumn<double>("hp2");
    QTest::addColumn<int>("approach");
    // A round count that nice numbers would take to 30.
    QTest::newRow("21 rounds") << 21 << 10 << 10 << 900.0 << 1200.0 << 0;
    QTest::newRow("one round") << 1 << 3 << 2 << 40.0 << 35.0 << 0;
    QTest::newRow("long, with an approach") << 187 << 100 << 64 << 12000.0 << 30000.0 << 5;
    QTest::newRow("side 2 the bigger") << 9 << 5 << 80 << 250.0 << 6400.0 << 2;
}

void TestCharts::battleAxesEndAtTheData() {
    QFETCH(int, rounds);
    QFETCH(int, alive1);
    QFETCH(int, alive2);
    QFETCH(double, hp1);
    QFETCH(double, hp2);
    QFETCH(int, approach);
    BattleChart chart;
    chart.resize(640, 360);
    chart.setTallies(Falling(rounds, alive1, alive2, hp1, hp2, approach),
                     QStringLiteral("Side 1: Pikeman"), QStringLiteral("Side 2: Crawler"));
    checkEnd(chart.roundAxis(), rounds, false);
    checkEnd(chart.unitAxis(), std::max(alive1, alive2), true);
    checkEnd(chart.hitPointAxis(), std::max(hp1, hp2), true);
    // One scale per kind of quantity, shared by both sides, and titled.
    QCOMPARE(verticalAxis(chart.units(1)), chart.unitAxis());
    QCOMPARE(verticalAxis(chart.units(2)), chart.unitAxis());
    QCOMPARE(verticalAxis(chart.hitPoints(1)), chart.hitPointAxis());
    QCOMPARE(verticalAxis(chart.hitPoints(2)), chart.hitPointAxis());
    QVERIFY(chart.unitAxis()->titleText().startsWith(QStringLiteral("Units alive")));
    QVERIFY(chart.hitPointAxis()->titleText().startsWith(QStringLiteral("Hit points")));
    QVERIFY(chart.roundAxis()->titleText().startsWith(QStringLiteral("Round")));
    // Ticks at round numbers from 0, whatever the end.
    QCOMPARE(chart.roundAxis()->tickAnchor(), 0.0);
    QVERIFY(chart.roundAxis()->tickInterval() >= 1);
    // The band of the approach is named only when there was one.
    QCOMPARE(chart.legendEntries().size(), approach > 0 ? 5 : 4);
}

void TestCharts::legendDrawsLinesAsPlotted() {
    BattleChart chart;
    chart.resize(720, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setTallies(Falling(21, 10, 10, 900, 1200, 3), QStringLiteral("Side 1: Pikeman"),
                     QStringLiteral("Side 2: Crawler"));
    QVERIFY(!chart.chart()->legend()->isVisible());
    QVERIFY(chart.legendShown());
    const QList<LegendEntry>& entries = chart.legendEntries();
    QCOMPARE(entries.size(), 5);
    const QLineSeries* lines[] = {chart.units(1), chart.units(2), chart.hitPoints(1),
                                  chart.hitPoints(2)};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(entries[i].name, lines[i]->name());
        QCOMPARE(entries[i].pen, lines[i]->pen());
    }
    QCOMPARE(entries[2].pen.style(), Qt::DashLine);
    QCOMPARE(entries[0].pen.style(), Qt::SolidLine);
    QCOMPARE(entries[4].name, QStringLiteral("Approach"));
    // As drawn: along the middle of its sample, a dashed line has gaps, a solid one none.
    const QImage shot = chart.grab().toImage();
    const auto inked = [&shot](const QRect& sample, const QColor& colour) {
        QList<bool> row;
        const int y = sample.center().y();
        for (int x = sample.left() + 1; x < sample.right() - 1; ++x) {
            bool hit = false;
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = shot.pixelColor(x, y + dy);
                hit = hit || (std::abs(c.red() - colour.red()) < 60 &&
                              std::abs(c.green() - colour.green()) < 60 &&
                              std::abs(c.blue() - colour.blue()) < 60);
            }
            row.append(hit);
        }
        return row;
    };
    for (int i = 0; i < 4; ++i) {
        const QRect sample = chart.legendSample(i);
        QVERIFY(!sample.isEmpty());
        QVERIFY(shot.rect().contains(sample));
        const QList<bool> row = inked(sample, entries[i].pen.color());
        const qsizetype gaps = row.count(false);
        if (entries[i].pen.style() == Qt::DashLine) {
            QVERIFY2(gaps > 0 && row.count(true) > gaps, qPrintable(entries[i].name));
        } else {
            QVERIFY2(gaps == 0, qPrintable(entries[i].name));
        }
    }
}

void TestCharts::outcomeAxisFitsTheData_data() {
    QTest::addColumn<int>("enemy");
    QTest::addColumn<int>("firstWin"); // 0: no quantity wins
    // Side 1 never wins: the enemy's 20 left fill the height, not a fifth of it.
    QTest::newRow("20-unit enemy, no win") << 20 << 0;
    QTest::newRow("3-unit enemy, no win") << 3 << 0;
    QTest::newRow("20-unit enemy, won from 30") << 20 << 30;
    QTest::newRow("100-unit enemy, won from 100") << 100 << 100;
}

void TestCharts::outcomeAxisFitsTheData() {
    QFETCH(int, enemy);
    QFETCH(int, firstWin);
    std::vector<SweepRow> rows;
    int most = 0;
    for (int q = 1; q <= 100; ++q) {
        SweepRow row;
        row.Quantity1 = q;
        const bool won = firstWin > 0 && q >= firstWin;
        row.Battle.winner = won ? 1 : 2;
        row.Battle.survivors1 = won ? q - firstWin + 1 : 0;
        row.Battle.survivors2 = won ? 0 : std::max(1, enemy - q / 10);
        most = std::max({most, row.Battle.survivors1, row.Battle.survivors2});
        rows.push_back(row);
    }
    OutcomeCurve curve;
    curve.resize(640, 360);
    curve.setRows(rows, QStringLiteral("Side 1: Pikeman"), QStringLiteral("Side 2: Crawler"));
    QCOMPARE(curve.breakEvenQuantity(), firstWin);
    checkEnd(curve.survivorAxis(), most, true);
    checkEnd(curve.quantityAxis(), 100, false);
    // Side 1's line at 0 (no win) lies above the bottom of the frame.
    QVERIFY(curve.survivorAxis()->min() < 0);
    QCOMPARE(curve.legendEntries().size(), firstWin > 0 ? 3 : 2);
    if (firstWin > 0) {
        QCOMPARE(curve.legendEntries().last().pen, curve.breakEvenLine()->pen());
        // The mark reaches the top of the axis.
        QCOMPARE(curve.breakEvenLine()->points().last().y(), curve.survivorAxis()->max());
    }
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
