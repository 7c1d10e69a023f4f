/*
 * Walks the main window and its tech dialog through the units of the shipped data and looks for
 * texts that are cut without a tooltip to make up for it. For each unit on side 1 it picks a short
 * list of enemies that together admit the unit's techs, opens the dialog against each, ticks what
 * is offered and applies it. Labels are measured after the unit is picked and again after the
 * upgrade, captions while the dialog is open. The helpers return a list of problems, and an empty
 * list means all is readable.
 */
#include "AppFixture.h"

#include "app/FrmUpgrades.h"
#include "app/ImageButton.h"
#include "platform/LocaleText.h"
#include "rules/TechCatalog.h"
#include "rules/TechRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// Every text of the panels and of the tech dialog, for every unit of the
// shipped data and every tech it can receive, is readable in full: it fits
// its box, or the box carries the whole text as its tooltip.
class TestReadablePanels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void everyUnitAndTech();
};

namespace {

bool LabelShowsWhole(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QRect box = label->contentsRect();
    // Without word wrap the text is one line and only its width is compared. With wrap it is laid
    // out inside the box, and too many lines show up as a height beyond the box.
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= box.width();
    const QRect needed =
        metrics.boundingRect(box, Qt::TextWordWrap | label->alignment(), label->text());
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// A text cut by its box must be the tooltip; a whole one must not carry a
// stale tooltip of an earlier unit.
QStringList UnreadableLabels(QWidget* window, int* cut = nullptr) {
    QStringList problems;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // Empty for a text that fits, so the comparison below catches a missing tooltip and a
        // leftover one alike.
        const QString expected = LabelShowsWhole(label) ? QString() : label->text();
        if (cut && !expected.isEmpty())
            ++*cut;
        if (label->toolTip() != expected)
            problems.append(label->objectName() + QStringLiteral(": \"") + label->text() +
                            QStringLiteral("\" tooltip \"") + label->toolTip() +
                            QStringLiteral("\""));
    }
    return problems;
}

// A caption is seen from its text start to the dialog's right edge, or to
// SET or ALL where the box runs under them.
QStringList UnreadableCaptions(const FrmUpgrades* dialog) {
    QStringList problems;
    QList<QRect> buttons;
    // Hidden buttons cover nothing and are left out.
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (!button->isHidden())
            buttons.append(button->geometry());
    for (const QCheckBox* box : dialog->techBoxes()) {
        QStyleOptionButton option;
        option.initFrom(box);
        // Box position, button geometry and dialog width are compared directly, which needs boxes
        // and buttons placed in the dialog's own coordinates.
        const int textLeft =
            box->x() +
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
        const int textRight = textLeft + box->fontMetrics().horizontalAdvance(box->text());
        // QRect::right() is x + width - 1, so the 1 is added back: a box at x 10 with width 100
        // lets its text end at 110.
        bool whole = textRight <= dialog->width() && textRight <= box->geometry().right() + 1;
        // A button cuts the caption when the two share some height and the text runs past the
        // button's left edge.
        for (const QRect& button : buttons)
            if (button.top() <= box->geometry().bottom() && box->y() <= button.bottom() &&
                textRight > button.left())
                whole = false;
        // Unlike a label, a caption that is whole may carry a tooltip.
        if (!whole && box->toolTip() != box->text())
            problems.append(box->text());
    }
    return problems;
}

} // namespace

