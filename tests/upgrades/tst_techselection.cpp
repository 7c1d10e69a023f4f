/*
 * Checks what happens between a click on a side's Upgrades button and the refresh after SET: which
 * techs the dialog lists, their captions, box positions and preset ticks, and what pressing SET
 * writes back. Most tests drive one AppState in a fixed order: pick units, BeginTechSelection,
 * OpenTechDialog, change ticks, ApplyTechSelection. The accumulators in that state are shared by
 * both sides, while tech texts, costs and codes belong to one side. The rest call the caption,
 * restriction, geometry and select-all functions directly, with hand-made input.
 */
#include "TestSupport.h"

#include "upgrades/TechSelection.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Ticks = QList<bool>;

namespace {

const QString Dot = QStringLiteral(".");
// Units and techs are both read from this directory, so the TechList names of the units and the
// Names in the tech file have to match each other there.
const QString Fixture = QStringLiteral(KELVADOR_TEST_DATA "/tech-selection");

// Units of the fixture: civilization 0 "ardani", civilization 1 "belmori".
struct UnitAt {
    // Both positions count from 0, and unit counts within its civilization, not across the
    // catalog.
    int civ;
    int unit;
};
// These constants mirror the order of the fixture's entries. Inserting a unit ahead of another
// shifts them, and also the literal catalog.Unit(1, 0, 0) by which several tests read back the
// Pikeman of side 1.
constexpr UnitAt Pikeman{0, 0};
constexpr UnitAt Spearman{0, 1};
constexpr UnitAt Scout{0, 2};
constexpr UnitAt Guard{0, 3};
constexpr UnitAt Bowman{1, 0};
constexpr UnitAt Stonebeast{1, 1};

// The exact text a player is shown, line break included. enemyType is the unit type of the enemy,
// even when the restriction matched its name or civilization.
QString note(const QString& displayName, const QString& enemyType) {
    return QStringLiteral("Note : You have chosen an upgrade (") + displayName +
           QStringLiteral(") which only applies against ") + enemyType +
           QStringLiteral(".\r\nPlease be aware of that you must manually remove this upgrade "
                          "if you should change the enemy type.");
}

// Lists Name, the key used in TechList and TechCode, and not the DisplayName that captions show.
// Box order is kept, so comparisons check the order too.
QStringList shownNames(const TechDialogState& dialog) {
    QStringList names;
    for (const TechRecord& t : dialog.ShownTechs)
        names.append(t.Name);
    return names;
}

// Copies the ticks into a QList, which gives every test the same type to compare and to write
// expected values in.
Ticks ticks(const TechDialogState& dialog) {
    return Ticks(dialog.ticked.begin(), dialog.ticked.end());
}

// Sets every box, so ticks preset from a stored code are cleared unless named again. The order of
// names has no effect, and a name that is listed twice gets both its boxes ticked.
void tick(TechDialogState& dialog, const QStringList& names) {
    for (int i = 0; i < dialog.ShownTechCount; ++i)
        dialog.ticked[i] = names.contains(dialog.ShownTechs[i].Name);
}

} // namespace

