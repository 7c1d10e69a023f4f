/*
 * Runs the simulator's diff command on pairs of data folders and checks its exit status, standard
 * output and standard error. The central test works out the expected answer a second way: it runs
 * the matrix command on each folder with the same options, parses the CSV into hashes keyed by
 * unit or matchup names, and holds diff's JSON against them. The other tests cover the --top
 * limit, the wording of the text report, error messages, the ways --output can meet its target,
 * and the HTML page. Cases that need edited data change a copy in a temporary folder, so the
 * folders the tests share stay as they are.
 */
#include "SimProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

// kelvador-sim diff as a modder runs it: its shares and flipped matchups are
// those of two matrix runs of the same folders, and its exit status says only
// whether everything was read, fought and written.
class TestDiffCommand : public QObject {
    Q_OBJECT

    using Run = simtest::Run;

    // The macro is a string literal that joins with the slash next to it at compile time, which
    // QStringLiteral needs. The path is only put together, not looked up, so a name with no folder
    // behind it is fine here.
    static QString folder(const QString& name) {
        return QStringLiteral(KELVADOR_TEST_DATA "/") + name;
    }

    // Lets the data tables write "@base" for the full path of the folder diff-base. The list is
    // taken by value, so the loop edits its own copy. Arguments without the @ pass through
    // unchanged.
    static QStringList expand(QStringList arguments) {
        for (QString& a : arguments)
            if (a.startsWith(QLatin1Char('@')))
                a = folder(QStringLiteral("diff-") + a.mid(1));
        return arguments;
    }

    // A matrix run's side-1 win shares by "civ/unit", as the summary writes them.
    static QHash<QString, QString> matrixShares(const QString& data, const QStringList& options) {
        // The caller's options go in unchanged, so they must be ones that both matrix and diff
        // accept. The run's status is not looked at here: a failed run shows up as an empty or
        // short hash, which the caller has to check.
        const Run run =
            simtest::sim(QStringList{"matrix", "--data", data, "--format", "summary"} + options);
        QHash<QString, QString> shares;
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        // Starts at 1 to step over the CSV header.
        for (qsizetype k = 1; k < lines.size(); ++k) {
            // value() gives an empty string for a column that is not there, so a short or blank
            // line is passed over instead of stopping the test. Column 0 is the side, 1 and 2 name
            // the unit, and 7 holds the share.
            const QStringList f = QString::fromUtf8(lines[k]).split(QLatin1Char(','));
            if (f.value(0) == QLatin1String("1"))
                shares.insert(f.value(1) + QLatin1Char('/') + f.value(2), f.value(7));
        }
        return shares;
    }

    // A matrix run's cells: "civ1/unit1/civ2/unit2" -> outcome, survivors and rounds.
    static QHash<QString, QStringList> matrixCells(const QString& data,
                                                   const QStringList& options) {
        // No --format is given, so this reads the matrix command's default output, one line per
        // battle.
        const Run run = simtest::sim(QStringList{"matrix", "--data", data} + options);
        QHash<QString, QStringList> cells;
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const QStringList f = QString::fromUtf8(lines[k]).split(QLatin1Char(','));
            // The order of the value list matters, as the test reads it by position: 0 is the
            // outcome, 1 and 2 the survivors of each side, 3 the rounds. Unlike matrixShares this
            // indexes directly, so each line after the header needs at least 11 fields.
            cells.insert(QStringList{f[1], f[2], f[4], f[5]}.join(QLatin1Char('/')),
                         {f.last(), f[8], f[9], f[10]});
        }
        return cells;
    }

    // A share of diff's JSON against the summary's text of it, 4 decimals.
    static bool sameShare(const QJsonValue& v, const QString& text) {
        // A unit without a share is null in the JSON and empty in the summary, and one without the
        // other is a mismatch. A unit that only one folder has gets an empty text from the hash
        // lookup, so diff must give null for the other side. A key left out of the JSON reads as
        // undefined, which is not null, and fails.
        if (v.isNull() || text.isEmpty())
            return v.isNull() && text.isEmpty();
        // Rounding to 4 decimals moves a value by at most half of the last place, 0.00005. For
        // example 2/3 is written 0.6667, which is off by about 0.000033. The 1e-12 leaves room for
        // binary rounding right at that limit.
        return std::fabs(v.toDouble() - text.toDouble()) <= 0.00005 + 1e-12;
    }

    // The files of a folder (not its subfolders) copied into a new one.
    static bool copyFolder(const QString& from, const QString& to) {
        // mkpath also succeeds when the folder already exists. QFile::copy does not overwrite,
        // though, so a file of the same name in the target makes the whole copy return false, with
        // the files before it already copied.
        if (!QDir().mkpath(to))
            return false;
        for (const QString& name : QDir(from).entryList(QDir::Files))
            if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
                return false;
        return true;
    }

    // Returns false when the text to replace is not there, so a reworded data file fails the test
    // that relies on the edit instead of letting it compare two equal folders. Each occurrence in
    // the file is replaced, so the text passed in should be long enough to match one unit only.
    static bool replaceIn(const QString& path, const QByteArray& before, const QByteArray& after) {
        QByteArray text = testsupport::readFile(path);
        if (!text.contains(before))
            return false;
        return testsupport::writeFile(path, text.replace(before, after));
    }

