/*
 * Checks how techs are listed, ticked and applied for one side of a Matchup, mostly against a
 * fixture on disk. The usual path is set(): open() reloads the catalog and builds a TechDialog,
 * tick() overwrites its ticks, and apply() hands the ticked techs to the Matchup and gathers the
 * notes. Tests then read the side's texts, costs, code and working unit, with applied() and
 * pureSum() as two separate sums to compare. Captions, restrictions, geometry and selectAll() are
 * checked directly from data rows. init() builds a new Matchup before each test function and row,
 * so ticks do not carry over.
 */
#include "TestSupport.h"

#include "matchup/TechDialog.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Ticks = QList<bool>;

namespace {

const QString Dot = QStringLiteral(".");
// KELVADOR_TEST_DATA must expand to a string literal, because it is joined with the path at
// compile time.
const QString Fixture = QStringLiteral(KELVADOR_TEST_DATA "/tech-selection");

// Units of the fixture: civilization 0 "ardani", civilization 1 "belmori".
struct UnitAt {
    int civ;
    // Counted within the civilization, so unit 0 is Pikeman for civ 0 and Bowman for civ 1.
    int unit;
};
constexpr UnitAt Pikeman{0, 0};
constexpr UnitAt Spearman{0, 1};
constexpr UnitAt Scout{0, 2};
constexpr UnitAt Guard{0, 3};
constexpr UnitAt Bowman{1, 0};
constexpr UnitAt Stonebeast{1, 1};

// Builds the expected text character for character, including the CR LF in the middle. The first
// argument is the tech's display name, the second the type of the enemy unit, even when the tech
// matched by the enemy's name or civilization.
QString note(const QString& displayName, const QString& enemyType) {
    return QStringLiteral("Note : You have chosen an upgrade (") + displayName +
           QStringLiteral(") which only applies against ") + enemyType +
           QStringLiteral(".\r\nPlease be aware of that you must manually remove this upgrade "
                          "if you should change the enemy type.");
}

QStringList shownNames(const TechDialog& dialog) {
    QStringList names;
    for (const TechRecord& t : dialog.ShownTechs)
        names.append(t.Name);
    return names;
}

// Copies the ticks into a QList so that they can be compared with the literals and data columns of
// type Ticks.
Ticks ticks(const TechDialog& dialog) {
    return Ticks(dialog.ticked.begin(), dialog.ticked.end());
}

// Sets every box, so ticks restored from a stored code are cleared unless named here. Names that
// are not shown are ignored, and a name shown twice is ticked twice. Relies on ticked having an
// entry for each shown tech.
void tick(TechDialog& dialog, const QStringList& names) {
    for (size_t i = 0; i < dialog.ShownTechs.size(); ++i)
        dialog.ticked[i] = names.contains(dialog.ShownTechs[i].Name);
}

// Any number other than 1 gives side Two.
Side S(int side) {
    return side == 1 ? Side::One : Side::Two;
}

} // namespace

class TestTechDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<Matchup> state;

    // Returns a reference into the live state. A test that wants to compare before and after has
    // to take a copy.
    const MatchupSide& side(int n) const { return state->side(S(n)); }

    void pick(int side, UnitAt at) {
        // The civilization goes first because the unit index is counted within it.
        state->pickCiv(S(side), at.civ);
        QVERIFY(state->pickUnit(S(side), at.unit));
    }

    // The click on a side's Upgrades button and the dialog's opening.
    void open(int side, TechDialog& dialog) {
        // Same order as in use: begin the selection, reload the catalog, then open. The dialog is
        // built from the catalog just loaded, so opening before the reload would list from the
        // earlier one, or from none.
        state->beginTechSelection(S(side));
        const TechLoadOutcome outcome = state->reloadTechCatalog();
        QCOMPARE(outcome.kind, TechLoadOutcome::Loaded);
        dialog = TechDialog::Open(*state, S(side), state->techCatalog().get());
    }

    // SET with the dialog's ticks; returns the notes.
    QStringList apply(int side, const TechDialog& dialog) {
        QStringList notes;
        // The callback fills a local list, so the notes are complete only because applyTechs()
        // calls it before returning.
        state->applyTechs(S(side), dialog.tickedTechs(),
                          [&notes](const QString& n) { notes.append(n); });
        return notes;
    }

    // Opens for side, ticks the named techs and presses SET; returns the notes.
    QStringList set(int side, const QStringList& names) {
        TechDialog dialog;
        open(side, dialog);
        tick(dialog, names);
        return apply(side, dialog);
    }

    // What the side's working unit carries, summed afresh from its applied techs.
    Accumulators applied(int n) const {
        // AppliedTechs is optional: unset after a unit is picked, an empty list after SET with no
        // ticks. Both sum to zero accumulators here. The catalog is dereferenced, so it must be
        // loaded first, which open() does.
        return SumTechEffects(
            FindTechs(*state->techCatalog(), side(n).AppliedTechs.value_or(QStringList())));
    }

    // The side's listed techs of these names summed by the pure function, over
    // a catalog loaded once.
    Accumulators pureSum(int n, const QStringList& names) const {
        TechCatalog catalog;
        // A failed load returns zero accumulators, which then differ from the non-zero sums the
        // callers expect.
        if (LoadTechCatalog(catalog, Fixture, Dot).kind != TechLoadOutcome::Loaded)
            return {};
        // Restrictions are judged against the opposite side, so the result depends on both picks
        // at the time of the call.
        const MatchupSide& enemy = side(n == 1 ? 2 : 1);
        std::vector<TechRecord> ticked;
        for (const TechRecord& t :
             ListTechs(catalog, side(n).Unit.TechList, enemy.Name, enemy.Type, enemy.Civ))
            if (names.contains(t.Name))
                ticked.push_back(t);
        return SumTechEffects(ticked);
    }

    // The working unit computed from the base record and these accumulators.
    static UnitRecord upgraded(UnitRecord unit, const Accumulators& acc) {
        // The record came in by value, so the catalog's base unit stays as loaded and can serve
        // again as a starting point.
        ComputeEffectiveStats(unit, acc);
        return unit;
    }

private slots:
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

void TestTechDialog::init() {
    // Fixes the default locale so that code using it reads and writes numbers alike on every
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Runs before each test function and each data row. The _data functions run ahead of it, so
    // they must not use state.
    state = std::make_unique<Matchup>();
    QCOMPARE(state->load(Fixture).kind, LoadOutcome::Complete);
    // Only side 2 is picked. Side 1 keeps the unit that load() gives it, and many tests count on
    // that being Pikeman, unit 0 of civilization 0.
    pick(2, Bowman);
}

void TestTechDialog::caption_data() {
    QTest::addColumn<QList<int>>("costs"); // food, wood, gold, favor
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("enemy");
    QTest::addColumn<QString>("caption");

    // Zero costs vanish together with their comma: 100, 0, 50, 0 becomes "100F, 50G", with no "0W"
    // between.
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
    // With no cost to show, the " - " before the costs goes too.
    QTest::newRow("no cost") << QList<int>{0, 0, 0, 0} << ""
                             << ""
                             << "Sharp Edge";
    QTest::newRow("negative costs count as none") << QList<int>{-5, 0, 0, -1} << ""
                                                  << ""
                                                  << "Sharp Edge";
    QTest::newRow("note, no cost") << QList<int>{0, 0, 0, 0} << "+1 range"
                                   << ""
                                   << "Sharp Edge (+1 range)";
    // Fixes the order of the parts: costs, then the note in parentheses, then the restriction.
    QTest::newRow("note and restriction")
        << QList<int>{0, 0, 150, 10} << "+2 vs. crawlers"
        << "Crawler-Stonebeast"
        << "Sharp Edge - 150G, 10Fv (+2 vs. crawlers) - Only applies against Crawler-Stonebeast";
    QTest::newRow("restriction only") << QList<int>{100, 0, 0, 0} << ""
                                      << "Beast"
                                      << "Sharp Edge - 100F - Only applies against Beast";
}

