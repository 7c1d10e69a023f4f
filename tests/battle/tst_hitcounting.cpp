// The hit-counting fight against the stepwise engine it stands in for: every
// field of the result and every round's tally must be the same, bit for bit.

#include "TestSupport.h"

#include "analysis/compute/MatrixStream.h"
#include "battle/BattleRules.h"
#include "battle/HitCounting.h"
#include "platform/LocaleText.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Checks two ways of fighting a battle against each other, and the arithmetic beneath them against
// slow loops. FastDivisor is held to plain division, and HitSequence to a loop that applies one
// hit at a time. For whole battles a table row becomes two armies, then a setup and a plan;
// FightBattle and CountBattle both run on that plan, and their results and round tallies are
// compared by bit pattern. The comparing helpers return a text that is empty on agreement, so a
// test fails with the first difference as its message. The last test does the same for every
// ordered pair of units in the shipped catalog.
constexpr float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

// One side as the engines see it once the plan is made.
struct Army {
    // The defaults make a unit that falls to 20 hits of its own kind (100 / 5), so a table row
    // names only the fields that differ. Designated initializers must follow the declaration
    // order, so moving a field here breaks rows that use it.
    float hp = 100;   // EffHP of every unit
    // Not carried by setupOf: sameBattle writes it straight into the plan, which lets a row use
    // NaN, -0 or a negative value as it stands.
    float damage = 5; // hit damage before the flying and naval rules
    int quantity = 10;
    float range = 0;      // EffRange: who shoots first in the approach, and the gap
    // Kept apart from range because it is a whole number of 16 bits: a row can pair an infinite or
    // NaN range with an ordinary 30 here.
    qint16 baseRange = 0; // Range: 0 or less is melee
    float speed = 4;      // EffSpeed: how fast the short-range side closes the gap
    quint8 flying = 0;
    quint8 atSea = 0;
};

// Fills both sides through the same loop, so they differ only in name and in the army's values.
// The damage is left out; the caller has to set it on the plan after planning.
BattleSetup setupOf(const Army& a1, const Army& a2, bool simRange) {
    BattleSetup setup;
    const Army* armies[] = {&a1, &a2};
    Combatant* sides[] = {&setup.Side1, &setup.Side2};
    for (int k = 0; k < 2; ++k) {
        const Army& a = *armies[k];
        UnitRecord& u = sides[k]->Unit;
        u.Name = k == 0 ? QStringLiteral("First") : QStringLiteral("Second");
        u.Bonus = QStringLiteral("none");
        u.EffHP = a.hp;
        u.EffRange = a.range;
        u.Range = a.baseRange;
        u.EffSpeed = a.speed;
        u.Flying = a.flying;
        u.AtSea = a.atSea;
        sides[k]->Quantity = a.quantity;
    }
    setup.SimRange = simRange;
    return setup;
}

// What one engine produced for one battle: the final result, and the tallies in the order the
// engine reported them.
struct Fought {
    BattleResult result;
    std::vector<RoundTally> tallies;
};

// Gives the reference that the other engine is measured against. The callback holds a reference to
// the local f, which is sound because the options holding it do not outlive this call.
Fought stepwise(const BattleSetup& setup, const BattlePlan& plan, qint64 listingLimit) {
    Fought f;
    BattleOptions options;
    options.ListingLimit = listingLimit;
    options.OnRound = [&f](const RoundTally& t) { f.tallies.push_back(t); };
    const BattleOutcome outcome = FightBattle(setup, plan, options);
    // The QtTest check macros return without a value, which a function returning Fought cannot do.
    // Without a reference fight there is nothing to compare, so the whole run stops here.
    if (!outcome.ok)
        qFatal("the stepwise fight failed: %s", qPrintable(outcome.message));
    f.result = outcome.result;
    return f;
}

// Takes the same plan and limit as stepwise and records tallies the same way, so any difference
// comes from the engine and not from the input.
Fought counted(const BattleSetup& setup, const BattlePlan& plan, qint64 listingLimit) {
    Fought f;
    f.result = CountBattle(
        setup, plan, [&f](const RoundTally& t) { f.tallies.push_back(t); }, listingLimit);
    return f;
}

// Without tallies the counted fight takes quiet rounds in one go; only its
// result is compared.
Fought countedQuietly(const BattleSetup& setup, const BattlePlan& plan, qint64 listingLimit,
                      const Fought& stepwise) {
    Fought f;
    f.result = CountBattle(setup, plan, {}, listingLimit);
    // The quiet fight reports no rounds, so the reference tallies are copied in. The tally part of
    // difference then agrees by construction, and only the result fields decide.
    f.tallies = stepwise.tallies;
    return f;
}

