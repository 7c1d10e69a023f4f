#pragma once

#include "UnitRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The unit catalog: each civilization's units in file order, at their real
// count. Never changed after its load: both sides, and every matrix run, read
// the same records (what each side applied to a unit is the Matchup's).
struct Catalog {
    static constexpr int MaxCivs = 10;
    static constexpr int MaxUnits = 1001;

    std::array<std::vector<UnitRecord>, MaxCivs> Units; // TechCode always empty here
    std::array<qint16, MaxCivs> UnitCount{};
    std::array<QString, MaxCivs> CivName;
    // The entries of both civilization lists, in civs.txt order.
    QStringList CivEntries;
    // The civs.txt lines: the unit file of each civilization.
    QStringList CivFiles;

    bool Has(int civ, int unit) const {
        return civ >= 0 && civ < MaxCivs && unit >= 0 && unit < UnitCount[index(civ)] &&
               unit < static_cast<int>(Units[index(civ)].size());
    }
    // The unit itself, where Has(civ, unit).
    const UnitRecord& At(int civ, int unit) const { return Units[index(civ)][index(unit)]; }
    // A side's copy of a unit (both sides read the same); a new record for an
    // index that holds no unit.
    UnitRecord Unit(int side, int civ, int unit) const;

private:
    static size_t index(int i) { return static_cast<size_t>(i); }
};

// How a load ended. Missing files carry the message that ends the program;
// a stop is silent for the user and keeps everything stored before it.
struct LoadOutcome {
    enum Kind { Complete, MissingFile, Stopped };
    Kind kind = Complete;
    QString message;        // MissingFile: the exact text of the message box
    QString detail;         // Stopped: what stopped loading in one line, naming path and line
    bool inCivList = false; // Stopped inside civs.txt, before any unit file was read
    // Where loading ended, for the command line and tests (the window shows none of it):
    QString path;   // the file missing or at fault, as the data folder was given plus its name
    int line = 0;   // its line, from 1; 0 for the file as a whole
    int field = -1; // the unit field that does not convert, from 0 (Name); -1 for none
};

// The name of a unit field by its number in the line: 0 "Name", 7 "HackDmg", ...
QString UnitFieldName(int field);

// The missing-file message: "Can't find " + tail (native separators) + ...
QString MissingFileMessage(const QString& tail);

// The window's note on a load that stopped: where and why (the text the
// command line gives), and what was left out.
QString DamagedDataMessage(const LoadOutcome& outcome);

// Reads civs.txt and every unit file of dataDir into the catalog. separator is
// GetLocaleText(22), fetched once by the caller.
LoadOutcome LoadCatalog(Catalog& catalog, const QString& dataDir, const QString& separator);

// The entries of a side's unit list for a civilization (none for an index
// outside the loaded civilizations).
QStringList FillUnitList(const Catalog& catalog, int side, int civIndex);

// "Archaic", "Classic", "Heroic", "Mythic" for ages 1 to 4, "N/A" otherwise.
QString AgeName(qint16 age);

// The largest data file read: 64 MB, far more than any game needs, and a
// bound on what a wrong file (a huge log, a disk image) can take.
constexpr qint64 MaxDataFileSize = qint64(64) << 20;

// Reads the text of a data file: UTF-8 with a Latin-1 fallback for files that
// are not valid UTF-8. Only a regular file of at most MaxDataFileSize bytes is
// read; a folder, a device, a FIFO or a socket is refused before anything is
// read from it. False when it is refused or cannot be opened or read, with the
// reason in *why ("it is a folder", "Permission denied") when asked for.
bool ReadDataText(const QString& path, QString* text, QString* why = nullptr);

// The lines of a data text as views into it: CR LF, LF or CR alone ends them,
// and a line end after the last line does not start another line.
class DataLines {
public:
    explicit DataLines(QStringView text) : rest_(text) {}
    // The next line; false after the last.
    bool next(QStringView* line);

private:
    static constexpr qsizetype Unknown = -2;
    QStringView rest_;
    qsizetype lf_ = Unknown; // the next LF in rest_; -1: there is none
};

// The lines of a data file (ReadDataText, then DataLines).
bool ReadDataLines(const QString& path, QStringList* lines, QString* why = nullptr);
