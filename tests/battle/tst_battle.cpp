/*
 * Fights small battles with hand-checked numbers and compares both the result and the text of the
 * report. Units are built from a few named fields, joined into a set-up and fought into a memory
 * buffer by run, whose lines the tests then search by position, prefix or pattern. Other tests go
 * through a real file or through Matchup, to see what becomes of the report file when a battle
 * fails. Many expected lines are found by counting from the end of the stats blocks, so a change
 * in the report's header or stats shifts them all.
 */
#include "TestSupport.h"

#include "battle/Report.h"
#include "matchup/Matchup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// The example of the report's documentation: 3 Bowman against 2 Axeman whose
// hack damage a tech raises from 7 to 8.
BattleSetup workedExample() {
    // A Bowman's hit on an Axeman: pierce 5 times the bonus of 1.5 against infantry is 7.5, less
    // 30 percent pierce armour is 5.25. An Axeman with 60 hit points falls at the twelfth hit.
    UnitRecord bowman = unit({.name = QStringLiteral("Bowman"),
                              .pierce = 5,
                              .hackArm = 10,
                              .pierceArm = 20,
                              .crushArm = 50,
                              .hp = 40,
                              .range = 16,
                              .speed = 4,
                              .bonus = QStringLiteral("1.5*infantry")});
    bowman.UnitType = QStringLiteral("archer");
    bowman.CostFood = 50;
    bowman.CostWood = 40;
    bowman.CostPop = 1;
    // The upgrade is handed to unit() with the base values, so the Axeman strikes with hack 7 + 1
    // = 8. Less the Bowman's 10 percent hack armour that is 7.2, and crush 0.5 less 50 percent
    // adds 0.25.
    Accumulators sharperAxes;
    sharperAxes.HackDmgUpgradeAdd = 1;
    UnitRecord axeman = unit({.name = QStringLiteral("Axeman"),
                              .hack = 7,
                              .pierce = 0,
                              .crush = 0.5,
                              .hackArm = 20,
                              .pierceArm = 30,
                              .crushArm = 40,
                              .hp = 60,
                              .range = 0,
                              .speed = 5},
                             sharperAxes);
    axeman.UnitType = QStringLiteral("infantry");
    axeman.CostFood = 60;
    axeman.CostGold = 20;
    axeman.CostPop = 1;
    BattleSetup setup = battle(bowman, 3, axeman, 2);
    // The tech's name and its cost are set by hand, apart from the accumulators that change the
    // damage; nothing here derives one from the other.
    setup.Side2.CurrentTech = QStringLiteral("Sharper Axes");
    setup.Side2.TechCost.Food = 100;
    setup.Side2.TechCost.Gold = 50;
    return setup;
}

// One fight with its report twice over: the raw bytes for exact comparisons, and the lines without
// their CR LF for searching.
struct Run {
    BattleOutcome outcome;
    QByteArray bytes;
    QStringList lines;
};

// The buffer stands in for the report file, so the bytes are what a file would receive. A fight
// that writes nothing gives an empty list of lines, because the single empty string that split
// returns is removed too.
Run run(const BattleSetup& setup, qint64 listingLimit = ReportListingLimit) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Run r;
    r.outcome = fightTo(setup, &buffer, listingLimit);
    r.bytes = buffer.data();
    r.lines = QString::fromUtf8(r.bytes).split(QStringLiteral("\r\n"));
    if (!r.lines.isEmpty() && r.lines.last().isEmpty())
        r.lines.removeLast(); // after the CR LF of the last line
    return r;
}

// Counts lines that begin with the prefix; a line that has it further in does not count.
int count(const QStringList& lines, const QString& prefix) {
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// Round numbers of the round headers, in report order.
QList<int> roundHeaders(const QStringList& lines) {
    // A header counts only between two blank lines, which is why the first and the last line are
    // not looked at. The number starts behind the seven characters of "Round #"; the note "Rounds
    // from #4 on" does not begin that way.
    QList<int> rounds;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("Round #")) && lines.at(i - 1).isEmpty() &&
            lines.at(i + 1).isEmpty())
            rounds.append(lines.at(i).mid(7).toInt());
    }
    return rounds;
}

// Index of the last line in which the pattern occurs, -1 for none.
qsizetype lastLineWith(const QStringList& lines, const QString& pattern) {
    // Searches from the end, so the first match met is the last in the report. The pattern may
    // match anywhere in a line unless it is anchored.
    const QRegularExpression re(pattern);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (re.match(lines.at(i)).hasMatch())
            return i;
    }
    return -1;
}

// Index of the first line after the header and both stats blocks.
constexpr qsizetype AfterStats = 6 + 13 + 13;

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once for
// each row. The tests share no state and can run in any order.
class TestBattle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void workedExampleReport();
    void workedExampleFile();
    void engineAloneGivesTheSameResult();

    void approach_data();
    void approach();
    void shortRangeSideWipedOutInApproach();

    void mutualDestructionIsADraw();
    void defenderFallsAndStillStrikes();
    void singularWordings();

    void noDamageRules_data();
    void noDamageRules();
    void meleeAtSeaAgainstLand_data();
    void meleeAtSeaAgainstLand();

    void guard_data();
    void guard();

    void listingLimit_data();
    void listingLimit();

    void badBonusLeavesThePreviousReport();
    void badQuantity_data();
    void badQuantity();
    void fractionalQuantityText();
    void reportThatCannotBeCreated_data();
    void reportThatCannotBeCreated();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
};

