/*
 * Fights every chosen row unit against every chosen column unit and streams the cells to a file or
 * standard output. The parser checks what needs no data; RunMatrixCommand loads the folder and
 * resolves civilizations, types and techs into the query, which has to be complete before units
 * are listed or battles start. The target is opened first, then each cell is tallied and handed to
 * the output as it arrives. The output is ended only after a full run, and the target committed
 * only if that succeeded. Progress, totals and errors go to err, so they never mix with the
 * matrix.
 */
#include "AnalysisOptions.h"
#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "Setup.h"

#include "analysis/compute/MatrixStream.h"
#include "analysis/formats/MatrixWriter.h"
#include "analysis/formats/OverflowText.h"
#include "platform/LocaleText.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

#include <unistd.h>

namespace cli {

namespace {

// The most cells an HTML page is made of: it is built whole in memory and a
// browser cannot show much more.
constexpr qint64 MaxHtmlCells = 250000;

// What parseMatrix hands to RunMatrixCommand. The civilizations are still names here; the query's
// index lists are filled once the catalog is loaded.
struct MatrixArgs {
    QString dataDir;
    QStringList civs1;
    QStringList civs2;
    MatrixQuery query;
    MatrixFormat format = MatrixFormat::Csv;
    QString output = QStringLiteral("-");
    bool lenient = false;
};

// Returns the arguments to run with or the exit status to end with, like parseDiff. Each failed
// check writes its own message to err before it ends, so the caller only passes the status on.
Parsed<MatrixArgs> parseMatrix(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    using Result = Parsed<MatrixArgs>;
    QCommandLineParser parser;
    StartParser(parser, QStringLiteral("Every unit of the side-1 civilizations against every unit "
                                       "of the side-2 civilizations, each group as large as the "
                                       "budget buys (floor((budget - tech costs) / unit value), "
                                       "1 to 100).\n"
                                       "Example: kelvador-sim matrix --civ1 ardani --civ2 belmori "
                                       "--budget 3000 --format html --output matrix.html"));
    const QCommandLineOption data = DataOption();
    const QCommandLineOption civ1(QStringLiteral("civ1"),
                                  QStringLiteral("A civilization of the rows (repeat to add "
                                                 "more). Default: all."),
                                  QStringLiteral("CIV"));
    const QCommandLineOption civ2(QStringLiteral("civ2"),
                                  QStringLiteral("A civilization of the columns (repeat to add "
                                                 "more). Default: all."),
                                  QStringLiteral("CIV"));
    const MatrixOptions m;
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("csv (default), jsonl, html, or summary: one CSV row per row unit and per "
                       "column unit with its cells, wins, draws, losses, win share, the share "
                       "over the cells where both sides deal damage (shares to 4 decimals), and "
                       "the mean value ratio; the row units, then the column units, each by win "
                       "share, highest first (equal shares in catalog order). "
                       "CSV and JSON lines are written row by row as the battles finish, and the "
                       "summary is counted as they finish, for a matrix of any size; an HTML page "
                       "holds at most %1 cells.")
            .arg(MaxHtmlCells),
        QStringLiteral("csv|jsonl|html|summary"), QStringLiteral("csv"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Write to FILE, or with \"-\" (default) to standard output. A regular file "
                       "is replaced only once the whole matrix is written."),
        QStringLiteral("FILE|-"), QStringLiteral("-"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral("Only the cells whose index i has i mod N = K - 1 (1 <= K <= N)."),
        QStringLiteral("K/N"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Threads to use, at most one per battle and %1. Default: one per core.")
            .arg(MaxMatrixThreads),
        QStringLiteral("N"));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, civ1, civ2, m.budget, m.techs1, m.techs2, m.age, m.kind1, m.kind2,
                       m.type1, m.type2, m.weights, m.noRange, format, output, shard, jobs,
                       lenient});
    int status = Success;
    if (!Parse(parser, QStringLiteral("matrix"), arguments, out, err, &status,
               {civ1.names().first(), civ2.names().first()}))
        return Result::end(status);

