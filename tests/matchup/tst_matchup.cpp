/*
 * Drives Matchup, the two-sided battle set-up, through its public commands and checks what a side
 * then holds, what is signalled and what a battle would be given. A test loads a catalog folder,
 * picks or loads units, applies techs, then reads the result back through side(), setup() or
 * fingerprint(). The refresh, run by applyTechs and pickUnit, recomputes a side's record and can
 * refuse, leaving the old one. Data-driven tests pair a _data method with the method of the same
 * name, which fetches the columns by name. Techs loaded from a result are also compared with what
 * ApplyTechSet computes from the same names.
 */
#include "TestSupport.h"

#include "analysis/compute/TechSet.h"
#include "matchup/BattleCommand.h"
#include "matchup/Matchup.h"
#include "rules/EffectiveStats.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The macro has to expand to a string literal, because it is joined with the folder name at
// compile time.
QString fixture() {
    return QStringLiteral(KELVADOR_TEST_DATA "/catalog-example");
}

// Two techs share a Name: a unit that names it lists both in its dialog.
QString sharedNameFixture() {
    return QStringLiteral(KELVADOR_TEST_DATA "/shared-tech-name");
}

// What each command does to a loaded Matchup, by name.
void RunCommand(Matchup& m, const QString& command) {
    // The arguments differ from what a fresh load leaves where that matters: quantity "12" against
    // "10" and range false against true. setQuantity and setSimRange stay silent when the value is
    // unchanged, so repeating the loaded value would give no signal to count.
    if (command == QLatin1String("pickCiv"))
        m.pickCiv(Side::One, 1);
    else if (command == QLatin1String("pickUnit"))
        m.pickUnit(Side::One, 0);
    else if (command == QLatin1String("setQuantity"))
        m.setQuantity(Side::Two, QStringLiteral("12"));
    else if (command == QLatin1String("setSimRange"))
        m.setSimRange(false);
    else if (command == QLatin1String("beginTechSelection"))
        m.beginTechSelection(Side::One);
    else if (command == QLatin1String("applyTechs"))
        m.applyTechs(Side::One, {});
    else if (command == QLatin1String("loadUnit"))
        m.loadUnit(Side::One, {1, 0, QStringLiteral("7"), QStringList{QStringLiteral("Plating")}});
    else if (command == QLatin1String("loadMatchup")) {
        // Both sides are filled first and handed over in one call, so that one signal can cover
        // the pair. Two loadUnit calls would announce a half-loaded match-up in between.
        PerSide<UnitLoad> sides;
        sides[Side::One] = {0, 0, QStringLiteral("4"), QStringList{QStringLiteral("SharpEdge")}};
        sides[Side::Two] = {1, 0, QStringLiteral("9"), QStringList{QStringLiteral("Plating")}};
        m.loadMatchup(sides);
    } else if (command == QLatin1String("load"))
        m.load(sharedNameFixture());
    else
        qFatal("no command %s", qPrintable(command));
}

// Sets the two names and leaves the other fields at their defaults, so a test adds just the effect
// it is about. Name is the key that ends up in TechCode and AppliedTechs; DisplayName is what
// TechText shows.
TechRecord tech(const QString& name, const QString& displayName) {
    TechRecord t;
    t.Name = name;
    t.DisplayName = displayName;
    return t;
}

} // namespace

// Test columns of type TechRecord travel through QVariant, which needs the type declared as a
// metatype. The macro has to stand at global scope, outside the namespace above, and before its
// first use in a column.
Q_DECLARE_METATYPE(TechRecord)

