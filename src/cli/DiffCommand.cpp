/*
 * Compares two data folders and fights the same unit matrix with each, then writes one report of
 * what changed. The parser keeps civilization names as text, because their indices exist only once
 * the folders are loaded. RunDiffCommand then loads both folders, compares them, aligns the new
 * catalog with the old one and resolves the options against each side. The output is opened before
 * the battles, whose cells feed two summaries through callbacks. The report is finished, rendered
 * in memory and committed last, so an early return commits nothing. Messages go to err, apart from
 * the report.
 */
#include "AnalysisOptions.h"
#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "Setup.h"

#include "analysis/compute/DataDiff.h"
#include "analysis/compute/MatrixCells.h"
#include "analysis/compute/MatrixDiff.h"
#include "analysis/formats/DiffHtml.h"
#include "analysis/formats/DiffReport.h"
#include "analysis/formats/MatrixMargin.h"
#include "analysis/formats/MatrixWriter.h"
#include "platform/LocaleText.h"
#include "rules/TechCatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>

#include <cmath>
#include <memory>

namespace cli {

namespace {

// A new value needs a branch and a help word in parseDiff and a case in RunDiffCommand. The switch
// there has no default, so a value without a case would leave the report's bytes empty.
enum class DiffFormat { Text, Csv, Json, Html };

struct DiffArgs {
    QString oldDir;
    QString newDir;
    QStringList civs1;
    // Names as typed, resolved twice later: the same name may have a different index in each
    // folder's catalog.
    QStringList civs2;
    MatrixQuery query;
    DiffFormat format = DiffFormat::Text;
    QString output = QStringLiteral("-");
    // Goes to both the report and the matrix comparison; parseDiff lets 0 through but no negative
    // number.
    int top = 20;
};

// Returns either a full DiffArgs to run with or only the exit status to end with. Checks that need
// no data are made here, so a mistyped option is reported before a folder is loaded; names of
// civilizations, types and techs wait for the catalogs.
Parsed<DiffArgs> parseDiff(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    using Result = Parsed<DiffArgs>;
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("What an edit of the data did: the units, techs and civilizations "
                               "that OLD_DIR and NEW_DIR hold differently, and the matrix of each "
                               "folder fought with the same options (as matrix fights it): every "
                               "unit's and civilization's win share old and new, and the battles "
                               "whose winner changed. Differences are no error.\n"
                               "Example: kelvador-sim diff data my-data --budget 3000 --format "
                               "html --output diff.html"));
    const QCommandLineOption civ1(QStringLiteral("civ1"),
                                  QStringLiteral("A civilization of the rows (repeat to add "
                                                 "more); both folders must have it. Default: all."),
                                  QStringLiteral("CIV"));
    const QCommandLineOption civ2(QStringLiteral("civ2"),
                                  QStringLiteral("A civilization of the columns (repeat to add "
                                                 "more); both folders must have it. Default: all."),
                                  QStringLiteral("CIV"));
    // The same option set that parseMatrix uses, read back by ReadMatrixOptions, so both commands
    // take the matrix options alike.
    const MatrixOptions m;
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("text (default), a short report; csv, one row per unit "
                       "(civ,unit,status,share_old,share_new,change,both_old,both_new); json, one "
                       "object with every section; or html, one page that sorts and filters."),
        QStringLiteral("text|csv|json|html"), QStringLiteral("text"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Write to FILE, or with \"-\" (default) to standard output. A regular file "
                       "is replaced only once the whole report is written."),
        QStringLiteral("FILE|-"), QStringLiteral("-"));
    const QCommandLineOption top(QStringLiteral("top"),
                                 QStringLiteral("The flipped matchups listed, those whose value "
                                                "ratio moved the most, and the units the text "
                                                "lists. Default: 20."),
                                 QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Threads to use for both matrices together. Default: one per core."),
        QStringLiteral("N"));
    parser.addOptions({civ1, civ2, m.budget, m.techs1, m.techs2, m.age, m.kind1, m.kind2, m.type1,
                       m.type2, m.weights, m.noRange, format, output, top, jobs});
    int status = Success;
    if (!Parse(parser, QStringLiteral("diff"), arguments, out, err, &status,
               {civ1.names().first(), civ2.names().first()},
               {QStringLiteral("OLD_DIR"), QStringLiteral("NEW_DIR")}))
        return Result::end(status);

