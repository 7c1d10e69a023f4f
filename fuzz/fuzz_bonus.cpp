// The bonus text against a defender. Input: one byte that picks the number
// format, then UTF-8 lines: the bonus, the defender's type, name and civilization.

#include "FuzzSupport.h"

#include "battle/HitDamage.h"

#include <QStringList>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const fuzz::LocaleChoice& locale = fuzz::PickLocale(data[0]);
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))
            .split(QLatin1Char('\n'));
    auto line = [&lines](int i) { return i < lines.size() ? lines.at(i) : QString(); };

    UnitRecord attacker;
    attacker.Bonus = line(0);
    attacker.EffHackDmg = 10;
    UnitRecord defender;
    defender.UnitType = line(1);
    defender.Name = line(2);
    defender.Civ = line(3);

    float multiplier = -1;
    const bool ok = BonusMultiplier(attacker, defender, locale.separator, &multiplier);
    if (!attacker.Bonus.contains(QLatin1Char('*')))
        FUZZ_CHECK(ok && multiplier == 1.0f, "ok %d multiplier %g", ok, double(multiplier));
    if (attacker.Bonus == QLatin1String("none") ||
        attacker.Bonus.startsWith(QLatin1String("none, ")))
        FUZZ_CHECK(ok && multiplier == 1.0f);

    // Without armour the hit is the multiplier times the plain damage.
    float damage = -1;
    const bool hitOk = HitDamage(attacker, defender, locale.separator, &damage);
    FUZZ_CHECK(hitOk == ok);
    if (ok && !std::isnan(multiplier))
        FUZZ_CHECK(damage == static_cast<float>(multiplier * 10.0f), "%g vs %g", double(damage),
                   double(multiplier));
    return 0;
}