private slots:
    // The column "fresh" is the part of the new folder's name after "diff-". The value "shipped"
    // is special: the test then builds the new folder itself. The options are given to diff and to
    // the matrix runs alike.
    void sharesAndFlipsAreThoseOfTwoMatrixRuns_data() {
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("a field changed") << "field-changed" << QStringList{"--budget", "500"};
        QTest::newRow("a field changed, every tech, no range")
            << "field-changed"
            << QStringList{"--budget", "900", "--techs1", "all", "--techs2", "all", "--no-range"};
        // The shared units meet in another order: civilizations and units reordered.
        QTest::newRow("a field changed, all reordered")
            << "reordered" << QStringList{"--budget", "500"};
        QTest::newRow("a unit renamed") << "unit-renamed" << QStringList{"--budget", "500"};
        QTest::newRow("a civilization added, land columns")
            << "civ-added" << QStringList{"--budget", "600", "--kind2", "land"};
        QTest::newRow("a tech changed, on one thread")
            << "tech-changed" << QStringList{"--budget", "700", "--techs1", "all", "--jobs", "1"};
        // More shared battles than the runs hand over at once.
        QTest::newRow("the shipped data, three units changed")
            << "shipped" << QStringList{"--budget", "3000", "--civ1", "ardani", "--jobs", "3"};
        // One name is in lower case and the other capitalised, so both spellings go through diff
        // and the matrix runs.
        QTest::newRow("one civilization against the other")
            << "field-changed"
            << QStringList{"--budget", "400", "--civ1", "westmarch", "--civ2", "Eastreach"};
    }
    // Gets diff's JSON first, then the shares and cells of both folders from four matrix runs, and
    // compares them in two steps: units and their shares, then battles and their flips.
    void sharesAndFlipsAreThoseOfTwoMatrixRuns() {
        QFETCH(QString, fresh);
        QFETCH(QStringList, options);
        QString oldDir = folder(QStringLiteral("diff-base"));
        QString newDir = folder(QStringLiteral("diff-") + fresh);
        QTemporaryDir dir;
        // The program's own data is the old folder here. Its copy gets the three edits, one unit
        // in each of three files, so the original is never written to.
        if (fresh == QLatin1String("shipped")) {
            oldDir = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
            newDir = dir.filePath(QStringLiteral("data"));
            QVERIFY(copyFolder(oldDir, newDir));
            QVERIFY(replaceIn(newDir + "/ardani.txt",
                              "Pikeman;1;35;20;0;0;1;5.86;0;0;0;0;101;23;18;",
                              "Pikeman;1;35;20;0;0;1;5.86;0;0;0;0;110;23;20;"));
            QVERIFY(replaceIn(newDir + "/belmori.txt", "Shieldbearer;1;40;20;0;0;1;5.45;",
                              "Shieldbearer;1;40;20;0;0;1;6.2;"));
            QVERIFY(
                replaceIn(newDir + "/corvalen.txt", "Crow Archer;1;0;30;", "Crow Archer;1;0;24;"));
        }
        // --top 1000 keeps the list of flips from being cut, because its length is compared with
        // the full count further down. A case with more flips than that would need a higher limit.
        const Run run = simtest::sim(
            QStringList{"diff", oldDir, newDir, "--format", "json", "--top", "1000"} + options);
        QCOMPARE(run.status, 0);
        const QJsonObject diff = QJsonDocument::fromJson(run.out).object();
        // Output that does not parse gives an empty object, so this catches broken JSON and prints
        // what came instead.
        QVERIFY2(!diff.isEmpty(), run.out.constData());

        // Both runs get the same options as diff, or the shares would come from different battles.
        const QHash<QString, QString> sharesOld = matrixShares(oldDir, options);
        const QHash<QString, QString> sharesNew = matrixShares(newDir, options);
        QVERIFY(!sharesOld.isEmpty());
        QSet<QString> seen;
        for (const QJsonValue& v : diff.value("units").toArray()) {
            const QJsonObject u = v.toObject();
            const QString key =
                u.value("civ").toString() + QLatin1Char('/') + u.value("unit").toString();
            seen.insert(key);
            // The summary writes shares to 4 decimals.
            QVERIFY2(sameShare(u.value("share_old"), sharesOld.value(key)), qPrintable(key));
            QVERIFY2(sameShare(u.value("share_new"), sharesNew.value(key)), qPrintable(key));
        }
        // The union of both folders' units. An added or removed unit has a key in one hash only,
        // yet diff has to list it. Comparing sets leaves the order of diff's list open.
        QSet<QString> units;
        for (const QString& key : sharesOld.keys() + sharesNew.keys())
            units.insert(key);
        QCOMPARE(seen, units);

        const QHash<QString, QStringList> cellsOld = matrixCells(oldDir, options);
        const QHash<QString, QStringList> cellsNew = matrixCells(newDir, options);
        qint64 shared = 0;
        QSet<QString> flipped;
        // Cells are matched by the names in their keys, so reordered folders still pair up, while
        // the battles of a renamed unit have no partner and do not count as shared.
        for (auto it = cellsOld.cbegin(); it != cellsOld.cend(); ++it) {
            if (!cellsNew.contains(it.key()))
                continue;
            ++shared;
            // Only the outcome decides a flip. A battle won by the same side with other survivors
            // or rounds is shared but not flipped.
            if (cellsNew.value(it.key()).first() != it.value().first())
                flipped.insert(it.key());
        }
        const QJsonObject flips = diff.value("flips").toObject();
        // The battle counts of each folder include the cells that have no partner in the other.
        QCOMPARE(flips.value("old_battles").toInteger(), qint64(cellsOld.size()));
        QCOMPARE(flips.value("new_battles").toInteger(), qint64(cellsNew.size()));
        QCOMPARE(flips.value("shared_battles").toInteger(), shared);
        QCOMPARE(flips.value("flipped").toInteger(), qint64(flipped.size()));
        // Every flip listed is one, with both outcomes as the matrices have them,
        // the most moved first.
        const QJsonArray top = flips.value("top").toArray();
        QCOMPARE(top.size(), flipped.size());
        // Higher than any ratio to be expected, so the first entry passes. After that each value
        // may equal the one before or be lower.
        double last = 1e300;
        for (const QJsonValue& v : top) {
            const QJsonObject f = v.toObject();
            const QString key = QStringList{f.value("civ1").toString(), f.value("unit1").toString(),
                                            f.value("civ2").toString(), f.value("unit2").toString()}
                                    .join(QLatin1Char('/'));
            // Must come before the cells are read: a key in the flipped set is in both hashes, so
            // the lookups below return full lists that can be indexed.
            QVERIFY2(flipped.contains(key), qPrintable(key));
            for (const char* side : {"old", "new"}) {
                const QJsonObject end = f.value(QLatin1String(side)).toObject();
                // The first letter of the side picks the hash, 'o' for old and otherwise new.
                const QStringList cell = (side[0] == 'o' ? cellsOld : cellsNew).value(key);
                QCOMPARE(end.value("outcome").toString(), cell[0]);
                QCOMPARE(QString::number(end.value("survivors1").toInt()), cell[1]);
                QCOMPARE(QString::number(end.value("survivors2").toInt()), cell[2]);
                QCOMPARE(QString::number(end.value("rounds").toInt()), cell[3]);
            }
            QVERIFY(f.value("ratio_moved").toDouble() <= last);
            last = f.value("ratio_moved").toDouble();
        }
    }

    // --top keeps the flips whose value ratio moved the most: a cost change
    // moves the ratio of its unit's cells only.
    void topKeepsTheMostMoved() {
        // Runs diff twice on the same two folders, once with a limit high enough to list each flip
        // and once with --top 2. The short list must be the start of the long one.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fresh = dir.filePath(QStringLiteral("data"));
        QVERIFY(copyFolder(folder("diff-base"), fresh));
        // The Axeman and the Spearman stronger and dearer.
        QVERIFY(replaceIn(fresh + "/westmarch.txt", "Axeman;1;60;0;20;0;1;7;0;0.5;0;0;60;20;30;",
                          "Axeman;1;75;0;20;0;1;7;0;0.5;0;0;95;20;40;"));
        QVERIFY(replaceIn(fresh + "/eastreach.txt", "Spearman;1;40;10;0;0;1;6;0;0;0;0;70;",
                          "Spearman;1;45;10;0;0;1;6;0;0;0;0;100;"));
        const QStringList base{"diff", folder("diff-base"), fresh, "--budget",
                               "300",  "--format",          "json"};
        const QJsonObject all =
            QJsonDocument::fromJson(simtest::sim(base + QStringList{"--top", "1000"}).out).object();
        const QJsonArray every = all.value("flips").toObject().value("top").toArray();
        // With two flips or fewer, --top 2 would leave nothing out and the comparison would prove
        // nothing.
        QVERIFY2(every.size() > 2, "the change flips too few matchups to choose from");
        const QJsonObject two =
            QJsonDocument::fromJson(simtest::sim(base + QStringList{"--top", "2"}).out).object();
        const QJsonArray kept = two.value("flips").toObject().value("top").toArray();
        QCOMPARE(kept.size(), 2);
        // Compares whole JSON objects, so the limit may change neither the choice of flips nor any
        // figure in them.
        QCOMPARE(kept[0], every[0]);
        QCOMPARE(kept[1], every[1]);
        // If the moves were all equal, any two flips would be a right answer. The first has to
        // have moved more than the last for the order to mean something.
        QVERIFY(every[0].toObject().value("ratio_moved").toDouble() >
                every.last().toObject().value("ratio_moved").toDouble());
        // The count of flips is the full number and does not shrink with --top.
        QCOMPARE(two.value("flips").toObject().value("flipped"),
                 all.value("flips").toObject().value("flipped"));
    }

    // The text lists the --top N units whose share moved the most and counts
    // the rest; it says that no share moved only when none did.
    void textCountsTheUnitsItLeavesOut_data() {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("top");
        // With a limit of 0 no unit is listed and the line that counts the rest stands alone.
        QTest::newRow("none listed") << true << 0;
        QTest::newRow("one listed") << true << 1;
        QTest::newRow("all listed") << true << 1000;
        // The copy is left unedited here, so both folders hold the same data and no share can
        // move.
        QTest::newRow("nothing moved") << false << 20;
    }
    // First counts the units that moved from a run with a high limit, then works out from that
    // count which lines a run with the case's own limit has to print.
    void textCountsTheUnitsItLeavesOut() {
        QFETCH(bool, edited);
        QFETCH(int, top);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fresh = dir.filePath(QStringLiteral("data"));
        QVERIFY(copyFolder(folder("diff-base"), fresh));
        if (edited)
            QVERIFY(replaceIn(fresh + "/westmarch.txt",
                              "Axeman;1;60;0;20;0;1;7;0;0.5;0;0;60;20;30;",
                              "Axeman;1;75;0;20;0;1;7;0;0.5;0;0;95;20;40;"));
        // The lines of the units' section: each unit, then what was left out.
        const auto section = [&](int n) {
            // No --format is given, so this is the text report.
            const Run run = simtest::sim({"diff", folder("diff-base"), fresh, "--budget", "300",
                                          "--top", QString::number(n)});
            QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
            // Drops the lines before the heading, then the heading itself. If the heading never
            // comes, the list ends up empty and so does the result.
            while (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("Win shares")))
                lines.removeFirst();
            if (!lines.isEmpty())
                lines.removeFirst();
            // The null string equals an empty line, so the section ends at the first blank one.
            // Without a blank line indexOf gives -1, which mid takes as "up to the end".
            return lines.mid(0, lines.indexOf(QString()));
        };
        // Without an edit the section holds the single line "no share moved", which is not a unit:
        // 1 - 1 = 0. With an edit each line is a unit.
        const qsizetype moved = section(1000).size() - (edited ? 0 : 1);
        // More than one unit has to move, or the case that lists one would have none to leave out.
        QVERIFY(edited ? moved > 1 : moved == 0);
        const QStringList lines = section(top);
        // With 5 units moved and a limit of 1, one line is listed and the closing line says "and 4
        // more". With a limit of 1000 all 5 are listed and there is no closing line.
        const qsizetype listed = std::min<qsizetype>(top, moved);
        // The unit lines come from the output itself, so the comparison is about how many there
        // are and what follows them.
        QStringList expected = lines.mid(0, listed);
        if (moved > top)
            expected << QStringLiteral("  and %1 more that moved less (--top, or --format csv "
                                       "for all)")
                            .arg(moved - top);
        if (moved == 0)
            expected << QStringLiteral("  no share moved");
        QCOMPARE(lines, expected);
    }

    void exitStatuses_data() {
        // Across this table status 0 is a finished run, 1 a folder that cannot be loaded and 2 a
        // command line that is refused.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // a line of standard error
        // 7 x 7 is 49 battles in each folder, and both folders are fought even when they are the
        // same: 49 + 49 = 98.
        QTest::newRow("the same folder twice")
            << QStringList{"@base", "@base", "--budget", "500"} << 0
            << "kelvador-sim: diff: 7 x 7 units old, 7 x 7 new, 98 battles";
        // The folders differ in size, so the sum is uneven: 7 x 7 = 49 and 9 x 9 = 81 make 130.
        QTest::newRow("differences are no error")
            << QStringList{"@base", "@civ-added", "--budget", "500", "--format", "csv"} << 0
            << "kelvador-sim: diff: 7 x 7 units old, 9 x 9 new, 130 battles";
        QTest::newRow("a folder that does not load")
            << QStringList{"@base", "@bad-field", "--budget", "500"} << 1
            << "kelvador-sim: " + folder("diff-bad-field") +
                   "/eastreach.txt line 3, field 8 (PierceDmg): not a valid number";
        // The broken folder comes first here, so the message has to call it the old one.
        QTest::newRow("it is said which folder")
            << QStringList{"@bad-field", "@base", "--budget", "500"} << 1
            << "kelvador-sim: diff: the old data folder " + folder("diff-bad-field") +
                   " does not load";
        // The tech file's own message names no line: diff says where it stopped.
        QTest::newRow("a tech file that does not load")
            << QStringList{"@base", "@bad-tech", "--budget", "500"} << 1
            << "kelvador-sim: " + folder("diff-bad-tech") +
                   "/techs.txt line 4, field 4 (wood): this is where it stops";
        QTest::newRow("a folder that is not there")
            << QStringList{"@gone", "@base", "--budget", "500"} << 1
            << "kelvador-sim: Can't find " + folder("diff-gone") + "/civs.txt";
        QTest::newRow("one folder") << QStringList{"@base", "--budget", "500"} << 2
                                    << "kelvador-sim: diff needs OLD_DIR NEW_DIR (see --help)";
        // The two folders are taken and the third is the argument that gets reported.
        QTest::newRow("three folders")
            << QStringList{"@base", "@base", "@base", "--budget", "500"} << 2
            << "kelvador-sim: unexpected argument \"" + folder("diff-base") + "\"";
        QTest::newRow("no budget") << QStringList{"@base", "@base"} << 2
                                   << "kelvador-sim: --budget needs a number of 0 or more (see "
                                      "--help)";
        // The -1 has to be read as the value of --top and not as an option of its own.
        QTest::newRow("a negative top")
            << QStringList{"@base", "@base", "--budget", "500", "--top", "-1"} << 2
            << "kelvador-sim: --top needs a whole number of 0 or more, not \"-1\"";
        // "summary" is a format of the matrix command, as matrixShares uses it, but diff does not
        // take it.
        QTest::newRow("an unknown format")
            << QStringList{"@base", "@base", "--budget", "500", "--format", "summary"} << 2
            << "kelvador-sim: --format is text, csv, json or html, not \"summary\"";
        QTest::newRow("a civilization one folder lacks")
            << QStringList{"@base", "@civ-added", "--budget", "500", "--civ1", "northmoor"} << 2
            << "kelvador-sim: unknown civilization \"northmoor\" (--civ1) in " +
                   folder("diff-base") + "; the civilizations are: Westmarch, Eastreach";
    }
    void exitStatuses() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Run run = simtest::sim(QStringList{"diff"} + expand(arguments));
        QCOMPARE(run.status, status);
        // The message has to begin a line, either the first one or one after a line break. Other
        // lines may stand around it, and the line may go on after it.
        QVERIFY2(QString::fromUtf8(run.err).startsWith(message) ||
                     QString::fromUtf8(run.err).contains(QLatin1Char('\n') + message),
                 run.err.constData());
        // Only a run that worked writes anything.
        QCOMPARE(run.out.isEmpty(), status != 0);
    }

    void help() {
        // Help that was asked for is a success and goes to standard output.
        const Run run = simtest::sim({"diff", "--help"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith("Usage: kelvador-sim diff OLD_DIR NEW_DIR [options]\n"),
                 run.out.constData());
    }

    // --output as matrix --output writes it: a plain file replaced whole once
    // the report is complete, a target that cannot be written refused before
    // any battle.
    void outputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // empty: written
        QTest::newRow("a new file") << "new" << QString();
        QTest::newRow("a plain file") << "plain" << QString();
        QTest::newRow("a link to a file") << "symlink" << QString();
        // The message quotes the link's own text, so the path in it is relative, just as the link
        // was made.
        QTest::newRow("a dangling link")
            << "dangling"
            << "it is a symbolic link to gone/target.txt, which does not exist";
        // This is the system's wording for a path that does not exist.
        QTest::newRow("a missing folder") << "folder"
                                          << "No such file or directory";
    }
    // Sets up the target for the case, notes its inode, runs diff with --output, and then checks
    // either the refusal or the file written. The kind "new" needs no preparation.
    void outputTargets() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        QString named = dir.filePath(QStringLiteral("named.csv"));
        if (kind == QLatin1String("plain")) {
            QVERIFY(testsupport::writeFile(named, "the old file\n"));
        } else if (kind == QLatin1String("symlink")) {
            QVERIFY(testsupport::writeFile(target, "the old file\n"));
            // A relative link is resolved from the folder it lies in, so this one points to the
            // target file next to it.
            QVERIFY(QFile::link(QStringLiteral("target.txt"), named));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(QStringLiteral("gone/target.txt"), named));
        } else if (kind == QLatin1String("folder")) {
            named = dir.filePath(QStringLiteral("gone/named.csv"));
        }
        struct stat before {};
        // stat follows links, so for the link case this is the inode of the target file. For a new
        // file, a dangling link or a missing folder it fails, and the numbers in "before" mean
        // nothing.
        const bool existed = ::stat(QFile::encodeName(named).constData(), &before) == 0;
        const Run run =
            simtest::sim(QStringList{"diff", folder("diff-base"), folder("diff-field-changed"),
                                     "--budget", "500", "--format", "csv", "--output", named});
        // With --output the report goes to the file, so standard output stays empty whether the
        // run worked or was refused.
        QCOMPARE(run.out, QByteArray());
        if (!why.isEmpty()) {
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.startsWith("kelvador-sim: cannot write " + named.toUtf8() + ": " +
                                        why.toUtf8()),
                     run.err.constData());
            // No count of finished battles may appear, as the target is refused before they are
            // fought.
            QVERIFY2(!run.err.contains("battles in"), run.err.constData());
            return;
        }
        QCOMPARE(run.status, 0);
        // A report written to the link must arrive in the file it points to.
        const QString written = kind == QLatin1String("symlink") ? target : named;
        QVERIFY(testsupport::readFile(written).startsWith(
            "civ,unit,status,share_old,share_new,change,both_old,both_new\n"));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(written).constData(), &after), 0);
        // A new inode under the same name shows that another file took the old one's place, where
        // writing into the old file would have kept it.
        if (kind == QLatin1String("plain"))
            QVERIFY(after.st_ino != before.st_ino); // replaced whole
        // Here the inode must stay the same and the link must still be a link. Replacing the name
        // as in the plain case would have turned it into a file and left the target untouched. The
        // inode before the run counts only if stat succeeded, hence the check on "existed".
        if (kind == QLatin1String("symlink")) {
            QVERIFY(existed);
            QCOMPARE(after.st_ino, before.st_ino); // written where it is
            QVERIFY(QFileInfo(named).isSymLink());
        }
    }

    // The page reads as XML, fetches nothing and holds every section.
    void htmlPageStandsAlone() {
        const Run run = simtest::sim({"diff", folder("diff-base"), folder("diff-civ-added"),
                                      "--budget", "500", "--format", "html"});
        QCOMPARE(run.status, 0);
        // The reader demands well-formed XML, so an unclosed tag is an error. An error also ends
        // the loop, because atEnd() is then true, so it has to be asked for afterwards.
        QXmlStreamReader xml(run.out);
        QStringList tables;
        // Every header sorts through a button, which the keyboard reaches.
        int headers = 0;
        int buttons = 0;
        bool inHeader = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("table"))
                tables << xml.attributes().value(QLatin1String("id")).toString();
            // Both tags of a header cell come by here: the opening one sets the flag and is
            // counted, the closing one clears it.
            if (xml.name() == QLatin1String("th")) {
                inHeader = xml.isStartElement();
                headers += inHeader ? 1 : 0;
            }
            // Counts only buttons inside a header cell that state their type, so the totals below
            // agree when there is one for each header.
            if (inHeader && xml.isStartElement() && xml.name() == QLatin1String("button") &&
                xml.attributes().value(QLatin1String("type")) == QLatin1String("button"))
                ++buttons;
            if (xml.isStartElement())
                for (const char* attribute : {"src", "href"})
                    QVERIFY2(!xml.attributes().hasAttribute(QLatin1String(attribute)),
                             qPrintable(xml.name().toString()));
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The ids in the order of the page. The empty string is the first table, which has no id.
        QCOMPARE(tables, (QStringList{"", "changes", "units", "civs", "flips"}));
        QVERIFY(headers > 0);
        QCOMPARE(buttons, headers);
        QVERIFY(run.out.contains("<td class=\"added\">added</td>"));
        QVERIFY(run.out.contains("<th><button type=\"button\">Fields (old \u2192 new)<span"));
        // Searches the raw page, so it also finds an address in a style or script, which the look
        // at src and href above would pass over.
        QVERIFY(!run.out.contains("http"));
    }
};

// Starts the tests without a graphical application. The generated file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDiffCommand)
#include "tst_diffcommand.moc"
