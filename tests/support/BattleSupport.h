#pragma once

// Battles written down directly as a BattleSetup, for the tests, the fuzzers
// and the benchmarks: two working records, how many of each, the range box.
// The window's own way from quantity texts to a set-up is the Matchup's.

#include "battle/Battle.h"
#include "catalog/UnitRecord.h"
#include "platform/LocaleText.h"

#include <QDateTime>
#include <QString>

namespace testsupport {

// The fixed moment every report in the tests is dated.
inline const QDateTime Now(QDate(2005, 2, 1), QTime(18, 30, 5));

// One side: the working record and how many of it fight; the report shows the
// quantity as a box holding that number would.
inline Combatant combatant(const UnitRecord& unit, int quantity) {
    Combatant c;
    c.Unit = unit;
    c.Quantity = quantity;
    c.QtyText = QString::number(quantity);
    return c;
}

// The battle of q1 u1 against q2 u2, with the separator of the user's locale
// as the window fights it.
inline BattleSetup battle(const UnitRecord& u1, int q1, const UnitRecord& u2, int q2,
                          bool simRange = true, const QDateTime& now = Now) {
    BattleSetup setup;
    setup.Side1 = combatant(u1, q1);
    setup.Side2 = combatant(u2, q2);
    setup.SimRange = simRange;
    setup.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    setup.Now = now;
    return setup;
}

// The battle with its report written to an open device (nullptr: no report).
inline BattleOutcome fightTo(const BattleSetup& setup, QIODevice* report,
                             qint64 listingLimit = ReportListingLimit) {
    BattleOptions options;
    options.Report = report;
    options.ListingLimit = listingLimit;
    return FightBattle(setup, options);
}

// The battle with its report written to the file at path, as Simulate writes
// it: a bad bonus fails before the file is touched.
inline BattleOutcome fightToFile(const BattleSetup& setup, const QString& path) {
    BattlePlan plan;
    BattleOutcome outcome;
    if (!PlanBattle(setup, &plan, &outcome.message))
        return outcome;
    return FightBattleToFile(setup, plan, path);
}

} // namespace testsupport
