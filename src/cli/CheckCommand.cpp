/*
 * Tests a file of balance rules against the loaded data and reports the outcome in one of three
 * formats. Options and the text of the rules are read before the data is loaded, so a mistyped
 * option or path ends the run early. The text is then parsed and resolved against the catalog, and
 * the rules are checked only if no fault turned up. The report alone goes to out; faults, warnings
 * and the matrix count go to err, which keeps TAP and JUnit output parseable.
 */
#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/compute/BalanceRules.h"
#include "analysis/formats/BalanceCheck.h"
#include "analysis/formats/BalanceReport.h"
#include "platform/LocaleText.h"

#include <QDir>

#include <memory>

namespace cli {

int RunCheckCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("Checks the balance rules of FILE against the data, one rule a "
                               "line: matchups (10 Pikeman beats 8 \"Goat Rider\", Pikeman loses "
                               "to Bowman at 3000), win shares (Ardani share 45% to 55% at "
                               "3000), break-evens (break-even Pikeman against 20 \"Goat Rider\" "
                               "at most 15) and chains (Bowman > Pikeman > \"Goat Rider\" > "
                               "Bowman at 3000). Exit status 0 when every rule holds, 1 when one "
                               "fails or the data does not load, 2 when FILE is faulty.\n"
                               "Example: kelvador-sim check data/balance.rules --format tap"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The balance rules."));
    const QCommandLineOption data = DataOption();
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("text (default): a line per rule, pass or FAIL, what was measured, and "
                       "the total; tap: TAP version 14; junit: JUnit XML."),
        QStringLiteral("text|tap|junit"), QStringLiteral("text"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Threads for the shares' matrices. Default: one "
                                                 "per core."),
                                  QStringLiteral("N"));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, format, jobs, lenient});
    int status = Success;
    if (!Parse(parser, QStringLiteral("check"), arguments, out, err, &status, {},
               {QStringLiteral("FILE")}))
        return status;
    const QString f = parser.value(format);
    // The comparison is case-sensitive, so "TAP" is refused. "text" passes the last test and keeps
    // the value set here.
    BalanceFormat shape = BalanceFormat::Text;
    if (f == QLatin1String("tap"))
        shape = BalanceFormat::Tap;
    else if (f == QLatin1String("junit"))
        shape = BalanceFormat::JUnit;
    else if (f != QLatin1String("text")) {
        err << Program << "--format is text, tap or junit, not \"" << f << "\"\n";
        return UsageError;
    }
    // 0 stands for "not given" and goes on to CheckBalanceRules as it is. A typed 0 is refused
    // below, as is text that is no number, for which toInt also gives 0.
    int threads = 0;
    if (parser.isSet(jobs)) {
        bool ok = false;
        threads = parser.value(jobs).toInt(&ok);
        if (!ok || threads < 1) {
            err << Program << "--jobs needs a whole number of 1 or more\n";
            return UsageError;
        }
    }

    // first() needs a list that is not empty; it relies on Parse having been told above that FILE
    // is expected.
    const QString path = parser.positionalArguments().first();
    const QString shown = QDir::toNativeSeparators(path);
    QString text;
    QString why;
    // The path is read as typed; the form with native separators serves messages and the report
    // only.
    if (!ReadDataText(path, &text, &why)) {
        err << Program << "cannot read " << shown << ": " << why << '\n';
        return UsageError;
    }
    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(lenient), err); st != Success)
        return st;
    // Parsing needs the text alone. Its result then decides whether the techs are loaded at all,
    // so a file whose rules need none does not depend on them.
    BalanceFile file = ParseBalanceRules(text);
    std::shared_ptr<const TechCatalog> techs;
    if (BalanceRulesNeedTechs(file)) {
        if (const int st = LoadTechs(setup, dataDir, err); st != Success)
            return st;
        techs = std::make_shared<const TechCatalog>(setup.techs());
    }
    // The faults are looked at only after this step, so a fault found while parsing does not keep
    // the other rules from being resolved. techs.get() is null when no rule needs techs.
    ResolveBalanceRules(file, setup.catalog(), techs.get());
    if (!file.faults.empty()) {
        // Each fault is written as file:line:column: message, for instance balance.rules:4:7: and
        // the text. A single fault is enough to stop before any rule is checked.
        for (const RuleFault& fault : file.faults)
            err << shown << ':' << fault.line << ':' << fault.column << ": " << fault.message
                << '\n';
        err << Program << shown << ": " << file.faults.size()
            << (file.faults.size() == 1 ? " faulty line" : " faulty lines") << '\n';
        return UsageError;
    }
    // Only a warning: the run goes on and the report is still written.
    if (file.rules.empty())
        err << Program << "warning: " << shown << " holds no rule\n";

    const BalanceCheck checked = CheckBalanceRules(setup.catalog(), techs, file.rules,
                                                   GetLocaleText(LOCALE_SMONDECIMALSEP), threads);
    // An error of the check as a whole ends the run without a report, unlike a failed rule, which
    // is part of the report.
    if (!checked.error.isEmpty()) {
        err << Program << "check: " << checked.error << '\n';
        return DataError;
    }
    out << QString::fromUtf8(BalanceReport(shape, shown, file.rules, checked.checks));
    if (checked.matrixRuns > 0)
        err << Program << "check: " << checked.matrixRuns
            << (checked.matrixRuns == 1 ? " matrix, " : " matrices, ") << checked.matrixBattles
            << " battles\n";
    // The status is settled after the report is written, so a failed rule still leaves a complete
    // report. One failure among many is enough for DataError.
    for (const RuleCheck& c : checked.checks)
        if (!c.pass)
            return DataError;
    return Success;
}

} // namespace cli