    DiffArgs args;
    // The two at() calls need both folders on the command line, so they must stay after the
    // successful Parse. cleanPath turns "my-data/" into "my-data", which later joins to
    // "my-data/techs.txt" without a double slash.
    args.oldDir = QDir::cleanPath(parser.positionalArguments().at(0));
    args.newDir = QDir::cleanPath(parser.positionalArguments().at(1));
    args.civs1 = parser.values(civ1);
    args.civs2 = parser.values(civ2);
    // Unlike parseMatrix, nothing here insists on --budget being set; what its absence means is
    // left to ReadMatrixOptions.
    if (const int st = ReadMatrixOptions(parser, m, &args.query, err); st != Success)
        return Result::end(st);
    // The comparison is exact, so "HTML" is refused as a usage error.
    const QString f = parser.value(format);
    if (f == QLatin1String("text"))
        args.format = DiffFormat::Text;
    else if (f == QLatin1String("csv"))
        args.format = DiffFormat::Csv;
    else if (f == QLatin1String("json"))
        args.format = DiffFormat::Json;
    else if (f == QLatin1String("html"))
        args.format = DiffFormat::Html;
    else {
        err << Program << "--format is text, csv, json or html, not \"" << f << "\"\n";
        return Result::end(UsageError);
    }
    args.output = parser.value(output);
    bool ok = false;
    // toInt clears ok for text, for "2.5" and for a number beyond int. "-1" does parse, which is
    // why the sign has its own test.
    args.top = parser.value(top).toInt(&ok);
    if (!ok || args.top < 0) {
        err << Program << "--top needs a whole number of 0 or more, not \"" << parser.value(top)
            << "\"\n";
        return Result::end(UsageError);
    }
    if (const int st = ReadJobs(parser, jobs, &args.query, err); st != Success)
        return Result::end(st);
    return Result::run(args);
}

// One data folder loaded as every command loads it, techs.txt included; a
// folder that does not load is named with the loader's message.
int loadFolder(Setup& setup, const QString& dir, const QString& which, QTextStream& err) {
    // The loaders write into this string instead of err, so that their text can be edited before
    // it is shown.
    QString said;
    QTextStream buffer(&said);
    // The false is the place where the matrix command passes its --lenient flag.
    int status = LoadData(setup, dir, false, buffer);
    if (status == Success) {
        status = LoadTechs(setup, dir, buffer);
        // The tech file's own message may not say where: the line and field it stopped at.
        const QString path = dir + QStringLiteral("/techs.txt");
        TechCatalog techs;
        // Reads techs.txt a second time into a throwaway catalog, only after LoadTechs failed, to
        // learn the line and field. After a success the default outcome stands in and no second
        // read is made.
        const TechLoadOutcome loaded =
            status == Success ? TechLoadOutcome()
                              : LoadTechCatalog(techs, dir, GetLocaleText(LOCALE_SMONDECIMALSEP));
        if (loaded.line > 0)
            buffer << Program << QDir::toNativeSeparators(path) << " line " << loaded.line
                   << ", field " << loaded.field << " ("
                   << DataFieldNames(path, TechFieldNames()).value(loaded.field)
                   << "): this is where it stops\n";
    }
    buffer.flush();
    // diff loads a folder whole or not at all: it has no --lenient.
    said.replace(QStringLiteral(" (--lenient loads what comes before it, as the window does)"),
                 QString());
    err << said;
    // Follows the loader's own message, since two folders are loaded and that message need not say
    // which of them was meant.
    if (status != Success)
        err << Program << "diff: the " << which << " data folder " << QDir::toNativeSeparators(dir)
            << " does not load\n";
    // Whatever status the loaders gave, the caller sees only Success or DataError.
    return status == Success ? Success : DataError;
}

// The side points into setup rather than copying its catalogs, so setup must outlive it.
// UnitFields is filled in the order of CivFiles: entry 0 belongs to the first file.
DataSide dataSide(const Setup& setup, const QString& dir) {
    DataSide side;
    side.Units = &setup.catalog();
    side.Techs = &setup.techs();
    for (const QString& file : setup.catalog().CivFiles)
        side.UnitFields.push_back(DataFieldNames(dir + QLatin1Char('/') + file, UnitFieldNames()));
    side.TechFields = DataFieldNames(dir + QStringLiteral("/techs.txt"), TechFieldNames());
    return side;
}

// Appends the index of each name in the order given and stops at the first unknown one, leaving
// the earlier indices in civs. No names leave the list empty and count as success.
bool resolveCivs(const Catalog& catalog, const QStringList& names, int side, const QString& dir,
                 QList<int>* civs, QTextStream& err) {
    for (const QString& name : names) {
        const int k = FindCivOrSay(
            catalog, name,
            QStringLiteral(" (--civ%1) in %2").arg(side).arg(QDir::toNativeSeparators(dir)), err);
        if (k < 0)
            return false;
        civs->append(k);
    }
    return true;
}

