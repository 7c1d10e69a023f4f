#include "SimProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

// Scripts and schedulers see only the exit status: kelvador-sim gives 0 only
// when everything asked for was computed and written.
class TestSimExits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString worked() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }
    static QString damaged() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-damaged-unit-line"); }

    // "@tmp" stands for the test's folder, "@W" and "@X" for the worked
    // example and the damaged data folder.
    QStringList expand(QStringList arguments) const {
        for (QString& a : arguments)
            a.replace(QStringLiteral("@tmp"), m_dir.path())
                .replace(QStringLiteral("@W"), worked())
                .replace(QStringLiteral("@X"), damaged());
        return arguments;
    }
    QByteArray expand(const QByteArray& text) const {
        return QByteArray(text)
            .replace("@tmp", m_dir.path().toUtf8())
            .replace("@W", worked().toUtf8())
            .replace("@X", damaged().toUtf8());
    }

    void write(const QString& path, const QByteArray& bytes) const {
        QFile file(m_dir.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A data folder below the test's folder, from the worked example's files.
    void folder(const QString& name, const QByteArray& civs, bool techs = true) const {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
        write(name + QStringLiteral("/civs.txt"), civs);
        write(name + QStringLiteral("/westmarch.txt"),
              testsupport::readFile(worked() + QStringLiteral("/westmarch.txt")));
        if (techs)
            write(name + QStringLiteral("/techs.txt"),
                  testsupport::readFile(worked() + QStringLiteral("/techs.txt")));
    }

    static QStringList battle(const QString& data) {
        return {"--data", data,        "--civ1",  "westmarch", "--unit1", "bowman",
                "--civ2", "westmarch", "--unit2", "axeman",    "--qty2",  "2"};
    }
    static QStringList breakEven(const QString& data) {
        return QStringList{"break-even"} << battle(data);
    }

    // Runs kelvador-sim with a file-size limit, as on a disk that is full
    // after that many bytes.
    static simtest::Run simOnSmallDisk(const QStringList& arguments, rlim_t bytes) {
        simtest::RunOptions options;
        options.childModifier = [bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        return simtest::sim(arguments, options);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QByteArray eleven;
        for (int k = 0; k < 11; ++k)
            eleven += "westmarch.txt\n";
        folder(QStringLiteral("eleven"), eleven);
        folder(QStringLiteral("blank"), "westmarch.txt\n\nwestmarch.txt\n");
        folder(QStringLiteral("notechs"), "westmarch.txt\n", false);
        folder(QStringLiteral("nounitfile"), "westmarch.txt\nnowhere.txt\n");
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("civsfolder/civs.txt")));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("stdoutFull"); // standard output on /dev/full
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message"); // a whole line of stderr
        const QStringList report{"--report", "@tmp/report.txt"};
        const QByteArray full = "kelvador-sim: cannot write standard output: No space left on "
                                "device";
        const QStringList matrix{"matrix", "--data", "@W", "--budget", "300"};

        // Output that never arrived.
        QTest::newRow("battle summary, stdout full")
            << (battle("@W") << report) << true << 1 << full;
        QTest::newRow("battle --json, stdout full")
            << (battle("@W") << report << "--json") << true << 1 << full;
        QTest::newRow("battle --report -, stdout full") << (battle("@W") << "--report"
                                                                         << "-")
                                                        << true << 1 << full;
        QTest::newRow("--list, stdout full")
            << QStringList{"--data", "@W", "--list"} << true << 1 << full;
        QTest::newRow("--help, stdout full")
            << QStringList{"matrix", "--help"} << true << 1 << full;
        QTest::newRow("units, stdout full")
            << QStringList{"units", "--data", "@W"} << true << 1 << full;
        QTest::newRow("units --json, stdout full")
            << QStringList{"units", "--data", "@W", "--json"} << true << 1 << full;
        QTest::newRow("break-even, stdout full") << breakEven("@W") << true << 1 << full;
        QTest::newRow("break-even --json, stdout full")
            << (breakEven("@W") << "--json") << true << 1 << full;
        QTest::newRow("matrix csv, stdout full") << matrix << true << 1 << full;
        QTest::newRow("matrix html, stdout full") << (QStringList(matrix) << "--format"
                                                                          << "html")
                                                  << true << 1 << full;

        // Targets that cannot be written.
        QTest::newRow("battle --report on a full device")
            << (battle("@W") << "--report"
                             << "/dev/full")
            << false << 1
            << QByteArray("kelvador-sim: Cannot write the battle report file /dev/full: No space "
                          "left on device");
        QTest::newRow("battle --report a folder")
            << (battle("@W") << "--report"
                             << "@tmp")
            << false << 1
            << QByteArray("kelvador-sim: Cannot create the battle report file @tmp: Is a "
                          "directory");
        QTest::newRow("matrix --output on a full device")
            << (QStringList(matrix) << "--output"
                                    << "/dev/full")
            << false << 1
            << QByteArray("kelvador-sim: cannot write /dev/full: No space left on device");
        // Found before the first battle: no summary line follows.
        QTest::newRow("matrix --output in a missing folder")
            << (QStringList(matrix) << "--output"
                                    << "@tmp/nowhere/m.csv")
            << false << 1 << QByteArray("kelvador-sim: cannot write @tmp/nowhere/m.csv: ");

        // Damaged data folders: file, line and field.
        const QByteArray badLine = "kelvador-sim: @X/westmarch.txt line 3, field 7 (HackDmg): not "
                                   "a valid number (--lenient loads what comes before it, as the "
                                   "window does)";
        QTest::newRow("battle, bad unit line") << battle("@X") << false << 1 << badLine;
        QTest::newRow("units, bad unit line")
            << QStringList{"units", "--data", "@X"} << false << 1 << badLine;
        QTest::newRow("break-even, bad unit line") << breakEven("@X") << false << 1 << badLine;
        QTest::newRow("matrix, bad unit line")
            << QStringList{"matrix", "--data", "@X", "--budget", "300"} << false << 1 << badLine;
        QTest::newRow("11 civilizations")
            << QStringList{"matrix", "--data", "@tmp/eleven", "--budget", "300"} << false << 1
            << QByteArray("kelvador-sim: @tmp/eleven/civs.txt line 11: more than 10 "
                          "civilizations (--lenient loads what comes before it, as the window "
                          "does)");
        QTest::newRow("blank line in civs.txt")
            << QStringList{"--data", "@tmp/blank", "--list"} << false << 1
            << QByteArray("kelvador-sim: @tmp/blank/civs.txt line 2: the line is empty, so it "
                          "names no unit file (--lenient loads what comes before it, as the "
                          "window does)");
        QTest::newRow("civs.txt a folder")
            << QStringList{"matrix", "--data", "@tmp/civsfolder", "--budget", "300"} << false << 1
            << QByteArray("kelvador-sim: @tmp/civsfolder/civs.txt cannot be read: it is a folder "
                          "(--lenient loads what comes before it, as the window does)");
        QTest::newRow("missing unit file")
            << QStringList{"--data", "@tmp/nounitfile", "--list"} << false << 1
            << QByteArray("kelvador-sim: Can't find @tmp/nounitfile/nowhere.txt");
        QTest::newRow("missing techs.txt for units")
            << QStringList{"units", "--data", "@tmp/notechs"} << false << 1
            << QByteArray("kelvador-sim: Can't find @tmp/notechs/techs.txt (data folder "
                          "@tmp/notechs)");

        // Weights: options (2), and data whose values overflow (1).
        QTest::newRow("negative weight") << (breakEven("@W") << "--weights"
                                                             << "1,-1,1,1")
                                         << false << 2
                                         << QByteArray("kelvador-sim: --weights are 0 or more, "
                                                       "not \"1,-1,1,1\"");
        QTest::newRow("weights all 0")
            << (QStringList(matrix) << "--weights"
                                    << "0,0,0,0")
            << false << 2 << QByteArray("kelvador-sim: --weights cannot all be 0");
        QTest::newRow("weights that cancel")
            << (QStringList(matrix) << "--weights"
                                    << "1e308,-1e308,1,1")
            << false << 2
            << QByteArray("kelvador-sim: --weights are 0 or more, not \"1e308,-1e308,1,1\"");
        QTest::newRow("weight not a number") << (QStringList(matrix) << "--weights"
                                                                     << "nan,1,1,1")
                                             << false << 2
                                             << QByteArray("kelvador-sim: --weights needs four "
                                                           "numbers such as 1,1,1,1, not "
                                                           "\"nan,1,1,1\"");
        QTest::newRow("break-even value overflows")
            << (breakEven("@W") << "--weights"
                                << "1e308,1e308,1e308,1e308")
            << false << 1
            << QByteArray("kelvador-sim: the value of side 1 (Bowman) is beyond the range of "
                          "numbers with these weights");

        // A repeated option would silently take its last value.
        QTest::newRow("battle --civ1 twice")
            << (battle("@W") << "--civ1"
                             << "eastreach")
            << false << 2
            << QByteArray("kelvador-sim: --civ1 is given 2 times; it takes one value");
        QTest::newRow("matrix --budget twice") << (QStringList(matrix) << "--budget"
                                                                       << "200")
                                               << false << 2
                                               << QByteArray("kelvador-sim: --budget is given 2 "
                                                             "times; it takes one value");
        QTest::newRow("break-even --weights twice")
            << (breakEven("@W") << "--weights"
                                << "1,1,1,1"
                                << "--weights"
                                << "1,1,1,2")
            << false << 2
            << QByteArray("kelvador-sim: --weights is given 2 times; it takes one value");
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, stdoutFull);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        if (stdoutFull && !QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        simtest::RunOptions options;
        if (stdoutFull)
            options.standardOutputFile = QStringLiteral("/dev/full");
        const simtest::Run run = simtest::sim(expand(arguments), options);
        QCOMPARE(run.status, status);
        const QByteArray line = expand(message);
        // Said once, in a line of its own (a prefix where the OS's words follow).
        const QList<QByteArray> lines = run.err.split('\n');
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&line](const QByteArray& l) {
                                 return line.endsWith(": ") ? l.startsWith(line) : l == line;
                             }),
                 run.err);
        QCOMPARE(run.err.count(line.endsWith(": ") ? line : line + '\n'), 1);
        if (!stdoutFull && status != 0)
            QVERIFY2(!run.err.contains("battles in"), run.err);
    }

    // Repeatable options stay repeatable.
    void repeatableOptions() {
        const simtest::Run matrix =
            simtest::sim({"matrix", "--data", worked(), "--budget", "300", "--civ1", "westmarch",
                          "--civ1", "Westmarch", "--civ2", "westmarch"});
        QCOMPARE(matrix.status, 0);
        const simtest::Run units =
            simtest::sim({"units", "--data", worked(), "--civ", "westmarch", "--civ", "westmarch"});
        QCOMPARE(units.status, 0);
    }

    // --lenient loads what comes before the fault and says what stopped it.
    void lenientLoadsThePartBeforeTheFault() {
        const simtest::Run list = simtest::sim({"--data", damaged(), "--list", "--lenient"});
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out, QByteArray("Westmarch\n  Bowman\nEastreach\n"));
        QCOMPARE(list.err, "kelvador-sim: warning: loading stopped at " + damaged().toUtf8() +
                               "/westmarch.txt line 3, field 7 (HackDmg): not a valid number; "
                               "what comes before it is loaded\n");
        const simtest::Run matrix =
            simtest::sim({"matrix", "--data", damaged(), "--budget", "300", "--lenient"});
        QCOMPARE(matrix.status, 0);
        QVERIFY2(matrix.err.contains("matrix: 1 x 1 units, 1 battles"), matrix.err);
        QCOMPARE(matrix.out.count('\n'), 2); // the header and Bowman against Bowman
    }

    // Values beyond the range of numbers are marked, never printed as null;
    // every cell is still written, and the run fails.
    void overflowingCellsAreMarked() {
        const QStringList matrix{"matrix",
                                 "--data",
                                 worked(),
                                 "--budget",
                                 "300",
                                 "--weights",
                                 "1e308,1e308,1e308,1e308"};
        const simtest::Run csv = simtest::sim(matrix);
        QCOMPARE(csv.status, 1);
        QCOMPARE(csv.out.count('\n'), 17);
        QVERIFY(!csv.out.contains("null") && !csv.out.contains("nan") && !csv.out.contains("inf"));
        QVERIFY2(csv.out.contains(",overflow,overflow,overflow,overflow,,,draw\n"), csv.out);
        QVERIFY2(csv.err.contains("; 16 with values beyond the range of numbers (written as "
                                  "\"overflow\"): lower the weights\n"),
                 csv.err);
        const simtest::Run jsonl = simtest::sim(QStringList(matrix) << "--format"
                                                                    << "jsonl");
        QCOMPARE(jsonl.status, 1);
        QCOMPARE(jsonl.out.count('\n'), 16);
        QVERIFY(!jsonl.out.contains("null"));
        QVERIFY(jsonl.out.contains("\"value1\":\"overflow\""));
    }

    // A regular file is replaced only once complete: a full disk keeps the
    // old one, and nothing is left beside it.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("battle --report")
            << (battle(worked()) << "--report"
                                 << "@tmp/disk/kept.txt")
            << QByteArray("kelvador-sim: Cannot write the battle report file @tmp/disk/kept.txt: "
                          "File too large\n");
        QTest::newRow("matrix --output")
            << QStringList{"matrix",   "--data", worked(),   "--budget",          "300",
                           "--format", "html",   "--output", "@tmp/disk/kept.txt"}
            << QByteArray("kelvador-sim: cannot write @tmp/disk/kept.txt: File too large\n");
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QDir disk(m_dir.filePath(QStringLiteral("disk")));
        disk.removeRecursively();
        QVERIFY(disk.mkpath(QStringLiteral(".")));
        write(QStringLiteral("disk/kept.txt"), "the old file\n");

        const simtest::Run failed = simOnSmallDisk(expand(arguments), 1000);
        QCOMPARE(failed.status, 1);
        QCOMPARE(failed.err, expand(message));
        QCOMPARE(testsupport::readFile(disk.filePath(QStringLiteral("kept.txt"))),
                 QByteArray("the old file\n"));
        QCOMPARE(disk.entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});

        // With room, the new file takes the old one's place.
        const simtest::Run written = simtest::sim(expand(arguments));
        QCOMPARE(written.status, 0);
        QVERIFY(testsupport::readFile(disk.filePath(QStringLiteral("kept.txt"))).size() > 1000);
        QCOMPARE(disk.entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    }

    // A named device or descriptor is written where it is and never replaced;
    // /dev/stdout shares standard output with the summary that follows.
    void devicesAreWrittenInPlace() {
        const QString out = m_dir.filePath(QStringLiteral("stdout.txt"));
        simtest::RunOptions options;
        options.standardOutputFile = out;
        const simtest::Run run = simtest::sim(battle(worked()) << "--report"
                                                               << "/dev/stdout",
                                              options);
        QCOMPARE(run.status, 0);
        const QByteArray text = testsupport::readFile(out);
        QVERIFY2(text.startsWith("Date : "), text.left(40));
        QVERIFY2(text.contains("\r\n\r\n10 Bowman againts 2 Axeman\n"), text.right(300));
        QVERIFY2(text.endsWith("\nReport: /dev/stdout\n"), text.right(80));
    }

    // A thread the system refuses ends the run with a message, not an abort.
    void refusedThreadEndsTheRun() {
#if defined(__SANITIZE_THREAD__)
        QSKIP("the thread sanitizer needs a thread of its own");
#endif
        if (geteuid() != 0)
            QSKIP("needs root to run the program as a user with a process limit");
        // A user of its own for this run, so that no other process counts
        // against its limit of one process: the program itself. Every thread
        // it starts is refused.
        const uid_t user = static_cast<uid_t>(54000 + getpid() % 1000);
        simtest::RunOptions options;
        options.childModifier = [user] {
            rlimit limit{1, 1};
            if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 ||
                setgid(user) != 0 || setuid(user) != 0)
                _exit(99);
        };
        // The leak check at exit would need a thread of its own too.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        options.environment = {QStringLiteral("ASAN_OPTIONS=") + asan +
                               (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                               QStringLiteral("detect_leaks=0")};
        // The build and source folders may be closed to other users (a clone
        // in a private temporary folder): the program and its data run from
        // a folder that user can reach.
        QTemporaryDir reach;
        QVERIFY(reach.isValid());
        const QFileDevice::Permissions reachable = QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(reach.path(), reachable));
        options.program = reach.filePath(QStringLiteral("kelvador-sim"));
        QVERIFY(QFile::copy(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"), options.program));
        QVERIFY(QFile::setPermissions(options.program, reachable));
        const QString data = reach.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkdir(data));
        QVERIFY(QFile::setPermissions(data, reachable));
        for (const QString& name : QDir(worked()).entryList(QDir::Files)) {
            const QString copy = data + QLatin1Char('/') + name;
            QVERIFY(QFile::copy(worked() + QLatin1Char('/') + name, copy));
            QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        }
        const simtest::Run run =
            simtest::sim({"matrix", "--data", data, "--budget", "300", "--jobs", "2"}, options);
        if (run.status == 99)
            QSKIP("cannot change to another user here");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("kelvador-sim: matrix: thread 1 of 2 could not be started: "),
                 run.err);
        QVERIFY2(run.err.endsWith("; nothing written\n"), run.err);
        QCOMPARE(run.out, QByteArray());
    }

    // The summary states the threads actually used: never more than cells.
    void threadsUsed_data() {
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("one") << "1" << QByteArray(" on 1 thread\n");
        QTest::newRow("more than cells") << "1000" << QByteArray(" on 16 threads\n");
    }
    void threadsUsed() {
        QFETCH(QString, jobs);
        QFETCH(QByteArray, said);
        const simtest::Run run =
            simtest::sim({"matrix", "--data", worked(), "--budget", "300", "--jobs", jobs});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.endsWith(said), run.err);
    }

    // The text form of units writes "." whatever the locale, like every
    // other output.
    void unitsInACommaLocale() {
        simtest::RunOptions options;
        options.environment = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
        const simtest::Run run = simtest::sim({"units", "--data", worked()}, options);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("\tAxeman\tArchaic\tinfantry\t60\t0\t20\t0\t1\t60\t7\t0\t0.5\t"),
                 run.out);
    }
};

QTEST_GUILESS_MAIN(TestSimExits)
#include "tst_simexits.moc"