// Stricter than == on zeros, since 0.0 and -0.0 differ here, and looser on NaN, since a NaN equals
// another with the same bits. Use it only on types without padding, whose bytes memcmp would also
// read.
template <typename T> bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString tallyText(const RoundTally& t) {
    // Seventeen significant digits tell any two different finite doubles apart, so a difference in
    // the last bit still shows in the message.
    return QStringLiteral("round %1%2: alive %3/%4, hit points %5/%6")
        .arg(t.Round)
        .arg(t.Approach ? QStringLiteral(" (approach)") : QString())
        .arg(t.Alive1)
        .arg(t.Alive2)
        .arg(t.HitPoints1, 0, 'g', 17)
        .arg(t.HitPoints2, 0, 'g', 17);
}

QString resultText(const BattleResult& r) {
    // Nine significant digits are enough to tell any two different finite floats apart.
    return QStringLiteral("rounds %1, survivors %2/%3, winner %4, hit damage %5/%6, "
                          "attack lines %7")
        .arg(r.rounds)
        .arg(r.survivors1)
        .arg(r.survivors2)
        .arg(r.winner)
        .arg(static_cast<double>(r.hitDamage1), 0, 'g', 9)
        .arg(static_cast<double>(r.hitDamage2), 0, 'g', 9)
        .arg(r.attackLines);
}

// Empty when both fights agree in everything; otherwise the first difference.
QString difference(const Fought& step, const Fought& count) {
    // The results come first: when they differ, both are printed in full and the tallies are not
    // looked at.
    const BattleResult& a = step.result;
    const BattleResult& b = count.result;
    if (a.rounds != b.rounds || a.survivors1 != b.survivors1 || a.survivors2 != b.survivors2 ||
        a.winner != b.winner || !sameBits(a.hitDamage1, b.hitDamage1) ||
        !sameBits(a.hitDamage2, b.hitDamage2) || a.attackLines != b.attackLines)
        return QStringLiteral("stepwise: %1\ncounted:  %2").arg(resultText(a), resultText(b));
    // Compares the rounds both sides have before the number of rounds. With 12 tallies against 13,
    // a wrong round 5 is reported as such, and the bare counts only when all 12 agree.
    const size_t n = std::min(step.tallies.size(), count.tallies.size());
    for (size_t k = 0; k < n; ++k) {
        const RoundTally& s = step.tallies[k];
        const RoundTally& c = count.tallies[k];
        if (s.Round != c.Round || s.Approach != c.Approach || s.Alive1 != c.Alive1 ||
            s.Alive2 != c.Alive2 || !sameBits(s.HitPoints1, c.HitPoints1) ||
            !sameBits(s.HitPoints2, c.HitPoints2))
            return QStringLiteral("tally %1\nstepwise: %2\ncounted:  %3")
                .arg(k)
                .arg(tallyText(s), tallyText(c));
    }
    if (step.tallies.size() != count.tallies.size())
        return QStringLiteral("%1 tallies stepwise, %2 counted")
            .arg(step.tallies.size())
            .arg(count.tallies.size());
    return {};
}

// Empty when the sequence agrees with plain stepping, the way the stepwise
// engine hits, over the first `cap` hits (or until the unit falls or its hit
// points stick).
QString sequenceDifference(float hp, float damage, qint64 cap) {
    // Walks the hits one by one and asks the sequence for the same values: the hit points after
    // each hit, the hit that fells the unit, and the number of hits that lower before the first
    // that does not. With 100 hit points and damage 5 the walk ends at i = 19 with felling 20, and
    // lowering is then 20 too.
    const HitSequence counted(hp, damage);
    const QString what = QStringLiteral("hp %1, damage %2: ")
                             .arg(static_cast<double>(hp), 0, 'g', 9)
                             .arg(static_cast<double>(damage), 0, 'g', 9);
    // Hit counts also go through double here, so a very large one may print rounded; the
    // comparisons themselves are made on the exact values.
    auto wrong = [&what](const char* name, qint64 i, double got, double plain) {
        return what + QStringLiteral("%1 %2 is %3; plain stepping: %4")
                          .arg(QLatin1String(name))
                          .arg(i)
                          .arg(got, 0, 'g', 17)
                          .arg(plain, 0, 'g', 17);
    };
    float h = hp;
    // Zero hits must give back the starting hit points unchanged, down to the sign of a zero and
    // the bits of a NaN.
    if (!sameBits(counted.At(0), h))
        return wrong("h", 0, static_cast<double>(counted.At(0)), static_cast<double>(h));
    // Counts the hits before the first that fails to lower, with -1 for none found yet. For
    // 50331652 and damage 2 the first hit rounds to 50331648 and the second changes nothing, so
    // this becomes 1.
    qint64 lowering = -1;
    qint64 felling = HitSequence::Never;
    bool stuck = false;
    qint64 i = 0;
    for (; i < cap; ++i) {
        const float after = HitPointsAfterHit(h, damage);
        // Written as a negated "less than" so that a NaN counts as not lowering; "after >= h"
        // would be false for it and miss the case.
        if (!(after < h) && lowering < 0)
            lowering = i;
        // A positive value that a hit leaves unchanged stays so at every later hit, so the walk
        // can end. Zero and below are left out because the unit has fallen then.
        stuck = after > 0 && sameBits(after, h);
        // A NaN fails "after > 0", so it needs its own test. The hit that first turns a number
        // into NaN does not count as stuck; the next one does if the bits stay the same.
        stuck = stuck || (std::isnan(after) && sameBits(after, h));
        h = after;
        // Checked before either way out of the loop, so the value that fells the unit and the
        // value that sticks are compared as well.
        if (!sameBits(counted.At(i + 1), h))
            return wrong("h", i + 1, static_cast<double>(counted.At(i + 1)),
                         static_cast<double>(h));
        // Only the state after a hit counts, so a unit that starts at 0 or below still takes one
        // hit to fall. One at -5 healed by 10 stands at 5 and lives on. A NaN is never <= 0 and so
        // never falls.
        if (h <= 0) {
            felling = i + 1;
            break;
        }
        if (stuck)
            break;
    }
    // After a fall or a stuck value the felling is known and must match exactly. If the cap ended
    // the walk, all i hits left the unit standing, so the sequence need only name a later hit.
    const bool complete = felling != HitSequence::Never || stuck;
    if (complete ? counted.Felling() != felling : counted.Felling() <= i)
        return wrong("felling", i, static_cast<double>(counted.Felling()),
                     static_cast<double>(felling));
    // Every hit lowered, the last one included, so the lowering hits reach as far as the felling.
    if (lowering < 0 && felling != HitSequence::Never)
        lowering = felling;
    // With no failing hit found before the cap, at least i hits lower, and a smaller answer from
    // the sequence is wrong.
    if (lowering >= 0 ? counted.Lowering() != lowering : counted.Lowering() < i)
        return wrong("lowering", i, static_cast<double>(counted.Lowering()),
                     static_cast<double>(lowering));
    // A stuck sequence is the same value for ever.
    if (stuck && !sameBits(counted.At(i + 1000000007), h))
        return what + QStringLiteral("does not stay stuck");
    // Every float grid takes a few stretches at most, however many hits.
    if (counted.Stretches() > 1200)
        return what + QStringLiteral("%1 stretches").arg(counted.Stretches());
    return {};
}

