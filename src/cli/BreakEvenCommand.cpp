#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/BreakEven.h"
#include "platform/JsonText.h"

namespace cli {

int RunBreakEvenCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("The smallest quantity (1 to 100) of side 1 that beats side 2, with "
                               "everything else as in the single battle.\n"
                               "Example: kelvador-sim break-even --civ1 ardani --unit1 pikeman "
                               "--civ2 belmori --unit2 \"goat rider\" --qty2 20"));
    const QCommandLineOption data = DataOption();
    const SideOptions s1 = SideOptionsOf(1);
    const SideOptions s2 = SideOptionsOf(2);
    const QCommandLineOption noRange = NoRangeOption();
    const QCommandLineOption weights = WeightsOption();
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object: quantity (null when none wins), survivors, "
                       "rounds and value."));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, s1.civ, s1.unit, s1.techs, s2.civ, s2.unit, s2.qty, s2.techs, noRange,
                       weights, json, lenient});
    int status = Success;
    if (!Parse(parser, QStringLiteral("break-even"), arguments, out, err, &status))
        return status;
    const std::optional<ValueWeights> w = WeightsOf(parser, weights, err);
    if (!w)
        return UsageError;
    const std::optional<SideArgs> side1 = ReadSideArgs(parser, s1, 1, err, false);
    if (!side1)
        return UsageError;
    const std::optional<SideArgs> side2 = ReadSideArgs(parser, s2, 2, err);
    if (!side2)
        return UsageError;
    SideArgs sides[2] = {*side1, *side2};
    sides[0].qty = QStringLiteral("1"); // the searched quantity

    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(lenient), err); st != Success)
        return st;
    if (const int st = SetUpSides(setup, sides, dataDir, err); st != Success)
        return st;
    setup.setSimRange(!parser.isSet(noRange));

    BattleSetup battle;
    QString message;
    BreakEvenResult found;
    if (!setup.battleSetup(&battle, &message) || !FindBreakEven(battle, 1, *w, &found, &message)) {
        err << Program << message << '\n';
        return DataError;
    }
    const BattleResult& r = found.battle;
    const QString name1 = setup.name(1);
    const QString name2 = setup.name(2);
    if (!CheckValue(found.value1, QStringLiteral("the value of side 1 (%1)").arg(name1), err) ||
        !CheckValue(found.value2, QStringLiteral("the value of side 2 (%1)").arg(name2), err))
        return DataError;
    const int q2 = battle.Side2.Quantity;
    if (parser.isSet(json)) {
        JsonObject o;
        if (found.found)
            o.add(QStringLiteral("quantity"), found.quantity);
        else
            o.addNull(QStringLiteral("quantity"));
        o.add(QStringLiteral("survivors"), JsonArray().add(r.survivors1).add(r.survivors2))
            .add(QStringLiteral("rounds"), r.rounds)
            .add(QStringLiteral("value"), JsonArray().add(found.value1).add(found.value2));
        out << o.text() << '\n';
    } else if (found.found) {
        out << found.quantity << ' ' << name1 << " beat " << q2 << ' ' << name2 << ": "
            << r.survivors1 << " left after " << RoundsText(r.rounds) << "; value "
            << JsonNumber(found.value1) << " against " << JsonNumber(found.value2);
        if (found.value2 > 0)
            out << " (" << QString::number(found.value1 / found.value2, 'f', 2) << ')';
        out << '\n';
    } else {
        out << "No quantity of " << name1 << " up to 100 beats " << q2 << ' ' << name2 << '\n';
    }
    return Success;
}

} // namespace cli
