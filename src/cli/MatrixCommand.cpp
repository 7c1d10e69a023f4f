#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/Matrix.h"
#include "analysis/MatrixWriters.h"
#include "platform/LocaleText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <cmath>
#include <cstdio>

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
        QStringLiteral("Write to FILE, or with \"-\" (default) to standard output."),
        QStringLiteral("FILE|-"), QStringLiteral("-"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral("Only the cells whose index i has i mod N = K - 1 (1 <= K <= N)."),
        QStringLiteral("K/N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Threads to use. Default: one per core."),
                                  QStringLiteral("N"));
    parser.addOptions({data, civ1, civ2, budget, weights, noRange, format, output, shard, jobs});
    int status = Success;
    if (!Parse(parser, QStringLiteral("matrix"), arguments, out, err, &status))
        return Result::end(status);

    MatrixArgs args;
    args.dataDir = DataDirOf(parser);
    args.civs1 = parser.values(civ1);
    args.civs2 = parser.values(civ2);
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
    if (const int st = LoadData(setup, args.dataDir, err); st != Success)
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

    QString error;
    bool written = false;
    if (args.output == QLatin1String("-")) {
        out.flush();
        QFile stdoutFile;
        written = stdoutFile.open(stdout, QIODevice::WriteOnly) &&
                  WriteMatrix(&stdoutFile, args.format, catalog, q, run, &error);
        stdoutFile.flush();
    } else {
        QSaveFile file(args.output);
        written = file.open(QIODevice::WriteOnly) &&
                  WriteMatrix(&file, args.format, catalog, q, run, &error) && file.commit();
        if (!written && error.isEmpty())
            error = file.errorString();
    }
    if (!written) {
        err << Program << "cannot write " << QDir::toNativeSeparators(args.output) << ": " << error
            << '\n';
        return DataError;
    }

    qint64 failed = 0;
    QString firstFailure;
    for (const MatrixCell& c : run.Cells)
        if (!c.Ok && failed++ == 0)
            firstFailure = c.Message;
    const int threads = q.Jobs > 0 ? q.Jobs : QThread::idealThreadCount();
    err << Program << "matrix: " << run.Rows.size() << " x " << run.Columns.size() << " units, "
        << run.Cells.size() << " battles";
    if (q.ShardCount > 1)
        err << " (shard " << q.ShardIndex << '/' << q.ShardCount << ')';
    err << " in " << QString::number(seconds, 'f', 2) << " s on " << threads << " threads";
    if (failed > 0)
        err << "; " << failed << " could not be fought: " << firstFailure;
    err << '\n';
    return failed > 0 ? DataError : Success;
}

} // namespace cli