// Empty when SteadyFelling gives the sequence's felling for a unit whose every
// hit lowers its hit points until one fells it, and 0 for any other unit; and
// when SteadyFellings gives the same for it side by side with another unit.
QString steadyDifference(float hp, float damage, float otherHp, float otherDamage) {
    // Derives the answer from HitSequence, which the walk above checks. For 100 and 5 both counts
    // are 20, giving 20; for 3e7 and 0.5 the unit never falls, giving 0. The sign tests also rule
    // out NaN and a unit that starts at or below zero, though one hit would fell the latter.
    auto expected = [](float h, float d) {
        const HitSequence s(h, d);
        const bool steady = h > 0 && d > 0 && s.Felling() != HitSequence::Never &&
                            s.Lowering() == s.Felling();
        return steady ? s.Felling() : 0;
    };
    const qint64 one = expected(hp, damage);
    const qint64 other = expected(otherHp, otherDamage);
    const qint64 alone = HitSequence::SteadyFelling(hp, damage);
    // The pair comes back in argument order, so swapped results show up whenever the two units
    // need different numbers of hits.
    const auto [first, second] = HitSequence::SteadyFellings(hp, damage, otherHp, otherDamage);
    if (alone == one && first == one && second == other)
        return {};
    return QStringLiteral("hp %1, damage %2 (beside hp %3, damage %4): steady felling %5, "
                          "side by side %6 and %7; the sequence gives %8 and %9")
        .arg(static_cast<double>(hp), 0, 'g', 9)
        .arg(static_cast<double>(damage), 0, 'g', 9)
        .arg(static_cast<double>(otherHp), 0, 'g', 9)
        .arg(static_cast<double>(otherDamage), 0, 'g', 9)
        .arg(alone)
        .arg(first)
        .arg(second)
        .arg(one)
        .arg(other);
}

} // namespace

// Lets QVariant hold an Army, which addColumn and QFETCH need. The macro specializes a Qt template
// and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Army)

class TestHitCounting : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Any QLocale default-constructed later is the C locale and
    // does not follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A slot ending in _data supplies the rows for the slot named like it without the ending.
    // QtTest runs the slots in declaration order, so the arithmetic reports before the battles
    // built on it.
    void fastDivisor_data();
    void fastDivisor();
    void sequence_data();
    void sequence();
    void sequenceOfRandomUnits();

    void sameBattle_data();
    void sameBattle();

    void sameBattlesAsTheShippedMatrix_data();
    void sameBattlesAsTheShippedMatrix();
};