// The fixture object keeps one AppState that its helpers change in place. The QCOMPARE and QVERIFY
// inside the void helpers return from the helper only: the test is marked as failed, but its own
// body runs on.
class TestTechSelection : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;

    // The civilization goes first because the unit position is looked up within it.
    void pick(int side, UnitAt at) {
        SelectCiv(*state, side, at.civ);
        QVERIFY(SelectUnit(*state, side, at.unit));
    }

    // The click on a side's Upgrades button and the dialog's opening.
    void open(int side, TechDialogState& dialog) {
        // OpenTechDialog is given no side. It works from what BeginTechSelection left in the
        // state, so the two calls stay together and in this order.
        BeginTechSelection(*state, side);
        const TechLoadOutcome outcome = OpenTechDialog(*state, dialog, Fixture, Dot);
        QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
    }

    // Opens for side, ticks the named techs and presses SET; returns the notes.
    QStringList set(int side, const QStringList& names) {
        // A fresh dialog for every call, so nothing but the state carries over from an earlier
        // SET. With no names it presses SET on an empty selection, which removes the side's techs.
        TechDialogState dialog;
        open(side, dialog);
        tick(dialog, names);
        QStringList notes;
        ApplyTechSelection(*state, dialog, [&notes](const QString& n) { notes.append(n); });
        return notes;
    }

    // The side's listed techs of these names summed by the pure function, over
    // a catalog loaded once.
    Accumulators pureSum(int side, const QStringList& names) const {
        // Repeats the calculation without AppState's accumulators: list the techs for this unit
        // and enemy, keep the named ones, add them up. A failed load gives all zeros, which cannot
        // pass for the non-zero sums the callers expect.
        TechCatalog catalog;
        if (LoadTechCatalog(catalog, Fixture, Dot).kind != TechLoadOutcome::Loaded)
            return {};
        // Restrictions are judged against the opponent, so its name, type and civilization go in,
        // while the TechList comes from the asking side.
        const SideState& enemy = state->OtherSide(side);
        std::vector<TechRecord> ticked;
        for (const TechRecord& t :
             ListTechs(catalog, state->Side(side).Unit.TechList, enemy.Name, enemy.Type, enemy.Civ))
            if (names.contains(t.Name))
                ticked.push_back(t);
        return SumTechEffects(ticked);
    }

private slots:
    // Qt Test finds these slots by name. A slot ending in _data supplies rows to the slot without
    // the ending, and init runs before every test and every row, so no test sees what another left
    // in the state.
    void init();
    void caption_data();
    void caption();
    void restriction_data();
    void restriction();
    void geometry_data();
    void geometry();
    void openingFromEitherSide();
    void listing_data();
    void listing();
    void ticksFromCode();
    void setNothing();
    void setTwo();
    void multipliersAddUp();
    void sameTicksTwice();
    void sidesIndependent();
    void notesInBoxOrderBeforeRefresh();
    void restrictedSkippedForNewEnemy();
    void selectAll_data();
    void selectAll();
    void fiftyOneBoxes();
    void failedLoad();
};

void TestTechSelection::init() {
    // Fixes the default locale, so that code using a default QLocale gives the same result on
    // every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    state = std::make_unique<AppState>();
    QCOMPARE(StartUp(*state, Fixture).kind, LoadOutcome::Complete);
    // Only side 2 is picked here. Side 1 keeps the unit StartUp gives it, the Pikeman, and many
    // tests rely on that. Against the Bowman the Pikeman's two restricted techs are not listed,
    // which leaves three boxes.
    pick(2, Bowman);
}

// A caption is the display name, then the costs above zero in fixed order, then the special bonus
// in brackets, then the restriction. An empty part disappears together with its separator.
void TestTechSelection::caption_data() {
    QTest::addColumn<QList<int>>("costs"); // food, wood, gold, favor
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("enemy");
    QTest::addColumn<QString>("caption");

    QTest::newRow("food and gold") << QList<int>{100, 0, 50, 0} << ""
                                   << ""
                                   << "Sharp Edge - 100F, 50G";
    QTest::newRow("food and favor") << QList<int>{100, 0, 0, 20} << ""
                                    << ""
                                    << "Sharp Edge - 100F, 20Fv";
    QTest::newRow("all four") << QList<int>{1, 2, 3, 4} << ""
                              << ""
                              << "Sharp Edge - 1F, 2W, 3G, 4Fv";
    QTest::newRow("wood only") << QList<int>{0, 150, 0, 0} << ""
                               << ""
                               << "Sharp Edge - 150W";
    QTest::newRow("no cost") << QList<int>{0, 0, 0, 0} << ""
                             << ""
                             << "Sharp Edge";
    // -5 food and -1 favor are treated like 0, so neither a number nor the dash before the costs
    // appears.
    QTest::newRow("negative costs count as none") << QList<int>{-5, 0, 0, -1} << ""
                                                  << ""
                                                  << "Sharp Edge";
    QTest::newRow("note, no cost") << QList<int>{0, 0, 0, 0} << "+1 range"
                                   << ""
                                   << "Sharp Edge (+1 range)";
    // All parts at once fix their order. The restriction is printed as stored, with its hyphen,
    // not split into separate enemy types.
    QTest::newRow("note and restriction")
        << QList<int>{0, 0, 150, 10} << "+2 vs. crawlers"
        << "Crawler-Stonebeast"
        << "Sharp Edge - 150G, 10Fv (+2 vs. crawlers) - Only applies against Crawler-Stonebeast";
    QTest::newRow("restriction only") << QList<int>{100, 0, 0, 0} << ""
                                      << "Beast"
                                      << "Sharp Edge - 100F - Only applies against Beast";
}