// The expected file was written at another moment, so the date and time lines are checked by
// themselves and then taken out of both texts before the comparison.
void TestBattle::workedExampleReport() {
    const QByteArray expected = readFile(QStringLiteral(KELVADOR_TEST_DATA) +
                                         QStringLiteral("/battle-worked-example/expected.txt"));
    QVERIFY(!expected.isEmpty());
    const Run r = run(workedExample());
    QVERIFY2(r.outcome.ok, qPrintable(r.outcome.message));
    QCOMPARE(r.lines.at(0), QStringLiteral("Date : ") + ReportDateText(Now.date()));
    QCOMPARE(r.lines.at(1), QStringLiteral("Time : ") + ReportTimeText(Now.time()));
    QCOMPARE(withoutDateAndTime(r.bytes), withoutDateAndTime(expected));

    const BattleResult& result = r.outcome.result;
    // Four approach rounds at distances 16, 11, 6 and 1 give the three Bowmen 12 hits, enough for
    // the first Axeman. Four more rounds bring the 12 hits for the second, which makes 8.
    QCOMPARE(result.rounds, 8);
    QCOMPARE(result.survivors1, 3);
    QCOMPARE(result.survivors2, 0);
    QCOMPARE(result.winner, 1);
    QCOMPARE(result.hitDamage1, 5.25f);
    // Hack and crush parts are summed as floats: 7.2 + 0.25. Even four such hits on one Bowman
    // take 29.8 of his 40 hit points, so all three survive.
    QCOMPARE(result.hitDamage2, static_cast<float>(static_cast<float>(7.2) + 0.25f));
    // 12 lines from the approach, then four rounds with three Bowmen and the one remaining Axeman,
    // who still strikes in the round he falls: 12 + 4 * 4 = 28.
    QCOMPARE(result.attackLines, 28);
}

void TestBattle::workedExampleFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("battledetail.txt"));
    // Serves as the reference for the file. The bytes can be equal only because both fights carry
    // the same date and time.
    const Run r = run(workedExample());

    // First run: no report yet.
    BattleOutcome outcome = fightToFile(workedExample(), path);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(readFile(path), r.bytes);

    // A later run replaces the previous report whole.
    QVERIFY(writeFile(path, QByteArray(100000, 'x')));
    outcome = fightToFile(workedExample(), path);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(readFile(path), r.bytes);
}

void TestBattle::engineAloneGivesTheSameResult() {
    // A null device means a battle without a report. Listing must have no effect on the outcome,
    // so the same figures are expected as from a listed fight.
    const BattleOutcome alone = fightTo(workedExample(), nullptr);
    QVERIFY(alone.ok);
    const BattleResult listed = run(workedExample()).outcome.result;
    QCOMPARE(alone.result.rounds, listed.rounds);
    QCOMPARE(alone.result.survivors1, listed.survivors1);
    QCOMPARE(alone.result.survivors2, listed.survivors2);
    QCOMPARE(alone.result.winner, listed.winner);
    QCOMPARE(alone.result.attackLines, listed.attackLines);
}

void TestBattle::approach_data() {
    QTest::addColumn<int>("range1");
    QTest::addColumn<int>("range2");
    QTest::addColumn<float>("speed");
    QTest::addColumn<bool>("simRange");
    QTest::addColumn<QString>("announcement");
    QTest::addColumn<QStringList>("distances");
    QTest::addColumn<int>("firstFightRound");

    const QString archerFirst = QStringLiteral(
        "Archer have longer range than Spear so the Archer will attack the Spear until the Spear "
        "reaches the Archer");
    // The distance starts at the difference of the ranges and shrinks by the speed after each
    // round: 16, 11, 6, 1. The next step would pass 0, so the fight proper starts in round 5, one
    // after the four distances.
    QTest::newRow("16 and 0 at speed 5")
        << 16 << 0 << 5.0f << true << archerFirst << QStringList{"16", "11", "6", "1"} << 5;
    QTest::newRow("speed not dividing the distance")
        << 10 << 0 << 3.0f << true << archerFirst << QStringList{"10", "7", "4", "1"} << 5;
    // The start is 12 - 4 = 8, not the longer range. 8 and 4 are shown, and the step to exactly 0
    // counts as arrival, so no line with 0 appears and round 3 is the first fight round.
    QTest::newRow("speed dividing the distance")
        << 12 << 4 << 4.0f << true << archerFirst << QStringList{"8", "4"} << 3;
    // 3, 1.75 and 0.5 are written without trailing zeros, and a remainder below one yard still
    // costs a round.
    QTest::newRow("fractional speed")
        << 3 << 0 << 1.25f << true << archerFirst << QStringList{"3", "1.75", "0.5"} << 4;
    // The same numbers with the sides swapped: the side that shoots is chosen by range, not by its
    // place in the set-up.
    QTest::newRow("side 2 has the longer range")
        << 0 << 16 << 5.0f << true
        << QStringLiteral("Spear have longer range than Archer so the Spear will attack the Archer "
                          "until the Archer reaches the Spear")
        << QStringList{"16", "11", "6", "1"} << 5;
    // Without the range simulation the difference of 16 has no effect and round 1 is already a
    // fight round. Equal ranges, in the next row, lead to the same end with the simulation on.
    QTest::newRow("range simulation off")
        << 16 << 0 << 5.0f << false << QString() << QStringList{} << 1;
    QTest::newRow("equal ranges") << 5 << 5 << 5.0f << true << QString() << QStringList{} << 1;
}