void TestReadablePanels::everyUnitAndTech() {
    const QString folder = QStringLiteral(KELVADOR_SOURCE_DIR);
    FakeSeams fakes;
    MainWindow window(WindowPaths::Under(folder), fakes.seams());
    QVERIFY(window.Load());
    const Catalog& catalog = *window.matchup().catalog();
    TechCatalog techs;
    QCOMPARE(LoadTechCatalog(techs, folder + QStringLiteral("/data"),
                             GetLocaleText(LOCALE_SMONDECIMALSEP))
                 .kind,
             TechLoadOutcome::Loaded);

    // Every enemy on side 2, to find one that admits each restricted tech.
    QList<QPair<int, int>> everyUnit;
    for (int civ = 0; civ < catalog.CivEntries.size(); ++civ)
        for (int unit = 0; unit < catalog.UnitCount[civ]; ++unit)
            everyUnit.append({civ, unit});
    QVERIFY(!everyUnit.isEmpty());
    const auto admits = [&](QPair<int, int> enemy, const TechRecord& tech) {
        const UnitRecord& r = catalog.Unit(2, enemy.first, enemy.second);
        return TechAppliesAgainst(r.Name, r.UnitType, r.Civ, tech.EnemyType, tech.DisplayName,
                                  false, nullptr);
    };

    int units = 0;
    int captions = 0;
    int tooltips = 0;
    int cutLabels = 0;
    for (const auto& [civ, unit] : everyUnit) {
        const UnitRecord& record = catalog.Unit(1, civ, unit);
        // Starts with one enemy and grows only when a tech of this unit is admitted by none so
        // far. If the first enemy admits them all, the dialog is opened once.
        QList<QPair<int, int>> enemies{everyUnit.first()};
        for (const QString& name : record.TechList.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
            for (int t = 0; t < techs.TechCount; ++t) {
                const TechRecord& tech = techs.Techs[static_cast<size_t>(t)];
                if (tech.Name.compare(name, Qt::CaseInsensitive) != 0 ||
                    std::any_of(enemies.begin(), enemies.end(),
                                [&](auto enemy) { return admits(enemy, tech); }))
                    continue;
                // The first enemy that admits the tech is enough; a tech that no unit admits adds
                // nothing.
                for (const auto& enemy : everyUnit)
                    if (admits(enemy, tech)) {
                        enemies.append(enemy);
                        break;
                    }
            }
        }

        Pick(&window, "cboCiv1", civ);
        Pick(&window, "cboUnit1", unit);
        const QString where = record.Civ + QLatin1Char('/') + record.Name;
        // Side 2 still holds the enemy left from the previous unit, so its labels are measured
        // along with side 1's.
        QStringList problems = UnreadableLabels(&window, &cutLabels);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(where + QStringLiteral(": ") + problems.join(", ")));
        ++units;

        for (const auto& [enemyCiv, enemyUnit] : enemies) {
            Pick(&window, "cboCiv2", enemyCiv);
            Pick(&window, "cboUnit2", enemyUnit);
            // Emits the signal itself, so no mouse event is involved.
            emit Control<ImageButton>(&window, "cmdTech1")->clicked();
            FrmUpgrades* dialog = window.upgradesDialog();
            QVERIFY(dialog);
            problems = UnreadableCaptions(dialog);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(where + QStringLiteral(" techs: ") + problems.join(", ")));
            // Ticking each box makes the upgrade as large as the dialog allows, which changes the
            // figures the labels must hold afterwards.
            for (QCheckBox* box : dialog->techBoxes()) {
                box->setChecked(true);
                ++captions;
                tooltips += box->toolTip().isEmpty() ? 0 : 1;
            }
            auto* set = Control<QPushButton>(dialog, "cmdSet");
            // Where SET is not shown there is nothing to apply, and the dialog is just closed.
            if (set->isVisible())
                set->click();
            else
                dialog->close();
            // This loop does not return to the event loop, so pending deletions are carried out by
            // hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            problems = UnreadableLabels(&window, &cutLabels);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(where + QStringLiteral(" upgraded: ") + problems.join(", ")));
        }
    }
    // Cut texts are added up over all checks, so one label can count many times.
    qInfo("%d units: %d cut panel texts; %d tech captions, %d cut", units, cutLabels, captions,
          tooltips);
}

QTEST_MAIN(TestReadablePanels)
#include "tst_readablepanels.moc"
