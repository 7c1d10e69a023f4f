#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The groups of an army as --army1 and --army2 give them:
// "20 Pikeman, 10 Bowman", front to back. Pure text rules; the units are
// looked up through the caller.
namespace cli {

// An army has 1 to MaxGroups groups of 1 to MaxGroupQuantity units each.
inline constexpr int MaxGroups = 8;
inline constexpr int MaxGroupQuantity = 100;

// One group: the unit as the text names it, its index in the civilization's
// unit list and the quantity.
struct ArmyGroupText {
    QString unit;
    int unitIndex = -1;
    int quantity = 0;

    bool operator==(const ArmyGroupText&) const = default;
};

// What is wrong with a groups text. Groups are checked front to back; the
// first offending one is named.
enum class ArmyTextFault {
    None,
    Empty,       // nothing but blanks between two ","
    NotAGroup,   // no quantity and unit name, such as "Pikeman" or "20"
    Quantity,    // digits, but not 1 to 100
    TooMany,     // the ninth group
    UnknownUnit, // no unit of the civilization has this name
    Twice,       // the unit of an earlier group
};

struct ArmyText {
    std::vector<ArmyGroupText> groups; // complete only without a fault
    ArmyTextFault fault = ArmyTextFault::None;
    int faultGroup = 0;   // the offending group's position, from 1
    QString faultText;    // that group as given, blanks around it removed
    int earlierGroup = 0; // for Twice: the position of the group with that unit

    bool ok() const { return fault == ArmyTextFault::None; }
};

// The index of a unit by its name (either case, first match), or -1.
using UnitFinder = std::function<int(const QString& name)>;

// Reads a groups text: groups separated by ","; a group is ASCII digits
// (value 1 to 100, leading zeros allowed), one or more spaces or tabs, then
// the unit name up to the next ",". Spaces and tabs around a group are
// ignored, those inside a name kept; an empty text is one empty group.
ArmyText ParseArmyText(const QString& text, const UnitFinder& findUnit);

// The groups text of groups ("20 Pikeman, 10 Bowman"); reads back as the
// same groups when no unit name holds ",".
QString ArmyTextOf(const std::vector<ArmyGroupText>& groups);

// The message for a fault of --armyN (no program name, no line end).
// civName and units name the side's civilization and its units, for an
// unknown unit.
QString ArmyTextMessage(const ArmyText& parsed, int side, const QString& civName,
                        const QStringList& units);

} // namespace cli