void TestTechSelection::caption() {
    QFETCH(QList<int>, costs);
    QFETCH(QString, special);
    QFETCH(QString, enemy);
    QFETCH(QString, caption);

    TechRecord t;
    t.DisplayName = QStringLiteral("Sharp Edge");
    // The positions follow the food, wood, gold, favor order of the costs column. The record holds
    // 16-bit costs, so values in the rows have to fit that range.
    t.CostFood = qint16(costs[0]);
    t.CostWood = qint16(costs[1]);
    t.CostGold = qint16(costs[2]);
    t.CostFavor = qint16(costs[3]);
    t.SpecialBonus = special;
    t.EnemyType = enemy;
    QCOMPARE(TechCaption(t), caption);
}

// The restriction is a list separated by hyphens. One element equal to the enemy's name, type or
// civilization is enough, whatever the case.
void TestTechSelection::restriction_data() {
    QTest::addColumn<QString>("techEnemyType");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<bool>("askNote");
    QTest::addColumn<QString>("note");

    // The enemy is the Mite, a Crawler of the Hollisk.
    QTest::newRow("no restriction") << "" << true << true << "";
    // The match is on the name Mite, yet the expected note says Crawler, the type.
    QTest::newRow("name, other case") << "MITE" << true << true << note("Bane", "Crawler");
    QTest::newRow("type, other case") << "stone-crawler" << true << true << note("Bane", "Crawler");
    // Beast matches nothing and hOLLISK matches the civilization, so a miss in the first element
    // must not end the search.
    QTest::newRow("civilization, other case")
        << "Beast-hOLLISK" << true << true << note("Bane", "Crawler");
    // The tech still applies. Asking for no note changes only the text, never the answer.
    QTest::newRow("no note asked") << "Crawler" << true << false << "";
    QTest::newRow("no element matches") << "Stonebeast-Beast" << false << true << "";
    QTest::newRow("part of a name is no match") << "Crawl" << false << true << "";
    // Elements are compared untrimmed: "Crawler" with a trailing blank differs from "Crawler".
    QTest::newRow("blank is part of an element") << "Crawler " << false << true << "";
}

void TestTechSelection::restriction() {
    QFETCH(QString, techEnemyType);
    QFETCH(bool, applies);
    QFETCH(bool, askNote);
    QFETCH(QString, note);

    // Starts with a leftover text so that the rows expecting an empty note prove that the function
    // clears it, rather than leaving it alone.
    QString text = QStringLiteral("stale");
    QCOMPARE(TechAppliesAgainst(QStringLiteral("Mite"), QStringLiteral("Crawler"),
                                QStringLiteral("Hollisk"), techEnemyType, QStringLiteral("Bane"),
                                askNote, &text),
             applies);
    QCOMPARE(text, note);
    // The list building asks for no note and passes no text.
    QCOMPARE(TechAppliesAgainst(QStringLiteral("Mite"), QStringLiteral("Crawler"),
                                QStringLiteral("Hollisk"), techEnemyType, QStringLiteral("Bane"),
                                false, nullptr),
             applies);
}

