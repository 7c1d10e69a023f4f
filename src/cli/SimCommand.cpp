#include "SimCommand.h"

#include "battle/Battle.h"
#include "platform/AppInfo.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"
#include "upgrades/AppState.h"
#include "upgrades/TechSelection.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>

namespace {

enum Status { Success = 0, DataError = 1, UsageError = 2 };

struct SideArgs {
    QString civ;
    QString unit;
    QString qty;
    bool techsGiven = false;
    QStringList techs;
};

// The shortest text that reads back as the same float.
QString floatJson(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A civilization by its list entry or its base name, either case.
int findCiv(const Catalog& catalog, const QString& name) {
    for (int k = 0; k < catalog.CivEntries.size(); ++k)
        if (catalog.CivEntries.at(k).compare(name, Qt::CaseInsensitive) == 0 ||
            catalog.CivName[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// A unit by its Name, either case, first match.
int findUnit(const QStringList& entries, const QString& name) {
    for (int j = 0; j < entries.size(); ++j)
        if (entries.at(j).compare(name, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}

void printList(const AppState& state, QTextStream& out) {
    const Catalog& catalog = state.catalog;
    for (int k = 0; k < catalog.CivEntries.size(); ++k) {
        out << catalog.CivEntries.at(k) << '\n';
        for (const QString& unit : FillUnitList(catalog, 1, k))
            out << "  " << unit << '\n';
    }
}

// Opens the tech dialog for a side against the other side's unit, ticks the
// boxes whose tech Name equals a given name (either case) and presses SET.
int applyTechs(AppState& state, int side, const QStringList& names, const QString& dataDir,
               QTextStream& err) {
    BeginTechSelection(state, side);
    TechDialogState dialog;
    const TechLoadOutcome loaded =
        OpenTechDialog(state, dialog, dataDir, GetLocaleText(LOCALE_SMONDECIMALSEP));
    if (loaded.kind != TechLoadOutcome::Loaded) {
        err << "kelvador-sim: "
            << QString(loaded.message)
                   .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                   .simplified()
            << '\n';
        return DataError;
    }
    for (const QString& name : names) {
        bool found = false;
        for (int i = 0; i < dialog.ShownTechCount; ++i) {
            if (dialog.ShownTechs[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
                dialog.ticked[i] = true;
                found = true;
            }
        }
        if (!found) {
            err << "kelvador-sim: the upgrades of side " << side << " (" << state.Side(side).Name
                << ") do not list a tech named \"" << name << "\"\n";
            return UsageError;
        }
    }
    // A unit without upgrades offers no SET: the dialog can only be closed.
    if (dialog.noTech) {
        state.CurrentUpgradedPlayer = 0;
        return Success;
    }
    ApplyTechSelection(state, dialog, [&err](const QString& note) {
        err << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
    });
    state.CurrentUpgradedPlayer = 0;
    return Success;
}

} // namespace

int RunSimCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fights one battle of Kelvador without the window and writes its report.\n"
                       "Example: kelvador-sim --civ1 ardani --unit1 pikeman --qty1 12 "
                       "--civ2 belmori --unit2 bowman --techs2 SharpEdge"));
    parser.addHelpOption();
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("The data folder (holding civs.txt, the unit files and techs.txt). "
                       "Default: the data folder beside the program."),
        QStringLiteral("DIR"));
    const QCommandLineOption listOption(
        QStringLiteral("list"),
        QStringLiteral("Print the civilizations and their units, then stop."));
    QList<QCommandLineOption> civ, unit, qty, techs;
    for (int side = 1; side <= 2; ++side) {
        const QString n = QString::number(side);
        civ.append(QCommandLineOption(
            QStringLiteral("civ") + n,
            QStringLiteral("Civilization of side %1: its list entry or base name, either case.")
                .arg(n),
            QStringLiteral("CIV")));
        unit.append(QCommandLineOption(
            QStringLiteral("unit") + n,
            QStringLiteral("Unit of side %1: its name, either case; the first match counts.")
                .arg(n),
            QStringLiteral("UNIT")));
        qty.append(QCommandLineOption(
            QStringLiteral("qty") + n,
            QStringLiteral("Quantity text of side %1, corrected as if typed into its box "
                           "(\"0\" gives 1, \"250\" gives 100, \"2.5\" stays and fights as 2). "
                           "Default: 10.")
                .arg(n),
            QStringLiteral("TEXT"), QStringLiteral("10")));
        techs.append(QCommandLineOption(
            QStringLiteral("techs") + n,
            QStringLiteral("Techs of side %1, names separated by \",\": the upgrades of side %1 "
                           "are listed against the other side's unit, these are ticked and SET "
                           "is pressed (an empty list sets none; a unit without upgrades offers "
                           "no SET). Without it no SET is made.")
                .arg(n),
            QStringLiteral("LIST")));
    }
    const QCommandLineOption noRangeOption(QStringLiteral("no-range"),
                                           QStringLiteral("Fight without the range simulation."));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Write the battle report to FILE, or with \"-\" to standard output instead "
                       "of the summary. Default: battledetail.txt beside the program, or in "
                       "$XDG_STATE_HOME/kelvador/ when the program folder is not writable."),
        QStringLiteral("FILE"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print the result as one JSON object: rounds, winner (0 for a draw), "
                       "survivors, units, hitDamage."));
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addOptions({dataOption, listOption, civ[0], unit[0], qty[0], techs[0], civ[1], unit[1],
                       qty[1], techs[1], noRangeOption, reportOption, jsonOption});

    if (!parser.parse(arguments)) {
        err << "kelvador-sim: " << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return Success;
    }
    if (parser.isSet(versionOption)) {
        out << "kelvador-sim " << AppVersion << '\n';
        return Success;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "kelvador-sim: unexpected argument \"" << parser.positionalArguments().first()
            << "\"\n";
        return UsageError;
    }

    const QString dataDir = parser.isSet(dataOption) ? parser.value(dataOption)
                                                     : ProgramFolder() + QStringLiteral("/data");
    AppState state;
    const LoadOutcome loaded = StartUp(state, dataDir);
    if (loaded.kind == LoadOutcome::MissingFile) {
        err << "kelvador-sim: "
            << QString(loaded.message)
                   .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                   .simplified()
            << " (data folder " << QDir::toNativeSeparators(dataDir) << ")\n";
        return DataError;
    }
    if (loaded.kind == LoadOutcome::Stopped)
        err << "kelvador-sim: warning: loading stopped: " << loaded.detail << '\n';

    if (parser.isSet(listOption)) {
        printList(state, out);
        return Success;
    }

    SideArgs sides[2];
    for (int i = 0; i < 2; ++i) {
        if (!parser.isSet(civ[i]) || !parser.isSet(unit[i])) {
            err << "kelvador-sim: --civ" << i + 1 << " and --unit" << i + 1
                << " are needed (see --help)\n";
            return UsageError;
        }
        sides[i].civ = parser.value(civ[i]);
        sides[i].unit = parser.value(unit[i]);
        sides[i].qty = parser.value(qty[i]);
        sides[i].techsGiven = parser.isSet(techs[i]);
        for (const QString& name : parser.value(techs[i]).split(QLatin1Char(',')))
            if (!name.isEmpty())
                sides[i].techs.append(name);
    }

    for (int side = 1; side <= 2; ++side) {
        const SideArgs& a = sides[side - 1];
        const int civIndex = findCiv(state.catalog, a.civ);
        if (civIndex < 0) {
            err << "kelvador-sim: unknown civilization \"" << a.civ << "\" for side " << side
                << '\n';
            return UsageError;
        }
        const int unitIndex = findUnit(SelectCiv(state, side, civIndex), a.unit);
        if (unitIndex < 0) {
            err << "kelvador-sim: " << state.catalog.CivEntries.at(civIndex) << " has no unit \""
                << a.unit << "\" (side " << side << ")\n";
            return UsageError;
        }
        SelectUnit(state, side, unitIndex);
        state.Side(side).QtyText = CorrectQuantityText(a.qty);
    }
    // Techs are listed against the other side's unit, so both units come first.
    for (int side = 1; side <= 2; ++side) {
        const SideArgs& a = sides[side - 1];
        if (!a.techsGiven)
            continue;
        const int status = applyTechs(state, side, a.techs, dataDir, err);
        if (status != Success)
            return status;
    }
    state.SimRange = !parser.isSet(noRangeOption);

    const QString reportArg = parser.value(reportOption);
    const QDateTime now = QDateTime::currentDateTime();
    BattleOutcome outcome;
    QString reportPath;
    if (reportArg == QLatin1String("-")) {
        QFile stdoutFile;
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly)) {
            err << "kelvador-sim: standard output cannot be written\n";
            return DataError;
        }
        out.flush();
        outcome = RunBattle(state, &stdoutFile, now);
        stdoutFile.flush();
    } else {
        reportPath = reportArg.isEmpty() ? ReportPath() : reportArg;
        outcome = SimulateBattle(state, reportPath, now);
    }
    if (!outcome.ok) {
        err << "kelvador-sim: " << outcome.message << '\n';
        return DataError;
    }

    const BattleResult& r = outcome.result;
    if (parser.isSet(jsonOption)) {
        out << "{\"rounds\":" << r.rounds << ",\"winner\":" << r.winner << ",\"survivors\":["
            << r.survivors1 << ',' << r.survivors2 << "],\"units\":[" << jsonString(state.p1.Name)
            << ',' << jsonString(state.p2.Name) << "],\"hitDamage\":[" << floatJson(r.hitDamage1)
            << ',' << floatJson(r.hitDamage2) << "]}\n";
    } else if (reportArg != QLatin1String("-")) {
        out << TitleText(state.p1.QtyText, state.p1.Name, state.p2.QtyText, state.p2.Name) << '\n';
        for (int side = 1; side <= 2; ++side) {
            const SideState& s = state.Side(side);
            out << "Side " << side << ": " << s.Name << " (" << s.Civ << "), hit damage "
                << DamageText(side == 1 ? r.hitDamage1 : r.hitDamage2) << ", survivors "
                << (side == 1 ? r.survivors1 : r.survivors2) << '\n';
        }
        if (r.winner == 0)
            out << "Draw after " << r.rounds << " rounds\n";
        else
            out << "Winner: side " << r.winner << " (" << state.Side(r.winner).Name << ") after "
                << r.rounds << " rounds\n";
        out << "Report: " << QDir::toNativeSeparators(reportPath) << '\n';
    }
    return Success;
}
