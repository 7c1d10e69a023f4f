/*
 * Helpers for checking that the army engine, given one group a side, reproduces the one-group
 * engine. One part compares two outcomes field by field and puts the first difference into words;
 * the other runs each engine with a memory buffer as its report target, so that the reports can be
 * compared byte by byte.
 */
#pragma once

// Compares an army battle of one group a side with the one-group battle.

#include "battle/ArmyBattle.h"
#include "battle/Battle.h"

#include <QBuffer>
#include <QString>

#include <bit>
#include <cstdint>

namespace armycompare {

// Stricter than ==, which takes 0.0 and -0.0 as equal and a NaN as unequal to itself.
inline bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every field of the result; *what names the first that differs.
inline bool same(const BattleOutcome& one, const ArmyOutcome& army, QString* what) {
    const BattleResult& r = one.result;
    const ArmyResult& a = army.result;
    // Always returns false, so a check can fill in the text and return in one statement. The text
    // is written only on a difference, and the pointer must not be null.
    auto differs = [what](const char* field, const QString& x, const QString& y) {
        *what = QStringLiteral("%1: one group %2, army %3").arg(QLatin1String(field), x, y);
        return false;
    };
    if (one.ok != army.ok || one.message != army.message)
        return differs("outcome", one.message, army.message);
    if (r.rounds != a.rounds)
        return differs("rounds", QString::number(r.rounds), QString::number(a.rounds));
    if (r.winner != a.winner)
        return differs("winner", QString::number(r.winner), QString::number(a.winner));
    // The army result also counts survivors by group; with a single group, group 0 must hold the
    // side's whole count.
    if (r.survivors1 != a.survivors[0] || a.groupSurvivors[0][0] != a.survivors[0])
        return differs("survivors 1", QString::number(r.survivors1),
                       QString::number(a.survivors[0]));
    if (r.survivors2 != a.survivors[1] || a.groupSurvivors[1][0] != a.survivors[1])
        return differs("survivors 2", QString::number(r.survivors2),
                       QString::number(a.survivors[1]));
    if (a.groups[0] != 1 || a.groups[1] != 1)
        return differs("groups", QStringLiteral("1"), QString::number(a.groups[0]));
    // The first index is the side; the others are 0 because each side has one group.
    if (!sameBits(r.hitDamage1, a.hitDamage[0][0][0]))
        return differs("hit damage 1", QString::number(r.hitDamage1),
                       QString::number(a.hitDamage[0][0][0]));
    if (!sameBits(r.hitDamage2, a.hitDamage[1][0][0]))
        return differs("hit damage 2", QString::number(r.hitDamage2),
                       QString::number(a.hitDamage[1][0][0]));
    if (r.attackLines != a.attackLines)
        return differs("attack lines", QString::number(r.attackLines),
                       QString::number(a.attackLines));
    return true;
}

// The report bytes of both engines.
inline QByteArray oneGroupReport(const BattleSetup& setup, qint64 limit = ReportListingLimit) {
    // The buffer is opened before the battle writes to it. The outcome is dropped: only the bytes
    // are returned, as a QByteArray that outlives the buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BattleOptions options;
    options.Report = &buffer;
    options.ListingLimit = limit;
    FightBattle(setup, options);
    return buffer.data();
}
// Has the same default listing limit as oneGroupReport(); pass both the same limit when comparing
// their bytes.
inline QByteArray armyReport(const ArmyBattleSetup& setup, qint64 limit = ReportListingLimit) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ArmyBattleOptions options;
    options.Report = &buffer;
    options.ListingLimit = limit;
    FightArmies(setup, options);
    return buffer.data();
}

} // namespace armycompare
