/*
 * Searches for the smallest winning quantity of side 1 and prints the answer as a sentence or as a
 * JSON object. ReadScan turns the parsed options into a Scan, which holds either an army or a
 * single battle, and that choice picks both the search and the wording of the sentence. Both
 * values must pass CheckValue before any result is written, so a refused value never leaves half
 * an answer on out.
 */
#include "AnalysisOptions.h"
#include "Commands.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/types/Outcome.h"
#include "platform/JsonText.h"

namespace cli {

int RunBreakEvenCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("The smallest quantity (1 to 100) of side 1 that beats side 2, with "
                               "everything else as in the single battle; side 2 may be an army "
                               "(--army2), its value then its groups' and its techs'. When "
                               "neither side can damage the other, there is no fight and no "
                               "quantity wins.\n"
                               "Example: kelvador-sim break-even --civ1 ardani --unit1 pikeman "
                               "--civ2 belmori --unit2 \"goat rider\" --qty2 20"));
    const ScanOptions scanOptions;
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object: quantity (null when none wins), survivors, "
                       "rounds, value and outcome (\"1\" when side 1 wins, \"2\", \"draw\", or "
                       "\"no fight\" when neither side can damage the other)."));
    parser.addOptions(scanOptions.options() << json);
    int status = Success;
    // False means stop, which need not be a failure: status starts as Success and is handed to
    // Parse, so the exit status is whatever it holds afterwards.
    if (!Parse(parser, QStringLiteral("break-even"), arguments, out, err, &status))
        return status;
    Scan scan;
    if (const int st = ReadScan(parser, scanOptions, &scan, err); st != Success)
        return st;
    QString message;
    BreakEvenResult found;
    // Two answers that must not be mixed up: found1 says whether the search worked, found.found
    // whether some quantity wins. A search without a winner still prints a result and ends with
    // Success.
    const bool found1 = scan.army ? FindArmyBreakEven(scan.army->setup, scan.army->plan,
                                                      scan.weights, &found, &message)
                                  : FindBreakEven(scan.battle, 1, scan.weights, &found, &message);
    if (!found1) {
        err << Program << message << '\n';
        return DataError;
    }
    const BattleResult& r = found.battle;
    const QString name1 = scan.name1;
    const QString name2 = scan.name2;
    if (!CheckValue(found.value1, QStringLiteral("the value of side 1 (%1)").arg(name1), err) ||
        !CheckValue(found.value2, QStringLiteral("the value of side 2 (%1)").arg(name2), err))
        return DataError;
    if (parser.isSet(json)) {
        JsonObject o;
        // The key is written in both cases, so a reader can tell "none wins" (null) from a missing
        // field.
        if (found.found)
            o.add(QStringLiteral("quantity"), found.quantity);
        else
            o.addNull(QStringLiteral("quantity"));
        o.add(QStringLiteral("survivors"), JsonArray().add(r.survivors1).add(r.survivors2))
            .add(QStringLiteral("rounds"), r.rounds)
            .add(QStringLiteral("value"), JsonArray().add(found.value1).add(found.value2))
            .add(QStringLiteral("outcome"), QString(OutcomeText(OutcomeOf(r))));
        out << o.text() << '\n';
    } else {
        out << (scan.army ? BreakEvenSentence(name1, name2, 1, found, NumberStyle::Plain)
                          : BreakEvenSentence(scan.battle, 1, found, NumberStyle::Plain))
            << '\n';
    }
    return Success;
}

} // namespace cli
