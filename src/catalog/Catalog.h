#pragma once

#include "UnitRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The unit catalog: two separate copies of 10 civilizations by 1001 units, one
// per side. Side 1 reads and writes only Units1, side 2 only Units2; after
// loading they differ only in the TechCode each side stores.
struct Catalog {
    static constexpr int MaxCivs = 10;
    static constexpr int MaxUnits = 1001;

    Catalog();

    std::vector<UnitRecord> Units1; // index civ * MaxUnits + unit
    std::vector<UnitRecord> Units2;
    std::array<qint16, MaxCivs> UnitCount{};
    std::array<QString, MaxCivs> CivName;
    // The entries of both civilization lists, in civs.txt order.
    QStringList CivEntries;
    // The civs.txt lines: the unit file of each civilization.
    QStringList CivFiles;

    std::vector<UnitRecord>& Units(int side) { return side == 1 ? Units1 : Units2; }
    const std::vector<UnitRecord>& Units(int side) const { return side == 1 ? Units1 : Units2; }
    UnitRecord& Unit(int side, int civ, int unit) { return Units(side)[civ * MaxUnits + unit]; }
    const UnitRecord& Unit(int side, int civ, int unit) const {
        return Units(side)[civ * MaxUnits + unit];
    }
};

// How a load ended. Missing files carry the message that ends the program;
// a stop is silent for the user and keeps everything stored before it.
struct LoadOutcome {
    enum Kind { Complete, MissingFile, Stopped };
    Kind kind = Complete;
    QString message; // MissingFile: the exact text of the message box
    QString detail;  // Stopped: what stopped loading, for the command line and tests
};

// The missing-file message: "Can't find " + tail (native separators) + ...
QString MissingFileMessage(const QString& tail);

// Reads civs.txt and every unit file of dataDir into the catalog. separator is
// GetLocaleText(22), fetched once by the caller.
LoadOutcome LoadCatalog(Catalog& catalog, const QString& dataDir, const QString& separator);

// The entries of a side's unit list for a civilization (none for an index
// outside the loaded civilizations).
QStringList FillUnitList(const Catalog& catalog, int side, int civIndex);

// "Archaic", "Classic", "Heroic", "Mythic" for ages 1 to 4, "N/A" otherwise.
QString AgeName(qint16 age);

// Reads the lines of a data file: CR LF or LF ends, UTF-8 with a Latin-1
// fallback for files that are not valid UTF-8. False when it cannot be opened.
bool ReadDataLines(const QString& path, QStringList* lines);