// Box i has its top at 150 + 300 * i, so box 50 is at 15150. From two boxes on, the height is the
// last top plus 700: 450 + 700 = 1150 and 15150 + 700 = 15850. Zero and one box have heights of
// their own, and one box gives a taller dialog than two.
void TestTechSelection::geometry_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastTop");
    QTest::addColumn<int>("height");

    // Without boxes there is no last top; the -1 only fills the column and is never compared.
    QTest::newRow("none: designed height") << 0 << -1 << 3075;
    QTest::newRow("one box") << 1 << 150 << 1375;
    QTest::newRow("two boxes") << 2 << 450 << 1150;
    QTest::newRow("three boxes") << 3 << 750 << 1450;
    QTest::newRow("51 boxes") << 51 << 15150 << 15850;
}

void TestTechSelection::geometry() {
    QFETCH(int, count);
    QFETCH(int, lastTop);
    QFETCH(int, height);

    // Boxes count from 0, so the last one is count - 1, and an empty dialog would ask for box -1.
    if (count > 0)
        QCOMPARE(TechBoxTop(count - 1), lastTop);
    QCOMPARE(TechDialogHeight(count), height);
}

// The button click: identity, code and list of the asking side; the other
// side's texts stay.
void TestTechSelection::openingFromEitherSide() {
    // Both sides get a text to lose, which shows that opening clears only the asking side's.
    state->p1.CurrentTech = QStringLiteral("old 1");
    state->p2.CurrentTech = QStringLiteral("old 2");
    // Two percentages and one plain addition are filled in, since opening treats the two kinds
    // differently.
    state->acc.HackDmgUpgrade = 5;
    state->acc.HPUpgrade = 5;
    state->acc.HPUpgradeAdd = 7;

    TechDialogState dialog;
    open(1, dialog);
    QCOMPARE(state->CurrentUpgradedPlayer, quint8(1));
    QCOMPARE(dialog.side, 1);
    QCOMPARE(state->UnitName, QStringLiteral("Pikeman"));
    // This is the raw TechList. It spells sharpedge in lower case and still yields the Sharp Edge
    // box, so this lookup ignores case.
    QCOMPARE(state->p1Tech, QStringLiteral("sharpedge-ThickHide-CrawlerBane-SwiftMarch-BeastHide"));
    QCOMPARE(dialog.windowCaption, QStringLiteral("Avaiable upgrades for Pikeman : "));
    QCOMPARE(state->p1.CurrentTech, QString());
    QCOMPARE(state->p2.CurrentTech, QStringLiteral("old 2"));
    // Three captions for five listed names: CrawlerBane and BeastHide are restricted and do not
    // apply to the Bowman.
    QCOMPARE(dialog.captions, QStringList({"Sharp Edge - 100F, 50G", "Thick Hide - 20Fv",
                                           "Swift March - 200F, 100G"}));
    // The percentages are zeroed at opening, the rest only by SET.
    QCOMPARE(state->acc.HackDmgUpgrade, 0.0f);
    QCOMPARE(state->acc.HPUpgrade, 0.0f);
    QCOMPARE(state->acc.HPUpgradeAdd, 7.0f);

    // The first opening emptied this text, so it is filled again before checking that side 2's
    // opening leaves it alone.
    state->p1.CurrentTech = QStringLiteral("old 1");
    TechDialogState second;
    open(2, second);
    QCOMPARE(state->CurrentUpgradedPlayer, quint8(2));
    QCOMPARE(second.side, 2);
    QCOMPARE(state->UnitName, QStringLiteral("Bowman"));
    // The list travels in p1Tech for side 2 too.
    QCOMPARE(state->p1Tech, QStringLiteral("LongString-Volley-SharpEdge"));
    QCOMPARE(state->p2.CurrentTech, QString());
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("old 1"));
    QCOMPARE(shownNames(second), QStringList({"LongString", "Volley", "SharpEdge"}));
}