void TestHitCounting::fastDivisor_data() {
    QTest::addColumn<qint64>("divisor");
    constexpr qint64 Max32 = UINT32_MAX;
    QTest::newRow("1") << qint64(1);
    QTest::newRow("2") << qint64(2);
    QTest::newRow("3") << qint64(3);
    QTest::newRow("7") << qint64(7);
    QTest::newRow("a power of two") << (qint64(1) << 20);
    // Plus binds tighter than the streaming operator, so the row receives 2147483649. The inner
    // shift needs its parentheses, or 31 would be streamed as a second value.
    QTest::newRow("2^31 + 1") << (qint64(1) << 31) + 1;
    QTest::newRow("2^32 - 1") << Max32;
    // The first divisor that no longer fits in 32 bits. Max32 is a qint64, so adding one does not
    // wrap to zero.
    QTest::newRow("2^32: divided") << Max32 + 1;
    QTest::newRow("never") << HitSequence::Never;
}

// Equals plain division for dividends around every multiple that matters:
// the smallest, the largest below 2^32, just past 2^32, and spread between.
void TestHitCounting::fastDivisor() {
    QFETCH(qint64, divisor);
    const FastDivisor fast(divisor);
    constexpr qint64 Max32 = UINT32_MAX;
    std::vector<qint64> dividends{0, 1, 2, Max32 - 1, Max32, Max32 + 1, Max32 * 3};
    // The last two bracket 2^32. For divisor 7 they are 613566756 and 613566757, whose products
    // 4294967292 and 4294967299 lie on either side of it. For a divisor above Max32 they are 0 and
    // 1.
    for (const qint64 multiple :
         {qint64(1), qint64(2), qint64(1000), Max32 / divisor, Max32 / divisor + 1}) {
        // Keeps multiple * divisor + 1 within qint64, since signed overflow is undefined. A
        // divisor as large as Never would otherwise run past the end.
        if (multiple > (std::numeric_limits<qint64>::max() - 1) / divisor)
            continue;
        // The quotient steps up exactly at the multiple: for 7 times 1000, the dividend 6999 gives
        // 999, while 7000 and 7001 give 1000. A multiple of 0 yields -1, which the sign test
        // drops.
        for (const qint64 near :
             {multiple * divisor - 1, multiple * divisor, multiple * divisor + 1})
            if (near >= 0)
                dividends.push_back(near);
    }
    // Seeded with the divisor, so each row draws the same dividends on every run.
    std::mt19937_64 random(divisor);
    for (int k = 0; k < 10000; ++k)
        dividends.push_back(static_cast<qint64>(random() % (quint64(Max32) + 1)));
    for (const qint64 n : dividends)
        QCOMPARE(fast.divide(n), n / divisor);
}

void TestHitCounting::sequence_data() {
    QTest::addColumn<float>("hp");
    QTest::addColumn<float>("damage");
    QTest::addColumn<qint64>("felling");

    const qint64 never = HitSequence::Never;
    QTest::newRow("exact steps") << 100.0f << 5.0f << qint64(20);
    QTest::newRow("excess lost") << 10.0f << 7.0f << qint64(2);
    QTest::newRow("fractional damage across many grids") << 100.0f << 0.1f << qint64(-1);
    // From 2^24 down, whole numbers are exact floats, so each hit takes off exactly 1 and the
    // count equals the hit points.
    QTest::newRow("one ulp per hit") << 16777216.0f << 1.0f << qint64(16777216);
    QTest::newRow("millions of hits, few stretches") << 3.0e6f << 0.25f << qint64(12000000);
    // Near 3e7 floats lie 2 apart; taking off 0.5 moves less than half a step and rounds back to
    // the start.
    QTest::newRow("too small to change the float") << 3.0e7f << 0.5f << never;
    // Floats lie 4 apart here, so a damage of 2 lands midway between two of them. Ties round to
    // the even neighbour, which is the starting value itself.
    QTest::newRow("half an ulp on an even value sticks") << 50331648.0f << 2.0f << never;
    QTest::newRow("half an ulp on an odd value moves once") << 50331652.0f << 2.0f << never;
    QTest::newRow("half an ulp of a grid below") << 100.0f << 0x1p-18f << qint64(-1);
    // Denormals are evenly spaced. The damage rounds to the smallest of them, about 1.4e-45, so
    // the unit falls after some 71,000 hits.
    QTest::newRow("denormal damage") << 1e-40f << 1e-45f << qint64(-1);
    QTest::newRow("normal into denormal") << 1e-37f << 3e-40f << qint64(-1);
    QTest::newRow("zero damage") << 100.0f << 0.0f << never;
    QTest::newRow("negative zero damage") << 100.0f << -0.0f << never;
    QTest::newRow("healing") << 100.0f << -5.0f << never;
    // Grows by 1 a hit up to 2^24, where adding 1 is a tie that rounds back. That takes 16777215
    // hits, fewer than the cap used by the test, so the stuck value is reached and checked.
    QTest::newRow("healing until the float sticks") << 1.0f << -1.0f << never;
    QTest::newRow("healing into infinity") << 1e38f << -1e37f << never;
    QTest::newRow("healing from below zero") << -5.0f << -10.0f << never;
    // The first hit raises -5 to -2, still not above zero, so it fells the unit; the row before
    // this one reaches 5 instead.
    QTest::newRow("not enough healing from below zero") << -5.0f << -3.0f << qint64(1);
    QTest::newRow("hp 0") << 0.0f << 5.0f << qint64(1);
    QTest::newRow("hp -0") << -0.0f << 0.0f << qint64(1);
    QTest::newRow("negative hp") << -5.0f << 3.0f << qint64(1);
    QTest::newRow("infinite hp") << Inf << 5.0f << never;
    // Infinity minus infinity is NaN, which never compares as <= 0, so the unit does not fall.
    QTest::newRow("infinite hp, infinite damage") << Inf << Inf << never;
    QTest::newRow("infinite damage") << 100.0f << Inf << qint64(1);
    QTest::newRow("infinite healing") << 100.0f << -Inf << never;
    QTest::newRow("minus infinite hp") << -Inf << 5.0f << qint64(1);
    QTest::newRow("minus infinite hp, infinite healing") << -Inf << -Inf << never;
    QTest::newRow("NaN hp") << NaN << 5.0f << never;
    QTest::newRow("NaN damage") << 100.0f << NaN << never;
    QTest::newRow("largest hp, smallest moving damage")
        << std::numeric_limits<float>::max() << 2e31f << qint64(-1);
}

