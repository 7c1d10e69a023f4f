/*
 * Tests how rules and their results are written out. One fixed list of rules and one of checks go
 * through BalanceReport in each format and are compared with the whole expected output, so a
 * changed blank or line end fails. The JUnit form is also read back with an XML parser after being
 * fed characters that XML cannot hold. BalanceTotal, the closing count, is tested by itself on
 * lists of different lengths.
 */
#include "analysis/formats/BalanceReport.h"

#include <QTest>
#include <QXmlStreamReader>

// The three forms of a balance check's results, byte for byte: what a person
// reads, and what TAP and JUnit readers of CI systems take in.
class TestBalanceReport : public QObject {
    Q_OBJECT

    static BalanceRule rule(int line, const QString& text) {
        // Sets only the line number and the text, which are the parts of a rule that show in the
        // expected reports; everything else keeps its default.
        BalanceRule r;
        r.line = line;
        r.text = text;
        return r;
    }
    // Rule k belongs to check k of m_checks, so both lists must keep the same length and order.
    // The second text has quotes, a hash and percent signs to exercise the escaping, which differs
    // by format: TAP puts a backslash before the hash, while XML replaces the quotes and leaves
    // the hash alone.
    const std::vector<BalanceRule> m_rules{
        rule(2, "Bowman beats Axeman at 300"),
        rule(5, "\"Hook #2\" share 45% to 55% at 3000"),
        rule(9, "break-even Bowman against 3 Axeman at most 2"),
    };
    // One pass and two failures, which the summaries of all three expected reports count. Changing
    // a flag here means changing those totals, the verdict of its line and, for JUnit, the failure
    // element.
    const std::vector<RuleCheck> m_checks{
        {true, "5 Bowman against 4 Axeman: Bowman won, 2 left after 9 rounds"},
        {false, "40.0 % (2 of 5 battles won)"},
        {false, "3 Bowman beat 3 Axeman: 1 left after 7 rounds; value 270 against 240 (1.13)"},
    };

private slots:
    void eachFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("text")
            << int(BalanceFormat::Text)
            << QByteArray("pass  line 2: Bowman beats Axeman at 300 -- 5 Bowman against 4 Axeman: "
                          "Bowman won, 2 left after 9 rounds\n"
                          "FAIL  line 5: \"Hook #2\" share 45% to 55% at 3000 -- 40.0 % (2 of 5 "
                          "battles won)\n"
                          "FAIL  line 9: break-even Bowman against 3 Axeman at most 2 -- 3 Bowman "
                          "beat 3 Axeman: 1 left after 7 rounds; value 270 against 240 (1.13)\n"
                          "3 rules: 1 passed, 2 failed\n");
        // A "#" in a description would start a directive: escaped.
        QTest::newRow("tap") << int(BalanceFormat::Tap)
                             << QByteArray("TAP version 14\n"
                                           "1..3\n"
                                           "ok 1 - line 2: Bowman beats Axeman at 300\n"
                                           "  ---\n"
                                           "  measured: \"5 Bowman against 4 Axeman: Bowman won, "
                                           "2 left after 9 rounds\"\n"
                                           "  ...\n"
                                           "not ok 2 - line 5: \"Hook \\#2\" share 45% to 55% at "
                                           "3000\n"
                                           "  ---\n"
                                           "  measured: \"40.0 % (2 of 5 battles won)\"\n"
                                           "  ...\n"
                                           "not ok 3 - line 9: break-even Bowman against 3 Axeman "
                                           "at most 2\n"
                                           "  ---\n"
                                           "  measured: \"3 Bowman beat 3 Axeman: 1 left after 7 "
                                           "rounds; value 270 against 240 (1.13)\"\n"
                                           "  ...\n"
                                           "# 3 rules: 1 passed, 2 failed\n");
        // A failed check shows its measured text three times: as the failure's message, as its
        // content and as system-out. A passed one has system-out alone. The suite's name is the
        // file name that eachFormat passes in.
        QTest::newRow("junit")
            << int(BalanceFormat::JUnit)
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<testsuites tests=\"3\" failures=\"2\" errors=\"0\">\n"
                   "  <testsuite name=\"my.rules\" tests=\"3\" failures=\"2\" errors=\"0\" "
                   "skipped=\"0\">\n"
                   "    <testcase classname=\"my.rules\" name=\"line 2: Bowman beats Axeman at "
                   "300\">\n"
                   "      <system-out>5 Bowman against 4 Axeman: Bowman won, 2 left after 9 "
                   "rounds</system-out>\n"
                   "    </testcase>\n"
                   "    <testcase classname=\"my.rules\" name=\"line 5: &quot;Hook #2&quot; "
                   "share 45% to 55% at 3000\">\n"
                   "      <failure message=\"40.0 % (2 of 5 battles won)\">40.0 % (2 of 5 battles "
                   "won)</failure>\n"
                   "      <system-out>40.0 % (2 of 5 battles won)</system-out>\n"
                   "    </testcase>\n"
                   "    <testcase classname=\"my.rules\" name=\"line 9: break-even Bowman against "
                   "3 Axeman at most 2\">\n"
                   "      <failure message=\"3 Bowman beat 3 Axeman: 1 left after 7 rounds; value "
                   "270 against 240 (1.13)\">3 Bowman beat 3 Axeman: 1 left after 7 rounds; "
                   "value 270 against 240 (1.13)</failure>\n"
                   "      <system-out>3 Bowman beat 3 Axeman: 1 left after 7 rounds; value 270 "
                   "against 240 (1.13)</system-out>\n"
                   "    </testcase>\n"
                   "  </testsuite>\n"
                   "</testsuites>\n");
    }
    // The format is stored as an int in the table and cast back here. QTEST fetches the named
    // column itself and compares it with the report.
    void eachFormat() {
        QFETCH(int, format);
        QTEST(BalanceReport(BalanceFormat(format), "my.rules", m_rules, m_checks), "expected");
    }

    // Nothing a rules file holds makes the XML unreadable: control characters
    // are replaced, markup is escaped.
    void junitReadsBackWhateverTheFileHeld() {
        // XML 1.0 forbids these control characters even as character references, so escaping alone
        // cannot save them. A hex escape in C++ takes in all hex digits that follow, so the
        // character after each one must not be such a digit.
        const std::vector<BalanceRule> rules{rule(1, "A\x01<b>&\x1f\"c\" > d at 3")};
        const std::vector<RuleCheck> checks{{false, "x\x02y"}};
        // The file name, the rule's text and the measured text each carry a control character, so
        // each place where outside text enters the XML is covered.
        QXmlStreamReader xml(BalanceReport(BalanceFormat::JUnit, "odd\x03.rules", rules, checks));
        QStringList names;
        // atEnd is also true once the reader meets an error, so the loop ends on broken XML as
        // well and the error has to be asked for afterwards.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("testcase"))
                names << xml.attributes().value("name").toString();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Exactly one test case comes back. Each control character has become U+FFFD, while the
        // angle brackets, ampersand and quotes return as they were written.
        QCOMPARE(names, QStringList{"line 1: A\uFFFD<b>&\uFFFD\"c\" > d at 3"});
    }

    void totals_data() {
        QTest::addColumn<std::vector<RuleCheck>>("checks");
        QTest::addColumn<QString>("total");
        // The word is singular for exactly one rule and plural for none. The measured texts in
        // these rows are empty, since the total rests on the pass flags.
        QTest::newRow("none") << std::vector<RuleCheck>{} << "0 rules: 0 passed, 0 failed";
        QTest::newRow("one") << std::vector<RuleCheck>{{true, {}}} << "1 rule: 1 passed, 0 failed";
        QTest::newRow("two") << std::vector<RuleCheck>{{false, {}}, {true, {}}}
                             << "2 rules: 1 passed, 1 failed";
    }
    void totals() {
        QFETCH(std::vector<RuleCheck>, checks);
        QTEST(BalanceTotal(checks), "total");
    }
};

// No application object is created; these tests only build and compare text.
QTEST_APPLESS_MAIN(TestBalanceReport)
#include "tst_balancereport.moc"