// Which techs a side-1 unit lists against which enemy: TechList order, names
// in any case, restrictions judged against the other side.
void TestTechSelection::listing_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("enemyCiv");
    QTest::addColumn<int>("enemyUnit");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("restricted techs left out")
        << Pikeman.unit << Bowman.civ << Bowman.unit
        << QStringList{"SharpEdge", "ThickHide", "SwiftMarch"};
    QTest::newRow("restricted techs for their enemy")
        << Pikeman.unit << Stonebeast.civ << Stonebeast.unit
        << QStringList{"SharpEdge", "ThickHide", "CrawlerBane", "SwiftMarch", "BeastHide"};
    // Each TechList entry gets a box of its own; repeated names are not merged.
    QTest::newRow("a name twice lists twice")
        << Guard.unit << Bowman.civ << Bowman.unit << QStringList{"ThickHide", "ThickHide"};
    QTest::newRow("empty TechList") << Spearman.unit << Bowman.civ << Bowman.unit << QStringList();
    QTest::newRow("no listed tech") << Scout.unit << Bowman.civ << Bowman.unit << QStringList();
}

void TestTechSelection::listing() {
    QFETCH(int, unit);
    QFETCH(int, enemyCiv);
    QFETCH(int, enemyUnit);
    QFETCH(QStringList, names);

    // Both picks come before opening, because the list is built then, against the enemy of that
    // moment.
    pick(1, {0, unit});
    pick(2, {enemyCiv, enemyUnit});
    TechDialogState dialog;
    open(1, dialog);
    QCOMPARE(shownNames(dialog), names);
    // Techs, count, ticks and captions run in parallel: the same position means the same box in
    // each, so their sizes must agree.
    QCOMPARE(dialog.ShownTechCount, qint16(names.size()));
    QCOMPARE(int(dialog.ticked.size()), names.size());
    QCOMPARE(dialog.captions.size(), names.size());
    QCOMPARE(dialog.noTech, names.isEmpty());
}

// Ticks come back from the unit's stored code, names compared with case.
void TestTechSelection::ticksFromCode() {
    set(1, {"SharpEdge", "SwiftMarch"});
    TechDialogState dialog;
    open(1, dialog);
    QCOMPARE(ticks(dialog), Ticks({true, false, true}));

    // Unlike a name in TechList, sharpedge here does not find SharpEdge, so the first box stays
    // clear and only ThickHide is ticked.
    state->p1.Unit.TechCode = QStringLiteral("sharpedge-ThickHide-");
    TechDialogState other;
    open(1, other);
    QCOMPARE(ticks(other), Ticks({false, true, false}));
}

void TestTechSelection::setNothing() {
    // Leftovers that SET has to remove. Without them the zeros checked below could simply be the
    // starting values.
    state->acc.SpeedUpgrade = 9;
    state->p1.TechCostGold = 9;
    QVERIFY(set(1, {}).isEmpty());
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("None"));
    QCOMPARE(state->p1.CurrentTechCode, QString());
    // The record in the catalog (side 1, civilization 0, unit 0) is checked apart from the working
    // copy in p1.Unit, since the code has to be right in both.
    QCOMPARE(state->catalog.Unit(1, 0, 0).TechCode, QString());
    QCOMPARE(state->p1.TechCostFood, 0);
    QCOMPARE(state->p1.TechCostWood, 0);
    QCOMPARE(state->p1.TechCostGold, 0);
    QCOMPARE(state->p1.TechCostFavor, 0);
    QCOMPARE(state->acc, Accumulators{});
    QVERIFY(!state->UpgradeSet);
}