void TestBattle::approach() {
    QFETCH(int, range1);
    QFETCH(int, range2);
    QFETCH(float, speed);
    QFETCH(bool, simRange);
    QFETCH(QString, announcement);
    QFETCH(QStringList, distances);
    QFETCH(int, firstFightRound);

    // Both sides durable, so nobody falls during the approach; both move at the same speed.
    const Run r = run(battle(unit({.name = QStringLiteral("Archer"),
                                   .hp = 500,
                                   .range = static_cast<qint16>(range1),
                                   .speed = speed}),
                             3,
                             unit({.name = QStringLiteral("Spear"),
                                   .hp = 500,
                                   .range = static_cast<qint16>(range2),
                                   .speed = speed}),
                             3, simRange));
    QVERIFY2(r.outcome.ok, qPrintable(r.outcome.message));

    // An empty announcement marks the rows without an approach; the line at that place is then the
    // blank one before the first round.
    const bool approach = !announcement.isEmpty();
    QCOMPARE(r.lines.at(AfterStats), approach ? announcement : QString());
    QStringList shown;
    // The second group captures the distance as text, so its formatting is compared too. The
    // anchors keep other lines from matching.
    static const QRegularExpression distanceLine(
        QStringLiteral("^\t\t(\\w+) are now (.*) yards away from (\\w+)$"));
    for (const QString& line : r.lines) {
        const auto match = distanceLine.match(line);
        if (match.hasMatch())
            shown.append(match.captured(2));
    }
    QCOMPARE(shown, distances);

    // lastLineWith gives -1 when nobody arrives, which has to agree with the absence of an
    // announcement.
    const qsizetype arrival = lastLineWith(r.lines, QStringLiteral(" has now reached "));
    QCOMPARE(arrival >= 0, approach);
    const QList<int> rounds = roundHeaders(r.lines);
    QVERIFY(!rounds.isEmpty());
    if (approach) {
        // Each distance line belongs to one approach round, so with four distances the header at
        // index 4 is the fifth, the first of the fight.
        QCOMPARE(rounds.at(distances.size()), firstFightRound);
        QCOMPARE(r.lines.at(arrival + 3), QStringLiteral("Round #%1").arg(firstFightRound));
    } else {
        QCOMPARE(rounds.first(), 1);
    }
    // Ties the report to the result: the last header must carry the number of rounds returned.
    QCOMPARE(rounds.last(), r.outcome.result.rounds);
}

void TestBattle::shortRangeSideWipedOutInApproach() {
    // 4 archers kill the single runner in round 2, while it is still 6 yards away.
    const Run r = run(battle(
        unit({.name = QStringLiteral("Archer"), .pierce = 5, .hp = 20, .range = 16, .speed = 1}), 4,
        unit({.name = QStringLiteral("Runner"), .hp = 30, .speed = 5}), 1));
    QVERIFY(r.outcome.ok);
    // Round 1 takes 4 * 5 = 20 of 30 hit points, and two hits in round 2 take the rest. Archers #3
    // and #4 then have no target and write no line. The distance line of round 2 is still written,
    // but no arrival follows.
    const QStringList tail = r.lines.mid(AfterStats);
    const QStringList expected = {
        "Archer have longer range than Runner so the Archer will attack the Runner until the "
        "Runner reaches the Archer",
        "",
        "Round #1",
        "",
        "\tArcher #1 deals 5.00 damage to Runner #1 (25 hitpoints left)",
        "\tArcher #2 deals 5.00 damage to Runner #1 (20 hitpoints left)",
        "\tArcher #3 deals 5.00 damage to Runner #1 (15 hitpoints left)",
        "\tArcher #4 deals 5.00 damage to Runner #1 (10 hitpoints left)",
        "\t\tRunner are now 16 yards away from Archer",
        "",
        "Round #2",
        "",
        "\tArcher #1 deals 5.00 damage to Runner #1 (5 hitpoints left)",
        "\tArcher #2 deals 5.00 damage to Runner #1 (0 hitpoints left)",
        "\t\tRunner are now 11 yards away from Archer",
        "",
        "* END OF BATTLE *",
        "",
        "The winner was Archer with 4 units left after 2 rounds",
    };
    // Compares only the beginning of the tail; the cost section that follows is not part of this
    // test.
    QCOMPARE(tail.mid(0, expected.size()), expected);
    QCOMPARE(r.outcome.result.survivors1, 4);
    QCOMPARE(r.outcome.result.survivors2, 0);
}

