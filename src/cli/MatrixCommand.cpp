#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "Setup.h"

#include "analysis/Matrix.h"
#include "analysis/MatrixWriters.h"
#include "platform/LocaleText.h"

#include <QElapsedTimer>

#include <cmath>

#include <unistd.h>

namespace cli {

namespace {

struct MatrixArgs {
    QString dataDir;
    QStringList civs1;
    QStringList civs2;
    MatrixQuery query;
    MatrixFormat format = MatrixFormat::Csv;
    QString output = QStringLiteral("-");
    bool lenient = false;
};

Parsed<MatrixArgs> parseMatrix(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    using Result = Parsed<MatrixArgs>;
    QCommandLineParser parser;
    StartParser(parser, QStringLiteral("Every unit of the side-1 civilizations against every unit "
                                       "of the side-2 civilizations, each group as large as the "
                                       "budget buys (floor(budget / unit value), 1 to 100), "
                                       "without techs.\n"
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
    const QCommandLineOption budget(QStringLiteral("budget"),
                                    QStringLiteral("What each group may cost, in value."),
                                    QStringLiteral("VALUE"));
    const QCommandLineOption weights = WeightsOption();
    const QCommandLineOption noRange = NoRangeOption();
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("csv (default), jsonl or html."),
                                    QStringLiteral("csv|jsonl|html"), QStringLiteral("csv"));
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
    parser.addOptions(
        {data, civ1, civ2, budget, weights, noRange, format, output, shard, jobs, lenient});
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
    bool ok = false;
    q.Budget = parser.value(budget).toDouble(&ok);
    if (!parser.isSet(budget) || !ok || !std::isfinite(q.Budget) || q.Budget < 0) {
        err << Program << "--budget needs a number of 0 or more (see --help)\n";
        return Result::end(UsageError);
    }
    const std::optional<ValueWeights> w = WeightsOf(parser, weights, err);
    if (!w)
        return Result::end(UsageError);
    q.Weights = *w;
    q.SimRange = !parser.isSet(noRange);
    const QString f = parser.value(format);
    if (f == QLatin1String("csv"))
        args.format = MatrixFormat::Csv;
    else if (f == QLatin1String("jsonl"))
        args.format = MatrixFormat::JsonLines;
    else if (f == QLatin1String("html"))
        args.format = MatrixFormat::Html;
    else {
        err << Program << "--format is csv, jsonl or html, not \"" << f << "\"\n";
        return Result::end(UsageError);
    }
    args.output = parser.value(output);
    if (parser.isSet(shard)) {
        const QStringList kn = parser.value(shard).split(QLatin1Char('/'));
        bool okK = false;
        bool okN = false;
        const int k = kn.size() == 2 ? kn.at(0).toInt(&okK) : 0;
        const int n = kn.size() == 2 ? kn.at(1).toInt(&okN) : 0;
        if (!okK || !okN || k < 1 || k > n) {
            err << Program << "--shard needs K/N with 1 <= K <= N, not \"" << parser.value(shard)
                << "\"\n";
            return Result::end(UsageError);
        }
        q.ShardIndex = k;
        q.ShardCount = n;
    }
    if (parser.isSet(jobs)) {
        const int n = parser.value(jobs).toInt(&ok);
        if (!ok || n < 1) {
            err << Program << "--jobs needs a whole number of 1 or more\n";
            return Result::end(UsageError);
        }
        q.Jobs = n;
    }
    return Result::run(args);
}

} // namespace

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
    for (int side = 1; side <= 2; ++side) {
        for (const QString& name : side == 1 ? args.civs1 : args.civs2) {
            const int k = FindCivOrSay(catalog, name, QStringLiteral(" (--civ%1)").arg(side), err);
            if (k < 0)
                return UsageError;
            (side == 1 ? q.Civs1 : q.Civs2).append(k);
        }
    }
    q.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);

    // A target that cannot be written is found before hours of battles.
    out.flush();
    OutputFile target(args.output);
    if (!target.open()) {
        err << Program << "cannot write " << target.shownName() << ": " << target.errorString()
            << '\n';
        return DataError;
    }

    // Progress only where somebody watches it.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QElapsedTimer timer;
    timer.start();
    std::function<void(qint64, qint64)> progress;
    if (terminal)
        progress = [&err](qint64 done, qint64 total) {
            err << '\r' << Program << "matrix: " << done << " of " << total << " battles";
            err.flush();
        };
    const MatrixRun run = RunMatrix(catalog, q, {}, progress);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (terminal)
        err << '\n';
    if (!run.ThreadError.isEmpty()) {
        err << Program << "matrix: " << run.ThreadError << "; nothing written\n";
        return DataError;
    }

    QString error;
    if (!WriteMatrix(target.device(), args.format, catalog, q, run, &error) || !target.commit()) {
        if (error.isEmpty())
            error = target.errorString();
        err << Program << "cannot write " << target.shownName() << ": " << error << '\n';
        return DataError;
    }

    qint64 failed = 0;
    qint64 overflowed = 0;
    QString firstFailure;
    for (const MatrixCell& c : run.Cells) {
        if (!c.Ok && failed++ == 0)
            firstFailure = c.Message;
        if (MatrixCellOverflows(c))
            ++overflowed;
    }
    err << Program << "matrix: " << run.Rows.size() << " x " << run.Columns.size() << " units, "
        << run.Cells.size() << " battles";
    if (q.ShardCount > 1)
        err << " (shard " << q.ShardIndex << '/' << q.ShardCount << ')';
    err << " in " << QString::number(seconds, 'f', 2) << " s on " << run.Threads
        << (run.Threads == 1 ? " thread" : " threads");
    if (failed > 0)
        err << "; " << failed << " could not be fought: " << firstFailure;
    if (overflowed > 0)
        err << "; " << overflowed << " with values beyond the range of numbers (written as \""
            << OverflowText << "\"): lower the weights";
    err << '\n';
    return failed > 0 || overflowed > 0 ? DataError : Success;
}

} // namespace cli