void TestTechSelection::setTwo() {
    QVERIFY(set(1, {"SharpEdge", "ThickHide"}).isEmpty());
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("Sharp Edge, Thick Hide"));
    // Every Name is followed by a hyphen, the last one included, while CurrentTech joins display
    // names with commas and has no trailing separator.
    QCOMPARE(state->p1.CurrentTechCode, QStringLiteral("SharpEdge-ThickHide-"));
    QCOMPARE(state->catalog.Unit(1, 0, 0).TechCode, QStringLiteral("SharpEdge-ThickHide-"));
    // The costs are sums over the ticked techs: Sharp Edge brings 100 food and 50 gold, Thick Hide
    // 20 favor.
    QCOMPARE(state->p1.TechCostFood, 100);
    QCOMPARE(state->p1.TechCostWood, 0);
    QCOMPARE(state->p1.TechCostGold, 50);
    QCOMPARE(state->p1.TechCostFavor, 20);

    Accumulators expected;
    expected.HackDmgUpgrade = 15;
    expected.HPUpgradeAdd = 25;
    expected.HackArmUpgrade = 10;
    expected.PierceArmUpgrade = 10;
    expected.CrushArmUpgrade = 5;
    QCOMPARE(state->acc, expected);
    // The pure sum over the same techs, from a catalog loaded once, agrees.
    QCOMPARE(pureSum(1, {"SharpEdge", "ThickHide"}), expected);
    QVERIFY(!state->UpgradeSet);
    // The refresh recomputed the working unit from them.
    QCOMPARE(state->p1.Unit.EffHP, 145.0f);
    QCOMPARE(state->p1.Unit.EffHackArm, 41.5f);
    QCOMPARE(state->p1.Unit.TechCode, QStringLiteral("SharpEdge-ThickHide-"));
}

// Every accumulator is a plain sum, multipliers too.
void TestTechSelection::multipliersAddUp() {
    QVERIFY(set(2, {"LongString", "Volley"}).isEmpty());
    QCOMPARE(state->acc.PierceDmgUpgradeMultiplier, 3.5f);
    QCOMPARE(state->acc.RangeUpgrade, 2.0f);
    QCOMPARE(state->acc.LOSUpgrade, 3);
    QCOMPARE(state->p2.TechCostWood, 200);
    QCOMPARE(state->p2.TechCostGold, 100);
    QCOMPARE(state->p2.CurrentTech, QStringLiteral("Long String, Volley"));
    QCOMPARE(state->p2.CurrentTechCode, QStringLiteral("LongString-Volley-"));
    QCOMPARE(state->p2.Unit.EffPierceDmg, 17.5f);
    QCOMPARE(state->p2.Unit.EffRange, 18.0f);
    // The whole records are compared, so a stray value in a field not named above fails here.
    QCOMPARE(pureSum(2, {"LongString", "Volley"}), state->acc);
}

// SET, reopen, SET: every accumulator the dialog feeds starts from 0.
void TestTechSelection::sameTicksTwice() {
    set(1, {"SharpEdge", "ThickHide", "SwiftMarch"});
    // Copies, because the second SET overwrites the originals.
    const Accumulators once = state->acc;
    const SideState side1 = state->p1;

    TechDialogState dialog;
    open(1, dialog);
    QCOMPARE(ticks(dialog), Ticks({true, true, true}));
    // The ticks are applied exactly as opening restored them from the stored code. No restricted
    // tech is listed against the Bowman, so no note is due and the callback can be empty.
    ApplyTechSelection(*state, dialog, {});
    QCOMPARE(state->acc, once);
    QCOMPARE(state->p1.CurrentTech, side1.CurrentTech);
    // Sharp Edge and Swift March cost 100 + 200 = 300 food. Costs carried over from the first SET
    // would make it 600.
    QCOMPARE(state->p1.TechCostFood, side1.TechCostFood);
    QCOMPARE(state->p1.TechCostGold, side1.TechCostGold);
    QCOMPARE(state->p1.TechCostFavor, side1.TechCostFavor);
    QCOMPARE(state->p1.Unit, side1.Unit);
}