void TestBattle::mutualDestructionIsADraw() {
    // Each side's first hits kill both enemies; side 2 still strikes back with both.
    const Fighter killer{.name = QStringLiteral("Blade"), .hack = 10, .pierce = 0, .hp = 10};
    // Same values under another name, so the two sides can be told apart in the report.
    Fighter other = killer;
    other.name = QStringLiteral("Sabre");
    const Run r = run(battle(unit(killer), 2, unit(other), 2));
    QVERIFY(r.outcome.ok);
    const BattleResult& result = r.outcome.result;
    QCOMPARE(result.survivors1, 0);
    QCOMPARE(result.survivors2, 0);
    // No survivors on either side gives winner 0, which the report words as a draw.
    QCOMPARE(result.winner, 0);
    QCOMPARE(result.rounds, 1);
    // Targets are taken from the highest number down, so Sabre #2 meets Blade #1. Both Sabres had
    // fallen to hits of 10 by then and strike all the same.
    QVERIFY(r.lines.contains(QStringLiteral("\tSabre #2 deals 10.00 damage to Blade #1 (0 "
                                            "hitpoints left)")));
    QVERIFY(r.lines.contains(QStringLiteral("The battle ended up in a draw after 1 round")));
}

void TestBattle::defenderFallsAndStillStrikes() {
    const Run r =
        run(battle(unit({.name = QStringLiteral("Guard"), .hack = 10, .pierce = 0, .hp = 30}), 3,
                   unit({.name = QStringLiteral("Raider"), .hack = 7, .pierce = 0, .hp = 5}), 1));
    QVERIFY(r.outcome.ok);
    // One hit of 10 fells the Raider with 5 hit points, and the report shows 0, not -5. Guards #2
    // and #3 find no target. The fallen Raider answers against the last Guard: 30 - 7 = 23.
    const QStringList expected = {
        "",
        "Round #1",
        "",
        "\tGuard #1 deals 10.00 damage to Raider #1 (0 hitpoints left)",
        "\tRaider #1 deals 7.00 damage to Guard #3 (23 hitpoints left)",
        "",
        "* END OF BATTLE *",
        "",
        "The winner was Guard with 3 units left after 1 round",
    };
    QCOMPARE(r.lines.mid(AfterStats, expected.size()), expected);
}

void TestBattle::singularWordings() {
    const Run r =
        run(battle(unit({.name = QStringLiteral("Hero"), .hack = 10, .pierce = 0, .hp = 15}), 1,
                   unit({.name = QStringLiteral("Wolf"), .hack = 10, .pierce = 0, .hp = 10}), 1));
    QVERIFY(r.outcome.ok);
    // The Hero keeps 5 of 15 hit points after the Wolf's hit, so both counts in the sentence are 1
    // and neither noun may take a plural.
    QVERIFY(r.lines.contains(QStringLiteral("The winner was Hero with 1 unit left after 1 round")));
}

void TestBattle::noDamageRules_data() {
    QTest::addColumn<int>("range1");
    QTest::addColumn<int>("flying1");
    QTest::addColumn<int>("atSea1");
    QTest::addColumn<int>("range2");
    QTest::addColumn<int>("flying2");
    QTest::addColumn<int>("atSea2");
    QTest::addColumn<QStringList>("notes");

    // Added as the last note in the rows where both sides are silenced. The notes are compared in
    // order, so a row has to list them as the report writes them.
    const QString neither = QStringLiteral("Neither units deal damage, battle terminated");
    QTest::newRow("flying side 1 against melee")
        << 0 << 1 << 0 << 0 << 0 << 0
        << QStringList{"Beta won't deal any damage to Alpha because Alpha is flying."};
    QTest::newRow("flying side 2 against melee")
        << 0 << 0 << 0 << 0 << 1 << 0
        << QStringList{"Alpha won't deal any damage to Beta because Beta is flying."};
    // Beta has range 4 and reaches the flying Alpha, so no note is expected and both sides deal
    // damage.
    QTest::newRow("flying is no shield against range")
        << 0 << 1 << 0 << 4 << 0 << 0 << QStringList{};
    QTest::newRow("both flying and melee")
        << 0 << 1 << 0 << 0 << 1 << 0
        << QStringList{"Beta won't deal any damage to Alpha because Alpha is flying.",
                       "Alpha won't deal any damage to Beta because Beta is flying.", neither};
    // Here only the melee side on land is silenced; the ship with range 5 still shoots, and the
    // battle goes on.
    QTest::newRow("ranged ship against melee land")
        << 5 << 0 << 1 << 0 << 0 << 0
        << QStringList{"Beta won't deal any damage to Alpha because Alpha is at sea."};
    // With both sides at sea the melee rule does not apply, since neither has to cross from water
    // to land.
    QTest::newRow("two melee ships fight") << 0 << 0 << 1 << 0 << 0 << 1 << QStringList{};
    QTest::newRow("melee ship against ranged land")
        << 5 << 0 << 0 << 0 << 0 << 1
        << QStringList{"Beta won't reach Alpha because Beta is at sea while Alpha isn't."};
    // Two different rules meet: the land unit cannot strike the ship, and the ship cannot reach
    // the land. Together they silence both sides and add the closing line.
    QTest::newRow("melee ship against melee land")
        << 0 << 0 << 1 << 0 << 0 << 0
        << QStringList{"Beta won't deal any damage to Alpha because Alpha is at sea.",
                       "Alpha won't reach Beta because Alpha is at sea while Beta isn't.", neither};
    QTest::newRow("melee land against melee ship")
        << 0 << 0 << 0 << 0 << 0 << 1
        << QStringList{"Alpha won't deal any damage to Beta because Beta is at sea.",
                       "Beta won't reach Alpha because Beta is at sea while Alpha isn't.", neither};
}

