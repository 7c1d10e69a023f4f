/*
 * Runs the kelvador-sim program as a child process and checks its exit status, its messages and
 * the files it leaves behind. initTestCase() first fills a temporary folder with data folders,
 * some broken on purpose, and the later tests read them by name, so it has to run before them. The
 * tables of rows carry arguments and expected messages with "@" placeholders, which expand() turns
 * into real paths just before a run. simtest::sim() starts the program, with options that can
 * redirect its standard output, change its environment or prepare the child through a modifier.
 * The tests then compare status, output and error text, and in some cases the inode, owner or
 * directory listing of the target file.
 */
#include "SimProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Scripts and schedulers see only the exit status: kelvador-sim gives 0 only
// when everything asked for was computed and written.
class TestSimExits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // KELVADOR_TEST_DATA must be defined as a string literal by the build, because it is joined
    // with the folder name by literal concatenation.
    static QString worked() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-worked-example"); }
    static QString damaged() { return QStringLiteral(KELVADOR_TEST_DATA "/cli-damaged-unit-line"); }

    // "@tmp" stands for the test's folder, "@W" and "@X" for the worked
    // example and the damaged data folder.
    QStringList expand(QStringList arguments) const {
        // The list came in by value, so replacing in place leaves the caller's row data as it was.
        for (QString& a : arguments)
            a.replace(QStringLiteral("@tmp"), m_dir.path())
                .replace(QStringLiteral("@W"), worked())
                .replace(QStringLiteral("@X"), damaged());
        return arguments;
    }
    // Used for the expected messages, so that they name the same paths as the arguments expanded
    // by the overload above. QByteArray::replace() changes the array it is called on, hence the
    // copy of the const parameter.
    QByteArray expand(const QByteArray& text) const {
        return QByteArray(text)
            .replace("@tmp", m_dir.path().toUtf8())
            .replace("@W", worked().toUtf8())
            .replace("@X", damaged().toUtf8());
    }

    // The path is relative to the test's folder, and its parent folder must exist already, since
    // opening a file makes no folders. An existing file is truncated. A failed QVERIFY or QCOMPARE
    // in a helper like this one returns from the helper alone: the test is marked as failed, but
    // the caller goes on with its next line.
    void write(const QString& path, const QByteArray& bytes) const {
        // The destructor closes the file at the end of the function, which flushes the bytes
        // before a child process reads them.
        QFile file(m_dir.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A data folder below the test's folder, from the worked example's files.
    void folder(const QString& name, const QByteArray& civs, bool techs = true) const {
        // `civs` is the content of civs.txt, one unit file name to a line. It may name files that
        // this method does not write, as the "nounitfile" and "emptyciv" folders do.
        QVERIFY(QDir(m_dir.path()).mkpath(name));
        write(name + QStringLiteral("/civs.txt"), civs);
        write(name + QStringLiteral("/westmarch.txt"),
              testsupport::readFile(worked() + QStringLiteral("/westmarch.txt")));
        // With `techs` false the name techs.txt stays free. That serves the missing-file case, and
        // also the cases that put a link or a FIFO there, because neither can be made over an
        // existing name.
        if (techs)
            write(name + QStringLiteral("/techs.txt"),
                  testsupport::readFile(worked() + QStringLiteral("/techs.txt")));
    }

    // A copy of the worked example's folder with one text of one file replaced.
    void variant(const QString& name, const QString& file, const QByteArray& from,
                 const QByteArray& to) const {
        // The copy lists westmarch.txt alone, so the replacement has to be in that file or in
        // techs.txt.
        folder(name, "westmarch.txt\n");
        const QString path = name + QLatin1Char('/') + file;
        QByteArray bytes = testsupport::readFile(m_dir.filePath(path));
        // Replacing a text that is not there would change nothing and leave a valid folder behind,
        // and the rows built on it would then fail for a confusing reason. This check names the
        // missing text instead, for instance after an edit of the worked example.
        QVERIFY2(bytes.contains(from), from);
        write(path, bytes.replace(from, to));
    }

    // The same folder with every line end made `end`; "mixed" takes CR, LF
    // and CR LF in turn.
    void lineEnds(const QString& name, const QByteArray& end) const {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
        // civs.txt is among the converted files, so the reading of the list of unit files is
        // tested with these line ends too.
        for (const char* file : {"civs.txt", "westmarch.txt", "techs.txt"}) {
            // CR LF is folded to LF first, so the split gives the same lines however the example
            // files were checked out. No CR from a CR LF pair is left at the end of a line to be
            // doubled later.
            const QList<QByteArray> lines =
                testsupport::readFile(worked() + QLatin1Char('/') + file)
                    .replace("\r\n", "\n")
                    .split('\n');
            static const QByteArray mixed[] = {"\r", "\n", "\r\n"};
            QByteArray text;
            for (qsizetype k = 0; k + 1 < lines.size(); ++k)
                text += lines.at(k) + (end == "mixed" ? mixed[k % 3] : end);
            text += lines.last();
            write(name + QLatin1Char('/') + file, text);
        }
    }

    // The message line the run must print once: a whole line of stderr, or
    // the start of one where the OS's words follow (a message ending ": "),
    // or its start and end around a "*" that stands for a time or count.
    static void expectMessage(const simtest::Run& run, const QByteArray& line) {
        // Two checks work together here: one line must have the wanted form, and the text must
        // occur exactly once in the whole of stderr. The first rules out a message buried inside
        // another line, the second a message printed twice.
        const QList<QByteArray> lines = run.err.split('\n');
        // For "4 battles in *; 1 could not be fought" the head is "4 battles in " and the tail ";
        // 1 could not be fought". Only the first "*" is a wildcard; a second one would be matched
        // as itself.
        const qsizetype star = line.indexOf('*');
        const QByteArray head = star < 0 ? line : line.left(star);
        const QByteArray tail = star < 0 ? QByteArray() : line.mid(star + 1);
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QByteArray& l) {
                                 // The star is tested first, so a pattern with a star that also
                                 // ends in ": " is matched by head and tail, not as a prefix.
                                 if (star >= 0)
                                     return l.startsWith(head) && l.endsWith(tail);
                                 return line.endsWith(": ") ? l.startsWith(line) : l == line;
                             }),
                 run.err);
        // A whole line is counted together with its '\n', so the message must also be ended by a
        // line feed. A prefix or a starred message is counted by its fixed beginning, as the rest
        // differs from run to run.
        QCOMPARE(run.err.count(star >= 0 || line.endsWith(": ") ? head : line + '\n'), 1);
    }

    // No --qty1 is given, so side 1 fights with the program's default number, which
    // devicesAreWrittenInPlace() sees as 10 Bowman. The result is a temporary list, so rows can
    // append further options with << without touching another row.
    static QStringList battle(const QString& data) {
        return {"--data", data,        "--civ1",  "westmarch", "--unit1", "bowman",
                "--civ2", "westmarch", "--unit2", "axeman",    "--qty2",  "2"};
    }
    // break-even takes the same options as a plain battle, with the name of the command in front
    // of them.
    static QStringList breakEven(const QString& data) {
        return QStringList{"break-even"} << battle(data);
    }

    // Runs kelvador-sim with a file-size limit, as on a disk that is full
    // after that many bytes.
    static simtest::Run simOnSmallDisk(const QStringList& arguments, rlim_t bytes) {
        // Both tests of a full disk get their error from this limit, so no real small file system
        // and no root rights are needed.
        simtest::RunOptions options;
        options.childModifier = [bytes] {
            // A write past the limit raises SIGXFSZ, whose default action kills the process.
            // Ignored signals stay ignored across exec, so the program gets the error EFBIG from
            // the write instead, which reads "File too large".
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both set to `bytes`, so a program without privileges cannot
            // raise the limit again.
            rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        return simtest::sim(arguments, options);
    }

private slots:
    void initTestCase() {
        // Everything below writes into this folder, so its creation is checked first. When
        // initTestCase() itself fails, Qt Test does not run the test functions.
        QVERIFY(m_dir.isValid());
        QByteArray eleven;
        for (int k = 0; k < 11; ++k)
            eleven += "westmarch.txt\n";
        folder(QStringLiteral("eleven"), eleven);
        folder(QStringLiteral("blank"), "westmarch.txt\n\nwestmarch.txt\n");
        folder(QStringLiteral("notechs"), "westmarch.txt\n", false);
        folder(QStringLiteral("nounitfile"), "westmarch.txt\nnowhere.txt\n");
        // mkpath() makes civs.txt itself a folder, so the path exists but cannot be read as a
        // file.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("civsfolder/civs.txt")));

        // Costs below nothing, a tech that overflows, a bonus that does.
        variant(QStringLiteral("negunit"), QStringLiteral("westmarch.txt"), "Axeman;1;60;",
                "Axeman;1;-60;");
        // The messages count lines from 1 but fields from 0. Here "ThickHide" is field 0, the "2"
        // is field 2 and the changed "-20" is field 6, which the message calls CostFavor. In the
        // folder above, "-60" after "Axeman;1;" is field 2, CostFood.
        variant(QStringLiteral("negtech"), QStringLiteral("techs.txt"),
                "ThickHide;Thick Hide;2;0;0;0;20;", "ThickHide;Thick Hide;2;0;0;0;-20;");
        // The replaced value "20%" becomes "x1e38". The file still loads, and the error shows up
        // when the tech is applied to a unit, so the rows using this folder expect a message about
        // the tech and not about a line.
        variant(QStringLiteral("overtech"), QStringLiteral("techs.txt"),
                "Fletching;Fletching;1;0;100;0;5;0;20%;",
                "Fletching;Fletching;1;0;100;0;5;0;x1e38;");
        // The folder loads without an error as well. nonNumbersInTheBattle() has Bowman fight
        // Axeman, an infantry unit, so that the bonus drives the hit damage out of range.
        variant(QStringLiteral("infbonus"), QStringLiteral("westmarch.txt"), "1.5*infantry",
                "1e38*infantry");
        folder(QStringLiteral("emptyciv"), "westmarch.txt\nempty.txt\n");
        // The file holds a comment and no unit, which is a warning and not a failure. The
        // civilization's name comes from the file name: the expected message calls it Empty.
        write(QStringLiteral("emptyciv/empty.txt"), "// no unit yet\n");

        // Data files that are no regular files, or too large to be data.
        folder(QStringLiteral("zero"), "westmarch.txt\n");
        // folder() has put a regular file there, and QFile::link() does not replace an existing
        // name, so the file goes first.
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("zero/westmarch.txt"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"),
                            m_dir.filePath(QStringLiteral("zero/westmarch.txt"))));
        // techs.txt is left out by the last argument, so nothing has to be removed before the link
        // is made.
        folder(QStringLiteral("urandom"), "westmarch.txt\n", false);
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"),
                            m_dir.filePath(QStringLiteral("urandom/techs.txt"))));
        // Opening a FIFO for reading blocks until a writer comes, and no writer ever comes here. A
        // program that opened it in the plain way would hang rather than fail.
        folder(QStringLiteral("fifounits"), "westmarch.txt\n");
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("fifounits/westmarch.txt"))));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifounits/westmarch.txt")))
                         .constData(),
                     0600),
            0);
        folder(QStringLiteral("fifotechs"), "westmarch.txt\n", false);
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifotechs/techs.txt")))
                              .constData(),
                          0600),
                 0);
        // folder() is not used here, since it would write a regular civs.txt under the name that
        // the FIFO needs.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("fifocivs")));
        QCOMPARE(
            ::mkfifo(
                QFile::encodeName(m_dir.filePath(QStringLiteral("fifocivs/civs.txt"))).constData(),
                0600),
            0);
        folder(QStringLiteral("huge"), "westmarch.txt\n");
        {
            // Sparse: it takes no room on the disk.
            QFile huge(m_dir.filePath(QStringLiteral("huge/westmarch.txt")));
            // ReadWrite keeps the existing content, and resize() extends the file behind it.
            QVERIFY(huge.open(QIODevice::ReadWrite));
            // 64 << 20 is 67108864 bytes, exactly 64 MB, which is still allowed. The one byte more
            // makes this the smallest file that must be refused.
            QVERIFY(huge.resize((qint64(64) << 20) + 1));
        }

        // A thousand units that take long to fight: a run that is still going
        // when it is interrupted.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("long")));
        // many.txt is the one unit file, so both sides of the matrix draw on the same thousand
        // units. Four units make 16 cells in the worked example, and by the same rule a thousand
        // make a million.
        write(QStringLiteral("long/civs.txt"), "many.txt\n");
        // The file is there but empty: the folder has no techs, which is different from a missing
        // techs.txt.
        write(QStringLiteral("long/techs.txt"), "");
        QByteArray many;
        // The number in the name keeps the thousand units distinct. Field 2, the food cost, is 10,
        // so the budget of 100 in the interrupted run can pay for them.
        for (int k = 0; k < 1000; ++k)
            many += "Wall" + QByteArray::number(k) +
                    ";1;10;0;0;0;1;1;0;0;0;0;30000;0;0;0;4;10;10;Yard;infantry;none;;;0;0\n";
        write(QStringLiteral("long/many.txt"), many);

        // The folder names "ends-LF", "ends-CR", "ends-CRLF" and "ends-mixed" are put together
        // again in lineEndsInDataFiles(), so the two places must be changed together. "mixed" is
        // passed on as a word, which lineEnds() knows.
        for (const char* end : {"LF", "CR", "CRLF", "mixed"}) {
            const QByteArray bytes = QByteArray(end) == "LF"     ? "\n"
                                     : QByteArray(end) == "CR"   ? "\r"
                                     : QByteArray(end) == "CRLF" ? "\r\n"
                                                                 : "mixed";
            lineEnds(QStringLiteral("ends-") + QLatin1String(end), bytes);
        }
    }

    // The rows keep their "@tmp", "@W" and "@X" marks, and failures() expands them in the
    // arguments and in the message alike. A status of 1 is a failure of data, output or
    // computation, 2 is a wrong option, and 0 is a run with nothing to complain about but a
    // remark.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("stdoutFull"); // standard output on /dev/full
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message"); // a whole line of stderr
        // Sends the battle report to a file, so that in the rows using it the summary or the JSON
        // text is what meets the full device.
        const QStringList report{"--report", "@tmp/report.txt"};
        // The words after the last colon are the system's text for ENOSPC. They are compared in
        // full here, unlike in messages that end in ": ".
        const QByteArray full = "kelvador-sim: cannot write standard output: No space left on "
                                "device";
        // The list is const because many rows start from it. Appending with << changes the list it
        // is applied to, so those rows append to a copy, QStringList(matrix).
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
        // Help text is output like any other: a run that could not print it must not report
        // success.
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
        // The target is the test's own folder, which exists and can be written to, so the error
        // must come from its being a folder.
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
        // These four rows expect one and the same message, so a bad unit line must be reported
        // alike by every command listed here, with the same hint about --lenient.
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
        // This message has no hint about --lenient, in contrast to the rows above it, so the two
        // kinds of message cannot share one ending.
        QTest::newRow("missing unit file")
            << QStringList{"--data", "@tmp/nounitfile", "--list"} << false << 1
            << QByteArray("kelvador-sim: Can't find @tmp/nounitfile/nowhere.txt");
        // units needs techs.txt, so its absence is an error although civs.txt and the unit file
        // are in order. The message names the data folder as well as the file.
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
        // Each 0 is allowed by itself, so this needs a check of the four weights together.
        QTest::newRow("weights all 0")
            << (QStringList(matrix) << "--weights"
                                    << "0,0,0,0")
            << false << 2 << QByteArray("kelvador-sim: --weights cannot all be 0");
        // The sum is 1e308 - 1e308 + 1 + 1 = 2, which looks harmless. The row therefore fails if
        // the weights are judged by their sum and not one by one.
        QTest::newRow("weights that cancel")
            << (QStringList(matrix) << "--weights"
                                    << "1e308,-1e308,1,1")
            << false << 2
            << QByteArray("kelvador-sim: --weights are 0 or more, not \"1e308,-1e308,1,1\"");
        // Common number parsers accept "nan", and nan < 0 is false, so a check for negative values
        // alone would let it through. It has to be refused as not being a number, with the other
        // message.
        QTest::newRow("weight not a number") << (QStringList(matrix) << "--weights"
                                                                     << "nan,1,1,1")
                                             << false << 2
                                             << QByteArray("kelvador-sim: --weights needs four "
                                                           "numbers such as 1,1,1,1, not "
                                                           "\"nan,1,1,1\"");
        // 1e308 still fits in a double, whose largest value is about 1.8e308, so the options are
        // accepted. Multiplied by a cost of 2 it no longer fits, so the fault appears during the
        // computation and the status is 1, not 2.
        QTest::newRow("break-even value overflows")
            << (breakEven("@W") << "--weights"
                                << "1e308,1e308,1e308,1e308")
            << false << 1
            << QByteArray("kelvador-sim: the value of side 1 (Bowman) is beyond the range of "
                          "numbers with these weights");

        // Costs below nothing are data errors, named by file, line and field.
        QTest::newRow("negative unit cost")
            << QStringList{"--data", "@tmp/negunit", "--list"} << false << 1
            << QByteArray("kelvador-sim: @tmp/negunit/westmarch.txt line 3, field 2 (CostFood): a "
                          "cost cannot be negative (-60)");
        // Leniency covers lines that cannot be read. A negative cost can be read but is still
        // refused, and so the message does not offer --lenient.
        QTest::newRow("negative unit cost, --lenient too")
            << QStringList{"matrix", "--data", "@tmp/negunit", "--budget", "300", "--lenient"}
            << false << 1
            << QByteArray("kelvador-sim: @tmp/negunit/westmarch.txt line 3, field 2 (CostFood): a "
                          "cost cannot be negative (-60)");
        QTest::newRow("negative tech cost")
            << QStringList{"units", "--data", "@tmp/negtech"} << false << 1
            << QByteArray("kelvador-sim: @tmp/negtech/techs.txt line 3, field 6 (CostFavor): a "
                          "cost cannot be negative (-20)");
        // The same fault in techs.txt must also stop a matrix that asks for techs, with the same
        // words as units gives.
        QTest::newRow("negative tech cost, matrix with techs")
            << QStringList{"matrix", "--data", "@tmp/negtech", "--budget", "300", "--techs1", "all"}
            << false << 1
            << QByteArray("kelvador-sim: @tmp/negtech/techs.txt line 3, field 6 (CostFavor): a "
                          "cost cannot be negative (-20)");

        // A tech that takes a unit out of range: one error in every command.
        const QByteArray overflow = "kelvador-sim: The tech Fletching takes the statistics of "
                                    "Bowman against Axeman out of range";
        // The tech is written in lower case here and as "Fletching" in the next row. Both must be
        // found, and both messages use the spelling of the data file.
        QTest::newRow("battle, overflowing tech")
            << (battle("@tmp/overtech") << report << "--techs1"
                                        << "fletching")
            << false << 1 << overflow;
        QTest::newRow("break-even, overflowing tech") << (breakEven("@tmp/overtech") << "--techs1"
                                                                                     << "Fletching")
                                                      << false << 1 << overflow;
        // Bowman is the single candidate that the tech breaks, so the count is 1. The message
        // keeps the plural "candidates" whatever the number, and the comparison is exact.
        QTest::newRow("counters, overflowing tech")
            << QStringList{"counters", "--data", "@tmp/overtech", "--civ2", "westmarch",
                           "--unit2",  "axeman", "--techs1",      "all"}
            << false << 1
            << QByteArray("kelvador-sim: counters: 1 candidates could not be fought: The tech "
                          "Fletching takes the statistics of Bowman against Axeman out of range");
        // Four units on side 1 meet the one infantry unit on side 2, which makes 4 x 1 = 4
        // battles, and the one with Bowman fails. The "*" stands for the time taken. As the
        // message contains "battles in", failures() leaves out its check that no summary was
        // printed.
        QTest::newRow("matrix, overflowing tech")
            << QStringList{"matrix", "--data", "@tmp/overtech", "--budget", "300",     "--techs1",
                           "all",    "--civ2", "westmarch",     "--type2",  "infantry"}
            << false << 1
            << QByteArray("kelvador-sim: matrix: 4 x 1 units, 4 battles in *; 1 could not be "
                          "fought: The tech Fletching takes the statistics of Bowman against "
                          "Axeman out of range");

        // Nothing to load, nothing to fight: said, and no failure.
        QTest::newRow("a unit file without units")
            << QStringList{"--data", "@tmp/emptyciv", "--list"} << false << 0
            << QByteArray("kelvador-sim: warning: @tmp/emptyciv/empty.txt holds no unit, so Empty "
                          "has none");
        // The two filters together match no unit of the example. An empty selection is reported
        // but counts as success, so the status is 0.
        QTest::newRow("matrix filters that leave no battle")
            << (QStringList(matrix) << "--kind1"
                                    << "sea"
                                    << "--type1"
                                    << "infantry")
            << false << 0
            << QByteArray("kelvador-sim: no unit of the side-1 civilizations passes the filters");

        // A repeated option would silently take its last value.
        QTest::newRow("battle --civ1 twice")
            << (battle("@W") << "--civ1"
                             << "eastreach")
            << false << 2
            << QByteArray("kelvador-sim: --civ1 is given 2 times; it takes one value");
        // `matrix` already carries --budget 300, so the appended option is the second one.
        // battle() supplies the first --civ1 in the row above in the same way.
        QTest::newRow("matrix --budget twice") << (QStringList(matrix) << "--budget"
                                                                       << "200")
                                               << false << 2
                                               << QByteArray("kelvador-sim: --budget is given 2 "
                                                             "times; it takes one value");
        // breakEven() sets no weights, so this row has to give the option twice itself. Both
        // values are valid, which leaves the repetition as the one thing to complain about.
        QTest::newRow("break-even --weights twice")
            << (breakEven("@W") << "--weights"
                                << "1,1,1,1"
                                << "--weights"
                                << "1,1,1,2")
            << false << 2
            << QByteArray("kelvador-sim: --weights is given 2 times; it takes one value");
    }

    // Runs one row. The closing check for a missing summary line is made just for rows with a
    // normal standard output, a failing status and a message that is not itself the summary: with
    // a full standard output the battles may have been fought before the write fails.
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, stdoutFull);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        // /dev/full is a Linux device that answers every write with ENOSPC. Systems without it
        // skip the rows that redirect to it; the rows that name it as a target do not pass through
        // this check.
        if (stdoutFull && !QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        simtest::RunOptions options;
        if (stdoutFull)
            options.standardOutputFile = QStringLiteral("/dev/full");
        const simtest::Run run = simtest::sim(expand(arguments), options);
        QCOMPARE(run.status, status);
        // Said once, in a line of its own (a prefix where the OS's words follow).
        expectMessage(run, expand(message));
        // A failure found before the first battle: no summary line follows.
        if (!stdoutFull && status != 0 && !message.contains("battles in"))
            QVERIFY2(!run.err.contains("battles in"), run.err);
    }

    // Repeatable options stay repeatable.
    void repeatableOptions() {
        // The same civilization is given twice for side 1, the second time with a capital letter.
        // Neither the repetition nor the spelling may turn into the error that a repeated --budget
        // gives.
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
        // Bowman stands before the bad line in the unit file and is kept. Eastreach comes after it
        // and is still listed, but without units.
        QCOMPARE(list.out, QByteArray("Westmarch\n  Bowman\nEastreach\n"));
        // Compared as a whole, so this warning must be the only thing on stderr.
        QCOMPARE(list.err, "kelvador-sim: warning: loading stopped at " + damaged().toUtf8() +
                               "/westmarch.txt line 3, field 7 (HackDmg): not a valid number; "
                               "what comes before it is loaded\n");
        const simtest::Run matrix =
            simtest::sim({"matrix", "--data", damaged(), "--budget", "300", "--lenient"});
        QCOMPARE(matrix.status, 0);
        // One unit was loaded, so it meets itself: 1 x 1.
        QVERIFY2(matrix.err.contains("matrix: 1 x 1 units, 1 battles"), matrix.err);
        QCOMPARE(matrix.out.count('\n'), 2); // the header and Bowman against Bowman
    }

    // Values beyond the range of numbers are marked, never printed as null;
    // every cell is still written, and the run fails.
    void overflowingCellsAreMarked() {
        // The weights are valid doubles, so the options pass and the overflow happens in the
        // cells.
        const QStringList matrix{"matrix",
                                 "--data",
                                 worked(),
                                 "--budget",
                                 "300",
                                 "--weights",
                                 "1e308,1e308,1e308,1e308"};
        const simtest::Run csv = simtest::sim(matrix);
        QCOMPARE(csv.status, 1);
        // One header line and 4 x 4 = 16 cells, so no cell was dropped because its values
        // overflowed.
        QCOMPARE(csv.out.count('\n'), 17);
        QVERIFY(!csv.out.contains("null") && !csv.out.contains("nan") && !csv.out.contains("inf"));
        // The four values are marked, the two fields after them stay empty, and the row still ends
        // with a result, so the number of columns does not change.
        QVERIFY2(csv.out.contains(",overflow,overflow,overflow,overflow,,,draw\n"), csv.out);
        QVERIFY2(csv.err.contains("; 16 with values beyond the range of numbers (written as "
                                  "\"overflow\"): lower the weights\n"),
                 csv.err);
        // JSON has no way to write infinity or nan as a number, so the mark is a string there.
        const simtest::Run jsonl = simtest::sim(QStringList(matrix) << "--format"
                                                                    << "jsonl");
        QCOMPARE(jsonl.status, 1);
        // 16 and not 17, because JSON lines have no header.
        QCOMPARE(jsonl.out.count('\n'), 16);
        QVERIFY(!jsonl.out.contains("null"));
        QVERIFY(jsonl.out.contains("\"value1\":\"overflow\""));
    }

    // A regular file is replaced only once complete: a full disk keeps the
    // old one, and nothing is left beside it.
    void fullDiskKeepsTheOldFile_data() {
        // The messages end in '\n' here, since they are compared with the whole of stderr and not
        // searched for with expectMessage().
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
        // Both rows use this folder, and the second would otherwise start with the first one's new
        // file in it. It is removed and made afresh so that each row begins with the old file
        // alone.
        QDir disk(m_dir.filePath(QStringLiteral("disk")));
        disk.removeRecursively();
        QVERIFY(disk.mkpath(QStringLiteral(".")));
        write(QStringLiteral("disk/kept.txt"), "the old file\n");

        // The limit must be smaller than the output, or nothing would fail. The size check after
        // the second run proves that the same arguments write more than 1000 bytes.
        const simtest::Run failed = simOnSmallDisk(expand(arguments), 1000);
        QCOMPARE(failed.status, 1);
        QCOMPARE(failed.err, expand(message));
        QCOMPARE(testsupport::readFile(disk.filePath(QStringLiteral("kept.txt"))),
                 QByteArray("the old file\n"));
        // QDir::Hidden is needed to see a temporary file whose name starts with a dot.
        QCOMPARE(disk.entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});

        // With room, the new file takes the old one's place.
        const simtest::Run written = simtest::sim(expand(arguments));
        // The same command without the limit has to succeed, which shows that the failure above
        // came from the limit and not from the arguments.
        QCOMPARE(written.status, 0);
        QVERIFY(testsupport::readFile(disk.filePath(QStringLiteral("kept.txt"))).size() > 1000);
        QCOMPARE(disk.entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    }

    // A named device or descriptor is written where it is and never replaced;
    // /dev/stdout shares standard output with the summary that follows.
    void devicesAreWrittenInPlace() {
        // Standard output is a regular file here, so /dev/stdout leads to a file that could be
        // replaced by mistake. The summary would then go to the old, unlinked file and be missing
        // from the one read below.
        const QString out = m_dir.filePath(QStringLiteral("stdout.txt"));
        simtest::RunOptions options;
        options.standardOutputFile = out;
        const simtest::Run run = simtest::sim(battle(worked()) << "--report"
                                                               << "/dev/stdout",
                                              options);
        QCOMPARE(run.status, 0);
        const QByteArray text = testsupport::readFile(out);
        QVERIFY2(text.startsWith("Date : "), text.left(40));
        // This text spans the seam: the CR LF pairs end the report, and the next line is the start
        // of the summary. It is found only if the summary was written after the report and not
        // over its beginning.
        QVERIFY2(text.contains("\r\n\r\n10 Bowman againts 2 Axeman\n"), text.right(300));
        QVERIFY2(text.endsWith("\nReport: /dev/stdout\n"), text.right(80));
    }

    // Data files are regular files of at most 64 MB: a device, a FIFO or a
    // larger file is refused before anything is read from it (no hang, no
    // memory eaten), naming the file.
    void dataFilesThatAreNotRegular_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // These fragments build the expected messages. The rows for civs.txt and the unit files
        // end with the hint about --lenient, and those for techs.txt do not.
        const QByteArray notRegular = ": it is not a regular file (a device, a FIFO or a socket)";
        const QByteArray lenient = " (--lenient loads what comes before it, as the window does)";
        QTest::newRow("unit file a link to /dev/zero")
            << QStringList{"--data", "@tmp/zero", "--list"}
            << "kelvador-sim: @tmp/zero/westmarch.txt cannot be read" + notRegular + lenient;
        QTest::newRow("techs.txt a link to /dev/urandom")
            << QStringList{"units", "--data", "@tmp/urandom"}
            << "kelvador-sim: @tmp/urandom/techs.txt cannot be read" + notRegular;
        QTest::newRow("unit file a FIFO")
            << QStringList{"matrix", "--data", "@tmp/fifounits", "--budget", "300"}
            << "kelvador-sim: @tmp/fifounits/westmarch.txt cannot be read" + notRegular + lenient;
        // The battle asks for a tech, so that techs.txt is really needed.
        QTest::newRow("techs.txt a FIFO")
            << (battle("@tmp/fifotechs") << "--techs1"
                                         << "fletching")
            << "kelvador-sim: @tmp/fifotechs/techs.txt cannot be read" + notRegular;
        QTest::newRow("civs.txt a FIFO")
            << QStringList{"--data", "@tmp/fifocivs", "--list"}
            << "kelvador-sim: @tmp/fifocivs/civs.txt cannot be read" + notRegular + lenient;
        QTest::newRow("unit file over 64 MB")
            << QStringList{"--data", "@tmp/huge", "--list"}
            << "kelvador-sim: @tmp/huge/westmarch.txt cannot be read: it is larger than 64 MB" +
                   lenient;
    }
    void dataFilesThatAreNotRegular() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        // A link can be made to a device that does not exist, so initTestCase() succeeds even
        // there. The program would then report a missing file, not an irregular one, and the
        // comparison would fail.
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")) ||
            !QFileInfo::exists(QStringLiteral("/dev/urandom")))
            QSKIP("no /dev/zero or /dev/urandom here");
        const simtest::Run run = simtest::sim(expand(arguments));
        QCOMPARE(run.status, 1);
        expectMessage(run, expand(message));
        // Nothing may be printed from the part that was loaded before the refusal.
        QCOMPARE(run.out, QByteArray());
    }

    // Where a named target leads decides how it is written, before the first
    // battle: a plain file is replaced whole; a link's target, a file with
    // several links and a bind-mounted file are written where they are.
    void outputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("matrix");    // matrix --output, else the battle's --report
        QTest::addColumn<QByteArray>("why"); // the reason of a refusal; empty: written
        // Each of the eight kinds of target is tried with both commands, which gives 16 rows. The
        // two are expected to follow the same rules and differ in the wording of a refusal.
        for (const bool matrix : {false, true}) {
            const char* const command = matrix ? "matrix --output" : "battle --report";
            QTest::addRow("%s, plain file", command) << "plain" << matrix << QByteArray();
            QTest::addRow("%s, new file", command) << "new" << matrix << QByteArray();
            QTest::addRow("%s, symbolic link to another owner's file", command)
                << "symlink" << matrix << QByteArray();
            QTest::addRow("%s, file with two hard links", command)
                << "hardlink" << matrix << QByteArray();
            QTest::addRow("%s, bind-mounted file", command) << "bind" << matrix << QByteArray();
            QTest::addRow("%s, dangling link", command)
                << "dangling" << matrix
                << QByteArray("it is a symbolic link to gone/target.txt, which does not exist");
            QTest::addRow("%s, loop of links", command)
                << "loop" << matrix << QByteArray("it is a loop of symbolic links");
            QTest::addRow("%s, another user's link in a shared folder", command)
                << "shared" << matrix
                << QByteArray("it is a symbolic link of another user in a shared folder");
        }
    }
    void outputTargets() {
        QFETCH(QString, kind);
        QFETCH(bool, matrix);
        QFETCH(QByteArray, why);
        // A folder for this row alone: its permissions, links and mounts do not reach the other
        // tests, and the counts of its entries below are exact.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        const QString named = dir.filePath(QStringLiteral("named.txt")); // what the command gets
        const QByteArray old = "the old file\n";
        auto makeFile = [&old](const QString& path) { QVERIFY(testsupport::writeFile(path, old)); };
        // Unmounted however the test ends.
        struct Unmount {
            QString path;
            // `unmount` is declared after `dir`, and locals are destroyed in reverse order, so the
            // mount is gone before QTemporaryDir removes the folder. A mounted file cannot be
            // deleted. The path is set only after a successful mount, so an empty one means there
            // is nothing to undo, also when the test skips or fails early.
            ~Unmount() {
                if (!path.isEmpty())
                    QProcess::execute(QStringLiteral("umount"), {path});
            }
        } unmount;

        if (kind == QLatin1String("plain")) {
            makeFile(named);
        } else if (kind == QLatin1String("symlink")) {
            makeFile(target);
            // Giving the file to another user takes root. Without root the row still runs, but the
            // target then belongs to the user running the test, and the later owner check has less
            // to show.
            if (geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
            // The link text is relative and is resolved from the link's own folder, so it leads to
            // the target made above.
            QVERIFY(QFile::link(QStringLiteral("target.txt"), named));
        } else if (kind == QLatin1String("hardlink")) {
            makeFile(target);
            QCOMPARE(
                ::link(QFile::encodeName(target).constData(), QFile::encodeName(named).constData()),
                0);
        } else if (kind == QLatin1String("bind")) {
            makeFile(target);
            // A bind mount needs an existing file to be laid over. While it is mounted, `named`
            // shows the content of `target`, and the system refuses to rename another file onto
            // it.
            makeFile(named);
            if (QProcess::execute(QStringLiteral("mount"), {"--bind", target, named}) != 0)
                QSKIP("mount --bind needs privileges this test does not have");
            unmount.path = named;
        } else if (kind == QLatin1String("dangling")) {
            // Neither the folder "gone" nor a file in it exists. The program must not make them to
            // satisfy the link, which the refusal branch checks.
            QVERIFY(QFile::link(QStringLiteral("gone/target.txt"), named));
        } else if (kind == QLatin1String("shared")) {
            // As in /tmp: anyone may add a name, and this link is somebody else's.
            if (geteuid() != 0)
                QSKIP("needs root to make a link of another user");
            makeFile(target);
            // 01777 is write access for everyone plus the sticky bit, the mode usual for /tmp.
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
            QVERIFY(QFile::link(QStringLiteral("target.txt"), named));
            // lchown() changes the owner of the link itself, where chown() would follow it and
            // change the target.
            QCOMPARE(::lchown(QFile::encodeName(named).constData(), 65534, 65534), 0);
        } else if (kind == QLatin1String("loop")) {
            // named.txt points to other.txt and that one back to named.txt, so following them
            // never ends at a file.
            QVERIFY(QFile::link(QStringLiteral("other.txt"), named));
            QVERIFY(QFile::link(QStringLiteral("named.txt"), dir.filePath("other.txt")));
        }
        // The file whose content the command must change, and its identity.
        const QString written =
            kind == QLatin1String("plain") || kind == QLatin1String("new") ? named : target;
        struct stat before {};
        // `existed` is false for "new", where there is no earlier inode to compare with, and for
        // "dangling" and "loop", which return from the refusal branch before it is used.
        const bool existed = ::stat(QFile::encodeName(written).constData(), &before) == 0;

        const QStringList arguments =
            matrix ? QStringList{"matrix", "--data", worked(), "--budget", "300", "--output", named}
                   : (battle(worked()) << "--report" << named);
        const simtest::Run run = simtest::sim(arguments);
        if (!why.isEmpty()) {
            QCOMPARE(run.status, 1);
            // The battle command says "Cannot create the battle report file" and the matrix
            // "cannot write"; the reason after the path is the same for both.
            expectMessage(run, (matrix ? "kelvador-sim: cannot write "
                                       : "kelvador-sim: Cannot create the battle report file ") +
                                   named.toUtf8() + ": " + why);
            // Said before any battle, and nothing made anywhere.
            QVERIFY2(!run.err.contains("battles in"), run.err);
            QCOMPARE(run.out, QByteArray());
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
            // QDir::System makes the listing include links that lead nowhere. A dangling link
            // stands alone, which gives 1. The loop has two links and the shared folder a link and
            // its target, which gives 2. Any file beyond that was made by the refused command.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                     kind == QLatin1String("dangling") ? 1 : 2);
            // The target could have been written through the link even though the command failed,
            // so its content is checked as well.
            if (kind == QLatin1String("shared"))
                QCOMPARE(testsupport::readFile(target), old);
            return;
        }
        QCOMPARE(run.status, 0);
        const QByteArray content = testsupport::readFile(written);
        // Shows that the new content arrived: "cell," begins the header of the matrix and "Date :
        // " the battle report.
        QVERIFY2(content.startsWith(matrix ? "cell," : "Date : "), content.left(40));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(written).constData(), &after), 0);
        if (kind == QLatin1String("plain")) {
            // A replacement is made as a separate file while the old one still exists, so the two
            // cannot share an inode number. The same number would mean that the old file was
            // overwritten in place.
            QVERIFY(after.st_ino != before.st_ino); // replaced whole
        } else if (existed) {
            // Replacing the file would give a new inode, could change the owner, and would cut off
            // the other name of a hard link. For that kind the link count must still be 2.
            QCOMPARE(after.st_ino, before.st_ino); // written where it is
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_nlink, before.st_nlink);
        }
        // The link must survive as a link and not be turned into a regular file holding the
        // output.
        if (kind == QLatin1String("symlink"))
            QVERIFY(QFileInfo(named).isSymLink());
        // The command wrote to `named` and the content was read from `target`, so equal content
        // shows that both names still lead to one file.
        if (kind == QLatin1String("hardlink") || kind == QLatin1String("bind"))
            QCOMPARE(testsupport::readFile(named), content);
        // Nothing left beside it.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(QLatin1String(".txt.")), qPrintable(name));
    }

    // A run ended by SIGINT, SIGTERM or SIGHUP leaves no temporary file where
    // the file system has no unnamed ones, and still ends by that signal.
    void interruptedRunsLeaveNoTemporaryFile_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void interruptedRunsLeaveNoTemporaryFile() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath(QStringLiteral("out.csv"));
        QVERIFY(testsupport::writeFile(output, "the old file\n"));
        // QProcess is used directly because the signal has to be sent while the program is
        // running, and simtest::sim() hands back a run that has ended.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes the program use a named temporary file, which can be seen in the folder and could
        // be left behind. An unnamed one would give this test nothing to wait for.
        environment.insert(QStringLiteral("KELVADOR_TEST_NO_UNNAMED_TEMPFILES"),
                           QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        // The signals as a terminal leaves them, whatever this test was given.
        process.setChildProcessModifier([] {
            // Ignored signals stay ignored across exec. A test started under nohup, for example,
            // would hand on an ignored SIGHUP, and the program would then run on until the wait
            // below times out.
            for (const int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
        });
        process.start(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"),
                      {"matrix", "--data", m_dir.filePath(QStringLiteral("long")), "--budget",
                       "100", "--format", "summary", "--output", output});
        QVERIFY(process.waitForStarted());
        // The temporary file is made before the first battle.
        auto temporaries = [&dir] {
            // The folder is read anew at each call, so the same function serves to wait for the
            // file and later to show that it is gone. The pattern does not match out.csv itself.
            return QDir(dir.path())
                .entryList({QStringLiteral("out.csv.*")}, QDir::Files | QDir::Hidden);
        };
        // Sending the signal earlier could hit the program before it has made the file, and the
        // test would pass without proving anything. If none appears within 60 seconds, the
        // program's own error text is shown.
        QVERIFY2(QTest::qWaitFor([&] { return !temporaries().isEmpty(); }, 60000),
                 process.readAllStandardError());
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(60000));
        // QProcess reports CrashExit for a process ended by a signal and gives the signal's number
        // as the exit code. A program that cleaned up and then simply called exit() would count as
        // a normal exit and fail here.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signal);
        QCOMPARE(temporaries(), QStringList());
        // The interrupted run must not have touched the old output either.
        QCOMPARE(testsupport::readFile(output), QByteArray("the old file\n"));
    }

    // CR, LF and CR LF end lines alike, in any mix, in every data file.
    void lineEndsInDataFiles_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("CR") << "CR";
        QTest::newRow("CR LF") << "CRLF";
        QTest::newRow("CR, LF and CR LF mixed") << "mixed";
    }
    void lineEndsInDataFiles() {
        QFETCH(QString, form);
        // The LF folder is the standard the other forms are measured against. Its own status and
        // line count are checked first, so two equally empty outputs cannot pass as equal.
        const simtest::Run lf =
            simtest::sim({"units", "--data", m_dir.filePath(QStringLiteral("ends-LF"))});
        QCOMPARE(lf.status, 0);
        QCOMPARE(lf.out.count('\n'), 5); // the header and four units
        const simtest::Run run =
            simtest::sim({"units", "--data", m_dir.filePath(QStringLiteral("ends-") + form)});
        // Even a warning would fail here: odd line ends are normal input and nothing to remark on.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, lf.out);
    }

    // A battle whose hit damage is no number: the report shows it as it went,
    // the command prints no such number and fails.
    void nonNumbersInTheBattle_data() {
        QTest::addColumn<QStringList>("form");
        QTest::newRow("summary") << QStringList{"--report", "@tmp/inf/report.txt"};
        QTest::newRow("--json") << QStringList{"--report", "@tmp/inf/report.txt", "--json"};
        QTest::newRow("--report -") << QStringList{"--report", "-"};
    }
    void nonNumbersInTheBattle() {
        QFETCH(QStringList, form);
        // Two rows write the same report path. Without the removal, a row whose run wrote no
        // report could read the one from the row before.
        QDir(m_dir.filePath(QStringLiteral("inf"))).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("inf")));
        const simtest::Run run = simtest::sim(expand(battle("@tmp/infbonus") << form));
        QCOMPARE(run.status, 1);
        expectMessage(run, "kelvador-sim: the hit damage of side 1 (Bowman) is beyond the range "
                           "of numbers; see the battle report");
        // QStringList::contains() compares whole elements, so "-" matches the lone dash and not
        // "--report" or "--json".
        const bool toStdout = form.contains(QStringLiteral("-"));
        const QByteArray report =
            toStdout ? run.out : testsupport::readFile(m_dir.filePath("inf/report.txt"));
        QVERIFY2(report.contains("inf"), report.right(400)); // the report's own form
        // With the report in a file, standard output must stay empty: neither the summary nor the
        // JSON text may appear with a value that is no number.
        if (!toStdout)
            QCOMPARE(run.out, QByteArray());
    }

    // A reader that goes away: every command says so and fails the same way.
    void brokenPipe_data() {
        QTest::addColumn<QStringList>("arguments");
        // The placeholders are expanded in brokenPipe(), as in failures().
        const QStringList matrix{"matrix", "--data", "@W", "--budget", "300"};
        QTest::newRow("battle summary") << (battle("@W") << "--report"
                                                         << "@tmp/pipe-report.txt");
        QTest::newRow("battle --report -") << (battle("@W") << "--report"
                                                            << "-");
        QTest::newRow("battle --json") << (battle("@W") << "--report"
                                                        << "@tmp/pipe-report.txt"
                                                        << "--json");
        QTest::newRow("--list") << QStringList{"--data", "@W", "--list"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("units") << QStringList{"units", "--data", "@W"};
        QTest::newRow("units --json") << QStringList{"units", "--data", "@W", "--json"};
        QTest::newRow("break-even") << breakEven("@W");
        QTest::newRow("break-even --json") << (breakEven("@W") << "--json");
        QTest::newRow("counters") << QStringList{"counters",  "--data",  "@W",    "--civ2",
                                                 "westmarch", "--unit2", "axeman"};
        QTest::newRow("sweep") << QStringList{"sweep",     "--data",  "@W",     "--civ1",
                                              "westmarch", "--unit1", "bowman", "--civ2",
                                              "westmarch", "--unit2", "axeman"};
        QTest::newRow("matrix csv") << matrix;
        QTest::newRow("matrix jsonl") << (QStringList(matrix) << "--format"
                                                              << "jsonl");
    }
    void brokenPipe() {
        QFETCH(QStringList, arguments);
        simtest::RunOptions options;
        // Standard output a pipe whose reader is gone before the first write.
        options.childModifier = [] {
            // dup2() makes standard output a second descriptor of the write end, so that end stays
            // open when both originals are closed. The read end has no copy left, and the first
            // write therefore meets a pipe without a reader. _exit() leaves at once without
            // running exit handlers copied from the test, and its 99 cannot be mistaken for a
            // status of the program.
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0)
                _exit(99);
            ::close(ends[0]);
            ::close(ends[1]);
        };
        const simtest::Run run = simtest::sim(expand(arguments), options);
        // A status of 1 with a message also shows that the program was not killed by SIGPIPE, the
        // default outcome of such a write.
        QCOMPARE(run.status, 1);
        expectMessage(run, "kelvador-sim: cannot write standard output: Broken pipe");
    }

    // A thread the system refuses ends the run with a message, not an abort.
    void refusedThreadEndsTheRun() {
#if defined(__SANITIZE_THREAD__)
        QSKIP("the thread sanitizer needs a thread of its own");
#endif
        // Root is needed to change the user in the child, and the change is needed because Linux
        // does not hold root to the process limit.
        if (geteuid() != 0)
            QSKIP("needs root to run the program as a user with a process limit");
        // A user of its own for this run, so that no other process counts
        // against its limit of one process: the program itself. Every thread
        // it starts is refused.
        const uid_t user = static_cast<uid_t>(54000 + getpid() % 1000);
        simtest::RunOptions options;
        options.childModifier = [user] {
            rlimit limit{1, 1};
            // The order matters: setgroups() and setgid() need the rights that setuid() gives
            // away, so setuid() comes last. If any step fails the child ends with 99, which is
            // turned into a skip below.
            if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 ||
                setgid(user) != 0 || setuid(user) != 0)
                _exit(99);
        };
        // The leak check at exit would need a thread of its own too.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        // Keeps options that are already set and adds one after a colon: "a=1" becomes
        // "ASAN_OPTIONS=a=1:detect_leaks=0". With none set the colon is left out.
        options.environment = {QStringLiteral("ASAN_OPTIONS=") + asan +
                               (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                               QStringLiteral("detect_leaks=0")};
        // The build and source folders may be closed to other users (a clone
        // in a private temporary folder): the program and its data run from
        // a folder that user can reach.
        QTemporaryDir reach;
        QVERIFY(reach.isValid());
        // Mode 0755: the other user can enter the folder and read and run the files, but cannot
        // change them. QTemporaryDir makes its folder accessible to its owner alone, so it has to
        // be opened explicitly.
        const QFileDevice::Permissions reachable = QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(reach.path(), reachable));
        options.program = reach.filePath(QStringLiteral("kelvador-sim"));
        QVERIFY(QFile::copy(QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"), options.program));
        // Set explicitly, because the copy could otherwise carry over the tighter permissions of
        // the built program.
        QVERIFY(QFile::setPermissions(options.program, reachable));
        const QString data = reach.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkdir(data));
        QVERIFY(QFile::setPermissions(data, reachable));
        // Copies plain files without descending into subfolders, so data placed in one would be
        // missing from this run.
        for (const QString& name : QDir(worked()).entryList(QDir::Files)) {
            const QString copy = data + QLatin1Char('/') + name;
            QVERIFY(QFile::copy(worked() + QLatin1Char('/') + name, copy));
            QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        }
        const simtest::Run run =
            simtest::sim({"matrix", "--data", data, "--budget", "300", "--jobs", "2"}, options);
        // 99 comes from the child modifier, before the program was started, so it says nothing
        // about the program.
        if (run.status == 99)
            QSKIP("cannot change to another user here");
        QCOMPARE(run.status, 1);
        // Of the two threads asked for, the first is already refused. The system's reason stands
        // between this beginning and the ending checked next, and its words are left open.
        QVERIFY2(run.err.startsWith("kelvador-sim: matrix: thread 1 of 2 could not be started: "),
                 run.err);
        QVERIFY2(run.err.endsWith("; nothing written\n"), run.err);
        QCOMPARE(run.out, QByteArray());
    }

    // The summary states the threads actually used: never more than cells.
    void threadsUsed_data() {
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QByteArray>("said");
        // The summary is the last thing on stderr, and its noun has to agree with the number: "1
        // thread", "16 threads".
        QTest::newRow("one") << "1" << QByteArray(" on 1 thread\n");
        // The example has 4 x 4 = 16 cells, so 1000 jobs come down to 16 threads.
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
        // German writes a decimal comma, so a number formatted by the locale would come out as
        // "0,5". Where this locale is not installed the program falls back to the "C" locale, and
        // the test passes without having tried the comma.
        options.environment = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
        const simtest::Run run = simtest::sim({"units", "--data", worked()}, options);
        QCOMPARE(run.status, 0);
        // The tabs on both sides of the fields make the match exact, so "0.5" cannot be the start
        // of a longer number such as "0.50".
        QVERIFY2(run.out.contains("\tAxeman\tArchaic\tinfantry\t60\t0\t20\t0\t1\t60\t7\t0\t0.5\t"),
                 run.out);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. Qt Test finds the private slots
// through the meta-object and calls the function named like a test plus "_data" first to fill its
// rows, so both names must be changed together. The .moc file is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSimExits)
#include "tst_simexits.moc"
