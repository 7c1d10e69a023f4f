/*
 * Checks three small pure functions, TechMismatchNote, ShellQuoted and MatchValueQuantity, each
 * against a table of inputs and expected results. QTest pairs each test slot with the slot of the
 * same name ending in _data: the data slot fills the table, then the test slot runs once per row
 * and fetches its columns by name. The column names and types in the two slots must therefore
 * agree, or the fetch fails at run time. No state passes from one row to the next.
 */
#include "analysis/compute/ValueMatch.h"
#include "matchup/BattleCommand.h"
#include "rules/TechRules.h"

#include <QTest>

class TestAnalysisCore : public QObject {
    Q_OBJECT

private slots:
    void techMismatchNote_data();
    void techMismatchNote();
    void shellQuoted_data();
    void shellQuoted();
    void matchValue_data();
    void matchValue();
};

// An empty note means the tech applies. A requirement can be met by the enemy's type, name or
// civilization, and letter case does not matter.
void TestAnalysisCore::techMismatchNote_data() {
    QTest::addColumn<QString>("techEnemy");
    QTest::addColumn<QString>("enemyName");
    QTest::addColumn<QString>("enemyType");
    QTest::addColumn<QString>("enemyCiv");
    QTest::addColumn<QString>("note");
    const QString archer =
        QStringLiteral("Spear Wall only applies against Cavalry; the enemy is an Archer");
    QTest::newRow("unrestricted") << ""
                                  << "Slinger"
                                  << "Archer"
                                  << "ardani"
                                  << "";
    QTest::newRow("type matches") << "Cavalry"
                                  << "Goat Rider"
                                  << "Cavalry"
                                  << "belmori"
                                  << "";
    QTest::newRow("either case") << "cavalry"
                                 << "Goat Rider"
                                 << "CAVALRY"
                                 << "belmori"
                                 << "";
    // The dash separates alternatives, and one match is enough: Stonebeast matches by name
    // although the type Giant does not.
    QTest::newRow("by name") << "Crawler-Stonebeast"
                             << "Stonebeast"
                             << "Giant"
                             << "belmori"
                             << "";
    QTest::newRow("by civilization") << "belmori"
                                     << "Crawler"
                                     << "Crawler"
                                     << "Belmori"
                                     << "";
    QTest::newRow("vowel") << "Cavalry"
                           << "Slinger"
                           << "Archer"
                           << "ardani" << archer;
    QTest::newRow("consonant") << "Cavalry"
                               << "Pikeman"
                               << "Infantry"
                               << "ardani"
                               << "Spear Wall only applies against Cavalry; the enemy is an "
                                  "Infantry";
    // In the note the dash becomes "or", and the article follows the enemy type: "a Siege" here,
    // "an Archer" above.
    QTest::newRow("two targets") << "Crawler-Stonebeast"
                                 << "Pikeman"
                                 << "Siege"
                                 << "ardani"
                                 << "Spear Wall only applies against Crawler or Stonebeast; the "
                                    "enemy is a Siege";
}

void TestAnalysisCore::techMismatchNote() {
    QFETCH(QString, techEnemy);
    QFETCH(QString, enemyName);
    QFETCH(QString, enemyType);
    QFETCH(QString, enemyCiv);
    QFETCH(QString, note);
    TechRecord tech;
    // The two names differ so that the rows prove the note uses the display name.
    tech.Name = QStringLiteral("SpearWall");
    tech.DisplayName = QStringLiteral("Spear Wall");
    tech.EnemyType = techEnemy;
    QCOMPARE(TechMismatchNote(tech, enemyName, enemyType, enemyCiv), note);
}

// Text made only of harmless characters stays bare; the rest is wrapped in single quotes, within
// which a shell expands nothing.
void TestAnalysisCore::shellQuoted_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "--civ1"
                           << "--civ1";
    QTest::newRow("path") << "/opt/kelvador/data"
                          << "/opt/kelvador/data";
    QTest::newRow("list") << "SharpEdge,ThickHide"
                          << "SharpEdge,ThickHide";
    // Without the quotes an empty argument would vanish from the command line and shift those
    // after it.
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("blank") << "goat rider"
                           << "'goat rider'";
    // A single-quoted string cannot contain an apostrophe, so the quote is closed, an escaped
    // apostrophe added and the quote opened again.
    QTest::newRow("apostrophe") << "Kel's army"
                                << "'Kel'\\''s army'";
    QTest::newRow("dollar and backtick") << "$(rm -rf x)`id`"
                                         << "'$(rm -rf x)`id`'";
    QTest::newRow("glob") << "*.txt"
                          << "'*.txt'";
    // Unquoted at the start of a command, this would be read as setting a variable.
    QTest::newRow("assignment") << "A=b"
                                << "'A=b'";
    QTest::newRow("tilde") << "~/data"
                           << "'~/data'";
    QTest::newRow("newline") << "a\nb"
                             << "'a\nb'";
    QTest::newRow("backslash") << "a\\b"
                               << "'a\\b'";
    QTest::newRow("non-ASCII") << "Jörumai"
                               << "'Jörumai'";
}

void TestAnalysisCore::shellQuoted() {
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(ShellQuoted(argument), quoted);
}

// With 60 food per unit, 10 units are worth 600 and 11 are worth 660. A target of 620 is nearer to
// 600, 640 is nearer to 660, and 630 is 30 from both, so the smaller quantity wins.
void TestAnalysisCore::matchValue_data() {
    QTest::addColumn<int>("food");
    QTest::addColumn<int>("techFood");
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("quantity");
    QTest::newRow("exact") << 60 << 0 << 600.0 << 10;
    QTest::newRow("nearer below") << 60 << 0 << 620.0 << 10;
    QTest::newRow("nearer above") << 60 << 0 << 640.0 << 11;
    QTest::newRow("tie takes the smaller") << 60 << 0 << 630.0 << 10;
    // The techs' 120 is added once for the side, not per unit: 120 + 8 * 60 = 600.
    QTest::newRow("techs count once") << 60 << 120 << 600.0 << 8;
    // The answer is held between 1 and 100, even when the target is zero or far out of reach.
    QTest::newRow("at least one") << 60 << 0 << 0.0 << 1;
    QTest::newRow("at most a hundred") << 60 << 0 << 1.0e9 << 100;
}

void TestAnalysisCore::matchValue() {
    QFETCH(int, food);
    QFETCH(int, techFood);
    QFETCH(double, target);
    QFETCH(int, quantity);
    Combatant side;
    // Food is the one cost that varies, with gold set to zero, so the expected quantities can be
    // worked out by hand.
    side.Unit.CostFood = qint16(food);
    side.Unit.CostGold = 0;
    side.TechCost.Food = techFood;
    QCOMPARE(MatchValueQuantity(side, target, ValueWeights{}), quantity);
}

// These tests need no application object. The moc include below is required because the Q_OBJECT
// class is defined in a source file.
QTEST_APPLESS_MAIN(TestAnalysisCore)
#include "tst_analysiscore.moc"