void TestBattle::noDamageRules() {
    QFETCH(int, range1);
    QFETCH(int, flying1);
    QFETCH(int, atSea1);
    QFETCH(int, range2);
    QFETCH(int, flying2);
    QFETCH(int, atSea2);
    QFETCH(QStringList, notes);

    // The range simulation is off, so no approach announcement can stand where the notes are
    // expected.
    const Run r = run(battle(unit({.name = QStringLiteral("Alpha"),
                                   .pierce = 4,
                                   .hp = 20,
                                   .range = static_cast<qint16>(range1),
                                   .flying = static_cast<quint8>(flying1),
                                   .atSea = static_cast<quint8>(atSea1)}),
                             2,
                             unit({.name = QStringLiteral("Beta"),
                                   .pierce = 3,
                                   .hp = 20,
                                   .range = static_cast<qint16>(range2),
                                   .flying = static_cast<quint8>(flying2),
                                   .atSea = static_cast<quint8>(atSea2)}),
                             2, false));
    QVERIFY(r.outcome.ok);
    QCOMPARE(r.lines.mid(AfterStats, notes.size()), notes);
    // The notes stand alone: the first round (or the end block) follows at once.
    QCOMPARE(r.lines.at(AfterStats + notes.size()), QString());

    // A side counts as silenced when a note begins with its name followed by "won't"; the "Neither
    // units" line matches neither name.
    const auto silenced = [&notes](const QString& name) {
        return !notes
                    .filter(
                        QRegularExpression(QStringLiteral("^") + name + QStringLiteral(" won't")))
                    .isEmpty();
    };
    const bool silenced1 = silenced(QStringLiteral("Alpha"));
    const bool silenced2 = silenced(QStringLiteral("Beta"));
    // The units have no armour against pierce here, so a side that is not silenced hits with its
    // plain value, 4 for Alpha and 3 for Beta.
    QCOMPARE(r.outcome.result.hitDamage1, silenced1 ? 0.0f : 4.0f);
    QCOMPARE(r.outcome.result.hitDamage2, silenced2 ? 0.0f : 3.0f);
    // A silenced side still makes its hits, each written as 0.00.
    if (silenced2 && !silenced1)
        QVERIFY(r.lines.contains(
            QStringLiteral("\tBeta #1 deals 0.00 damage to Alpha #2 (20 hitpoints left)")));
}

void TestBattle::meleeAtSeaAgainstLand_data() {
    QTest::addColumn<int>("qty1");
    QTest::addColumn<int>("qty2");
    QTest::addColumn<int>("range1");
    QTest::addColumn<QString>("result");
    // When no blow can fall, the sizes of the groups decide: 3 against 2 is a win for the larger
    // one, and equal groups draw.
    QTest::newRow("larger group wins after 0 rounds")
        << 3 << 2 << 0 << "The winner was Galley with 3 units left after 0 rounds";
    QTest::newRow("equal groups draw after 0 rounds")
        << 2 << 2 << 0 << "The battle ended up in a draw after 0 rounds";
    // The ranges differ by 12, which would normally bring an approach, but the check for damage
    // comes first and ends the battle in round 0.
    QTest::newRow("no approach after the neither line")
        << 1 << 4 << 12 << "The winner was Wall with 4 units left after 0 rounds";
}

void TestBattle::meleeAtSeaAgainstLand() {
    QFETCH(int, qty1);
    QFETCH(int, qty2);
    QFETCH(int, range1);
    QFETCH(QString, result);

    // Without range, a galley at sea against land infantry: neither side can harm the
    // other. With range, the defender's full armour silences it instead.
    const bool ranged = range1 > 0;
    // The Catapult's only damage is hack 5 against 100 percent hack armour, which leaves 0, and
    // the Wall has no attack at all. No flying or sea rule is involved, so no note explains it.
    const Run r =
        run(battle(unit({.name = ranged ? QStringLiteral("Catapult") : QStringLiteral("Galley"),
                         .hack = 5,
                         .pierce = 0,
                         .range = static_cast<qint16>(range1),
                         .atSea = static_cast<quint8>(ranged ? 0 : 1)}),
                   qty1,
                   unit({.name = ranged ? QStringLiteral("Wall") : QStringLiteral("Pikes"),
                         .hack = ranged ? 0.0f : 5.0f,
                         .pierce = 0,
                         .hackArm = ranged ? 100.0f : 0.0f}),
                   qty2));
    QVERIFY(r.outcome.ok);
    // The galley's battle has two notes, one for each side, ahead of the "Neither" line; the
    // catapult's has none.
    const QStringList tail = r.lines.mid(AfterStats + (ranged ? 0 : 2));
    const QStringList expected = {"Neither units deal damage, battle terminated", "",
                                  "* END OF BATTLE *", "", result};
    QCOMPARE(tail.mid(0, expected.size()), expected);
    QCOMPARE(r.outcome.result.rounds, 0);
}

