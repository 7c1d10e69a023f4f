/*
 * Prints the loaded units, either as tab-separated lines under a header or as one JSON array. The
 * command loads the catalog and then the techs through Setup, turns the requested civilization
 * names into indexes, and walks the matching units, handing each with its techs to one of two
 * formatters. The formatters only build text; header, brackets and separators are written by the
 * command itself. The steps that can end in an error status come before the first byte of the
 * list.
 */
#include "Commands.h"
#include "Options.h"
#include "Setup.h"

#include "analysis/compute/MatrixStream.h"
#include "platform/JsonText.h"

namespace cli {

namespace {

// Only 1 counts as yes; 0 and any other value read as no, the same test the JSON form makes for
// its true and false.
QString flag(quint8 value) {
    return value == 1 ? QStringLiteral("yes") : QStringLiteral("no");
}

// Carries two things the text form lacks: the age as a number beside its name, and for each tech
// the restriction under onlyAgainst.
QString jsonUnit(const QString& civName, const UnitRecord& u, const std::vector<UnitTech>& techs) {
    JsonArray techItems;
    for (const UnitTech& t : techs)
        techItems.add(JsonObject()
                          .add(QStringLiteral("name"), t.Name)
                          .add(QStringLiteral("displayName"), t.DisplayName)
                          .add(QStringLiteral("onlyAgainst"), t.EnemyType));
    return JsonObject()
        .add(QStringLiteral("civ"), civName)
        .add(QStringLiteral("unit"), u.Name)
        .add(QStringLiteral("age"), u.Age)
        .add(QStringLiteral("ageName"), AgeName(u.Age))
        .add(QStringLiteral("type"), u.UnitType)
        .add(QStringLiteral("food"), u.CostFood)
        .add(QStringLiteral("wood"), u.CostWood)
        .add(QStringLiteral("gold"), u.CostGold)
        .add(QStringLiteral("favor"), u.CostFavor)
        .add(QStringLiteral("pop"), u.CostPop)
        .add(QStringLiteral("hp"), u.HP)
        .add(QStringLiteral("hack"), u.HackDmg)
        .add(QStringLiteral("pierce"), u.PierceDmg)
        .add(QStringLiteral("crush"), u.CrushDmg)
        .add(QStringLiteral("hackArmor"), u.HackArm)
        .add(QStringLiteral("pierceArmor"), u.PierceArm)
        .add(QStringLiteral("crushArmor"), u.CrushArm)
        .add(QStringLiteral("range"), u.Range)
        .add(QStringLiteral("speed"), u.Speed)
        .add(QStringLiteral("flying"), u.Flying == 1)
        .add(QStringLiteral("atSea"), u.AtSea == 1)
        .add(QStringLiteral("techs"), techItems)
        .text();
}

// Numbers as in the JSON form, "." as decimal point whatever the locale.
QString textUnit(const QString& civName, const UnitRecord& u, const std::vector<UnitTech>& techs) {
    QStringList techItems;
    for (const UnitTech& t : techs)
        techItems.append(t.Name + QStringLiteral(" (") + t.DisplayName + QLatin1Char(')'));
    // The order must follow the header RunUnitsCommand prints, 21 columns from civ to techs; a
    // field added here needs its column name there at the same place. The age column shows the
    // name, not the number.
    const QStringList fields{civName,
                             u.Name,
                             AgeName(u.Age),
                             u.UnitType,
                             QString::number(u.CostFood),
                             QString::number(u.CostWood),
                             QString::number(u.CostGold),
                             QString::number(u.CostFavor),
                             QString::number(u.CostPop),
                             JsonNumber(u.HP),
                             JsonNumber(u.HackDmg),
                             JsonNumber(u.PierceDmg),
                             JsonNumber(u.CrushDmg),
                             JsonNumber(u.HackArm),
                             JsonNumber(u.PierceArm),
                             JsonNumber(u.CrushArm),
                             QString::number(u.Range),
                             JsonNumber(u.Speed),
                             flag(u.Flying),
                             flag(u.AtSea),
                             techItems.join(QStringLiteral(", "))};
    return fields.join(QLatin1Char('\t'));
}

} // namespace

int RunUnitsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    StartParser(parser,
                QStringLiteral("Lists every unit with its civilization, age, unit type, costs, "
                               "population, hit points, damages, armours, range, speed, flying, at "
                               "sea and the techs it can take.\n"
                               "Example: kelvador-sim units --civ ardani"));
    const QCommandLineOption data = DataOption();
    const QCommandLineOption civ(
        QStringLiteral("civ"),
        QStringLiteral("Only this civilization (repeat to add more). Default: all."),
        QStringLiteral("CIV"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON array of unit objects."));
    const QCommandLineOption lenient = LenientOption();
    parser.addOptions({data, civ, json, lenient});
    int status = Success;
    if (!Parse(parser, QStringLiteral("units"), arguments, out, err, &status,
               {QStringLiteral("civ")}))
        return status;
    const QString dataDir = DataDirOf(parser);
    Setup setup;
    if (const int st = LoadData(setup, dataDir, parser.isSet(lenient), err); st != Success)
        return st;
    // Has to follow LoadData, since Setup reads techs.txt for the folder it has loaded, and to
    // precede the unitTechs calls below, which need the techs.
    if (const int st = LoadTechs(setup, dataDir, err); st != Success)
        return st;
    const Catalog& catalog = setup.catalog();
    // Without --civ this stays empty, which is passed to MatrixUnits to mean all civilizations.
    QList<int> civs;
    for (const QString& name : parser.values(civ)) {
        const int k = FindCivOrSay(catalog, name, QString(), err);
        // One unknown name ends the command before anything is listed, even if the names before it
        // were found.
        if (k < 0)
            return UsageError;
        civs.append(k);
    }

    const bool asJson = parser.isSet(json);
    if (asJson)
        out << '[';
    else
        out << "civ\tunit\tage\ttype\tfood\twood\tgold\tfavor\tpop\thp\thack\tpierce\tcrush\t"
               "hackArmor\tpierceArmor\tcrushArmor\trange\tspeed\tflying\tatSea\ttechs\n";
    bool first = true;
    for (const MatrixUnit& m : MatrixUnits(catalog, civs)) {
        // The catalog's own record, so the figures are those without any tech applied; the techs
        // are only named.
        const UnitRecord& u = catalog.At(m.Civ, m.Unit);
        const QString& civName = catalog.CivEntries.at(m.Civ);
        const std::vector<UnitTech> techs = setup.unitTechs(u);
        // The separator goes in front of each unit, so no comma follows the last one: units A and
        // B give [, newline A, comma, newline B, newline ]. With no unit the result is an empty
        // array.
        if (asJson)
            out << (first ? "\n" : ",\n") << jsonUnit(civName, u, techs);
        else
            out << textUnit(civName, u, techs) << '\n';
        first = false;
    }
    if (asJson)
        out << "\n]\n";
    return Success;
}

} // namespace cli