    MatrixArgs args;
    args.dataDir = DataDirOf(parser);
    args.civs1 = parser.values(civ1);
    args.civs2 = parser.values(civ2);
    args.lenient = parser.isSet(lenient);
    MatrixQuery& q = args.query;
    // Checked before the other matrix options are read, so that a missing budget gets this message
    // with its example.
    if (!parser.isSet(m.budget)) {
        err << Program << "matrix needs --budget: what each group may cost, in value (such as "
            << "--budget 3000; see --help)\n";
        return Result::end(UsageError);
    }
    if (const int st = ReadMatrixOptions(parser, m, &q, err); st != Success)
        return Result::end(st);
    const QString f = parser.value(format);
    if (f == QLatin1String("csv"))
        args.format = MatrixFormat::Csv;
    else if (f == QLatin1String("jsonl"))
        args.format = MatrixFormat::JsonLines;
    else if (f == QLatin1String("html"))
        args.format = MatrixFormat::Html;
    else if (f == QLatin1String("summary"))
        args.format = MatrixFormat::Summary;
    else {
        err << Program << "--format is csv, jsonl, html or summary, not \"" << f << "\"\n";
        return Result::end(UsageError);
    }
    args.output = parser.value(output);
    if (parser.isSet(shard)) {
        // Only exactly two parts are converted. "3" or "1/2/3" leaves both flags false and is
        // refused below, as are "x/4" and "1/".
        const QStringList kn = parser.value(shard).split(QLatin1Char('/'));
        bool okK = false;
        bool okN = false;
        const int k = kn.size() == 2 ? kn.at(0).toInt(&okK) : 0;
        const int n = kn.size() == 2 ? kn.at(1).toInt(&okN) : 0;
        // k >= 1 together with k <= n also rules out an n of zero or less, so n can serve as a
        // divisor.
        if (!okK || !okN || k < 1 || k > n) {
            err << Program << "--shard needs K/N with 1 <= K <= N, not \"" << parser.value(shard)
                << "\"\n";
            return Result::end(UsageError);
        }
        // K counts from 1: by the rule in the help, "2/4" takes the cells 1, 5, 9 and so on, those
        // with i mod 4 = 1. The shards 1/4 to 4/4 together cover each cell once.
        q.ShardIndex = k;
        q.ShardCount = n;
    }
    if (const int st = ReadJobs(parser, jobs, &q, err); st != Success)
        return Result::end(st);
    return Result::run(args);
}

} // namespace