void TestBattle::guard_data() {
    QTest::addColumn<Fighter>("side1");
    QTest::addColumn<Fighter>("side2");
    QTest::addColumn<QStringList>("expected"); // the lines after the last attack line

    // Armour of 120 percent turns a hit of 10 into -2, so hit points rise and the battle would go
    // on forever. The guard ends it after the first round in which nobody lost any.
    QTest::newRow("both sides heal their target")
        << Fighter{.name = QStringLiteral("Alpha"), .pierce = 10, .pierceArm = 120, .hp = 50}
        << Fighter{.name = QStringLiteral("Beta"), .pierce = 10, .pierceArm = 120, .hp = 50}
        << QStringList{"No unit lost hitpoints in round #1, battle terminated", "",
                       "* END OF BATTLE *", "", "The battle ended up in a draw after 1 round"};
    // Floats near 1e8 lie 8 apart, so taking off a hit of 1 rounds back to the same value. The
    // damage is not 0, yet nothing changes.
    QTest::newRow("hit points too large to lose a point")
        << Fighter{.name = QStringLiteral("Alpha"), .hp = 1e8f}
        << Fighter{.name = QStringLiteral("Beta"), .hp = 1e8f}
        << QStringList{"No unit lost hitpoints in round #1, battle terminated", "",
                       "* END OF BATTLE *", "", "The battle ended up in a draw after 1 round"};
    // Full pierce armour makes the arrows harmless and speed 0 keeps the distance at 10, so Beta
    // never gets to strike. The guard has to cover approach rounds as well.
    QTest::newRow("harmless archers and a runner that does not move")
        << Fighter{.name = QStringLiteral("Alpha"), .range = 10}
        << Fighter{.name = QStringLiteral("Beta"), .pierceArm = 100, .speed = 0}
        << QStringList{"\t\tBeta are now 10 yards away from Alpha",
                       "No unit lost hitpoints in round #1, battle terminated",
                       "",
                       "* END OF BATTLE *",
                       "",
                       "The battle ended up in a draw after 1 round"};
    // Speed 0 alone does not stop the battle. Two hits of 40 fell a Beta with 60 hit points, so
    // the two archers need one round for each Beta and win after 2.
    QTest::newRow("a runner that does not move still gets shot")
        << Fighter{.name = QStringLiteral("Alpha"), .pierce = 40, .range = 10}
        << Fighter{.name = QStringLiteral("Beta"), .hp = 60, .speed = 0}
        << QStringList{"\t\tBeta are now 10 yards away from Alpha", "", "* END OF BATTLE *", "",
                       "The winner was Alpha with 2 units left after 2 rounds"};
    // Beta starts with 0 hit points and falls even to a hit of 0, while its own hits heal Alpha.
    // Nobody loses a point, but the battle is already won and the guard's line must not appear.
    QTest::newRow("a round that ends the battle is not guarded")
        << Fighter{.name = QStringLiteral("Alpha"), .pierce = 0, .pierceArm = 120}
        << Fighter{.name = QStringLiteral("Beta"), .hp = 0}
        << QStringList{"", "* END OF BATTLE *", "",
                       "The winner was Alpha with 2 units left after 1 round"};
}

void TestBattle::guard() {
    QFETCH(Fighter, side1);
    QFETCH(Fighter, side2);
    QFETCH(QStringList, expected);
    const Run r = run(battle(unit(side1), 2, unit(side2), 2));
    QVERIFY(r.outcome.ok);
    // Attack lines start with one tab, a name and a number sign. Distance lines have two tabs and
    // no number, so they stay among the expected lines behind the last attack.
    const qsizetype last = lastLineWith(r.lines, QStringLiteral("^\t\\w+ #"));
    QVERIFY(last > 0);
    QCOMPARE(r.lines.mid(last + 1, expected.size()), expected);
    // The blank line and the cost heading directly behind prove that nothing else was written
    // after the expected lines.
    QCOMPARE(r.lines.at(last + 1 + expected.size()), QString());
    QCOMPARE(r.lines.at(last + 2 + expected.size()), QStringLiteral("Cost :"));
}

void TestBattle::listingLimit_data() {
    QTest::addColumn<bool>("simRange");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("unlistedFrom");
    QTest::addColumn<qint64>("listed");

    // Two units a side make 4 attack lines a round: 4, 8, 12. The limit of 10 is passed within
    // round 3, which is still listed whole, so the note names round 4 and 12 lines stand.
    QTest::newRow("fight rounds") << false << qint64(10) << 4 << qint64(12);
    // In the approach only the two archers strike, 2 lines a round. After round 3 there are 6,
    // over the limit of 5.
    QTest::newRow("approach lines count") << true << qint64(5) << 4 << qint64(6);
    // Reaching the limit is enough: after two rounds the count is exactly 8, and round 3 is no
    // longer listed.
    QTest::newRow("exactly at the limit") << false << qint64(8) << 3 << qint64(8);
    QTest::newRow("nothing listed") << true << qint64(0) << 1 << qint64(0);
    // unlistedFrom 0 stands for a report without the note. The test returns before it reads the
    // last column, so -1 is only a filler.
    QTest::newRow("limit never reached") << true << qint64(100000) << 0 << qint64(-1);
}