void TestTechDialog::caption() {
    QFETCH(QList<int>, costs);
    QFETCH(QString, special);
    QFETCH(QString, enemy);
    QFETCH(QString, caption);

    TechRecord t;
    t.DisplayName = QStringLiteral("Sharp Edge");
    // The cost fields are 16 bits wide, hence the casts. The four entries must come in the
    // column's order, and a row with fewer would read past the list.
    t.CostFood = qint16(costs[0]);
    t.CostWood = qint16(costs[1]);
    t.CostGold = qint16(costs[2]);
    t.CostFavor = qint16(costs[3]);
    t.SpecialBonus = special;
    t.EnemyType = enemy;
    QCOMPARE(TechCaption(t), caption);
}

void TestTechDialog::restriction_data() {
    QTest::addColumn<QString>("techEnemyType");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<bool>("askNote");
    QTest::addColumn<QString>("note");

    // The enemy is the Mite, a Crawler of the Hollisk.
    QTest::newRow("no restriction") << "" << true << true << "";
    // The restriction is a list split at hyphens. One element equal to the enemy's name, type or
    // civilization is enough, whatever its case. The note still names the type: "MITE" matches the
    // name, but the text says Crawler.
    QTest::newRow("name, other case") << "MITE" << true << true << note("Bane", "Crawler");
    QTest::newRow("type, other case") << "stone-crawler" << true << true << note("Bane", "Crawler");
    // "Beast" matches nothing here; the second element matches the civilization.
    QTest::newRow("civilization, other case")
        << "Beast-hOLLISK" << true << true << note("Bane", "Crawler");
    QTest::newRow("no note asked") << "Crawler" << true << false << "";
    QTest::newRow("no element matches") << "Stonebeast-Beast" << false << true << "";
    QTest::newRow("part of a name is no match") << "Crawl" << false << true << "";
    // Elements are compared whole and untrimmed, so the trailing blank makes "Crawler " differ
    // from "Crawler".
    QTest::newRow("blank is part of an element") << "Crawler " << false << true << "";
}

void TestTechDialog::restriction() {
    QFETCH(QString, techEnemyType);
    QFETCH(bool, applies);
    QFETCH(bool, askNote);
    // This local hides the helper note() for the rest of the function, so expected texts are built
    // in restriction_data().
    QFETCH(QString, note);

    // Starts non-empty so that the rows expecting "" prove the function clears the text, also when
    // nothing matches or no note is asked.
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

void TestTechDialog::geometry_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastTop");
    QTest::addColumn<int>("height");

    // No last box exists here, so -1 is a filler that geometry() does not compare.
    QTest::newRow("none: designed height") << 0 << -1 << 3075;
    // Tops follow 150 + 300 * index. From two boxes on, the height is the last top plus 700: 450 +
    // 700 = 1150. One box does not follow this, as 150 + 700 would be 850, not 1375, so it needs
    // its own row.
    QTest::newRow("one box") << 1 << 150 << 1375;
    QTest::newRow("two boxes") << 2 << 450 << 1150;
    QTest::newRow("three boxes") << 3 << 750 << 1450;
    // The last box has index 50: 150 + 300 * 50 = 15150, and 700 more gives 15850.
    QTest::newRow("51 boxes") << 51 << 15150 << 15850;
}

void TestTechDialog::geometry() {
    QFETCH(int, count);
    QFETCH(int, lastTop);
    QFETCH(int, height);

    // With no boxes, count - 1 would ask for the top of box -1.
    if (count > 0)
        QCOMPARE(TechDialog::boxTop(count - 1), lastTop);
    QCOMPARE(TechDialog::height(count), height);
}

