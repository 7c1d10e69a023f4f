// The army engine against the plain reference of tests/battle/ArmyReference.h
// over army set-ups made from the input: one to four groups a side, up to 16
// units a group, each group with its own record and, now and then, records
// against the enemy groups that differ from it. Flags, ranges, speeds, hit
// points, damage and armour come in many forms (small numbers, zero, negative,
// infinite and NaN values, raw bits), so that reach rules, targets that move
// on, the approach's pace, the progress guard and the end rule all come up.
// Both must agree on every field of the result and on the living units of
// every group after every round. Battles longer than a few hundred thousand
// hits and rounds are left out so that every input runs quickly.

#include "FuzzSupport.h"

#include "ArmyReference.h"
#include "battle/ArmyBattle.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    float nextFloat() {
        const uint8_t mode = next();
        const uint8_t a = next();
        const uint8_t b = next();
        switch (mode % 5) {
        case 0: { // any bits
            const uint32_t bits = static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
                                  static_cast<uint32_t>(next()) << 16 |
                                  static_cast<uint32_t>(next()) << 24;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 1: { // what units have: small, a quarter at a time, some negative
            return static_cast<float>(static_cast<int8_t>(a)) + static_cast<float>(b % 4) / 4.0f;
        }
        case 2: {
            static const float special[] = {0.0f,
                                            -0.0f,
                                            1.0f,
                                            std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::max(),
                                            std::numeric_limits<float>::denorm_min(),
                                            0.1f};
            return (b & 1 ? -1.0f : 1.0f) * special[a % (sizeof special / sizeof *special)];
        }
        case 3: // (1 + m / 256) * 2^e, tiny to large
            return std::ldexp(1.0f + static_cast<float>(a) / 256.0f, static_cast<int>(b % 64) - 32);
        default: // positive and plain, as most units are
            return static_cast<float>(a) + static_cast<float>(b % 8) / 8.0f;
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

const char* const UnitTypes[] = {"soldier", "archer", "ship", "Flyer"};
const char* const Bonuses[] = {
    "none", "2*soldier", "1.5*Archer, 3*ship", "", "0.5*U1", "none, 4*soldier", "*soldier"};

void fillRecord(Bytes& in, UnitRecord& u, bool stats) {
    if (stats) {
        u.EffHackDmg = in.nextFloat();
        u.EffPierceDmg = in.nextFloat();
        u.EffCrushDmg = in.nextFloat();
    }
    u.EffHackArm = in.nextFloat();
    u.EffPierceArm = in.nextFloat();
    u.EffCrushArm = in.nextFloat();
}

// The set-up in a few lines, for the report of a finding.
std::string describe(const ArmyBattleSetup& setup) {
    QString text = setup.SimRange ? QStringLiteral("range on\n") : QStringLiteral("range off\n");
    for (size_t x = 0; x < 2; ++x) {
        for (const ArmyGroup& g : setup.Sides[x].Groups) {
            const UnitRecord& u = g.Unit;
            text += QStringLiteral("side %1: %2 x%3 type %4 bonus '%5' flying %6 atsea %7 range %8 "
                                   "effrange %9 speed %10 hp %11 dmg %12/%13/%14 arm %15/%16/%17"
                                   " against %18\n")
                        .arg(x + 1)
                        .arg(u.Name)
                        .arg(g.Quantity)
                        .arg(u.UnitType, u.Bonus)
                        .arg(u.Flying)
                        .arg(u.AtSea)
                        .arg(u.Range)
                        .arg(static_cast<double>(u.EffRange))
                        .arg(static_cast<double>(u.EffSpeed))
                        .arg(static_cast<double>(u.EffHP))
                        .arg(static_cast<double>(u.EffHackDmg))
                        .arg(static_cast<double>(u.EffPierceDmg))
                        .arg(static_cast<double>(u.EffCrushDmg))
                        .arg(static_cast<double>(u.EffHackArm))
                        .arg(static_cast<double>(u.EffPierceArm))
                        .arg(static_cast<double>(u.EffCrushArm))
                        .arg(g.Against.size());
        }
    }
    return text.toStdString();
}

template <typename T> bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const uint8_t flags = in.next();
    ArmyBattleSetup setup;
    setup.SimRange = flags & 1;
    setup.Separator = QStringLiteral(".");
    const qint64 listingLimit = flags & 2 ? in.next() : ReportListingLimit;
    int counts[2];
    counts[0] = 1 + in.next() % 4;
    counts[1] = 1 + in.next() % 4;
    for (int x = 0; x < 2; ++x) {
        ArmySide& side = setup.Sides[static_cast<size_t>(x)];
        for (int g = 0; g < counts[x]; ++g) {
            ArmyGroup group;
            UnitRecord& u = group.Unit;
            group.Quantity = 1 + in.next() % 16;
            group.QtyText = QString::number(group.Quantity);
            u.Name = QStringLiteral("U%1").arg(x * 4 + g);
            u.UnitType = QLatin1String(UnitTypes[in.next() % 4]);
            u.Civ = QStringLiteral("Norsa");
            u.Bonus = QLatin1String(Bonuses[in.next() % 7]);
            u.Flying = in.next() % 3;
            u.AtSea = in.next() % 3;
            u.Range = static_cast<int8_t>(in.next());
            u.EffHP = in.nextFloat();
            u.EffRange = in.nextFloat();
            u.EffSpeed = in.nextFloat();
            fillRecord(in, u, true);
            side.Groups.push_back(group);
        }
    }
    // Now and then records against the enemy's groups: other damage and armour
    // there, as a restricted tech gives.
    for (int x = 0; x < 2; ++x) {
        for (ArmyGroup& group : setup.Sides[static_cast<size_t>(x)].Groups) {
            if (in.next() % 3 != 0)
                continue;
            for (int h = 0; h < counts[1 - x]; ++h) {
                ArmyMatch match{group.Unit, group.CurrentTech};
                if (in.next() % 2 == 0) {
                    fillRecord(in, match.Unit, in.next() % 2 == 0);
                    match.Unit.TechCode = QStringLiteral("T%1-").arg(h);
                }
                // Hit points, range, speed and flags come from the group's own
                // record: other values here must change nothing.
                if (in.next() % 4 == 0) {
                    match.Unit.EffHP = in.nextFloat();
                    match.Unit.EffRange = in.nextFloat();
                    match.Unit.EffSpeed = in.nextFloat();
                    match.Unit.Flying = in.next() % 3;
                    match.Unit.AtSea = in.next() % 3;
                    match.Unit.Range = static_cast<int8_t>(in.next());
                }
                group.Against.push_back(match);
            }
        }
    }

    const armyreference::Fought want = armyreference::Fight(setup, listingLimit, 300000);
    if (want.tooLong)
        return 0;
    std::vector<armyreference::Tally> tallies;
    ArmyBattleOptions options;
    options.ListingLimit = listingLimit;
    options.OnRound = [&](const ArmyRoundTally& t) {
        armyreference::Tally r{t.Round, t.Approach, t.Groups, {}};
        for (size_t x = 0; x < 2; ++x)
            for (size_t g = 0; g < static_cast<size_t>(t.Groups[x]); ++g)
                r.alive[x][g] = t.Alive[x][g];
        tallies.push_back(r);
    };
    const ArmyOutcome got = FightArmies(setup, options);
    FUZZ_CHECK(got.ok == want.ok, "engine %d (%s), reference %d", got.ok ? 1 : 0,
               qPrintable(got.message), want.ok ? 1 : 0);
    if (!got.ok)
        return 0;
    const ArmyResult& a = got.result;
    const ArmyResult& b = want.result;
    for (size_t x = 0; x < 2; ++x)
        for (size_t g = 0; g < MaxArmyGroups; ++g)
            for (size_t h = 0; h < MaxArmyGroups; ++h)
                FUZZ_CHECK(sameBits(a.hitDamage[x][g][h], b.hitDamage[x][g][h]),
                           "hit damage of side %zu group %zu on group %zu: engine %g, "
                           "reference %g",
                           x + 1, g + 1, h + 1, static_cast<double>(a.hitDamage[x][g][h]),
                           static_cast<double>(b.hitDamage[x][g][h]));
    FUZZ_CHECK(a.rounds == b.rounds && a.winner == b.winner && a.survivors == b.survivors &&
                   a.attackLines == b.attackLines,
               "engine: rounds %d, winner %d, survivors %d/%d, attack lines %lld\n"
               "reference: rounds %d, winner %d, survivors %d/%d, attack lines %lld\n%s",
               a.rounds, a.winner, a.survivors[0], a.survivors[1], a.attackLines, b.rounds,
               b.winner, b.survivors[0], b.survivors[1], b.attackLines, describe(setup).c_str());
    FUZZ_CHECK(a.groups == b.groups && a.groupSurvivors == b.groupSurvivors,
               "survivors per group differ\n%s", describe(setup).c_str());
    FUZZ_CHECK(tallies.size() == want.tallies.size(), "%zu tallies, reference %zu", tallies.size(),
               want.tallies.size());
    for (size_t k = 0; k < tallies.size(); ++k)
        FUZZ_CHECK(tallies[k] == want.tallies[k], "tally %zu (round %lld) differs\n%s", k,
                   want.tallies[k].round, describe(setup).c_str());
    return 0;
}
