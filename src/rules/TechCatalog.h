#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// One tech of techs.txt. Each damage field fills exactly one of its percent,
// amount or multiplier; the hit-point field one of HPPercent and HPAdd.
struct TechRecord {
    qint16 Index = 0;
    QString Name;
    QString DisplayName;
    qint16 Extra = 0;
    qint16 CostFood = 0;
    qint16 CostWood = 0;
    qint16 CostGold = 0;
    qint16 CostFavor = 0;
    float HackDmgPercent = 0;
    float PierceDmgPercent = 0;
    float CrushDmgPercent = 0;
    float HackDmgAdd = 0;
    float PierceDmgAdd = 0;
    float CrushDmgAdd = 0;
    float HackDmgMultiplier = 0;
    float PierceDmgMultiplier = 0;
    float CrushDmgMultiplier = 0;
    qint16 RangeAdd = 0;
    float HPPercent = 0;
    float HPAdd = 0;
    float HackArmPercent = 0;
    float PierceArmPercent = 0;
    float CrushArmPercent = 0;
    float SpeedPercent = 0;
    qint16 LOSAdd = 0;
    qint16 TrainingTimePercent = 0;
    QString SpecialBonus;
    QString EnemyType;

    bool operator==(const TechRecord&) const = default;
};

// The catalog of the tech dialog, rebuilt at every opening. Entries from
// TechCount on belong to no tech.
struct TechCatalog {
    static constexpr int MaxTechs = 1001;

    TechCatalog() : Techs(MaxTechs) {}

    std::vector<TechRecord> Techs;
    qint16 TechCount = 0;
};

// How a load of techs.txt ended. Every failure ends the program after its
// message; the caller shows it (AppTitle as the box title) and quits.
struct TechLoadOutcome {
    enum Kind {
        Loaded,
        MissingFile, // "Can't find ..."
        WrongType,   // a numeric field that is not a number
        Other        // "<description> (<number>)", see TechFailure
    };
    Kind kind = Loaded;
    QString message; // the exact text of the message box; empty when Loaded
    int number = 0;  // Other: the fixed number of the cause
    // TechReadError: why it could not be read ("it is a folder", "it is not a
    // regular file ..."), for the command line; the window shows only message.
    QString reason;
    // Where a line of the file is at fault, for the command line: its number
    // from 1 and the field from 0 (Name); 0 and -1 for none.
    int line = 0;
    int field = -1;
};

// The numbers shown in the messages of the Other kind; help.html lists them.
enum TechFailure {
    TechTooFewFields = 1,   // a tech line with fewer than 19 fields (a blank line too)
    TechTooManyLines = 2,   // a 1002nd tech line
    TechIntegerRange = 3,   // an integer field outside -32768..32767
    TechNumberTooLarge = 4, // a number beyond the float32 range
    TechReadError = 5       // techs.txt exists but cannot be read
};

// How a number field read.
enum class TechNumber { Ok, NotANumber, TooLarge };

// True when the text holds "%" at its second character or later; a leading
// "%" does not make a percentage.
bool IsPercentValue(const QString& text);
// Every "%" removed, every "." replaced by separator, then read as a number.
TechNumber ParsePercentValue(const QString& text, const QString& separator, float* value);
// True when the text holds "x" or "X" anywhere.
bool IsMultiplierValue(const QString& text);
// Lower-cased, every "x" removed, every "." replaced by separator, then read.
TechNumber ParseMultiplierValue(const QString& text, const QString& separator, float* value);

// Reads dataDir/techs.txt into the catalog. separator is GetLocaleText(22),
// fetched once by the caller for this load. On failure TechCount is 0.
TechLoadOutcome LoadTechCatalog(TechCatalog& catalog, const QString& dataDir,
                                const QString& separator);