// The button click: identity, code and list of the asking side; the other
// side's texts stay.
void TestTechDialog::openingFromEitherSide() {
    set(1, {});
    set(2, {});
    // SET with nothing ticked writes "None", which gives the opening below a text to empty.
    QCOMPARE(side(1).TechText, QStringLiteral("None"));

    TechDialog dialog;
    open(1, dialog);
    QCOMPARE(dialog.side, Side::One);
    QCOMPARE(dialog.windowCaption, QStringLiteral("Avaiable upgrades for Pikeman : "));
    // The asking side's report text is emptied, its applied techs stay.
    QCOMPARE(side(1).TechText, QString());
    QCOMPARE(side(1).AppliedTechs, QStringList());
    QCOMPARE(side(2).TechText, QStringLiteral("None"));
    QCOMPARE(dialog.captions, QStringList({"Sharp Edge - 100F, 50G", "Thick Hide - 20Fv",
                                           "Swift March - 200F, 100G"}));

    TechDialog second;
    open(2, second);
    QCOMPARE(second.side, Side::Two);
    QCOMPARE(second.windowCaption, QStringLiteral("Avaiable upgrades for Bowman : "));
    QCOMPARE(side(2).TechText, QString());
    QCOMPARE(shownNames(second), QStringList({"LongString", "Volley", "SharpEdge"}));
}

// Which techs a side-1 unit lists against which enemy: TechList order, names
// in any case, restrictions judged against the other side.
void TestTechDialog::listing_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("enemyCiv");
    QTest::addColumn<int>("enemyUnit");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("restricted techs left out")
        << Pikeman.unit << Bowman.civ << Bowman.unit
        << QStringList{"SharpEdge", "ThickHide", "SwiftMarch"};
    // The restricted techs appear at their own places in the TechList, CrawlerBane before
    // SwiftMarch, and are not appended at the end.
    QTest::newRow("restricted techs for their enemy")
        << Pikeman.unit << Stonebeast.civ << Stonebeast.unit
        << QStringList{"SharpEdge", "ThickHide", "CrawlerBane", "SwiftMarch", "BeastHide"};
    QTest::newRow("a name twice lists twice")
        << Guard.unit << Bowman.civ << Bowman.unit << QStringList{"ThickHide", "ThickHide"};
    QTest::newRow("empty TechList") << Spearman.unit << Bowman.civ << Bowman.unit << QStringList();
    QTest::newRow("no listed tech") << Scout.unit << Bowman.civ << Bowman.unit << QStringList();
}

void TestTechDialog::listing() {
    QFETCH(int, unit);
    QFETCH(int, enemyCiv);
    QFETCH(int, enemyUnit);
    QFETCH(QStringList, names);

    pick(1, {0, unit});
    pick(2, {enemyCiv, enemyUnit});
    TechDialog dialog;
    open(1, dialog);
    QCOMPARE(shownNames(dialog), names);
    QCOMPARE(dialog.shownTechCount(), int(names.size()));
    // Ticks, captions and shown techs run in parallel by box index, so their lengths must agree.
    // noTech is true exactly when they are empty.
    QCOMPARE(int(dialog.ticked.size()), names.size());
    QCOMPARE(dialog.captions.size(), names.size());
    QCOMPARE(dialog.noTech, names.isEmpty());
}

// Ticks come back from the unit's stored code, names compared with case.
void TestTechDialog::ticksFromCode() {
    set(1, {"SharpEdge", "SwiftMarch"});
    TechDialog dialog;
    open(1, dialog);
    // The unticked ThickHide sits between the two ticked techs, so ticks are matched by name and
    // not just filled from the front.
    QCOMPARE(ticks(dialog), Ticks({true, false, true}));
    // Another unit and back: the unit remembers its techs on this side.
    pick(1, Guard);
    pick(1, Pikeman);
    // Picking a unit unsets the applied techs but brings back its code, so the reopened dialog can
    // only take its ticks from the code. Each name in the code is followed by a hyphen, the last
    // one included.
    QVERIFY(!side(1).AppliedTechs);
    QCOMPARE(side(1).Unit.TechCode, QStringLiteral("SharpEdge-SwiftMarch-"));
    TechDialog again;
    open(1, again);
    QCOMPARE(ticks(again), Ticks({true, false, true}));
}

