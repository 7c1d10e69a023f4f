/*
 * Runs the check command on small rule files and compares its exit status, standard output and
 * standard error with what is expected. Rule files are written into one temporary folder that the
 * tests share, and simtest::sim gives back what a run left behind. To compare the text, TAP and
 * JUnit forms, three readers turn each of them into the same list of results. A rule file is
 * written over by the next one of the same name, so a test has to finish its runs before it writes
 * another.
 */
#include "SimProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// kelvador-sim check as a CI job runs it: its exit status, its faults on
// standard error, and the same results in each of its three forms.
class TestCheckCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // KELVADOR_TEST_DATA has to be a string literal set by the build, since it is joined to the
    // folder name at compile time.
    static QString dataDir() { return QStringLiteral(KELVADOR_TEST_DATA "/balance-two-marches"); }

    // Writes the rules and returns the path. The file is closed on return, so its whole content is
    // on disk before a run reads it. The default name matters: expected messages such as
    // "my.rules:2:16" contain it. A failed write ends the test program, so that it can't pass for
    // a fault of the command.
    QString rulesFile(const QByteArray& text, const QString& name = "my.rules") const {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A rule that holds and one that fails, whatever the fixture's numbers.
    static QByteArray mixed() {
        return "# one of each\n"
               "Westmarch share 0% to 100% at 900\n"
               "Westmarch Axeman share at least 100% at 900\n"
               "Bowman > \"Crag Hawk\" > Bowman at 400  # the flyer is hit by arrows\n"
               "break-even Bowman against 20 Eastmarch Axeman at least 1\n"
               "10 Bowman draws with 10 Bowman range off techs all\n";
    }

    // What all three forms say of a rule. The defaulted comparison takes in every field, so
    // QCOMPARE on two lists also checks names, measured texts and order.
    struct Result {
        bool pass;
        QString name;
        QString measured;
        bool operator==(const Result&) const = default;
    };

    static QList<Result> fromText(const QByteArray& out) {
        QList<Result> results;
        static const QRegularExpression line("^(pass|FAIL)  (line \\d+: .*) -- (.*)$");
        for (const QString& l : QString::fromUtf8(out).split('\n')) {
            const QRegularExpressionMatch m = line.match(l);
            if (m.hasMatch())
                results.append({m.captured(1) == "pass", m.captured(2), m.captured(3)});
        }
        return results;
    }
    // A result is spread over two kinds of line here: the test line adds it with nothing measured,
    // and the measured line after it fills that in.
    static QList<Result> fromTap(const QByteArray& out) {
        QList<Result> results;
        static const QRegularExpression test("^(ok|not ok) (\\d+) - (.*)$");
        static const QRegularExpression measured("^  measured: \"(.*)\"$");
        for (const QString& l : QString::fromUtf8(out).split('\n')) {
            if (const QRegularExpressionMatch m = test.match(l); m.hasMatch()) {
                // Numbers must run from 1 without a gap: with two results read, the next must be
                // 3. A wrong number only gives a warning and does not fail the test.
                if (m.captured(2).toInt() != results.size() + 1)
                    qWarning("test %s out of order", qPrintable(m.captured(2)));
                // TAP writes a "#" in a description as "\#", because a bare one starts a
                // directive. Undoing that makes the name equal to the one in the text form.
                results.append({m.captured(1) == "ok", m.captured(3).replace("\\#", "#"), {}});
            } else if (const QRegularExpressionMatch d = measured.match(l); d.hasMatch()) {
                // Belongs to the test line before it; last() needs a list that isn't empty.
                results.last().measured = d.captured(1);
            }
        }
        return results;
    }
    // A testcase counts as passed until a failure element inside it says otherwise, so the
    // elements must be taken in document order.
    static QList<Result> fromJUnit(const QByteArray& out) {
        QList<Result> results;
        QXmlStreamReader xml(out);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("testcase"))
                results.append({true, xml.attributes().value("name").toString(), {}});
            else if (xml.name() == QLatin1String("failure"))
                results.last().pass = false;
            else if (xml.name() == QLatin1String("system-out"))
                results.last().measured = xml.readElementText();
        }
        // An XML error also ends the loop above, leaving a short list. The warning tells why the
        // comparison then fails.
        if (xml.hasError())
            qWarning("%s", qPrintable(xml.errorString()));
        return results;
    }