// The refresh of a side: SET applies techs to the selected unit, a pick drops
// them; the other side keeps what it has.
class TestMatchup : public QObject {
    Q_OBJECT

private slots:
    // Both sides start on the same Pikeman, so a refresh that wrote to shared state would show up
    // on side 2. The test upgrades side 1, changes side 2, then picks side 1's unit again, and
    // looks at both sides in between.
    void refreshKeepsOtherSide() {
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        QCOMPARE(m.side(Side::One).Name, QStringLiteral("Pikeman"));
        QCOMPARE(m.side(Side::Two).Name, QStringLiteral("Pikeman"));
        QVERIFY(m.simRange());

        TechRecord edge = tech(QStringLiteral("SharpEdge"), QStringLiteral("Sharp Edge"));
        edge.HackDmgAdd = 1;
        edge.CostFood = 100;
        QVERIFY(m.applyTechs(Side::One, {edge}));
        // The Pikeman's hack damage is 6.5 and the tech adds 1, giving 7.5. TechCode takes the
        // tech's Name followed by a dash, while TechText takes the display name.
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 7.5f);
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("SharpEdge-"));
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Sharp Edge"));
        QCOMPARE(m.side(Side::Two).Unit.TechCode, QString());

        // A pick on side 2 leaves side 1's results.
        m.pickCiv(Side::Two, 1);
        QVERIFY(m.pickUnit(Side::Two, 0));
        QCOMPARE(m.side(Side::Two).Name, QStringLiteral("Bowman"));
        QCOMPARE(m.side(Side::Two).Civ, QStringLiteral("belmori"));
        QCOMPARE(m.side(Side::Two).Type, QStringLiteral("Archer"));
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 7.5f);
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Sharp Edge"));
        QCOMPARE(m.side(Side::One).TechCost.Food, 100);

        // Re-picking side 1's unit drops its upgrades; the unit keeps its code.
        QVERIFY(m.pickUnit(Side::One, 0));
        // Back to 6.5, the value without the tech. AppliedTechs is an optional and is now without
        // a value, which means no SET, as opposed to a SET with an empty list.
        QCOMPARE(m.side(Side::One).Unit.EffHackDmg, 6.5f);
        QCOMPARE(m.side(Side::One).TechText, QString());
        QVERIFY(!m.side(Side::One).AppliedTechs);
        QCOMPARE(m.side(Side::One).TechCost.Food, 0);
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("SharpEdge-"));
    }

    // A civilization picked without a unit: the refresh takes the first unit.
    void missingSelectionTakesFirstUnit() {
        Matchup m;
        m.load(fixture());
        m.pickCiv(Side::Two, 1);
        // Picking a civilization sets the unit index to -1 but leaves the working record alone, so
        // the side still holds the Pikeman of the former civilization. Applying an empty tech list
        // is enough to run the refresh that replaces it.
        QCOMPARE(m.side(Side::Two).UnitIndex, -1);
        QCOMPARE(m.side(Side::Two).Unit.Name, QStringLiteral("Pikeman")); // until a refresh
        QVERIFY(m.applyTechs(Side::Two, {}));
        QCOMPARE(m.side(Side::Two).Unit.Name, QStringLiteral("Bowman"));
    }

    // Techs that push a statistic past the largest float, in each kind of step.
    void overflowEndsRefresh_data() {
        QTest::addColumn<TechRecord>("giant");
        TechRecord t = tech(QStringLiteral("Giant"), QStringLiteral("Giant"));
        // The rows start again from t, so a giant value of one row does not leak into the next.
        TechRecord a = t;
        // 3e38 is itself a finite float, the largest being about 3.4e38. The tech is therefore
        // representable, and it is the arithmetic on the unit's statistic that leaves the range.
        a.PierceDmgMultiplier = 3e38f;
        QTest::newRow("pierce multiplier, float steps") << a;
        a = t;
        a.PierceDmgPercent = 3e38f;
        QTest::newRow("pierce percent, float product") << a;
        a = t;
        // The sum of about 3e38 doubled is about 6e38. That fits a double easily but not a float,
        // so the overflow appears when the result is rounded to float.
        a.CrushDmgAdd = 3e38f;
        a.CrushDmgMultiplier = 2;
        QTest::newRow("crush multiplier, double rounded once") << a;
        a = t;
        // The added 3e38 still fits on its own; the percentage's share of the unit's hit points on
        // top of it carries the sum past the limit.
        a.HPAdd = 3e38f;
        a.HPPercent = 3e38f;
        QTest::newRow("hit points, sum past the range") << a;
        a = t;
        a.PierceArmPercent = 3e38f;
        QTest::newRow("pierce armour") << a;
        a = t;
        a.SpeedPercent = 3e38f;
        QTest::newRow("speed") << a;
    }

    // The refresh ends without replacing the working record; the steps before
    // the formulas (the unit's code, the side's names and texts) stay done.
    void overflowEndsRefresh() {
        QFETCH(TechRecord, giant);
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        // A copy, not a reference: it has to keep the Pikeman's record while the commands below
        // work on the side.
        const UnitRecord before = m.side(Side::One).Unit;
        QCOMPARE(before.Name, QStringLiteral("Pikeman"));
        m.pickCiv(Side::One, 1); // no unit picked: the refresh takes the Bowman
        // The return value is the sign that the refresh stopped. The side is then mixed: Name and
        // TechText already speak of the Bowman and the giant tech, while Unit is still the whole
        // Pikeman record, with no half-computed fields in it.
        QVERIFY(!m.applyTechs(Side::One, {giant}));
        QCOMPARE(m.side(Side::One).Name, QStringLiteral("Bowman"));
        QCOMPARE(m.side(Side::One).TechText, QStringLiteral("Giant"));
        QCOMPARE(m.side(Side::One).Unit, before);
        // The Bowman remembers the tech for the dialog's ticks.
        QVERIFY(m.pickUnit(Side::One, 0));
        QCOMPARE(m.side(Side::One).Unit.TechCode, QStringLiteral("Giant-"));
    }

    // Without a load there is no unit to fall back on, so both ways into the refresh return false,
    // and the side's record stays a default UnitRecord.
    void emptyCatalogRefreshFails() {
        Matchup m;
        QVERIFY(!m.applyTechs(Side::One, {}));
        QCOMPARE(m.side(Side::One).Unit, UnitRecord());
        QVERIFY(!m.pickUnit(Side::Two, 0));
    }

    // What SET applied is data: the dialog's second opening empties the
    // report's text, not the techs; a pick drops both.
    void appliedTechsAreData_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noteSaysDiffers");
        // The columns are the follow-up action, whether AppliedTechs still has a value, the
        // remaining TechText, and whether the report note speaks up. The middle row is the one
        // where techs and text disagree: the techs still count but the line is empty.
        QTest::newRow("SET") << "" << true << "Sharp Edge" << false;
        QTest::newRow("dialog opened again") << "open" << true << "" << true;
        QTest::newRow("unit picked again") << "pick" << false << "" << false;
    }
    void appliedTechsAreData() {
        QFETCH(QString, after);
        QFETCH(bool, applied);
        QFETCH(QString, text);
        QFETCH(bool, noteSaysDiffers);
        Matchup m;
        QCOMPARE(m.load(fixture()).kind, LoadOutcome::Complete);
        TechRecord edge = tech(QStringLiteral("SharpEdge"), QStringLiteral("Sharp Edge"));
        edge.HackDmgAdd = 1;
        m.applyTechs(Side::One, {edge});
        const UnitRecord upgraded = m.side(Side::One).Unit;
        // The spy is attached after the SET, so that signal is not counted. The row without a
        // follow-up action expects 0, the other two expect 1.
        QSignalSpy changed(&m, &Matchup::setupChanged);
        if (after == QLatin1String("open"))
            m.beginTechSelection(Side::One);
        else if (after == QLatin1String("pick"))
            m.pickUnit(Side::One, 0);
        QCOMPARE(changed.count(), after.isEmpty() ? 0 : 1);
        QCOMPARE(m.side(Side::One).AppliedTechs.has_value(), applied);
        if (applied) {
            QCOMPARE(*m.side(Side::One).AppliedTechs, QStringList{QStringLiteral("SharpEdge")});
            QCOMPARE(m.side(Side::One).Unit, upgraded);
        }
        QCOMPARE(m.side(Side::One).TechText, text);
        // The command line follows AppliedTechs, not the text: after the dialog is opened again
        // the text is empty, yet --techs1 is still passed. The note is non-empty in just that
        // case.
        const QStringList args = BattleCommandArguments(m, QStringLiteral("data"));
        QCOMPARE(args.contains(QStringLiteral("--techs1")), applied);
        QCOMPARE(!ReportTechLineNote(m).isEmpty(), noteSaysDiffers);
    }

    // Typing the same quantity again changes nothing and says nothing.
    void sameQuantityIsNoChange() {
        Matchup m;
        m.load(fixture());
        QSignalSpy changed(&m, &Matchup::setupChanged);
        // A loaded side already has quantity 10 and the range box is already on, so neither call
        // may signal.
        m.setQuantity(Side::One, QStringLiteral("10"));
        m.setSimRange(true);
        QCOMPARE(changed.count(), 0);
        m.setQuantity(Side::One, QStringLiteral("12"));
        QCOMPARE(changed.count(), 1);
        BattleSetup setup;
        QString message;
        QVERIFY(m.setup(QDateTime(), &setup, &message));
        QCOMPARE(setup.Side1.Quantity, 12);
        // setQuantity takes a text that is no number without complaint. The refusal comes when
        // setup() is asked for, with a message that names the side and quotes the text.
        m.setQuantity(Side::Two, QStringLiteral("abc"));
        QVERIFY(!m.setup(QDateTime(), &setup, &message));
        QCOMPARE(message, QStringLiteral("The quantity of side 2 is not a number: \"abc\""));
    }

    // A result's unit loaded with its techs ticks every box of a Name, as the
    // analysis that fought it did: the loaded side fights the same battle.
    void loadUnitTicksAsTheAnalysis_data() {
        QTest::addColumn<bool>("set");          // the result names techs (SET) or not
        QTest::addColumn<QStringList>("names"); // the Names it names
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QString>("text");
        // Names lists what the result carries, applied what the side must hold. The one Name
        // Plating stands for two techs in this catalog, so it yields two entries, Iron Plating and
        // Bronze Plating, both called Plating.
        QTest::newRow("two techs of one Name")
            << true << QStringList{QStringLiteral("Plating")}
            << QStringList{QStringLiteral("Plating"), QStringLiteral("Plating")}
            << "Iron Plating, Bronze Plating";
        QTest::newRow("in box order, not the result's")
            << true << QStringList{QStringLiteral("SharpEdge"), QStringLiteral("Plating")}
            << QStringList{QStringLiteral("Plating"), QStringLiteral("Plating"),
                           QStringLiteral("SharpEdge")}
            << "Iron Plating, Bronze Plating, Sharp Edge";
        // A SET with nothing ticked reads "None", and so does one whose Name the unit does not
        // list, as that Name is dropped. No SET at all leaves the text empty, so the two states
        // stay distinguishable.
        QTest::newRow("SET with nothing ticked")
            << true << QStringList{} << QStringList{} << "None";
        QTest::newRow("a Name the unit does not list")
            << true << QStringList{QStringLiteral("Volley")} << QStringList{} << "None";
        QTest::newRow("no SET") << false << QStringList{} << QStringList{} << "";
    }
    void loadUnitTicksAsTheAnalysis() {
        QFETCH(bool, set);
        QFETCH(QStringList, names);
        QFETCH(QStringList, applied);
        QFETCH(QString, text);
        Matchup m;
        QCOMPARE(m.load(sharedNameFixture()).kind, LoadOutcome::Complete);
        // Checked here because the catalog pointer is dereferenced further down.
        QVERIFY(m.techCatalog());
        // Side 2 is settled before the load, since the enemy's unit is an input to ApplyTechSet
        // below and both computations have to see the same one.
        m.pickCiv(Side::Two, 1);
        m.pickUnit(Side::Two, 0);
        // An empty list and no list are different inputs: the first is a SET with nothing ticked,
        // nullopt is no SET.
        m.loadUnit(Side::One, {0, 0, QStringLiteral("8"),
                               set ? std::optional<QStringList>(names) : std::nullopt});

        const MatchupSide& side = m.side(Side::One);
        QCOMPARE(side.QtyText, QStringLiteral("8"));
        QCOMPARE(side.AppliedTechs.has_value(), set);
        QCOMPARE(side.AppliedTechs.value_or(QStringList()), applied);
        QCOMPARE(side.TechText, text);
        // The analysis's own reading of the same Names against the same enemy.
        const TechSet techSet = set ? TechSet{TechSet::Listed, names} : TechSet{};
        const UnitTechs expected =
            ApplyTechSet(techSet, m.catalog()->At(0, 0), m.side(Side::Two).Unit, *m.techCatalog());
        QVERIFY(expected.ok);
        QCOMPARE(side.Unit, expected.unit);
        QCOMPARE(side.AppliedTechs.value_or(QStringList()), expected.names);
        QCOMPARE(side.TechText, expected.currentTech);
        QCOMPARE(side.TechCost, expected.costs);
    }

    // Every command says once that the set-up changed, when it is whole.
    void oneChangePerCommand_data() {
        QTest::addColumn<QString>("command");
        for (const char* command :
             {"pickCiv", "pickUnit", "setQuantity", "setSimRange", "beginTechSelection",
              "applyTechs", "loadUnit", "loadMatchup", "load"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void oneChangePerCommand() {
        QFETCH(QString, command);
        Matchup m;
        QCOMPARE(m.load(sharedNameFixture()).kind, LoadOutcome::Complete);
        std::vector<SetupFingerprint> seen;
        // The fingerprint is taken inside the signal, not after the command. Had the signal come
        // before the last change, this snapshot would differ from the final state.
        connect(&m, &Matchup::setupChanged, &m, [&] { seen.push_back(m.fingerprint()); });
        RunCommand(m, command);
        QCOMPARE(seen.size(), size_t(1));
        // Asks for the parts of both sides and the range together, so a late change to one of them
        // makes the comparison below fail.
        FingerprintParts every;
        for (const Side side : BothSides)
            every.Sides[side] = FingerprintParts::Selection | FingerprintParts::Unit |
                                FingerprintParts::Quantity | FingerprintParts::Applied |
                                FingerprintParts::Reported;
        every.Range = true;
        QVERIFY(seen.front().matches(m.fingerprint(), every));
    }

    // The quantity a side fights with, and why a text gives none.
    void fightingQuantity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("quantity"); // 0: none
        QTest::addColumn<QString>("message");
        // The fraction is dropped before the range is checked: 100.5 becomes 100 and passes, while
        // 0.5 becomes 0 and is refused. The messages quote the text as typed, not the truncated
        // number.
        QTest::newRow("whole") << "10" << 10 << "";
        QTest::newRow("fraction dropped") << "10.9" << 10 << "";
        QTest::newRow("lowest") << "1" << 1 << "";
        QTest::newRow("highest") << "100" << 100 << "";
        QTest::newRow("highest with a fraction") << "100.5" << 100 << "";
        QTest::newRow("below one")
            << "0.5" << 0 << "The quantity of side 2 is not between 1 and 100: \"0.5\"";
        QTest::newRow("above 100")
            << "101" << 0 << "The quantity of side 2 is not between 1 and 100: \"101\"";
        QTest::newRow("negative") << "-3" << 0
                                  << "The quantity of side 2 is not between 1 and 100: \"-3\"";
        QTest::newRow("not a number")
            << "ten" << 0 << "The quantity of side 2 is not a number: \"ten\"";
    }
    void fightingQuantity() {
        QFETCH(QString, text);
        QFETCH(int, quantity);
        QFETCH(QString, message);
        Matchup m;
        m.load(fixture());
        m.setQuantity(Side::Two, text);
        int got = -1;
        QString why;
        QCOMPARE(m.fightingQuantity(Side::Two, &got, &why), quantity > 0);
        QCOMPARE(why, message);
        if (quantity > 0)
            QCOMPARE(got, quantity);
        // The fingerprint holds the whole number, with 0 for a text that gives none, which is why
        // the column uses 0 as well.
        QCOMPARE(m.fingerprint().Sides[Side::Two].Quantity, quantity);
        // The battle's set-up reads the same rule.
        BattleSetup setup;
        QString setupMessage;
        QCOMPARE(m.setup(QDateTime(), &setup, &setupMessage), quantity > 0);
        QCOMPARE(setupMessage, message);
        if (quantity > 0)
            QCOMPARE(setup.Side2.Quantity, quantity);
    }

    // A result stays current while the parts it depends on stay; a change
    // elsewhere leaves it alone.
    void fingerprintParts_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("battle"); // a battle of the set-up goes out of date
        QTest::addColumn<bool>("enemy");  // side 2's group or the range box changed
        QTest::addColumn<bool>("civ1");   // side 1's civilization changed
        QTest::addColumn<bool>("applied1");
        // 10.5 fights as 10, the quantity before the change, so nothing goes out of date although
        // the text differs.
        QTest::newRow("same quantity, other text")
            << "qty1 10.5" << false << false << false << false;
        QTest::newRow("side 1's quantity") << "qty1 12" << true << false << false << false;
        QTest::newRow("side 2's quantity") << "qty2 12" << true << true << false << false;
        // A text without a number counts as quantity 0, which differs from the former 10.
        QTest::newRow("side 2's quantity, no number") << "qty2 x" << true << true << false << false;
        QTest::newRow("range box") << "range" << true << true << false << false;
        QTest::newRow("side 1's civilization") << "civ1" << true << false << true << false;
        QTest::newRow("side 1's techs") << "techs1" << true << false << false << true;
        QTest::newRow("side 2's techs") << "techs2" << true << true << false << false;
        // Opening the dialog leaves the applied techs in place, so applied1 stays false, yet a
        // battle still counts as out of date.
        QTest::newRow("dialog opened again") << "reopen1" << true << false << false << false;
    }
    void fingerprintParts() {
        QFETCH(QString, change);
        QFETCH(bool, battle);
        QFETCH(bool, enemy);
        QFETCH(bool, civ1);
        QFETCH(bool, applied1);
        Matchup m;
        QCOMPARE(m.load(sharedNameFixture()).kind, LoadOutcome::Complete);
        // Side 1 starts with Plating applied, so that the techs1 row has something to take away
        // and the civ1 row can load the same Name again without touching the applied part.
        m.loadUnit(Side::One, {0, 0, QStringLiteral("10"), QStringList{QStringLiteral("Plating")}});
        const SetupFingerprint before = m.fingerprint();
        // Everything after the first blank: "qty1 10.5" gives "10.5". Changes without a blank give
        // an empty text, which their branches do not use.
        const QString argument = change.section(QLatin1Char(' '), 1);
        if (change.startsWith(QLatin1String("qty1")))
            m.setQuantity(Side::One, argument);
        else if (change.startsWith(QLatin1String("qty2")))
            m.setQuantity(Side::Two, argument);
        else if (change == QLatin1String("range"))
            m.setSimRange(false);
        else if (change == QLatin1String("civ1"))
            m.loadUnit(Side::One,
                       {1, 0, QStringLiteral("10"), QStringList{QStringLiteral("Plating")}});
        else if (change == QLatin1String("techs1"))
            m.loadUnit(Side::One, {0, 0, QStringLiteral("10"), QStringList{}});
        else if (change == QLatin1String("techs2"))
            m.loadUnit(Side::Two,
                       {0, 0, QStringLiteral("10"), QStringList{QStringLiteral("SharpEdge")}});
        else if (change == QLatin1String("reopen1"))
            m.beginTechSelection(Side::One);
        const SetupFingerprint now = m.fingerprint();

        // The three sets ask about less than a whole battle. Side 2's parts plus the range must
        // ignore what happens on side 1, and the two single-part sets must tell a change of
        // civilization from a change of techs.
        FingerprintParts enemyParts;
        enemyParts.Sides[Side::Two] =
            FingerprintParts::Selection | FingerprintParts::Quantity | FingerprintParts::Applied;
        enemyParts.Range = true;
        FingerprintParts civParts;
        civParts.Sides[Side::One] = FingerprintParts::Civ;
        FingerprintParts appliedParts;
        appliedParts.Sides[Side::One] = FingerprintParts::Applied;
        QCOMPARE(!now.matches(before, FingerprintParts::Battle()), battle);
        QCOMPARE(!now.matches(before, enemyParts), enemy);
        QCOMPARE(!now.matches(before, civParts), civ1);
        QCOMPARE(!now.matches(before, appliedParts), applied1);
        // Nothing asked for, nothing differs.
        QVERIFY(now.matches(before, FingerprintParts()));
    }
};

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestMatchup)
#include "tst_matchup.moc"