void TestTechDialog::setNothing() {
    QVERIFY(set(1, {}).isEmpty());
    QCOMPARE(side(1).TechText, QStringLiteral("None"));
    // An empty list, as opposed to an unset optional, records that SET was pressed with no ticks.
    QCOMPARE(side(1).AppliedTechs, QStringList());
    QCOMPARE(side(1).Unit.TechCode, QString());
    QCOMPARE(side(1).TechCost, TechCosts());
    QCOMPARE(applied(1), Accumulators{});
    // Compares the whole record, so a field changed without any tech would show up here.
    QCOMPARE(side(1).Unit, upgraded(state->catalog()->Units[0][0], Accumulators{}));
}

void TestTechDialog::setTwo() {
    QVERIFY(set(1, {"SharpEdge", "ThickHide"}).isEmpty());
    QCOMPARE(side(1).TechText, QStringLiteral("Sharp Edge, Thick Hide"));
    QCOMPARE(side(1).AppliedTechs, QStringList({"SharpEdge", "ThickHide"}));
    QCOMPARE(side(1).Unit.TechCode, QStringLiteral("SharpEdge-ThickHide-"));
    // Food, wood, gold and favor summed over both techs: 100F and 50G from Sharp Edge, 20Fv from
    // Thick Hide.
    QCOMPARE(side(1).TechCost, (TechCosts{100, 0, 50, 20}));

    Accumulators expected;
    expected.HackDmgUpgrade = 15;
    expected.HPUpgradeAdd = 25;
    expected.HackArmUpgrade = 10;
    expected.PierceArmUpgrade = 10;
    expected.CrushArmUpgrade = 5;
    QCOMPARE(applied(1), expected);
    // The pure sum over the same techs, from a catalog loaded once, agrees.
    QCOMPARE(pureSum(1, {"SharpEdge", "ThickHide"}), expected);
    // The refresh recomputed the working unit from them.
    QCOMPARE(side(1).Unit.EffHP, 145.0f);
    QCOMPARE(side(1).Unit.EffHackArm, 41.5f);
    UnitRecord base = state->catalog()->Units[0][0];
    // The working unit carries its code, so the base copy needs the same one before whole records
    // can be compared.
    base.TechCode = QStringLiteral("SharpEdge-ThickHide-");
    QCOMPARE(side(1).Unit, upgraded(base, expected));
}

// Every accumulator is a plain sum, multipliers too.
void TestTechDialog::multipliersAddUp() {
    QVERIFY(set(2, {"LongString", "Volley"}).isEmpty());
    const Accumulators acc = applied(2);
    QCOMPARE(acc.PierceDmgUpgradeMultiplier, 3.5f);
    QCOMPARE(acc.RangeUpgrade, 2.0f);
    QCOMPARE(acc.LOSUpgrade, 3);
    QCOMPARE(side(2).TechCost.Wood, 200);
    QCOMPARE(side(2).TechCost.Gold, 100);
    QCOMPARE(side(2).TechText, QStringLiteral("Long String, Volley"));
    QCOMPARE(side(2).Unit.TechCode, QStringLiteral("LongString-Volley-"));
    QCOMPARE(side(2).Unit.EffPierceDmg, 17.5f);
    QCOMPARE(side(2).Unit.EffRange, 18.0f);
    // A fresh catalog gives the same sums, so the earlier reload and SET left no trace in the
    // state's records.
    QCOMPARE(pureSum(2, {"LongString", "Volley"}), acc);
}

// SET, reopen, SET: the same unit, texts and costs as one SET.
void TestTechDialog::sameTicksTwice() {
    set(1, {"SharpEdge", "ThickHide", "SwiftMarch"});
    // A copy, since side() would otherwise refer to the very object that the second SET changes.
    const MatchupSide once = side(1);

    TechDialog dialog;
    open(1, dialog);
    // Opening has emptied the report text, so the second SET must rebuild it as well. It must also
    // start from the base unit again: the 25 hit points seen in setTwo() may not become 50.
    QCOMPARE(ticks(dialog), Ticks({true, true, true}));
    apply(1, dialog);
    QCOMPARE(side(1), once);
}

