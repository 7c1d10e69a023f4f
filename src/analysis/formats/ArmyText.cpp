/*
 * Converts between an army's text and its list of groups, and words the message for a text that
 * does not parse. ParseArmyText walks the groups from front to back, resolves each unit through
 * the caller's findUnit and stops at the first fault, returning the fault without the groups read
 * so far. ArmyTextMessage turns that result into a sentence, and ArmyTextOf writes groups back in
 * the form the parser reads.
 */
#include "analysis/formats/ArmyText.h"

#include <algorithm>

namespace cli {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// QChar::isDigit would also accept the digits of other scripts, for which subtracting '0' in
// ParseArmyText gives no digit value.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Only spaces and tabs are blanks here: any other character belongs to the name.
QStringView withoutBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

ArmyText faulty(ArmyTextFault fault, int position, QStringView group, int earlier = 0) {
    ArmyText parsed;
    parsed.fault = fault;
    parsed.faultGroup = position;
    parsed.faultText = group.toString();
    parsed.earlierGroup = earlier;
    return parsed;
}

} // namespace

ArmyText ParseArmyText(const QString& text, const UnitFinder& findUnit) {
    ArmyText parsed;
    int position = 0;
    // split keeps empty parts, so "20 Pikeman," has an empty second group and is refused.
    for (const QStringView raw : QStringView(text).split(u',')) {
        ++position;
        const QStringView group = withoutBlanks(raw);
        // The count is judged before the content, so a blank ninth group is TooMany rather than
        // Empty. Its text is then empty, which ArmyTextMessage words separately.
        if (position > MaxGroups)
            return faulty(ArmyTextFault::TooMany, position, group);
        if (group.isEmpty())
            return faulty(ArmyTextFault::Empty, position, group);
        // The quantity ends at the first blank; the name follows the blanks.
        qsizetype blank = 0;
        while (blank < group.size() && !isBlank(group.at(blank)))
            ++blank;
        // The group has no blanks at its ends, so a blank found here has both a quantity field
        // before it and a name after it.
        if (blank == group.size())
            return faulty(ArmyTextFault::NotAGroup, position, group);
        const QStringView digits = group.first(blank);
        if (!std::all_of(digits.begin(), digits.end(), isDigit))
            return faulty(ArmyTextFault::Quantity, position, group);
        // Leading zeros are allowed, however many.
        int quantity = 0;
        // Stopping once the value passes the maximum keeps it from overflowing: "99999999999" ends
        // at 999 and is refused below, while "007" gives 7.
        for (qsizetype k = 0; k < digits.size() && quantity <= MaxGroupQuantity; ++k)
            quantity = quantity * 10 + (digits.at(k).unicode() - u'0');
        if (quantity < 1 || quantity > MaxGroupQuantity)
            return faulty(ArmyTextFault::Quantity, position, group);
        const QString unit = withoutBlanks(group.sliced(blank)).toString();
        const int unitIndex = findUnit(unit);
        if (unitIndex < 0)
            return faulty(ArmyTextFault::UnknownUnit, position, group);
        // Groups are compared by unit index, not by spelling, so two names that findUnit resolves
        // to one unit count as the same. Each earlier group was stored, so k + 1 is its position
        // in the text.
        for (size_t k = 0; k < parsed.groups.size(); ++k)
            if (parsed.groups[k].unitIndex == unitIndex)
                return faulty(ArmyTextFault::Twice, position, group, static_cast<int>(k) + 1);
        parsed.groups.push_back({unit, unitIndex, quantity});
    }
    return parsed;
}

QString ArmyTextOf(const std::vector<ArmyGroupText>& groups) {
    QStringList texts;
    for (const ArmyGroupText& group : groups)
        texts.append(QString::number(group.quantity) + QLatin1Char(' ') + group.unit);
    return texts.join(QStringLiteral(", "));
}

QString ArmyTextMessage(const ArmyText& parsed, int side, const QString& civName,
                        const QStringList& units) {
    const QString option = QStringLiteral("--army%1 ").arg(side);
    // The user's text is joined with + and never passes through arg, so a "%1" inside it stays as
    // typed.
    const QString quoted = QLatin1Char('"') + parsed.faultText + QLatin1Char('"');
    switch (parsed.fault) {
    case ArmyTextFault::None:
        break;
    case ArmyTextFault::Empty:
        return option + QStringLiteral("group %1 is empty").arg(parsed.faultGroup);
    case ArmyTextFault::NotAGroup:
        return option + quoted +
               QStringLiteral(" is not a group: a quantity from 1 to %1, blanks and a unit, "
                              "as in \"20 Pikeman\"")
                   .arg(MaxGroupQuantity);
    case ArmyTextFault::Quantity:
        return option + quoted +
               QStringLiteral(": a group starts with its quantity, a whole number from 1 to %1")
                   .arg(MaxGroupQuantity);
    case ArmyTextFault::TooMany:
        return option +
               (parsed.faultText.isEmpty()
                    ? QStringLiteral("group %1 is one too many").arg(parsed.faultGroup)
                    : quoted + QStringLiteral(" is group %1").arg(parsed.faultGroup)) +
               QStringLiteral("; an army has at most %1 groups").arg(MaxGroups);
    case ArmyTextFault::UnknownUnit:
        return option + quoted + QStringLiteral(": ") + civName +
               QStringLiteral(" has no such unit; its units are: ") +
               (units.isEmpty() ? QStringLiteral("none") : units.join(QStringLiteral(", ")));
    case ArmyTextFault::Twice:
        return option + quoted +
               QStringLiteral(": its unit is already in group %1; a unit leads one group only")
                   .arg(parsed.earlierGroup);
    }
    // Reached for None: a text without a fault has an empty message.
    return QString();
}

} // namespace cli
