/*
 * Fights side 1 at each quantity of the sweep against a fixed side 2 and prints a row for each
 * fight as CSV or JSON. The options are parsed and read into a Scan, the whole sweep is computed
 * into memory, and its values are checked before anything is printed. Rows go to the output
 * stream, while messages go to the error stream and so never mix with the data.
 */
#include "AnalysisOptions.h"
#include "Commands.h"
#include "Options.h"

#include "analysis/compute/ArmyAnalysis.h"
#include "analysis/compute/BreakEven.h"
#include "analysis/compute/Sweep.h"
#include "analysis/types/Outcome.h"

namespace cli {

int RunSweepCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("The outcome curve: side 1 at every quantity from 1 to 100 against "
                               "side 2's group or army (--army2), everything else as in the single "
                               "battle. One CSV "
                               "row per quantity: qty1, winner (1, 2, or 0 for a draw), the "
                               "survivors of both sides, rounds, the value of both groups (techs "
                               "included), the value each lost, and the outcome: 1, 2, draw, or "
                               "\"no fight\" when neither side can damage the other (the winner "
                               "column then names the larger group; no one won).\n"
                               "Example: kelvador-sim sweep --civ1 ardani --unit1 pikeman "
                               "--techs1 all --civ2 belmori --unit2 \"goat rider\" --qty2 20"));
    // Its options have to be added to the parser before Parse, and the same object then lets
    // ReadScan find their values.
    const ScanOptions scanOptions;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per quantity, one per line, "
                                                 "with the keys of the CSV columns."));
    parser.addOptions(scanOptions.options() << json);
    // Parse sets the status when it returns false, and the command ends with that status.
    int status = Success;
    if (!Parse(parser, QStringLiteral("sweep"), arguments, out, err, &status))
        return status;
    Scan scan;
    if (const int st = ReadScan(parser, scanOptions, &scan, err); st != Success)
        return st;
    QString message;
    std::vector<SweepRow> rows;
    // With an army on side 2 the sweep takes the army's own set-up and plan; otherwise it takes
    // the single battle. Both fill the same rows, so the code below need not tell them apart.
    const bool swept = scan.army ? SweepArmyQuantities(scan.army->setup, scan.army->plan,
                                                       scan.weights, &rows, &message)
                                 : SweepQuantities(scan.battle, scan.weights, &rows, &message);
    if (!swept) {
        err << Program << OneLine(message) << '\n';
        return DataError;
    }
    // Every row is checked before the first is printed, so a bad value at quantity 60 does not
    // leave 59 rows on the output.
    for (const SweepRow& row : rows)
        for (const double value : {row.Value1, row.Value2, row.Lost1, row.Lost2})
            if (!CheckValue(value, QStringLiteral("a value at %1 of side 1").arg(row.Quantity1),
                            err))
                return DataError;
    const bool asJson = parser.isSet(json);
    // JSON lines carry their keys themselves, so only CSV gets a header.
    if (!asJson)
        out << SweepCsvHeader();
    for (const SweepRow& row : rows)
        out << (asJson ? SweepJsonLine(row) : SweepCsvRow(row));
    // The hit damage is the same at every quantity: all rows or none are no fight.
    if (!rows.empty() && IsNoFight(rows.front().Battle))
        err << Program
            << (scan.army ? NoFightSentence(scan.name1, scan.name2)
                          : NoFightSentence(scan.battle, 1, NumberStyle::Plain))
            << '\n';
    return Success;
}

} // namespace cli