void TestTechDialog::sidesIndependent() {
    set(2, {"LongString"});
    // A copy again: through a reference, the comparison after side 1's SET would compare side 2
    // with itself.
    const MatchupSide side2 = side(2);
    QCOMPARE(side2.TechText, QStringLiteral("Long String"));

    set(1, {"SharpEdge"});
    QCOMPARE(side(1).TechText, QStringLiteral("Sharp Edge"));
    QCOMPARE(side(2), side2);

    // The same unit type on side 2 keeps its own code: nothing ticked there.
    pick(2, Pikeman);
    TechDialog dialog;
    open(2, dialog);
    QCOMPARE(shownNames(dialog), QStringList({"SharpEdge", "ThickHide", "SwiftMarch"}));
    QCOMPARE(ticks(dialog), Ticks({false, false, false}));
    // Side 1 still has its own tick after side 2 opened the same unit, so codes are kept per side
    // as well as per unit.
    TechDialog side1;
    open(1, side1);
    QCOMPARE(ticks(side1), Ticks({true, false, false}));
}

// One note per matching restricted tech, in box order, all shown before the
// side is refreshed; each names the enemy's unit type.
void TestTechDialog::notesInBoxOrderBeforeRefresh() {
    pick(2, Stonebeast);
    TechDialog dialog;
    open(1, dialog);
    // Named out of order on purpose: the results below must follow the boxes, SharpEdge,
    // CrawlerBane, BeastHide. SharpEdge is unrestricted and gives no note.
    tick(dialog, {"BeastHide", "CrawlerBane", "SharpEdge"});

    QStringList notes;
    QStringList codesWhenShown;
    state->applyTechs(Side::One, dialog.tickedTechs(), [&](const QString& text) {
        notes.append(text);
        // Reads the live side from inside the callback. The code is still empty at both notes,
        // which shows that the refresh comes after the last one.
        codesWhenShown.append(side(1).Unit.TechCode);
    });
    QCOMPARE(notes, QStringList({note("Crawler Bane", "Beast"), note("Beast Hide", "Beast")}));
    QCOMPARE(codesWhenShown, QStringList({"", ""}));
    QCOMPARE(side(1).Unit.TechCode, QStringLiteral("SharpEdge-CrawlerBane-BeastHide-"));
    QCOMPARE(side(1).TechText, QStringLiteral("Sharp Edge, Crawler Bane, Beast Hide"));
    // SharpEdge alone leaves this at 0, as restrictedSkippedForNewEnemy() shows, so the 2 comes
    // from the restricted techs.
    QCOMPARE(applied(1).HackDmgUpgradeAdd, 2.0f);
    QCOMPARE(applied(1).HPUpgradeAdd, 10.0f);
}

// The enemy changes while the dialog is open: its restricted tech is
// dropped without a note.
void TestTechDialog::restrictedSkippedForNewEnemy() {
    pick(2, Stonebeast);
    TechDialog dialog;
    open(1, dialog);
    // CrawlerBane is listed only against a matching enemy, so it must be ticked before side 2
    // changes. applyTechs() then judges the restriction again, against the enemy of that moment.
    tick(dialog, {"CrawlerBane", "SharpEdge"});
    pick(2, Bowman);

    QVERIFY(apply(1, dialog).isEmpty());
    QCOMPARE(side(1).TechText, QStringLiteral("Sharp Edge"));
    QCOMPARE(side(1).AppliedTechs, QStringList{"SharpEdge"});
    QCOMPARE(side(1).Unit.TechCode, QStringLiteral("SharpEdge-"));
    // The dropped tech is not charged: 50 gold is Sharp Edge's own cost.
    QCOMPARE(side(1).TechCost.Gold, 50);
    QCOMPARE(side(1).TechCost.Favor, 0);
    QCOMPARE(applied(1).HackDmgUpgradeAdd, 0.0f);
    QCOMPARE(applied(1).PierceDmgUpgradeAdd, 0.0f);
}

