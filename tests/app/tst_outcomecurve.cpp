/*
 * Drives the outcome curve the way a user would: controls of the main window are set, the Analysis
 * window is opened, the break-even button is pressed, and the chart's series, legend, title and
 * axes are read back. What the chart shows is held against a fresh quantity sweep and single
 * battles on the same set-up, and against fixed break-even figures. A search has to finish before
 * the curve holds points, so the tests wait for its signal first. Each data row gets its own
 * program folder and window, so no row sees another's settings.
 */
#include "AppFixture.h"

#include "analysis/compute/BreakEven.h"
#include "analysis/compute/Sweep.h"
#include "app/FrmAnalysis.h"
#include "app/FrmUpgrades.h"
#include "app/ImageButton.h"
#include "app/OutcomeCurve.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <memory>

// The Break-even tab's outcome curve: side 1's quantity 1..100 against side
// 2's group as the main window sets it.
class TestOutcomeCurve : public QObject, private AnalysisWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyCurveSaysNoBreakEven();
    void curveIsTheSweep_data();
    void curveIsTheSweep();
    void curveFollowsTheSetup_data();
    void curveFollowsTheSetup();

private:
    // The spy is connected before the click, and wait() runs the event loop for up to 20 seconds.
    // It returns true only for a signal that arrives while it waits, so a false result means no
    // results were shown in that time.
    bool findBreakEven() {
        QSignalSpy shown(analysis, &FrmAnalysis::breakEvenShown);
        child<QPushButton>("btnBreakEven")->click();
        return shown.wait(20000);
    }
    // SET in side 1's tech dialog with these techs ticked.
    void applyTechs(const QStringList& names) {
        // A QVERIFY that fails in here leaves only this helper; the calling test goes on, although
        // the failure is recorded.
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdTech1"), Qt::LeftButton);
        FrmUpgrades* dialog = window->upgradesDialog();
        QVERIFY(dialog);
        // Boxes not named are unticked as well, so the dialog ends with exactly the listed techs
        // whatever it showed at first.
        for (QCheckBox* box : dialog->techBoxes())
            box->setChecked(names.contains(box->property("techName").toString()));
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSet"), Qt::LeftButton);
        // Carries out pending deleteLater() calls now instead of at some later turn of the event
        // loop, so no widget waiting for deletion lingers into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The names of the series the legend shows.
    static QStringList legendNames(OutcomeCurve* curve) {
        // A hidden legend gives an empty list, so comparing names also checks that the legend is
        // shown.
        QStringList names;
        if (curve->legendShown())
            for (const LegendEntry& entry : curve->legendEntries())
                names.append(entry.name);
        return names;
    }
};

void TestOutcomeCurve::initTestCase() {
    // Number text made through the default locale then does not vary with the machine's regional
    // settings.
    QLocale::setDefault(QLocale::c());
}

void TestOutcomeCurve::init() {
    // Runs before every test function and every data row. The folder is made first because the
    // window is started on it.
    fixture = std::make_unique<ProgramFolderFixture>();
    QVERIFY(startWindow());
}

void TestOutcomeCurve::cleanup() {
    // Only the window goes here. The folder fixture stays until the next init() replaces it, so it
    // outlives the window.
    window.reset();
}

void TestOutcomeCurve::emptyCurveSaysNoBreakEven() {
    open();
    auto* curve = child<OutcomeCurve>("curve");
    QVERIFY(curve->isEmpty());
    QCOMPARE(curve->chart()->title(), QStringLiteral("No break-even yet"));
    QVERIFY(!curve->legendShown());
    // The axes exist from the start and are merely hidden; the same loop after the search expects
    // them visible.
    for (QAbstractAxis* axis : curve->chart()->axes())
        QVERIFY(!axis->isVisible());
    // The series are there too, without names or points. The unchecked cast needs every series of
    // this chart to be a line or scatter series, both of which derive from QXYSeries.
    for (QAbstractSeries* series : curve->chart()->series()) {
        QCOMPARE(series->name(), QString());
        QCOMPARE(static_cast<QXYSeries*>(series)->count(), 0);
    }
    // A change of the set-up leaves nothing to mark as out of date.
    Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("3"));
    QVERIFY(!curve->isStale());
    QCOMPARE(curve->chart()->title(), QStringLiteral("No break-even yet"));

    // The curve pointer was taken before the search, so the search has to fill this same widget,
    // not put another in its place.
    QVERIFY(findBreakEven());
    QVERIFY(!curve->isEmpty());
    QVERIFY(curve->legendShown());
    for (QAbstractAxis* axis : curve->chart()->axes())
        QVERIFY(axis->isVisible());
}

