#pragma once

#include "analysis/formats/SetupFile.h"

#include "battle/ArmyBattle.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

struct Catalog;

// The two armies of a battle, from the command line's options or from a
// set-up file, looked up in the catalog as --civN and --unitN are.
namespace cli {

// What the options gave for a side: its groups text, or its unit and
// quantity text.
struct ArmySideArgs {
    QString civ;
    std::optional<QString> groups; // --armyN
    QString unit;                  // --unitN, when there are no groups
    QString qty;                   // --qtyN
    bool techsGiven = false;
    QStringList techs;
};

struct ArmySides {
    Army armies[2];
    // The set-up as --save-setup writes it: base names, catalog names, whole
    // quantities.
    SetupFile saved;
    // The quantity text of a side given by --unitN and --qtyN, as its report
    // shows it; empty for a side given by groups.
    QString qtyTexts[2];
};

// The sides of the options; a fault is said and its exit status returned.
int ArmySidesOf(const Catalog& catalog, const ArmySideArgs (&sides)[2], bool simRange,
                ArmySides* armies, QTextStream& err);

// The sides of a set-up file read from file; a fault names the file.
int ArmySidesOf(const Catalog& catalog, const SetupFile& setup, const QString& file,
                ArmySides* armies, QTextStream& err);

} // namespace cli