void TestBattle::listingLimit() {
    QFETCH(bool, simRange);
    QFETCH(qint64, limit);
    QFETCH(int, unlistedFrom);
    QFETCH(qint64, listed);
    // Pins the default limit that run uses when none is given; the full report below relies on
    // being under it.
    QCOMPARE(ReportListingLimit, qint64(1000000));

    // Side 1 has two archers with range 16, side 2 two runners at speed 5.
    const BattleSetup state =
        battle(unit({.name = QStringLiteral("Archer"), .hp = 30, .range = 16, .speed = 5}), 2,
               unit({.name = QStringLiteral("Runner"), .hp = 30, .speed = 5}), 2, simRange);
    // The same set-up fought twice, with and without a tight limit. The limit may shorten the text
    // but must not change how the battle ends.
    const Run full = run(state);
    const Run r = run(state, limit);
    QVERIFY(r.outcome.ok);
    const BattleResult& result = r.outcome.result;

    static const QRegularExpression attackLine(QStringLiteral("^\t\\w+ #\\d+ deals "));
    // attackLines counts the lines written, not the hits struck, so it has to equal the number
    // found in the shortened report.
    QCOMPARE(result.attackLines, qint64(r.lines.filter(attackLine).size()));
    QCOMPARE(result.rounds, full.outcome.result.rounds);
    QCOMPARE(result.survivors1, full.outcome.result.survivors1);
    QCOMPARE(result.survivors2, full.outcome.result.survivors2);
    // From the end mark on the two reports must be the same, costs and winner included.
    QCOMPARE(r.lines.mid(r.lines.indexOf(QStringLiteral("* END OF BATTLE *"))),
             full.lines.mid(full.lines.indexOf(QStringLiteral("* END OF BATTLE *"))));

    const QString unlisted = QStringLiteral("Rounds from #%1 on are not listed").arg(unlistedFrom);
    if (unlistedFrom == 0) {
        QCOMPARE(r.bytes, full.bytes);
        return;
    }
    QCOMPARE(result.attackLines, listed);
    QCOMPARE(count(r.lines, QStringLiteral("Rounds from #")), 1);
    const qsizetype at = r.lines.indexOf(unlisted);
    QVERIFY(at > 0);
    QCOMPARE(r.lines.at(at - 1), QString());
    // Listed rounds are those before the one named in the note, so a note for #4 leaves three
    // headers, and a note for #1 leaves none.
    QCOMPARE(roundHeaders(r.lines).size(), unlistedFrom - 1);
    // After the note only the end of the battle follows: no distance or arrival lines.
    QCOMPARE(r.lines.at(at + 1), QString());
    QCOMPARE(r.lines.at(at + 2), QStringLiteral("* END OF BATTLE *"));
}

void TestBattle::badBonusLeavesThePreviousReport() {
    const QString message = QStringLiteral(
        "The bonus of Axeman has a multiplier that is not a number: \"*cavalry, 2*archer\"");
    BattleSetup state = workedExample();
    // The first part has nothing in front of its star, so no multiplier can be read; the message
    // quotes the whole bonus text, valid part included.
    state.Side2.Unit.Bonus = QStringLiteral("*cavalry, 2*archer");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const BattleOutcome fought = fightTo(state, &buffer);
    QVERIFY(!fought.ok);
    QCOMPARE(fought.message, message);
    // The bonus is rejected before the first byte is written. That order is what spares the
    // previous report in the second half of the test.
    QVERIFY(buffer.data().isEmpty());

    // Simulate in the window: the same Axeman, from a unit file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("battledetail.txt"));
    QVERIFY(writeFile(path, "previous battle\r\n"));
    Matchup matchup;
    QCOMPARE(matchup.load(QStringLiteral(KELVADOR_TEST_DATA "/battle-bad-bonus")).kind,
             LoadOutcome::Complete);
    QVERIFY(matchup.pickUnit(Side::Two, 1));
    // Makes sure that the unit file holds the same bonus as the set-up above, since one message is
    // expected from both.
    QCOMPARE(matchup.side(Side::Two).Unit.Bonus, state.Side2.Unit.Bonus);
    const BattleOutcome outcome = matchup.simulate(path, Now);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(readFile(path), QByteArray("previous battle\r\n"));
    // A failed simulation also leaves no battle behind in the matchup, so nothing can be shown as
    // its result.
    QVERIFY(!matchup.lastBattle());
}

void TestBattle::badQuantity_data() {
    QTest::addColumn<QString>("qty1");
    QTest::addColumn<QString>("qty2");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "abc"
                                  << "2"
                                  << "The quantity of side 1 is not a number: \"abc\"";
    // "0.5" is a number but is read as 0 whole units, so it fails the range check and not the
    // number check. The message quotes the text as typed.
    QTest::newRow("zero") << "3"
                          << "0.5"
                          << "The quantity of side 2 is not between 1 and 100: \"0.5\"";
    QTest::newRow("too many") << "101"
                              << "2"
                              << "The quantity of side 1 is not between 1 and 100: \"101\"";
}