void TestTechSelection::sidesIndependent() {
    set(2, {"LongString"});
    // Only side 2's own data is kept for comparison. The accumulators are shared, and the SET for
    // side 1 replaces them.
    const SideState side2 = state->p2;
    QCOMPARE(side2.CurrentTech, QStringLiteral("Long String"));

    set(1, {"SharpEdge"});
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("Sharp Edge"));
    QCOMPARE(state->p2.CurrentTech, side2.CurrentTech);
    QCOMPARE(state->p2.CurrentTechCode, side2.CurrentTechCode);
    QCOMPARE(state->p2.TechCostFood, side2.TechCostFood);
    QCOMPARE(state->p2.TechCostWood, side2.TechCostWood);
    QCOMPARE(state->p2.TechCostGold, side2.TechCostGold);
    QCOMPARE(state->p2.TechCostFavor, side2.TechCostFavor);
    QCOMPARE(state->p2.Unit, side2.Unit);

    // The same unit type on side 2 keeps its own code: nothing ticked there.
    pick(2, Pikeman);
    TechDialogState dialog;
    open(2, dialog);
    QCOMPARE(shownNames(dialog), QStringList({"SharpEdge", "ThickHide", "SwiftMarch"}));
    QCOMPARE(ticks(dialog), Ticks({false, false, false}));
    TechDialogState side1;
    open(1, side1);
    // Side 1's code has survived the pick of the same unit on side 2 and the opening of a dialog
    // there.
    QCOMPARE(ticks(side1), Ticks({true, false, false}));
}

// One note per matching restricted tech, in box order, all shown before the
// side is refreshed; each names the enemy's unit type.
void TestTechSelection::notesInBoxOrderBeforeRefresh() {
    // Replaces the Bowman before opening, as both restricted techs are listed only against an
    // enemy they apply to.
    pick(2, Stonebeast);
    TechDialogState dialog;
    open(1, dialog);
    // Named out of order on purpose: notes and code must follow the boxes. SharpEdge is
    // unrestricted and must add no note.
    tick(dialog, {"BeastHide", "CrawlerBane", "SharpEdge"});

    QStringList notes;
    QStringList codesWhenShown;
    ApplyTechSelection(*state, dialog, [&](const QString& text) {
        notes.append(text);
        // Reads the stored code at the moment each note is shown. Two empty entries prove that it
        // is written only after the last note.
        codesWhenShown.append(state->catalog.Unit(1, 0, 0).TechCode);
    });
    QCOMPARE(notes, QStringList({note("Crawler Bane", "Beast"), note("Beast Hide", "Beast")}));
    QCOMPARE(codesWhenShown, QStringList({"", ""}));
    QCOMPARE(state->catalog.Unit(1, 0, 0).TechCode,
             QStringLiteral("SharpEdge-CrawlerBane-BeastHide-"));
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("Sharp Edge, Crawler Bane, Beast Hide"));
    // SharpEdge adds nothing to this field in setTwo, so the 2 comes from the restricted techs:
    // they are counted as well as announced.
    QCOMPARE(state->acc.HackDmgUpgradeAdd, 2.0f);
    QCOMPARE(state->acc.HPUpgradeAdd, 10.0f);
}

// The enemy changes while the dialog is open: its restricted tech is
// dropped without a note.
void TestTechSelection::restrictedSkippedForNewEnemy() {
    pick(2, Stonebeast);
    TechDialogState dialog;
    open(1, dialog);
    tick(dialog, {"CrawlerBane", "SharpEdge"});
    // The open dialog still holds CrawlerBane with its tick. SET therefore has to judge
    // restrictions again, against the current enemy, and cannot rely on the list made at opening.
    pick(2, Bowman);

    QStringList notes;
    ApplyTechSelection(*state, dialog, [&notes](const QString& n) { notes.append(n); });
    QVERIFY(notes.isEmpty());
    QCOMPARE(state->p1.CurrentTech, QStringLiteral("Sharp Edge"));
    QCOMPARE(state->p1.CurrentTechCode, QStringLiteral("SharpEdge-"));
    // Only Sharp Edge's 50 gold is left: a dropped tech adds neither cost nor effect.
    QCOMPARE(state->p1.TechCostGold, 50);
    QCOMPARE(state->p1.TechCostFavor, 0);
    QCOMPARE(state->acc.HackDmgUpgradeAdd, 0.0f);
    QCOMPARE(state->acc.PierceDmgUpgradeAdd, 0.0f);
}