// Runs from the cheap checks to the costly work: options, data, names, page size and target all
// have to pass before the first battle.
int RunMatrixCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    Parsed<MatrixArgs> parsed = parseMatrix(arguments, out, err);
    if (!parsed.args)
        return parsed.status;
    MatrixArgs& args = *parsed.args;
    Setup setup;
    if (const int st = LoadData(setup, args.dataDir, args.lenient, err); st != Success)
        return st;
    const Catalog& catalog = setup.catalog();
    MatrixQuery& q = args.query;
    // There is one catalog here, so each type must be known in it, where the diff command accepts
    // a type that either folder has.
    if (!KnownUnitTypes(q.Filter1, QStringLiteral("type1"), catalog, err) ||
        !KnownUnitTypes(q.Filter2, QStringLiteral("type2"), catalog, err))
        return UsageError;
    for (int side = 1; side <= 2; ++side) {
        for (const QString& name : side == 1 ? args.civs1 : args.civs2) {
            // The index is appended to the side the name was given for, in the order typed. The
            // first unknown name ends the command.
            const int k = FindCivOrSay(catalog, name, QStringLiteral(" (--civ%1)").arg(side), err);
            if (k < 0)
                return UsageError;
            (side == 1 ? q.Civs1 : q.Civs2).append(k);
        }
    }
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    // techs.txt is loaded only if a side asks for techs, so a matrix without them does not depend
    // on that file.
    if (q.Techs1.kind != TechSet::None || q.Techs2.kind != TechSet::None) {
        if (const int st = LoadTechs(setup, args.dataDir, err); st != Success)
            return st;
        if (!KnownTechNames(q.Techs1, QStringLiteral("techs1"), setup.techs(), err) ||
            !KnownTechNames(q.Techs2, QStringLiteral("techs2"), setup.techs(), err))
            return UsageError;
        // The query gets its own read-only copy of the tech catalog, shared by whoever copies the
        // query.
        q.Techs = std::make_shared<const TechCatalog>(setup.techs());
    }
    if (args.format == MatrixFormat::Html) {
        // Counts with the same civilizations and filters that the writer is given later, so this
        // must stay after they are resolved. The counts are widened to 64 bits before they are
        // multiplied.
        const qint64 rows = static_cast<qint64>(MatrixUnits(catalog, q.Civs1, q.Filter1).size());
        const qint64 columns = static_cast<qint64>(MatrixUnits(catalog, q.Civs2, q.Filter2).size());
        // The limit itself is allowed: 500 x 500 = 250000 cells pass, 501 x 500 = 250500 do not.
        // The whole matrix is counted, even if --shard would fight only part of it.
        if (rows * columns > MaxHtmlCells) {
            err << Program << "matrix: an HTML page holds at most " << MaxHtmlCells
                << " cells, and this matrix has " << rows * columns << " (" << rows << " x "
                << columns << "): choose fewer units with --civ1, --civ2 and the filters, or use "
                << "--format summary, csv or jsonl\n";
            return UsageError;
        }
    }

    // A target that cannot be written is found before hours of battles.
    out.flush();
    // Opened after out has been flushed, so that text still held there comes before a matrix
    // written to standard output.
    OutputFile target(args.output);
    if (!target.open()) {
        err << Program << "cannot write " << target.shownName() << ": " << target.errorString()
            << '\n';
        return DataError;
    }

    // A reader that goes away (matrix ... | head -1) makes the next write fail
    // instead of ending the program: the run then stops.
    const IgnoredBrokenPipe ignored;

    // Progress only where somebody watches it.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QElapsedTimer timer;
    timer.start();
    std::function<void(qint64, qint64)> progress;
    // Without a terminal the function stays empty, and a log file gets no progress lines.
    if (terminal)
        progress = [&err](qint64 done, qint64 total) {
            // The carriage return goes back to the start of the line, so each count overwrites the
            // last. With no newline to end it, the text needs the flush to show up at once.
            err << '\r' << Program << "matrix: " << done << " of " << total << " battles";
            err.flush();
        };

    qint64 written = 0;
    qint64 failed = 0;
    qint64 overflowed = 0;
    QString firstFailure;
    auto tally = [&](const MatrixCell& c) {
        ++written;
        // The count is raised for each failed cell, but the message is kept only from the first.
        if (!c.Ok && failed++ == 0)
            firstFailure = c.Message;
        // Overflow is tested whether or not the battle was fought, and has its own count in the
        // closing line.
        if (MatrixCellOverflows(c))
            ++overflowed;
    };
    QString error;
    // Every format goes through its writer as the cells come, in cell order:
    // rows are made on the workers, and this thread only gathers them into
    // blocks and writes those out as the run goes.
    const std::unique_ptr<MatrixWriter> writer =
        MakeMatrixWriter(args.format, catalog, q, MatrixUnits(catalog, q.Civs1, q.Filter1),
                         MatrixUnits(catalog, q.Civs2, q.Filter2));
    // The target and the writer are declared before the output that works on them, so they are
    // destroyed after it.
    MatrixOutput output(target.device(), *writer);
    // Begin comes before the stream is taken and any cell is added, as End comes after the last
    // cell.
    output.Begin();
    MatrixStream stream = output.Stream();
    // Puts the tally in front of the output. A cell is counted before it is written, and the
    // result of Add goes back to StreamMatrix, which is how a failed write reaches the run.
    stream.Sink = [&output, &tally](const MatrixCell& c, const QByteArray& text) {
        tally(c);
        return output.Add(c, text);
    };
    MatrixStreamResult run = StreamMatrix(catalog, q, stream, progress);
    // The unit lists are moved out of the result for the closing messages; its error fields are
    // still read below.
    const std::vector<MatrixUnit> rows = std::move(run.Rows);
    const std::vector<MatrixUnit> columns = std::move(run.Columns);
    const int threads = run.Threads;
    const QString threadError = run.ThreadError;
    // The end (a summary's rows, the page) only after every cell.
    const bool ended = run.ThreadError.isEmpty() && !run.SinkFailed && output.End();
    // Covers write failures only, as a thread error has its own message. The fallback text
    // matters: an empty error would let the code below go on to commit an unfinished matrix.
    if (run.ThreadError.isEmpty() && !ended)
        error = output.Error().isEmpty() ? QStringLiteral("write failed") : output.Error();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // Ends the progress line, so that the next message does not continue it.
    if (terminal)
        err << '\n';
    if (!threadError.isEmpty()) {
        err << Program << "matrix: " << threadError << "; nothing written\n";
        return DataError;
    }
    // Commit is not even tried after a write error. An error that is still empty inside the block
    // means that the commit itself failed, and the target knows why.
    if (!error.isEmpty() || !target.commit()) {
        if (error.isEmpty())
            error = target.errorString();
        err << Program << "cannot write " << target.shownName() << ": " << error << '\n';
        return DataError;
    }
    // An empty result that was asked for is no failure, but it is said.
    for (int side = 1; side <= 2; ++side)
        if ((side == 1 ? rows : columns).empty())
            err << Program << "no unit of the side-" << side
                << " civilizations passes the filters\n";
    // The battles are those that reached the sink, so a shard shows fewer than rows x columns.
    err << Program << "matrix: " << rows.size() << " x " << columns.size() << " units, " << written
        << " battles";
    // "1/1" is the whole matrix and is not mentioned.
    if (q.ShardCount > 1)
        err << " (shard " << q.ShardIndex << '/' << q.ShardCount << ')';
    err << " in " << QString::number(seconds, 'f', 2) << " s on " << threads
        << (threads == 1 ? " thread" : " threads");
    if (failed > 0)
        err << "; " << failed << " could not be fought: " << firstFailure;
    if (overflowed > 0)
        err << "; " << overflowed << " with values beyond the range of numbers (written as \""
            << OverflowText << "\"): lower the weights";
    err << '\n';
    // The matrix is committed by now. DataError tells a script that some of its cells have no
    // result or hold the overflow text.
    return failed > 0 || overflowed > 0 ? DataError : Success;
}

} // namespace cli