// The sequence against plain stepping, hit for hit; a felling of -1 in the
// table means "whatever plain stepping finds".
void TestHitCounting::sequence() {
    QFETCH(float, hp);
    QFETCH(float, damage);
    QFETCH(qint64, felling);
    const HitSequence s(hp, damage);
    if (felling >= 0)
        QCOMPARE(s.Felling(), felling);
    // The cap lies above 16777216, the largest felling the table names, so those sequences are
    // walked to their end.
    const QString diff = sequenceDifference(hp, damage, 20000000);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Beside a unit that falls sooner, and beside one that falls later.
    for (const auto& [otherHp, otherDamage] : {std::pair(100.0f, 5.0f), std::pair(1e6f, 3.5f)}) {
        // The partners fall after 20 and 285715 hits, so the unit under test is paired with a
        // short and a long count.
        const QString steady = steadyDifference(hp, damage, otherHp, otherDamage);
        QVERIFY2(steady.isEmpty(), qPrintable(steady));
    }
}

// Hit points and damages of every size: random bits, and damages within a
// few grids of the hit points, where rounding decides.
void TestHitCounting::sequenceOfRandomUnits() {
    // The fixed seed gives the same units on every run, so a failure can be repeated.
    std::mt19937 random(20);
    // Takes any bit pattern, so infinities, NaNs, denormals and negative values all can occur. The
    // copy through memcpy avoids reading an integer as a float through a pointer.
    auto anyFloat = [&random] {
        const quint32 bits = static_cast<quint32>(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    // Each unit is checked side by side with the one drawn before it; the first needs a partner
    // from outside the loop.
    std::pair<float, float> previous(100.0f, 5.0f);
    for (int k = 0; k < 1500; ++k) {
        float hp = anyFloat();
        float damage = anyFloat();
        qint64 cap = 300000;
        // One draw in three keeps its raw bits, one gets a scaled damage and one a scaled healing.
        if (k % 3 != 0) {
            // A damage 1 to 2^16 times smaller than the hit points, a third of
            // them healing: long sequences that cross many grids. Healing goes on
            // for some 2^24 hits before the float sticks; a prefix tells enough.
            hp = std::fabs(hp);
            if (hp == 0 || std::isnan(hp))
                hp = 1000.0f; // no exponent to scale the damage from
            const int shift = static_cast<int>(random() % 17);
            const float mantissa = 1.0f + static_cast<float>(random() % 1024) / 1024.0f;
            // Scales the damage by the exponent of the hit points. For 1000 the exponent is 9;
            // with shift 3 and mantissa 1.5 the damage is 1.5 * 2^6 = 96, and the unit falls at
            // hit 11. Even at shift 16 a fall takes about 2^17 hits at most, below the cap of
            // 300000.
            damage = std::ldexp(mantissa, std::ilogb(hp) - shift);
            if (k % 3 == 2) {
                damage = -damage;
                cap = 20000;
            }
        }
        const QString diff = sequenceDifference(hp, damage, cap);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const QString steady = steadyDifference(hp, damage, previous.first, previous.second);
        QVERIFY2(steady.isEmpty(), qPrintable(steady));
        previous = {hp, damage};
    }
}

void TestHitCounting::sameBattle_data() {
    QTest::addColumn<Army>("side1");
    QTest::addColumn<Army>("side2");
    QTest::addColumn<bool>("simRange");
    QTest::addColumn<qint64>("listingLimit");

    const qint64 limit = ReportListingLimit;
    const Army melee;
    QTest::newRow("ten against ten") << melee << melee << true << limit;
    QTest::newRow("one hit fells a unit")
        << Army{.hp = 5, .damage = 5} << Army{.hp = 5, .damage = 3, .quantity = 7} << true << limit;
    // Neither damage divides the hit points it meets: 10 takes 3 hits of 4 and wastes 2, and 23
    // takes 4 hits of 7 and wastes 5.
    QTest::newRow("excess damage is lost") << Army{.hp = 10, .damage = 7, .quantity = 13}
                                           << Army{.hp = 23, .damage = 4} << true << limit;
    QTest::newRow("a fallen defender still strikes")
        << Army{.hp = 30, .damage = 30, .quantity = 3}
        << Army{.hp = 30, .damage = 10, .quantity = 1} << true << limit;
    QTest::newRow("mutual destruction is a draw")
        << Army{.hp = 5, .damage = 5, .quantity = 4} << Army{.hp = 5, .damage = 5, .quantity = 4}
        << true << limit;
    QTest::newRow("a volley fells many units")
        << Army{.hp = 50, .damage = 3, .quantity = 100}
        << Army{.hp = 2, .damage = 1, .quantity = 100} << true << limit;
    QTest::newRow("a hundred against one")
        << Army{.hp = 40, .damage = 1, .quantity = 100}
        << Army{.hp = 5000, .damage = 9, .quantity = 1} << true << limit;

    // The approach.
    const Army archer{.hp = 40, .damage = 4, .quantity = 3, .range = 16, .baseRange = 16};
    QTest::newRow("approach 16 at speed 5")
        << archer << Army{.hp = 60, .damage = 8, .quantity = 2, .speed = 5} << true << limit;
    // The same kind of approach with the sides swapped, so a mix-up between side 1 and side 2
    // cannot hide.
    QTest::newRow("approach by side 2")
        << Army{.hp = 60, .damage = 8, .quantity = 2, .speed = 3} << archer << true << limit;
    QTest::newRow("approach off") << archer << Army{.hp = 60, .damage = 8, .speed = 5} << false
                                  << limit;
    QTest::newRow("approach wipes out the short-range side")
        << Army{.hp = 40, .damage = 50, .quantity = 10, .range = 100, .baseRange = 100}
        << Army{.hp = 60, .damage = 8, .quantity = 3, .speed = 1} << true << limit;
    // At speed 0 the gap stays as it is, so only the shooting can bring this approach to an end.
    QTest::newRow("approach at speed 0 with lowering hits")
        << archer << Army{.hp = 60, .damage = 8, .quantity = 5, .speed = 0} << true << limit;
    QTest::newRow("approach at speed 0 without damage ends by the guard")
        << Army{.hp = 40, .damage = 0, .quantity = 3, .range = 16, .baseRange = 16}
        << Army{.hp = 60, .damage = 8, .speed = 0} << true << limit;
    QTest::newRow("approach backwards, healing hits")
        << Army{.hp = 40, .damage = -1, .quantity = 3, .range = 16, .baseRange = 16}
        << Army{.hp = 60, .damage = 8, .speed = -2} << true << limit;
    QTest::newRow("approach the speed does not divide")
        << Army{.hp = 40, .damage = 2, .quantity = 3, .range = 17.5f, .baseRange = 17}
        << Army{.hp = 60, .damage = 8, .speed = 2.3f} << true << limit;
    // The speed is positive, yet 1e30 - 1 rounds back to 1e30, so the gap stands still just as it
    // does at speed 0.
    QTest::newRow("approach over a gap the speed cannot shrink")
        << Army{.hp = 40, .damage = 2, .quantity = 3, .range = 1e30f, .baseRange = 30}
        << Army{.hp = 60, .damage = 8, .speed = 1} << true << limit;
    QTest::newRow("approach over an infinite gap")
        << Army{.hp = 40, .damage = 2, .quantity = 3, .range = Inf, .baseRange = 30}
        << Army{.hp = 60, .damage = 8, .speed = 1} << true << limit;
    // Every ordering comparison with NaN is false, so neither side counts as the one with the
    // longer range.
    QTest::newRow("NaN range: no approach")
        << Army{.hp = 40, .damage = 2, .quantity = 3, .range = NaN, .baseRange = 30}
        << Army{.hp = 60, .damage = 8, .speed = 1} << true << limit;
    QTest::newRow("approach after which nobody is hurt")
        << Army{.hp = 40, .damage = 0, .quantity = 3, .range = 10, .baseRange = 10}
        << Army{.hp = 60, .damage = -1, .speed = 3} << true << limit;

    // The flying and naval rules.
    QTest::newRow("flying against melee")
        << Army{.hp = 80, .damage = 6, .flying = 1} << melee << true << limit;
    QTest::newRow("melee against flying")
        << melee << Army{.hp = 80, .damage = 6, .flying = 1} << true << limit;
    QTest::newRow("flying against ranged")
        << Army{.hp = 80, .damage = 6, .flying = 1} << archer << true << limit;
    QTest::newRow("at sea against melee on land")
        << Army{.hp = 200, .damage = 9, .range = 12, .baseRange = 12, .atSea = 1} << melee << true
        << limit;
    QTest::newRow("melee at sea against melee on land")
        << Army{.hp = 200, .damage = 9, .quantity = 12, .atSea = 1} << melee << true << limit;
    // Ten against ten, where the row before has twelve against ten.
    QTest::newRow("melee at sea against melee on land, equal groups")
        << Army{.hp = 200, .damage = 9, .atSea = 1} << melee << true << limit;
    QTest::newRow("both at sea fight")
        << Army{.hp = 200, .damage = 9, .atSea = 1} << Army{.hp = 150, .damage = 12, .atSea = 1}
        << true << limit;
    QTest::newRow("no damage at all")
        << Army{.damage = 0, .quantity = 3} << Army{.damage = 0, .quantity = 5} << true << limit;
    QTest::newRow("negative zero damages are no damage")
        << Army{.damage = -0.0f} << Army{.damage = -0.0f} << true << limit;

    // Damage that does not lower hit points: the guard.
    QTest::newRow("zero damage on one side") << Army{.damage = 0} << melee << true << limit;
    QTest::newRow("both heal: guard in round 1")
        << Army{.damage = -2} << Army{.damage = -3} << true << limit;
    // Side 1 adds 3 to its target with each hit, while its own units fall to 8 hits of 7 each.
    QTest::newRow("healing side falls") << Army{.hp = 50, .damage = -3, .quantity = 20}
                                        << Army{.hp = 100, .damage = 7} << true << limit;
    // At 3e7 floats lie 2 apart: 0.5 is under half a step, and 1.0 is a tie that rounds back to
    // the even start. Neither side ever lowers the other.
    QTest::newRow("damage too small for the float: guard")
        << Army{.hp = 3e7f, .damage = 0.5f} << Army{.hp = 3e7f, .damage = 1.0f} << true << limit;
    // The first hit takes side 2's unit from 50331652 to 50331648 and later ones leave it there,
    // so a check of the first hit alone would promise progress that never comes.
    QTest::newRow("damage that sticks after one hit")
        << Army{.hp = 100, .damage = 2, .quantity = 1}
        << Army{.hp = 50331652.0f, .damage = 1, .quantity = 3} << true << limit;
    // The second hit of side 1's volleys finds the float stuck: the round
    // still lowered hit points, and the battle goes on.
    QTest::newRow("damage that sticks within a volley")
        << Army{.hp = 100, .damage = 2, .quantity = 5}
        << Army{.hp = 50331652.0f, .damage = 0, .quantity = 3} << true << limit;
    // The target starts at 2^23 and sticks at 2^24, so it takes another 8388608 healing hits
    // before nothing changes any more.
    QTest::newRow("healing that sticks after millions of hits")
        << Army{.hp = 1700, .damage = -1, .quantity = 100}
        << Army{.hp = 8388608, .damage = 1, .quantity = 1} << false << limit;
    // Each unit of side 1 takes 3000000 hits to fall. Side 2 is never lowered, because floats near
    // 1e9 lie 64 apart and 5 rounds away.
    QTest::newRow("units needing millions of hits")
        << Army{.hp = 3e6f, .damage = 5, .quantity = 2}
        << Army{.hp = 1e9f, .damage = 1, .quantity = 100} << false << limit;
    QTest::newRow("NaN damage") << Army{.damage = NaN} << melee << true << limit;
    QTest::newRow("NaN damages") << Army{.damage = NaN} << Army{.damage = NaN} << true << limit;
    QTest::newRow("infinite damage")
        << Army{.damage = Inf, .quantity = 3} << melee << true << limit;
    QTest::newRow("infinite healing") << Army{.damage = -Inf} << melee << true << limit;
    QTest::newRow("denormal damage")
        << Army{.hp = 1e-40f, .damage = 1e-44f, .quantity = 5}
        << Army{.hp = 1e-40f, .damage = 3e-45f, .quantity = 4} << true << limit;

    // Hit points nobody would ship.
    QTest::newRow("hp 0") << Army{.hp = 0} << melee << true << limit;
    QTest::newRow("hp 0 on one unit") << Army{.hp = 0, .quantity = 1} << melee << true << limit;
    QTest::newRow("hp 0 against healing")
        << Army{.hp = 0, .quantity = 1} << Army{.damage = -4} << true << limit;
    QTest::newRow("hp 0 on both sides, no damage")
        << Army{.hp = 0, .damage = 0} << Army{.hp = 0, .damage = 1} << true << limit;
    QTest::newRow("hp -0") << Army{.hp = -0.0f, .quantity = 2} << melee << true << limit;
    QTest::newRow("negative hp") << Army{.hp = -5} << melee << true << limit;
    // The first hit lifts the unit from -5 to 5, so a unit that starts below zero must not be
    // taken as fallen in advance.
    QTest::newRow("negative hp healed above 0")
        << Army{.hp = -5, .quantity = 2} << Army{.damage = -10} << true << limit;
    // The ten units of side 1 together have 3e39 hit points, more than the largest float, about
    // 3.4e38, though each unit alone fits.
    QTest::newRow("huge hp") << Army{.hp = 3e38f, .damage = 3e37f}
                             << Army{.hp = 3e38f, .damage = 1e38f, .quantity = 3} << false << limit;
    QTest::newRow("infinite hp") << Army{.hp = Inf} << melee << true << limit;
    QTest::newRow("infinite hp, infinite damage")
        << Army{.hp = Inf, .damage = Inf} << Army{.hp = Inf, .damage = Inf} << true << limit;
    QTest::newRow("minus infinite hp") << Army{.hp = -Inf} << melee << true << limit;
    QTest::newRow("NaN hp") << Army{.hp = NaN} << melee << true << limit;
    QTest::newRow("NaN hp, one unit") << Army{.hp = NaN, .quantity = 1} << melee << true << limit;

    // The listing limit stops the count of attack lines, not the battle.
    QTest::newRow("listing limit in the fight") << melee << melee << true << qint64(50);
    QTest::newRow("listing limit in the approach")
        << archer << Army{.hp = 60, .damage = 8, .quantity = 20, .speed = 1} << true << qint64(7);
    QTest::newRow("listing limit 0") << melee << melee << true << qint64(0);
    QTest::newRow("listing limit in a guarded approach")
        << Army{.hp = 40, .damage = 0, .quantity = 3, .range = 16, .baseRange = 16}
        << Army{.hp = 60, .damage = 8, .speed = 0} << true << qint64(1);
}

void TestHitCounting::sameBattle() {
    QFETCH(Army, side1);
    QFETCH(Army, side2);
    QFETCH(bool, simRange);
    QFETCH(qint64, listingLimit);
    const BattleSetup setup = setupOf(side1, side2, simRange);
    BattlePlan plan;
    QString message;
    QVERIFY2(PlanBattle(setup, &plan, &message), qPrintable(message));
    // Must come after PlanBattle, which fills the plan; the row's damages replace the planned
    // ones, so both engines get exactly the value in the table.
    plan.Damage1 = side1.damage;
    plan.Damage2 = side2.damage;
    const Fought step = stepwise(setup, plan, listingLimit);
    // One stepwise fight serves as the reference for both counted runs, with tallies and without.
    const QString diff = difference(step, counted(setup, plan, listingLimit));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    const QString quiet = difference(step, countedQuietly(setup, plan, listingLimit, step));
    QVERIFY2(quiet.isEmpty(), qPrintable(QStringLiteral("without tallies:\n") + quiet));
    // The table means what its names say: every row fights at least round 0.
    QVERIFY(!step.tallies.empty());
}

void TestHitCounting::sameBattlesAsTheShippedMatrix_data() {
    QTest::addColumn<double>("budget");
    QTest::addColumn<bool>("simRange");
    // Three budgets with range on and off make six rows. The row name is a printf format, so the
    // budget is cast to int to match %d.
    for (const double budget : {500.0, 3000.0, 10000.0}) {
        for (const bool simRange : {true, false})
            QTest::addRow("budget %d, range %s", static_cast<int>(budget), simRange ? "on" : "off")
                << budget << simRange;
    }
}

// Every cell of the shipped data, both engines, every field and every tally.
void TestHitCounting::sameBattlesAsTheShippedMatrix() {
    QFETCH(double, budget);
    QFETCH(bool, simRange);
    // Loaded on the first row and shared by the other five; being const, no row can change it for
    // the next.
    static const Catalog catalog = [] {
        Catalog c;
        LoadCatalog(c, QStringLiteral(KELVADOR_SOURCE_DIR "/data"),
                    GetLocaleText(LOCALE_SMONDECIMALSEP));
        return c;
    }();
    MatrixQuery query;
    query.Budget = budget;
    query.SimRange = simRange;
    query.Separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
    // A load that found little or nothing would let the loops pass with hardly any battle fought,
    // so the number of units is checked first.
    QVERIFY(units.size() >= 190);
    int planned = 0;
    for (const MatrixUnit& row : units) {
        // Every ordered pair is fought, a unit against itself included: 190 units make 36100
        // battles.
        for (const MatrixUnit& column : units) {
            const BattleSetup setup = MatrixCellSetup(catalog, query, row, column);
            BattlePlan plan;
            QString message;
            if (!PlanBattle(setup, &plan, &message))
                continue;
            ++planned;
            const Fought step = stepwise(setup, plan, ReportListingLimit);
            // The quiet run is made only when the run with tallies agrees, so the message keeps
            // the first difference.
            QString diff = difference(step, counted(setup, plan, ReportListingLimit));
            if (diff.isEmpty())
                diff = difference(step, countedQuietly(setup, plan, ReportListingLimit, step));
            QVERIFY2(diff.isEmpty(),
                     qPrintable(setup.Side1.Unit.Name + QStringLiteral(" against ") +
                                setup.Side2.Unit.Name + QLatin1Char('\n') + diff));
        }
    }
    // Pairings that could not be planned were skipped above; this makes the test fail if there was
    // even one.
    QCOMPARE(planned, static_cast<int>(units.size() * units.size()));
}

// Supplies a main with a QCoreApplication, so the tests run without a display. The moc output
// follows because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestHitCounting)
#include "tst_hitcounting.moc"