// Box 0 alone decides: every box gets the opposite of its present state. In the third row the tick
// on box 1 makes no difference.
void TestTechSelection::selectAll_data() {
    QTest::addColumn<Ticks>("before");
    QTest::addColumn<Ticks>("after");

    QTest::newRow("box 0 ticked clears all")
        << Ticks{true, false, false} << Ticks{false, false, false};
    QTest::newRow("all ticked clears all") << Ticks{true, true, true} << Ticks{false, false, false};
    QTest::newRow("box 0 clear ticks all") << Ticks{false, true, false} << Ticks{true, true, true};
    QTest::newRow("none ticked ticks all") << Ticks{false, false, false} << Ticks{true, true, true};
    QTest::newRow("one box") << Ticks{true} << Ticks{false};
    // With no boxes there is no box 0 to look at, and the call must leave the list empty.
    QTest::newRow("no box") << Ticks{} << Ticks{};
}

void TestTechSelection::selectAll() {
    QFETCH(Ticks, before);
    QFETCH(Ticks, after);

    TechDialogState dialog;
    // The dialog is filled by hand, without a state or a tech file, so the ticks and the count
    // have to be set to the same size here.
    dialog.ticked.assign(before.begin(), before.end());
    dialog.ShownTechCount = qint16(before.size());
    SelectAllTechs(dialog);
    QCOMPARE(ticks(dialog), after);
}

// Room for 51 boxes: further matches are not listed.
void TestTechSelection::fiftyOneBoxes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QVERIFY(testsupport::writeFile(path("civs.txt"), "ardani.txt\r\n"));
    QVERIFY(testsupport::writeFile(
        path("ardani.txt"),
        "Pikeman;1;60;0;25;0;1;6;0;0;0;0;120;35;20;95;4;14;10;Barracks;Infantry;"
        "none;;Many;0;0\r\n"));
    QByteArray techs;
    // Sixty techs share the Name Many, so the unit's single TechList entry matches them all. Only
    // the display name tells them apart, from Many 0 to Many 59.
    for (int i = 0; i < 60; ++i)
        techs += "Many;Many " + QByteArray::number(i) + ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;\r\n";
    QVERIFY(testsupport::writeFile(path("techs.txt"), techs));

    AppState many;
    QCOMPARE(StartUp(many, dir.path()).kind, LoadOutcome::Complete);
    // One mention in the code ticks every box with that Name, which is why all 51 ticks are
    // expected below.
    many.p1.Unit.TechCode = QStringLiteral("Many-");
    BeginTechSelection(many, 1);
    TechDialogState dialog;
    QCOMPARE(OpenTechDialog(many, dialog, dir.path(), Dot).kind, TechLoadOutcome::Loaded);
    QCOMPARE(dialog.ShownTechCount, qint16(51));
    QCOMPARE(dialog.ShownTechs.size(), size_t(51));
    // Index counts from 0 in file order. The first 51 matches, 0 to 50, are kept and the last nine
    // are left out.
    QCOMPARE(dialog.ShownTechs.back().Index, qint16(50));
    QCOMPARE(dialog.captions.last(), QStringLiteral("Many 50"));
    QCOMPARE(ticks(dialog), Ticks(51, true));
}

// A faulty tech file is handed back for the caller to end the program; the
// opening has zeroed the percentages by then.
void TestTechSelection::failedLoad() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    state->acc.CrushArmUpgrade = 3;
    // The two calls are made directly because the open helper insists on a successful load.
    BeginTechSelection(*state, 1);
    TechDialogState dialog;
    const TechLoadOutcome outcome = OpenTechDialog(*state, dialog, empty.path(), Dot);
    QCOMPARE(outcome.kind, TechLoadOutcome::MissingFile);
    QVERIFY(outcome.message.startsWith(QStringLiteral("Can't find ")));
    // The zeroing is not undone when the load fails, so the earlier percentages are gone for the
    // caller.
    QCOMPARE(state->acc.CrushArmUpgrade, 0.0f);
    QCOMPARE(dialog.ShownTechCount, qint16(0));
    QVERIFY(dialog.ShownTechs.empty());
}

// Runs with a QCoreApplication only, so no display is needed. The .moc include that follows
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTechSelection)
#include "tst_techselection.moc"