void TestOutcomeCurve::curveIsTheSweep_data() {
    QTest::addColumn<int>("unit1");
    QTest::addColumn<int>("unit2");
    QTest::addColumn<QString>("qty2");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QStringList>("techs1");
    // The smallest quantity of side 1 that wins. With 49, for instance, quantities 1 to 48 do not
    // win.
    QTest::addColumn<int>("breakEven"); // 0: no quantity wins
    // Figures of kelvador-sim sweep on the same data.
    QTest::newRow("pikemen against 4 crawlers") << 0 << 0 << "4" << true << QStringList() << 7;
    QTest::newRow("pikemen against 10 stonebeasts")
        << 0 << 1 << "10" << true << QStringList() << 49;
    QTest::newRow("pikemen with techs, range off")
        << 0 << 0 << "4" << false << QStringList{"SharpEdge", "CrawlerBane"} << 6;
    QTest::newRow("slingers against 3 crawlers") << 1 << 0 << "3" << true << QStringList() << 6;
    QTest::newRow("nothing wins against 100 stonebeasts")
        << 0 << 1 << "100" << true << QStringList() << 0;
}

void TestOutcomeCurve::curveIsTheSweep() {
    QFETCH(int, unit1);
    QFETCH(int, unit2);
    QFETCH(QString, qty2);
    QFETCH(bool, range);
    QFETCH(QStringList, techs1);
    QFETCH(int, breakEven);
    Pick(window.get(), "cboUnit1", unit1);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", unit2);
    Control<QLineEdit>(window.get(), "txtQty2")->setText(qty2);
    Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(range);
    // With no techs the dialog is never opened, so the set-up's tech list stays empty, which is
    // checked once the set-up is read.
    if (!techs1.isEmpty())
        applyTechs(techs1);
    open();
    QVERIFY(findBreakEven());

    const BattleSetup setup = currentSetup();
    QCOMPARE(setup.Side1.CurrentTech.isEmpty(), techs1.isEmpty());
    std::vector<SweepRow> rows;
    QString message;
    QVERIFY(SweepQuantities(setup, ValueWeights{}, &rows, &message));
    // Both lengths are checked before the loop, which uses one index for rows and points.
    QCOMPARE(rows.size(), size_t(100));
    auto* curve = child<OutcomeCurve>("curve");
    for (int side = 1; side <= 2; ++side) {
        const QList<QPointF> points = curve->survivors(side)->points();
        QCOMPARE(points.size(), qsizetype(100));
        // Index k stands for quantity k + 1: index 0 is quantity 1 and index 99 is quantity 100.
        for (size_t k = 0; k < rows.size(); ++k) {
            const SweepRow& row = rows[k];
            QCOMPARE(row.Quantity1, int(k) + 1);
            QCOMPARE(
                points[qsizetype(k)],
                QPointF(row.Quantity1, side == 1 ? row.Battle.survivors1 : row.Battle.survivors2));
        }
    }
    // The points are those of single battles fought in full.
    int firstWin = 0;
    // Stops at the first win, so a later quantity that loses again would not change the answer. It
    // stays 0 when side 1 never wins.
    for (const SweepRow& row : rows)
        if (row.Battle.winner == 1) {
            firstWin = row.Quantity1;
            break;
        }
    // Both ends of the range, the quantity next to the lower end and the break-even itself. A
    // break-even of 0 is skipped, since it would ask for point -1.
    for (const int q : {1, 2, firstWin, 100}) {
        if (q == 0)
            continue;
        BattleSetup single = setup;
        single.Side1.Quantity = q;
        // The quantity is held as a number and as text; both are set so that they agree.
        single.Side1.QtyText = IntText(q);
        const BattleOutcome fought = FightBattle(single, BattleOptions{});
        QVERIFY(fought.ok);
        QCOMPARE(curve->survivors(1)->at(q - 1).y(), qreal(fought.result.survivors1));
        QCOMPARE(curve->survivors(2)->at(q - 1).y(), qreal(fought.result.survivors2));
    }
    // The fixed figure catches a change in the battle itself, which would move sweep and curve
    // together.
    QCOMPARE(firstWin, breakEven);

    // The mark is at the break-even quantity the results name.
    const std::optional<BreakEvenResult> found = analysis->breakEven(Side::One);
    // A finished search has a result even when nothing wins; then its found flag is false.
    QVERIFY(found);
    QCOMPARE(found->found, firstWin > 0);
    QCOMPARE(curve->breakEvenQuantity(), firstWin);
    QStringList legend{QStringLiteral("Side 1: ") + setup.Side1.Unit.Name,
                       QStringLiteral("Side 2: ") + setup.Side2.Unit.Name};
    if (firstWin > 0) {
        QCOMPARE(found->quantity, firstWin);
        QCOMPARE(curve->breakEvenPoint()->points(),
                 QList<QPointF>{QPointF(firstWin, found->battle.survivors1)});
        // A vertical line from the axis up to at least the marked point: for a break-even of 7,
        // from (7, 0) to (7, y) with y no lower than side 1's survivors.
        const QList<QPointF> line = curve->breakEvenLine()->points();
        QCOMPARE(line.size(), qsizetype(2));
        QCOMPARE(line[0], QPointF(firstWin, 0));
        QCOMPARE(line[1].x(), qreal(firstWin));
        QVERIFY(line[1].y() >= found->battle.survivors1);
        legend.append(QStringLiteral("Break-even: ") + IntText(firstWin));
        QCOMPARE(curve->chart()->title(), QString());
    } else {
        QCOMPARE(curve->breakEvenPoint()->count(), 0);
        QCOMPARE(curve->breakEvenLine()->count(), 0);
        QCOMPARE(curve->chart()->title(), QStringLiteral("No quantity of side 1 up to 100 wins"));
    }
    QCOMPARE(legendNames(curve), legend);
}

