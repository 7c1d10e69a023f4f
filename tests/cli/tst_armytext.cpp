/*
 * Feeds army texts to ParseArmyText by tables of rows and checks three things: the groups of texts
 * that parse, the kind and place of the first fault, and the sentence that ArmyTextMessage makes
 * of a fault. Qt Test runs a slot once for each row of its _data partner, and the slot fetches the
 * columns by name. All the slots pass the same lookup function, so the unit indices in the
 * expected strings follow from the helpers here and not from game data.
 */
#include "analysis/formats/ArmyText.h"

#include <QTest>

using cli::ArmyText;
using cli::ArmyTextFault;

// QTest keeps column values as meta types, so the enum must be declared as one, outside any
// namespace and before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(ArmyTextFault)

namespace {

// A civilization's unit list with a name given twice in different case: the
// first one counts.
const QStringList units = {QStringLiteral("Pikeman"), QStringLiteral("Bowman"),
                           QStringLiteral("Goat Rider"), QStringLiteral("Stone, Hurler"),
                           QStringLiteral("PIKEMAN")};

// Searches from the front and stops at the first match, so "PIKEMAN" gives 0 and index 4 is never
// returned. Blanks inside the name count: "Goat  Rider" with two spaces gives -1.
int findUnit(const QString& name) {
    for (int j = 0; j < units.size(); ++j)
        if (units.at(j).compare(name, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}

// The list above, and single letters for more units of the civilization.
int findUnitOrLetter(const QString& name) {
    // The list goes first, and only a name missing there is tried as a letter. Letters start at 10
    // to stay clear of the list's 0 to 4: "a" gives 10 and "g" gives 16. The rows use lower-case
    // letters only, as the sum is meant for those.
    const int j = findUnit(name);
    return j >= 0 ? j : name.size() == 1 ? 10 + (name.at(0).unicode() - u'a') : -1;
}

// "20 x0, 10 x1": quantity and unit index of every group.
QString shown(const ArmyText& parsed) {
    // Shows the index and not the name, so that a row proves which unit the lookup settled on.
    QStringList groups;
    for (const cli::ArmyGroupText& g : parsed.groups)
        groups.append(QStringLiteral("%1 x%2").arg(g.quantity).arg(g.unitIndex));
    return groups.join(QStringLiteral(", "));
}

} // namespace

// The --armyN text: front to back, blanks, quantities and the first fault.
class TestArmyText : public QObject {
    Q_OBJECT

private slots:
    void groups_data() {
        // The values after newRow fill the columns in the order they are added here, and QFETCH
        // needs the same names and types.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("one group") << "20 Pikeman"
                                   << "20 x0" << QStringList{"Pikeman"};
        QTest::newRow("front to back") << "20 Pikeman, 10 Bowman"
                                       << "20 x0, 10 x1" << QStringList{"Pikeman", "Bowman"};
        // The index is that of the first entry, 0 and not 4, while the name stays as typed.
        QTest::newRow("either case, first match") << "5 pIKEMAN"
                                                  << "5 x0" << QStringList{"pIKEMAN"};
        QTest::newRow("blanks around groups ignored")
            << " \t3 Bowman\t ,  4 Pikeman  "
            << "3 x1, 4 x0" << QStringList{"Bowman", "Pikeman"};
        QTest::newRow("blanks inside a name kept") << "7 Goat Rider"
                                                   << "7 x2" << QStringList{"Goat Rider"};
        QTest::newRow("tabs and several spaces after the quantity")
            << "7\t \tGoat Rider"
            << "7 x2" << QStringList{"Goat Rider"};
        QTest::newRow("leading zeros") << "007 Bowman"
                                       << "7 x1" << QStringList{"Bowman"};
        // Only the value counts, here 100, and not how many digits there are.
        QTest::newRow("many leading zeros") << "0000000000000000000100 Bowman"
                                            << "100 x1" << QStringList{"Bowman"};
        // Both ends of the allowed range, and a comma with no blank after it.
        QTest::newRow("bounds") << "1 Bowman,100 Pikeman"
                                << "1 x1, 100 x0" << QStringList{"Bowman", "Pikeman"};
        // Eight groups are the most an army may have. They need eight different units, which is
        // why the lookup knows letters.
        QTest::newRow("eight groups") << "1 a,1 b,1 c,1 d,1 e,1 f,1 g,1 Bowman"
                                      << "1 x10, 1 x11, 1 x12, 1 x13, 1 x14, 1 x15, 1 x16, 1 x1"
                                      << QStringList{"a", "b", "c", "d", "e", "f", "g", "Bowman"};
    }

    void groups() {
        QFETCH(QString, text);
        QFETCH(QString, groups);
        QFETCH(QStringList, names);
        const ArmyText parsed = cli::ParseArmyText(text, findUnitOrLetter);
        // If the text is refused, the failure message quotes the group at fault.
        QVERIFY2(parsed.ok(), qPrintable(parsed.faultText));
        QCOMPARE(shown(parsed), groups);
        QStringList given;
        for (const cli::ArmyGroupText& g : parsed.groups)
            given.append(g.unit);
        // The parser must hand back the name as typed, "pIKEMAN", and not the list's spelling.
        QCOMPARE(given, names);
        // Written out again, the text reads back as the same groups.
        const ArmyText again = cli::ParseArmyText(cli::ArmyTextOf(parsed.groups), findUnitOrLetter);
        // Checked before the groups, so that a text which no longer parses is not reported as a
        // mere difference.
        QVERIFY(again.ok());
        QCOMPARE(again.groups, parsed.groups);
    }

    void faults_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ArmyTextFault>("fault");
        // Groups are counted from 1. The quoted column is the group without the blanks around it.
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("quoted");

        // A text with nothing in it is one empty group, not an army without groups.
        QTest::newRow("empty text") << "" << ArmyTextFault::Empty << 1 << "";
        QTest::newRow("blank text") << " \t " << ArmyTextFault::Empty << 1 << "";
        QTest::newRow("empty group between")
            << "2 Bowman, ,3 Pikeman" << ArmyTextFault::Empty << 2 << "";
        // A comma always opens another group, so the empty one here is group 2.
        QTest::newRow("trailing comma") << "2 Bowman," << ArmyTextFault::Empty << 2 << "";
        QTest::newRow("leading comma") << ",2 Bowman" << ArmyTextFault::Empty << 1 << "";
        QTest::newRow("name without quantity")
            << "Pikeman" << ArmyTextFault::NotAGroup << 1 << "Pikeman";
        // Once the blanks around it are gone, "20" has no blank left to part a quantity from a
        // name, so it is NotAGroup and not a Quantity fault.
        QTest::newRow("quantity without name")
            << "2 Bowman,  20 " << ArmyTextFault::NotAGroup << 2 << "20";
        QTest::newRow("no blank after the quantity")
            << "20Pikeman" << ArmyTextFault::NotAGroup << 1 << "20Pikeman";
        // From here the group does have a blank inside, so a first word that is no whole number
        // from 1 to 100 is a Quantity fault.
        QTest::newRow("zero") << "0 Pikeman" << ArmyTextFault::Quantity << 1 << "0 Pikeman";
        QTest::newRow("zeros only")
            << "000 Pikeman" << ArmyTextFault::Quantity << 1 << "000 Pikeman";
        QTest::newRow("above 100")
            << "101 Pikeman" << ArmyTextFault::Quantity << 1 << "101 Pikeman";
        // Larger than a signed 64-bit integer can hold, so a plain conversion would fail or wrap.
        // It must still be reported as a quantity out of range.
        QTest::newRow("far above 100, no overflow")
            << "99999999999999999999 Pikeman" << ArmyTextFault::Quantity << 1
            << "99999999999999999999 Pikeman";
        QTest::newRow("sign") << "+5 Pikeman" << ArmyTextFault::Quantity << 1 << "+5 Pikeman";
        QTest::newRow("minus") << "-5 Pikeman" << ArmyTextFault::Quantity << 1 << "-5 Pikeman";
        QTest::newRow("fraction") << "2.5 Pikeman" << ArmyTextFault::Quantity << 1 << "2.5 Pikeman";
        QTest::newRow("group separator")
            << "1'0 Pikeman" << ArmyTextFault::Quantity << 1 << "1'0 Pikeman";
        // These count as digits for QChar::isDigit, so a check by that alone would let them
        // through.
        QTest::newRow("digits other than ASCII")
            << QStringLiteral("\u0662\u0660 Pikeman") << ArmyTextFault::Quantity << 1
            << QStringLiteral("\u0662\u0660 Pikeman");
        // "Goat" stands where the quantity belongs. The blank after it makes this a Quantity
        // fault, unlike "Pikeman" alone.
        QTest::newRow("name first")
            << "Goat Rider 5" << ArmyTextFault::Quantity << 1 << "Goat Rider 5";
        QTest::newRow("unknown unit")
            << "5 Bowman, 3 Pikemen" << ArmyTextFault::UnknownUnit << 2 << "3 Pikemen";
        QTest::newRow("blanks inside a name must match")
            << "3 Goat  Rider" << ArmyTextFault::UnknownUnit << 1 << "3 Goat  Rider";
        // The text is split at commas before names are looked up, so group 1 is "3 Stone" and
        // fails before "Hurler" is reached.
        QTest::newRow("a name holding a comma cannot be given")
            << "3 Stone, Hurler" << ArmyTextFault::UnknownUnit << 1 << "3 Stone";
        // The line end is not trimmed: it stays part of the name, which then matches no unit, and
        // it shows in the quoted text.
        QTest::newRow("a line end is not a blank")
            << "3 Bowman\n"
            << ArmyTextFault::UnknownUnit << 1 << "3 Bowman\n";
        QTest::newRow("twice names the later group")
            << "5 Pikeman, 3 Bowman, 2 pikeman" << ArmyTextFault::Twice << 3 << "2 pikeman";
        // Units are the same when the lookup gives the same index, here 0 for both spellings.
        QTest::newRow("twice through the other spelling")
            << "5 PIKEMAN, 2 Pikeman" << ArmyTextFault::Twice << 2 << "2 Pikeman";
        QTest::newRow("nine groups names the ninth")
            << "1 a,1 b,1 c,1 d,1 e,1 f,1 g,1 h, 1 i " << ArmyTextFault::TooMany << 9 << "1 i";
        // The number of groups is tested before the content of the ninth, or this would be Empty.
        QTest::newRow("an empty ninth group is the ninth")
            << "1 a,1 b,1 c,1 d,1 e,1 f,1 g,1 h," << ArmyTextFault::TooMany << 9 << "";
        QTest::newRow("front to back: the earlier fault counts")
            << "0 Pikeman, 5 Nobody" << ArmyTextFault::Quantity << 1 << "0 Pikeman";
        // Ten groups, yet group 2 is reported: counting the groups before reading them would give
        // TooMany instead.
        QTest::newRow("front to back: an early fault before nine groups")
            << "1 a,, 1 c,1 d,1 e,1 f,1 g,1 h,1 i,1 j" << ArmyTextFault::Empty << 2 << "";
    }

    void faults() {
        QFETCH(QString, text);
        QFETCH(ArmyTextFault, fault);
        QFETCH(int, group);
        QFETCH(QString, quoted);
        const ArmyText parsed = cli::ParseArmyText(text, findUnitOrLetter);
        QCOMPARE(parsed.fault, fault);
        QCOMPARE(parsed.faultGroup, group);
        QCOMPARE(parsed.faultText, quoted);
    }

    void messages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty") << "5 Bowman,,"
                               << "--army2 group 2 is empty";
        QTest::newRow("not a group")
            << "Bowman"
            << "--army2 \"Bowman\" is not a group: a quantity from 1 to 100, blanks and a unit, "
               "as in \"20 Pikeman\"";
        QTest::newRow("quantity")
            << " 0 Bowman "
            << "--army2 \"0 Bowman\": a group starts with its quantity, a whole number from 1 "
               "to 100";
        // The list in the message is the units argument just as given, with its repeated name and
        // the comma inside "Stone, Hurler". The letters that the lookup also takes are not in it.
        QTest::newRow("unknown")
            << "4 Archer"
            << "--army2 \"4 Archer\": Westmarch has no such unit; its units are: Pikeman, "
               "Bowman, Goat Rider, Stone, Hurler, PIKEMAN";
        QTest::newRow("nine") << "1 a,1 b,1 c,1 d,1 e,1 f,1 g,1 h,1 Bowman"
                              << "--army2 \"1 Bowman\" is group 9; an army has at most 8 groups";
        // There is no text to quote for an empty group, so the wording differs from the row
        // before.
        QTest::newRow("empty ninth") << "1 a,1 b,1 c,1 d,1 e,1 f,1 g,1 h,"
                                     << "--army2 group 9 is one too many; an army has at most 8 "
                                        "groups";
        // The message names both places: the later group by its text and the earlier one by its
        // number.
        QTest::newRow("twice") << "4 Bowman, 2 bowman"
                               << "--army2 \"2 bowman\": its unit is already in group 1; a unit "
                                  "leads one group only";
    }

    void messages() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const ArmyText parsed = cli::ParseArmyText(text, findUnitOrLetter);
        QVERIFY(!parsed.ok());
        // The 2 is the army's number and gives the "--army2" that starts each message.
        QCOMPARE(cli::ArmyTextMessage(parsed, 2, QStringLiteral("Westmarch"), units), message);
    }
};

// The parser needs no application object, so none is made. The moc file is included below because
// the class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(TestArmyText)
#include "tst_armytext.moc"
