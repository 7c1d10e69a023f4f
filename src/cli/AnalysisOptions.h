#pragma once

#include "Options.h"
#include "analysis/compute/TechSet.h"

#include "analysis/compute/ArmySetup.h"
#include "analysis/types/UnitFilter.h"
#include "battle/ArmyBattle.h"
#include "battle/Battle.h"
#include "rules/Value.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QTextStream>

#include <optional>

struct Catalog;
struct TechCatalog;
class Setup;

// The options the analyses share beyond a side's civilization and unit: tech
// sets and unit filters.
namespace cli {

// --techsN as a tech set: none, all, or a list of names.
QCommandLineOption TechSetOption(int side);
// --age N.
QCommandLineOption AgeOption();
// --kindN land|sea|air and --typeN TYPE.
QCommandLineOption KindOption(int side);
QCommandLineOption TypeOption(int side);

// The tech set of an option (none when it is not given); a listed name that
// no tech carries is a typing error: the message, and nothing.
std::optional<TechSet> TechSetOf(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 const TechCatalog& techs, QTextStream& err);
// The same check of a set read earlier: false after the message.
bool KnownTechNames(const TechSet& set, const QString& optionName, const TechCatalog& techs,
                    QTextStream& err);

// The filter of a side from --age (when given), --kindN and --typeN; the
// message and nothing when one of them does not read.
std::optional<UnitFilter> FilterOf(const QCommandLineParser& parser, const QCommandLineOption& age,
                                   const QCommandLineOption& kind, const QCommandLineOption& type,
                                   QTextStream& err);

// --armyN GROUPS: a side's groups front to back, in place of --unitN and --qtyN.
QCommandLineOption ArmyOption(int side);
// --army1 where side 1 is one group, the candidate: taken only to be refused.
QCommandLineOption CandidateArmyOption();

// The analyses' rule for the enemy's options: --army1 is refused, and --army2
// excludes --unit2 and --qty2. UsageError after the message, else Success.
int CheckAnalysisArmies(const QCommandLineParser& parser, const QCommandLineOption& army1,
                        const QCommandLineOption& army2, const SideOptions& side2,
                        QTextStream& err);

// The army of a civilization from a groups text, its tech list absent; the
// fault of the text is said, as the single battle says it, and nothing is
// returned.
std::optional<Army> ArmyOfText(const Catalog& catalog, int civ, const QString& groups, int side,
                               QTextStream& err);

// Break-even and sweep: side 1's unit and techs against side 2's group, the
// range switch and the weights; side 1's quantity is what they scan. Techs are
// ticked by name as for a single battle, or all that the dialog lists, or none.
struct ScanOptions {
    QCommandLineOption data = DataOption();
    SideOptions side1 = SideOptionsOf(1);
    SideOptions side2 = SideOptionsOf(2);
    QCommandLineOption techs1 = scanTechs(1);
    QCommandLineOption techs2 = scanTechs(2);
    QCommandLineOption noRange = NoRangeOption();
    QCommandLineOption weights = WeightsOption();
    QCommandLineOption lenient = LenientOption();
    QCommandLineOption army1 = CandidateArmyOption();
    QCommandLineOption army2 = ArmyOption(2);

    QList<QCommandLineOption> options() const {
        return {data,  side1.civ, side1.unit, techs1,  side2.civ, side2.unit, side2.qty,
                army2, techs2,    noRange,    weights, lenient,   army1};
    }

private:
    static QCommandLineOption scanTechs(int side);
};

struct Scan {
    BattleSetup battle; // side 1 at quantity 1; without army
    // With --army2: side 1 one group at quantity 1 against the army, planned.
    std::optional<ArmyBuild> army;
    ValueWeights weights;
    QString name1;
    QString name2; // side 2's unit, or its army's groups text
};

// After Parse: both sides as the window would have them. Anything but Success
// ends the command with that status (the message said).
int ReadScan(const QCommandLineParser& parser, const ScanOptions& o, Scan* scan, QTextStream& err);

} // namespace cli