// A type is known when either folder has a unit of it: an edit may add the
// first unit of a type or remove the last one.
bool knownInEither(const UnitFilter& filter, const QString& optionName, const Catalog& oldCatalog,
                   const Catalog& newCatalog, QTextStream& err) {
    for (const QString& type : filter.Types) {
        // Each type is asked about alone. With the whole filter, one type found only in the old
        // folder and another found only in the new one could not pass together.
        UnitFilter one;
        one.Types = {type};
        QString unsaid;
        QTextStream quiet(&unsaid);
        // The old catalog is asked with its message thrown away, because a miss there is no error
        // yet. Only when the new catalog misses too does the user see a message, and then just
        // one.
        if (!KnownUnitTypes(one, optionName, oldCatalog, quiet) &&
            !KnownUnitTypes(one, optionName, newCatalog, err))
            return false;
    }
    return true;
}

} // namespace

int RunDiffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    Parsed<DiffArgs> parsed = parseDiff(arguments, out, err);
    if (!parsed.args)
        return parsed.status;
    DiffArgs& args = *parsed.args;
    Setup oldSetup;
    Setup newSetup;
    if (const int st = loadFolder(oldSetup, args.oldDir, QStringLiteral("old"), err); st != Success)
        return st;
    if (const int st = loadFolder(newSetup, args.newDir, QStringLiteral("new"), err); st != Success)
        return st;

    DiffReport report;
    report.OldDir = args.oldDir;
    report.NewDir = args.newDir;
    report.Top = args.top;
    // Must come before the alignment, which takes this comparison as input.
    report.Data = CompareData(dataSide(oldSetup, args.oldDir), dataSide(newSetup, args.newDir));
    const Catalog& oldCatalog = oldSetup.catalog();
    // From here on the new side's civilizations and units are looked up in this copy, not in
    // newSetup's catalog. The report and the pair hold pointers to it, so it has to live until the
    // report is rendered.
    const Catalog aligned = AlignedCatalog(newSetup.catalog(), oldCatalog, report.Data);
    report.Old = &oldCatalog;
    report.New = &aligned;

    MatrixPair pair;
    pair.Old = &oldCatalog;
    pair.New = &aligned;
    pair.Top = args.top;
    pair.Margin = MatrixMargin;
    MatrixQuery& oq = pair.OldQuery;
    oq = args.query;
    oq.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    MatrixQuery& nq = pair.NewQuery;
    // The copy is taken after the shared options and the separator are in place, but before
    // civilizations and techs are resolved, since those differ per folder. Made later, it would
    // bring the old folder's indices along.
    nq = oq;
    // A civilization missing from either folder ends the command, and the message names the folder
    // that lacks it.
    if (!resolveCivs(oldCatalog, args.civs1, 1, args.oldDir, &oq.Civs1, err) ||
        !resolveCivs(oldCatalog, args.civs2, 2, args.oldDir, &oq.Civs2, err) ||
        !resolveCivs(aligned, args.civs1, 1, args.newDir, &nq.Civs1, err) ||
        !resolveCivs(aligned, args.civs2, 2, args.newDir, &nq.Civs2, err))
        return UsageError;
    // Checking the old query's filters is enough, as the new query holds copies of them.
    if (!knownInEither(oq.Filter1, QStringLiteral("type1"), oldCatalog, aligned, err) ||
        !knownInEither(oq.Filter2, QStringLiteral("type2"), oldCatalog, aligned, err))
        return UsageError;
    if (oq.Techs1.kind != TechSet::None || oq.Techs2.kind != TechSet::None) {
        // Unlike a unit type, a tech named in the options must be known in both folders.
        for (const Setup* setup : {&oldSetup, &newSetup})
            if (!KnownTechNames(oq.Techs1, QStringLiteral("techs1"), setup->techs(), err) ||
                !KnownTechNames(oq.Techs2, QStringLiteral("techs2"), setup->techs(), err))
                return UsageError;
        // Each query gets its own folder's techs, so a changed tech acts only on its own side.
        oq.Techs = std::make_shared<const TechCatalog>(oldSetup.techs());
        nq.Techs = std::make_shared<const TechCatalog>(newSetup.techs());
    }
    // Copied only now so that the report has the resolved query; its civilization indices are
    // those of the old catalog.
    report.Query = oq;

    // A target that cannot be written is found before the battles.
    out.flush();
    OutputFile target(args.output);
    if (!target.open()) {
        err << Program << "cannot write " << target.shownName() << ": " << target.errorString()
            << '\n';
        return DataError;
    }
    const IgnoredBrokenPipe ignored;

    // Where each old unit is in the aligned catalog.
    QHash<qint64, MatrixUnit> newOf;
    // A change with a negative civilization on either side has no counterpart and stays out of the
    // map. The key is civilization * 65536 + unit, so civilization 2, unit 5 gives 131077; keys
    // stay distinct while unit indices are below 65536.
    for (const UnitChange& u : report.Data.Units)
        if (u.OldCiv >= 0 && u.NewCiv >= 0)
            newOf.insert(qint64(u.OldCiv) * 65536 + u.OldUnit, {u.NewCiv, u.NewUnit});
    auto toNew = [&newOf](const MatrixUnit& u) {
        // A unit without a counterpart maps to {-1, -1}, which cannot be mistaken for a real
        // index.
        return newOf.value(qint64(u.Civ) * 65536 + u.Unit, MatrixUnit{-1, -1});
    };
    const std::vector<MatrixUnit> oldRows = MatrixUnits(oldCatalog, oq.Civs1, oq.Filter1);
    const std::vector<MatrixUnit> oldColumns = MatrixUnits(oldCatalog, oq.Civs2, oq.Filter2);
    const std::vector<MatrixUnit> newRows = MatrixUnits(aligned, nq.Civs1, nq.Filter1);
    const std::vector<MatrixUnit> newColumns = MatrixUnits(aligned, nq.Civs2, nq.Filter2);
    pair.RowMatch = MatchUnits(oldRows, newRows, toNew);
    pair.ColumnMatch = MatchUnits(oldColumns, newColumns, toNew);
    // The summaries start from the full unit lists and must exist before the battles, because the
    // callbacks below add to them.
    report.OldSummary = EmptyMatrixSummary(oldRows, oldColumns);
    report.NewSummary = EmptyMatrixSummary(newRows, newColumns);
    qint64 notFought = 0;
    QString firstFailure;
    auto failure = [&](const MatrixCell& c) {
        // The count goes up only for a failed cell, and only the first one leaves its message.
        if (!c.Ok && notFought++ == 0)
            firstFailure = c.Message;
    };
    // Old-side failures are counted apart and atomically, without touching notFought or
    // firstFailure, which belong to the new side's callback.
    std::atomic<qint64> oldNotFought{0};
    pair.OnOld = [&report, &oldNotFought](const MatrixCell& c) {
        AddToMatrixSummary(report.OldSummary, c);
        if (!c.Ok)
            ++oldNotFought;
    };
    pair.OnNew = [&report, &failure](const MatrixCell& c) {
        AddToMatrixSummary(report.NewSummary, c);
        failure(c);
    };

    QElapsedTimer timer;
    timer.start();
    // The callbacks hold references to the locals above and add to both summaries during this
    // call, so the pair must be complete before it.
    report.Matrix = DiffMatrices(pair);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (!report.Matrix.Error.isEmpty()) {
        err << Program << "diff: " << report.Matrix.Error << "; nothing written\n";
        return DataError;
    }
    // Needs the matrix result and both summaries filled, and has to run before any of the formats
    // below.
    FinishDiffReport(report);

    QByteArray bytes;
    switch (args.format) {
    case DiffFormat::Text:
        bytes = DiffText(report);
        break;
    case DiffFormat::Csv:
        bytes = DiffCsv(report);
        break;
    case DiffFormat::Json:
        bytes = DiffJson(report);
        break;
    case DiffFormat::Html:
        bytes = DiffHtml(report);
        break;
    }
    QString error;
    // The commit is tried only once all bytes are written. If it is the commit that fails, error
    // is still empty and the target's own text is used.
    if (!WriteAll(target.device(), bytes, &error) || !target.commit()) {
        if (error.isEmpty())
            error = target.errorString();
        err << Program << "cannot write " << target.shownName() << ": " << error << '\n';
        return DataError;
    }
    err << Program << "diff: " << oldRows.size() << " x " << oldColumns.size() << " units old, "
        << newRows.size() << " x " << newColumns.size() << " new, "
        << report.Matrix.OldCells + report.Matrix.NewCells << " battles in "
        << QString::number(seconds, 'f', 2) << " s on " << report.Matrix.Threads
        << (report.Matrix.Threads == 1 ? " thread" : " threads");
    // A battle that could not be fought is no result: said, and no success.
    const qint64 failed = oldNotFought.load() + notFought;
    // Both sides add up: 2 old and 3 new failures are reported as 5, with the first message from
    // the new side. If only old battles failed, the count stands without a message.
    if (failed > 0)
        err << "; " << failed << " could not be fought"
            << (firstFailure.isEmpty() ? QString() : QStringLiteral(": ") + firstFailure);
    err << '\n';
    // The report is already committed here, so DataError can go along with a written file.
    return failed > 0 ? DataError : Success;
}

} // namespace cli