void TestBattle::badQuantity() {
    QFETCH(QString, qty1);
    QFETCH(QString, qty2);
    QFETCH(QString, message);
    // The window reads its quantity boxes before the report file is touched.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("battledetail.txt"));
    QVERIFY(writeFile(path, "previous battle\r\n"));
    Matchup matchup;
    QCOMPARE(matchup.load(QStringLiteral(KELVADOR_TEST_DATA "/catalog-example")).kind,
             LoadOutcome::Complete);
    // The quantities go in as text, and the error is expected from simulate, not from setting
    // them.
    matchup.setQuantity(Side::One, qty1);
    matchup.setQuantity(Side::Two, qty2);
    const BattleOutcome outcome = matchup.simulate(path, Now);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(readFile(path), QByteArray("previous battle\r\n"));
    QVERIFY(!matchup.lastBattle());
}

void TestBattle::fractionalQuantityText() {
    // The window reads "3.9" as 3 units and the report shows the text as typed.
    Matchup matchup;
    QCOMPARE(matchup.load(QStringLiteral(KELVADOR_TEST_DATA "/catalog-example")).kind,
             LoadOutcome::Complete);
    matchup.setQuantity(Side::One, QStringLiteral("3.9"));
    BattleSetup read;
    QString message;
    QVERIFY2(matchup.setup(Now, &read, &message), qPrintable(message));
    // The fraction is cut off, not rounded up: "3.9" gives 3, while the text is kept beside the
    // number for display.
    QCOMPARE(read.Side1.Quantity, 3);
    QCOMPARE(read.Side1.QtyText, QStringLiteral("3.9"));
    BattleSetup state = workedExample();
    // Carries both values into the worked example, whose result is known for three Bowmen.
    state.Side1.Quantity = read.Side1.Quantity;
    state.Side1.QtyText = read.Side1.QtyText;
    const Run r = run(state);
    QVERIFY(r.outcome.ok);
    QCOMPARE(r.lines.at(3), QStringLiteral("A battle between 3.9 Bowman and 2 Axeman"));
    QVERIFY(r.lines.contains(QStringLiteral(" * Bowman (3.9)")));
    // The cost follows the whole units: 3 * 50 = 150, where 3.9 units would give 195.
    QVERIFY(r.lines.contains(QStringLiteral("\tFood  : 150")));
    QVERIFY(!r.lines.contains(QStringLiteral("\tBowman #4")));
    QCOMPARE(r.outcome.result.survivors1, 3);
}

void TestBattle::reportThatCannotBeCreated_data() {
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder missing") << "missing/battledetail.txt"
                                    << "Cannot create";
    // Only a regular file is deleted; a folder in its place cannot be opened.
    QTest::newRow("a folder in the way") << "battledetail.txt"
                                         << "Cannot create";
}

void TestBattle::reportThatCannotBeCreated() {
    QFETCH(QString, tail);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    // The folder takes the report's name in both rows. The first row aims at a path inside a
    // folder that does not exist, the second at this folder itself.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("battledetail.txt")));
    const QString path = dir.filePath(tail);
    const BattleOutcome outcome = fightToFile(workedExample(), path);
    QVERIFY(!outcome.ok);
    // The message names the path in the platform's own notation. What follows the last colon is
    // the system's reason, which differs between machines and is not compared.
    QVERIFY2(outcome.message.startsWith(cause + QStringLiteral(" the battle report file ") +
                                        QDir::toNativeSeparators(path) + QStringLiteral(": ")),
             qPrintable(outcome.message));
    // The attempt must not remove the folder that stands in the way.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("battledetail.txt"))).isDir());
}

void TestBattle::reportThatCannotBeWritten_data() {
    QTest::addColumn<int>("hitPoints");
    // 0 keeps the worked example with its short report. The other row gives both sides 300 hit
    // points, so that the write failure meets a report that is still growing.
    QTest::newRow("small report") << 0;
    QTest::newRow("report of many chunks") << 300;
}

void TestBattle::reportThatCannotBeWritten() {
    QFETCH(int, hitPoints);
    // On Linux this device can be opened like a file but answers each write with "no space left".
    // Elsewhere it does not exist and the test is skipped.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.exists())
        QSKIP("no /dev/full here");
    // Without Unbuffered, QFile could keep a short report in its own buffer and the failure would
    // come to light only at a later flush.
    QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    BattleSetup state = workedExample();
    if (hitPoints > 0) {
        // 100 against 100 at one damage a hit: megabytes of report.
        state = battle(unit({.name = QStringLiteral("Alpha"), .hp = float(hitPoints)}), 100,
                       unit({.name = QStringLiteral("Beta"), .hp = float(hitPoints)}), 100);
    }
    const BattleOutcome outcome = fightTo(state, &full);
    // The battle itself is sound in both rows; the lost report alone must turn the outcome into a
    // failure.
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.startsWith(
                 QStringLiteral("Cannot write the battle report file /dev/full: ")),
             qPrintable(outcome.message));
}

// Runs on a QCoreApplication, so these tests need no display and must not create widgets.
QTEST_GUILESS_MAIN(TestBattle)
#include "tst_battle.moc"