private slots:
    void exitStatuses_data() {
        QTest::addColumn<QByteArray>("rules"); // empty: no file written
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Only a part of standard error. An empty one matches any output, so those rows don't
        // prove that nothing was written.
        QTest::addColumn<QString>("err");
        const QByteArray holds = "Westmarch share 0% to 100% at 900\n";
        const QString data = dataDir();
        QTest::newRow("every rule holds") << holds << QStringList{"--data", data} << 0 << "";
        QTest::newRow("one fails") << holds + "Westmarch Axeman share at least 100% at 900\n"
                                   << QStringList{"--data", data} << 1 << "";
        QTest::newRow("a faulty line")
            << holds + "Westmarch beats\n"
            << QStringList{"--data", data} << 2 << "my.rules:2:16: the second unit is missing";
        // "Bowman beats " takes 13 columns, so the unknown name starts at 14.
        QTest::newRow("an unknown unit")
            << "Bowman beats Halberdier at 3\n" + holds << QStringList{"--data", data} << 2
            << "my.rules:1:14: no civilization has a unit";
        // A file with comments only is valid: it passes, and a summary is still expected.
        QTest::newRow("no rule at all")
            << QByteArray("# nothing yet\n") << QStringList{"--data", data} << 0 << "";
        QTest::newRow("no such file")
            << QByteArray() << QStringList{"--data", data} << 2 << "cannot read";
        QTest::newRow("a second file") << holds << QStringList{"--data", data, "other.rules"} << 2
                                       << "unexpected argument \"other.rules\"";
        QTest::newRow("an unknown format")
            << holds << QStringList{"--data", data, "--format", "xml"} << 2
            << "--format is text, tap or junit";
        // Data that can't be used gives 1, as a failed rule does, while faults in the rules or
        // arguments give 2. The expected error text tells the two meanings of 1 apart.
        QTest::newRow("no data folder")
            << holds << QStringList{"--data", m_dir.filePath("nowhere")} << 1 << "Can't find";
        QTest::newRow("damaged data")
            << holds << QStringList{"--data", KELVADOR_TEST_DATA "/cli-damaged-unit-line"} << 1
            << "--lenient";
        QTest::newRow("techs without techs.txt")
            << QByteArray("Ardani share 0% to 100% at 900 techs all\n")
            << QStringList{"--data", KELVADOR_TEST_DATA "/catalog-example"} << 1 << "techs.txt";
    }
    void exitStatuses() {
        QFETCH(QByteArray, rules);
        QFETCH(QStringList, arguments);
        // No row writes "missing.rules", so the path leads to no file.
        const QString path = rules.isEmpty() ? m_dir.filePath("missing.rules") : rulesFile(rules);
        const simtest::Run run = simtest::sim(QStringList{"check", path} + arguments);
        QTEST(run.status, "status");
        // This column also decides whether a summary must appear: status 1 with an error text
        // means that the data stopped the run before any rule was checked.
        QFETCH(QString, err);
        QVERIFY2(QString::fromUtf8(run.err).contains(err), run.err.constData());
        // Results only when the rules could be checked.
        QCOMPARE(run.out.contains("passed, "), run.status < 2 && err.isEmpty());
    }

    // Every faulty line, in order, as file:line:column, and nothing checked.
    void everyFaultIsSaid() {
        const QString path = rulesFile("Bowman beats Bowman at 3\n"
                                       "Bowman beats Axeman at 3\n"
                                       "\n"
                                       "Westmarch share 5 to 1 at 3\n"
                                       "Bowman > \"Crag Hawk\n");
        const simtest::Run run = simtest::sim({"check", path, "--data", dataDir()});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        // The command prints paths with the platform's separators, while QTemporaryDir gives
        // forward slashes, which would differ on Windows.
        const QString shown = QDir::toNativeSeparators(path);
        // Compares all of standard error, so one more or one fewer message fails too. The last
        // line counts the faulty lines.
        QCOMPARE(QString::fromUtf8(run.err),
                 shown +
                     ":2:14: Westmarch, Eastmarch has units named \"Axeman\": write the "
                     "civilization first, as in Westmarch \"Axeman\"\n" +
                     shown + ":4:22: the upper bound is below the lower\n" + shown +
                     ":5:10: this quote is not closed\n" + "kelvador-sim: " + shown +
                     ": 3 faulty lines\n");
    }

    // Text, TAP and JUnit say the same of every rule.
    void theThreeFormsAgree() {
        const QString path = rulesFile(mixed());
        const simtest::Run text = simtest::sim({"check", path, "--data", dataDir()});
        const simtest::Run tap =
            simtest::sim({"check", path, "--data", dataDir(), "--format", "tap"});
        const simtest::Run junit =
            simtest::sim({"check", path, "--data", dataDir(), "--format", "junit"});
        const QList<Result> results = fromText(text.out);
        // Must come before the comparisons: if no reader recognized its form, three empty lists
        // would be equal.
        QCOMPARE(results.size(), 5);
        QVERIFY(
            std::any_of(results.begin(), results.end(), [](const Result& r) { return r.pass; }));
        QVERIFY(
            std::any_of(results.begin(), results.end(), [](const Result& r) { return !r.pass; }));
        QCOMPARE(fromTap(tap.out), results);
        QCOMPARE(fromJUnit(junit.out), results);
        QCOMPARE(text.status, 1);
        QCOMPARE(tap.status, 1);
        QCOMPARE(junit.status, 1);
        // TAP's plan comes first and has to announce all five rules.
        QVERIFY(tap.out.startsWith("TAP version 14\n1..5\n"));
        QCOMPARE(results.at(2).name,
                 QStringLiteral("line 4: Bowman > \"Crag Hawk\" > Bowman at 400"));
    }

    // Shares of the same options come from one matrix.
    void sharesOfTheSameOptionsFightOneMatrix() {
        // The rules differ only in whose share they ask for. A matrix for each would make 3 times
        // 36, or 108 battles.
        const QString path = rulesFile("Westmarch share 0% to 100% at 900\n"
                                       "Eastmarch share 0% to 100% at 900\n"
                                       "Bowman share 0% to 100% at 900\n");
        const simtest::Run run = simtest::sim({"check", path, "--data", dataDir(), "--jobs", "2"});
        QCOMPARE(run.status, 0);
        // Six units against six: one matrix of 36 battles.
        QVERIFY2(run.err.contains("kelvador-sim: check: 1 matrix, 36 battles\n"),
                 run.err.constData());
    }
};

// The temporary folder belongs to the test object and is removed with it after the last test.
QTEST_APPLESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