void TestOutcomeCurve::curveFollowsTheSetup_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("enemy's quantity") << "quantity";
    QTest::newRow("range box") << "range";
    QTest::newRow("enemy") << "enemy";
    QTest::newRow("techs") << "techs";
}

void TestOutcomeCurve::curveFollowsTheSetup() {
    QFETCH(QString, change);
    Pick(window.get(), "cboCiv2", 1);
    Pick(window.get(), "cboUnit2", 0); // Crawler
    Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("4"));
    open();
    QVERIFY(findBreakEven());
    auto* curve = child<OutcomeCurve>("curve");
    const QList<QPointF> before = curve->survivors(1)->points();
    QVERIFY(!curve->isStale());
    QCOMPARE(curve->survivors(1)->opacity(), 1.0);

    // Each branch changes one thing; the last one serves the techs row.
    if (change == QLatin1String("quantity"))
        Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("6"));
    else if (change == QLatin1String("range"))
        Control<QCheckBox>(window.get(), "chkSimRange")->setChecked(false);
    else if (change == QLatin1String("enemy"))
        Pick(window.get(), "cboUnit2", 1);
    else
        applyTechs({QStringLiteral("SharpEdge")});
    // Out of date together with the results; still readable.
    QVERIFY(analysis->breakEvenIsStale());
    QVERIFY(!child<QLabel>("lblBreakEvenStale")->isHidden());
    QVERIFY(curve->isStale());
    QVERIFY(curve->chart()->title().contains(QStringLiteral("out of date")));
    QVERIFY(curve->survivors(1)->opacity() < 1.0);
    QCOMPARE(curve->survivors(1)->points(), before);
    // Being out of date is a comparison with the drawn set-up, not a flag that sticks: 4 to 6
    // marks the curve, 4 clears it. The closing 6 gives the next search a new set-up.
    if (change == QLatin1String("quantity")) {
        // Back to the set-up it was drawn for: current again.
        Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("4"));
        QVERIFY(!curve->isStale());
        QCOMPARE(curve->chart()->title(), QString());
        Control<QLineEdit>(window.get(), "txtQty2")->setText(QStringLiteral("6"));
    }

    // Found again: the curve of the new set-up.
    QVERIFY(findBreakEven());
    QVERIFY(!curve->isStale());
    QCOMPARE(curve->survivors(1)->opacity(), 1.0);
    std::vector<SweepRow> rows;
    QString message;
    QVERIFY(SweepQuantities(currentSetup(), ValueWeights{}, &rows, &message));
    for (size_t k = 0; k < rows.size(); ++k)
        QCOMPARE(curve->survivors(2)->at(int(k)).y(), qreal(rows[k].Battle.survivors2));
    // The name has to be renewed along with the points, which matters for the row that changes the
    // enemy.
    QCOMPARE(curve->survivors(2)->name(),
             QStringLiteral("Side 2: ") + currentSetup().Side2.Unit.Name);
}

// Supplies main() with the application object. The moc file is included because the Q_OBJECT class
// is declared in a source file, not a header.
QTEST_MAIN(TestOutcomeCurve)
#include "tst_outcomecurve.moc"