void TestTechDialog::selectAll_data() {
    QTest::addColumn<Ticks>("before");
    QTest::addColumn<Ticks>("after");

    QTest::newRow("box 0 ticked clears all")
        << Ticks{true, false, false} << Ticks{false, false, false};
    QTest::newRow("all ticked clears all") << Ticks{true, true, true} << Ticks{false, false, false};
    // Box 0 alone decides: its opposite is written to all boxes, whatever the others hold.
    QTest::newRow("box 0 clear ticks all") << Ticks{false, true, false} << Ticks{true, true, true};
    QTest::newRow("none ticked ticks all") << Ticks{false, false, false} << Ticks{true, true, true};
    QTest::newRow("one box") << Ticks{true} << Ticks{false};
    // With no boxes there is no box 0 to read, and the list must stay empty.
    QTest::newRow("no box") << Ticks{} << Ticks{};
}

void TestTechDialog::selectAll() {
    QFETCH(Ticks, before);
    QFETCH(Ticks, after);

    TechDialog dialog;
    // Only the ticks are filled in, without Open(), so selectAll() has to work from them alone.
    dialog.ticked.assign(before.begin(), before.end());
    dialog.selectAll();
    QCOMPARE(ticks(dialog), after);
}

// Room for 51 boxes: further matches are not listed.
void TestTechDialog::fiftyOneBoxes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QVERIFY(testsupport::writeFile(path("civs.txt"), "ardani.txt\r\n"));
    // The unit's TechList holds the single name "Many", which all the records written below share.
    QVERIFY(testsupport::writeFile(
        path("ardani.txt"),
        "Pikeman;1;60;0;25;0;1;6;0;0;0;0;120;35;20;95;4;14;10;Barracks;Infantry;"
        "none;;Many;0;0\r\n"));
    // Sixty records, "Many 0" to "Many 59". Boxes 0 to 50 take the first 51, and the last nine
    // find no room.
    QByteArray techs;
    for (int i = 0; i < 60; ++i)
        techs += "Many;Many " + QByteArray::number(i) + ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;\r\n";
    QVERIFY(testsupport::writeFile(path("techs.txt"), techs));

    Matchup many;
    QCOMPARE(many.load(dir.path()).kind, LoadOutcome::Complete);
    TechRecord tech;
    tech.Name = QStringLiteral("Many");
    many.applyTechs(Side::One, {tech}); // remembers "Many-" for the ticks
    many.beginTechSelection(Side::One);
    QCOMPARE(many.reloadTechCatalog().kind, TechLoadOutcome::Loaded);
    const TechDialog dialog = TechDialog::Open(many, Side::One, many.techCatalog().get());
    QCOMPARE(dialog.shownTechCount(), 51);
    // Index counts records from 0 in file order, so the 51st has 50.
    QCOMPARE(dialog.ShownTechs.back().Index, qint16(50));
    QCOMPARE(dialog.captions.last(), QStringLiteral("Many 50"));
    // One name in the code ticks every box of that name. The parentheses give 51 entries of true,
    // where braces would be taken as a list of elements.
    QCOMPARE(ticks(dialog), Ticks(51, true));
}

// A faulty tech file is handed back for the caller to end the program; the
// dialog then lists nothing.
void TestTechDialog::failedLoad() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    Matchup broken;
    // Only civs.txt is written, and it is empty. The directory has no techs.txt, which is what the
    // reload reports.
    QVERIFY(testsupport::writeFile(empty.filePath(QStringLiteral("civs.txt")), ""));
    broken.load(empty.path());
    QVERIFY(!broken.techCatalog());
    const TechLoadOutcome outcome = broken.reloadTechCatalog();
    QCOMPARE(outcome.kind, TechLoadOutcome::MissingFile);
    // Checks just the start, so the test does not depend on how the missing file is written in the
    // message.
    QVERIFY(outcome.message.startsWith(QStringLiteral("Can't find ")));
    const TechDialog dialog = TechDialog::Open(broken, Side::One, broken.techCatalog().get());
    QCOMPARE(dialog.shownTechCount(), 0);
    QVERIFY(dialog.noTech);
}

// Runs with a QCoreApplication, so nothing called by these tests may need a GUI application.
QTEST_GUILESS_MAIN(TestTechDialog)
#include "tst_techdialog.moc"
