/*
 * Fights a battle between two sides of one unit type each and reports it round by round when a
 * device is given. PlanBattle checks the input and derives distance, bonuses and hit damage;
 * FightBattle gives the plan to Engine, whose Run applies the no-damage rules, the approach and
 * the close fight in that order. Each side's state is an Army, in which hits work down from the
 * highest-numbered unit. A volley changes hit points and last at once, but attackers only after
 * the round, so both sides strike with the units they had at its start.
 */
#include "Battle.h"

#include "BattleRules.h"
#include "HitDamage.h"
#include "Report.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cmath>
#include <optional>
#include <vector>

namespace {

QString badBonusMessage(const UnitRecord& unit) {
    return QStringLiteral("The bonus of %1 has a multiplier that is not a number: \"%2\"")
        .arg(unit.Name, unit.Bonus);
}

// Units are numbered from 1 in the report and from 0 in hp. The side pointer leads into the
// set-up, which must outlive the battle.
struct Army {
    const Combatant* side = nullptr;
    std::vector<float> hp; // EffHP of unit k + 1; the only field that changes in a battle
    int last = -1;         // highest-numbered living unit, the next target; -1: none
    // Set anew between rounds only; during a round it may be larger than the number still living.
    int attackers = 0;     // hits of the side's next volley
    // Starts as the plan's damage and may be set to 0 by the no-damage rules before the first hit.
    float damage = 0;
    // Empty without a report, and then the unlisted loop is used.
    std::optional<AttackLineWriter> lines;

    const UnitRecord& unit() const { return side->Unit; }
    const QString& name() const { return side->Unit.Name; }
    // Counts hit points above 0, which differs from last + 1 when units start at 0 or less.
    int alive() const {
        int n = 0;
        for (const float h : hp)
            n += h > 0 ? 1 : 0;
        return n;
    }
};

struct Volley {
    int hits = 0;
    bool lowered = false; // some unit's hit points went down
};

// One side's hits, all on the enemy's highest-numbered living unit until it falls. With three
// living units that take two hits each and 5 attackers, hits 1 and 2 fell unit 3, hits 3 and 4
// fell unit 2, and hit 5 wounds unit 1. That wound stays for the next round.
template <bool Listed> Volley volley(Army& x, Army& y, int count, ReportWriter& writer) {
    Volley v;
    // Nobody is left to hit, and last would be -1 as an index.
    if (y.last < 0)
        return v;
    for (int k = 1; k <= count; ++k) {
        float& target = y.hp[static_cast<size_t>(y.last)];
        const float before = target;
        const float after = HitPointsAfterHit(before, x.damage);
        target = after;
        if (after < before)
            v.lowered = true;
        // Counted hit by hit because the loop may end before count is reached.
        ++v.hits;
        // Before last is lowered, so the line names the unit that took this hit.
        if constexpr (Listed)
            x.lines->Write(writer, k, y.last + 1, after);
        // last goes down only when the unit fell; reaching -1 ends the volley and the remaining
        // attackers make no hit.
        if (after <= 0 && --y.last < 0)
            break;
    }
    return v;
}

// Holds references to its arguments and counters that start at zero only on construction, so one
// object is for one Run.
class Engine {
public:
    Engine(const BattleSetup& setup, const BattlePlan& plan, ReportWriter& writer,
           const BattleOptions& options)
        : setup_(setup), plan_(plan), writer_(writer), options_(options) {}

    BattleResult Run();

private:
    // The report's lines are made only when there is a report to take them.
    template <class Lines> void report(Lines&& lines) {
        if (writer_.HasDevice())
            write(lines());
    }
    void write(const QStringList& lines) {
        for (const QString& line : lines)
            writer_.WriteReportLine(line);
    }
    void write(const QString& line) { writer_.WriteReportLine(line); }

    bool noDamageRules();
    bool approach();
    void fight();
    BattleResult tally() const;
    void beginRound();
    Volley volley(Army& x, Army& y, int count);
    void roundDone(bool approach);

    const BattleSetup& setup_;
    const BattlePlan& plan_;
    ReportWriter& writer_;
    const BattleOptions& options_;
    Army army1_;
    Army army2_;
    qint64 round_ = 0;
    qint64 attackLines_ = 0;
    bool listing_ = true;
};

void Engine::beginRound() {
    // Tested only between rounds, so a round is never listed in part and the count can end above
    // the limit.
    if (listing_ && attackLines_ >= options_.ListingLimit) {
        listing_ = false;
        report([&] { return UnlistedLines(round_ + 1); });
    }
    ++round_;
    if (listing_ && writer_.HasDevice()) {
        // A long battle has many rounds: the header is written without a list of texts.
        writer_.WriteUtf8Line({});
        writer_.WriteUtf8Line({"Round #", IntText(round_).toLatin1()});
        writer_.WriteUtf8Line({});
    }
}

Volley Engine::volley(Army& x, Army& y, int count) {
    // The :: is needed because this method hides the free template of the same name. Hits after
    // the listing has stopped are not added to attackLines_.
    if (!listing_)
        return ::volley<false>(x, y, count, writer_);
    // Without a report the hits are still counted, so the number of attack lines and the round
    // where listing stops come out the same.
    const Volley v =
        x.lines ? ::volley<true>(x, y, count, writer_) : ::volley<false>(x, y, count, writer_);
    attackLines_ += v.hits;
    return v;
}

void Engine::roundDone(bool approach) {
    if (!options_.OnRound)
        return;
    RoundTally t;
    t.Round = round_;
    t.Approach = approach;
    t.Alive1 = army1_.alive();
    t.Alive2 = army2_.alive();
    // A felled unit can hold a negative value, which must not reduce the total: 30, -5 and 12 add
    // up to 42.
    for (const float h : army1_.hp)
        t.HitPoints1 += h > 0 ? static_cast<double>(h) : 0.0;
    for (const float h : army2_.hp)
        t.HitPoints2 += h > 0 ? static_cast<double>(h) : 0.0;
    options_.OnRound(t);
}

// Flying and naval rules. True when neither side deals damage afterwards.
bool Engine::noDamageRules() {
    // Runs with or without a report, since it changes the damage; only the notes depend on the
    // device.
    for (const NoDamageRule& rule : FindNoDamageRules(army1_.unit(), army2_.unit())) {
        Army& silenced = rule.side == 1 ? army1_ : army2_;
        const Army& other = rule.side == 1 ? army2_ : army1_;
        silenced.damage = 0;
        report([&] {
            switch (rule.kind) {
            case NoDamageRule::Flying:
                return FlyingNote(silenced.name(), other.name());
            case NoDamageRule::AtSea:
                return AtSeaNote(silenced.name(), other.name());
            case NoDamageRule::WontReach:
                break;
            }
            // The WontReach case breaks out to this line, so the lambda returns a note for every
            // kind.
            return WontReachNote(silenced.name(), other.name());
        });
    }
    // One side that can still do damage is enough to play the battle.
    if (army1_.damage == 0 && army2_.damage == 0) {
        report([] { return NeitherLine(); });
        return true;
    }
    return false;
}

// The side with the longer range shoots while the other closes the gap.
// True when the guard ended the battle during it.
bool Engine::approach() {
    float distance = setup_.SimRange ? plan_.Distance : 0.0f;
    // The negated test also turns away a distance that is not a number.
    if (!(distance > 0))
        return false;
    Army& longRange = army1_.unit().EffRange > army2_.unit().EffRange ? army1_ : army2_;
    Army& shortRange = &longRange == &army1_ ? army2_ : army1_;
    report([&] { return AnnouncementLine(longRange.name(), shortRange.name()); });
    bool over = false;
    while (distance > 0 && shortRange.last >= 0 && !writer_.Failed()) {
        beginRound();
        // The long-range side takes no losses here, so it always hits with every unit.
        const Volley v = volley(longRange, shortRange, longRange.attackers);
        if (listing_)
            report([&] { return DistanceLine(shortRange.name(), distance, longRange.name()); });
        // From distance 4 at speed 1.5 the gap goes 2.5, 1 and -0.5, so the long-range side gets
        // three volleys before contact.
        const float next = static_cast<float>(distance - shortRange.unit().EffSpeed);
        const bool closer = next < distance;
        distance = next;
        roundDone(true);
        // Without lost hit points or a smaller gap the loop might never end. A speed of 0 alone
        // does not stop it while the hits still tell.
        if (!v.lowered && !closer) {
            report([&] { return GuardLine(round_); });
            over = true;
            break;
        }
    }
    if (!over && shortRange.last >= 0 && listing_)
        report([&] { return ArrivalLines(shortRange.name(), longRange.name()); });
    // Brings the attackers in line with the losses of the approach, which the volleys leave
    // unchanged.
    army1_.attackers = army1_.last + 1;
    army2_.attackers = army2_.last + 1;
    return over;
}

void Engine::fight() {
    // True from the start when the approach has felled the whole short-range side.
    bool over = army1_.last < 0 || army2_.last < 0;
    while (!over && !writer_.Failed()) {
        beginRound();
        const Volley v1 = volley(army1_, army2_, army1_.attackers);
        // Side 2 strikes with the units it had at the start of the round.
        const Volley v2 = volley(army2_, army1_, army2_.attackers);
        // Only after both volleys, so that units felled by side 1 still get their strike in this
        // round.
        army1_.attackers = army1_.last + 1;
        army2_.attackers = army2_.last + 1;
        roundDone(false);
        // Unit 1 is the last to fall, so its hit points tell for the whole side. A side that
        // starts at 0 or less is beaten after the first round even though last is not yet -1.
        if (army1_.hp.front() <= 0 || army2_.hp.front() <= 0) {
            over = true;
        } else if (!v1.lowered && !v2.lowered) {
            report([&] { return GuardLine(round_); });
            over = true;
        }
    }
}

BattleResult Engine::tally() const {
    // Passes the damage as the rules left it, not as planned, so a silenced side is shown with 0.
    return EndResult(army1_.alive(), army2_.alive(), round_, army1_.damage, army2_.damage,
                     attackLines_);
}

// Follows the order of the report, which is written as the battle goes: header and stats, rule
// notes, rounds, end block.
BattleResult Engine::Run() {
    const Combatant& s1 = setup_.Side1;
    const Combatant& s2 = setup_.Side2;
    const int q1 = s1.Quantity;
    const int q2 = s2.Quantity;
    // For a quantity of 10 this gives ten hit-point entries, last 9 and 10 attackers. The line
    // writer is left out until the damage is final.
    army1_ = {&s1,           std::vector<float>(static_cast<size_t>(q1), s1.Unit.EffHP),
              q1 - 1,        q1,
              plan_.Damage1, std::nullopt};
    army2_ = {&s2,           std::vector<float>(static_cast<size_t>(q2), s2.Unit.EffHP),
              q2 - 1,        q2,
              plan_.Damage2, std::nullopt};

    report([&] {
        return ReportHeaderLines(setup_.Now, s1.QtyText, s1.Unit.Name, s2.QtyText, s2.Unit.Name) +
               StatsBlockLines(s1.Unit, plan_.Bonus1, s1.CurrentTech) +
               StatsBlockLines(s2.Unit, plan_.Bonus2, s2.CurrentTech);
    });

    bool over = noDamageRules();
    if (writer_.HasDevice()) {
        // Made after noDamageRules because each writer takes the damage at this moment; built
        // earlier it would carry a value the rules have since set to 0.
        army1_.lines.emplace(s1.Unit.Name, q1, army1_.damage, s2.Unit.Name, q2);
        army2_.lines.emplace(s2.Unit.Name, q2, army2_.damage, s1.Unit.Name, q1);
    }
    // No round has begun, so this reports the starting strength as round 0.
    roundDone(false);
    // Nothing follows the neither line: a battle without damage has no approach.
    if (!over)
        over = approach();
    if (!over)
        fight();

    const BattleResult result = tally();
    report([&] {
        QStringList lines = EndBlockLines();
        if (result.winner == 0)
            lines << DrawLine(round_);
        else if (result.winner == 1)
            lines << WinnerLine(s1.Unit.Name, result.survivors1, round_);
        else
            lines << WinnerLine(s2.Unit.Name, result.survivors2, round_);
        lines << CostTitleLines()
              << CostBlockLines(s1.Unit, s1.QtyText, static_cast<double>(q1), s1.TechCost)
              << SeparatorLine() << QString()
              << CostBlockLines(s2.Unit, s2.QtyText, static_cast<double>(q2), s2.TechCost);
        return lines;
    });
    // Before the return, so that FightBattle's test for a failed writer comes after the last lines
    // are handed on.
    writer_.Flush();
    return result;
}

// Only a file with a name is named; a null or other device gets the general text.
QString deviceName(QIODevice* device) {
    const auto* file = qobject_cast<QFileDevice*>(device);
    if (file && !file->fileName().isEmpty())
        return QStringLiteral("the battle report file ") +
               QDir::toNativeSeparators(file->fileName());
    return QStringLiteral("the battle report");
}

bool validQuantity(const Combatant& side, int number, QString* message) {
    if (side.Quantity >= 1 && side.Quantity <= 100)
        return true;
    *message = QStringLiteral("The quantity of side %1 is not between 1 and 100: %2")
                   .arg(number)
                   .arg(side.Quantity);
    return false;
}

} // namespace

// Takes the multipliers as numbers, so nothing is parsed and it cannot fail. The damage is that
// before the flying and naval rules, which Engine applies later.
BattlePlan PlanWithBonuses(const UnitRecord& u1, const UnitRecord& u2, float bonus1, float bonus2) {
    BattlePlan plan;
    // The difference of two floats is exact in double; the distance is its float.
    plan.Distance = static_cast<float>(
        std::fabs(static_cast<double>(u1.EffRange) - static_cast<double>(u2.EffRange)));
    plan.Bonus1 = bonus1;
    plan.Bonus2 = bonus2;
    plan.Damage1 = HitDamageWith(bonus1, u1, u2);
    plan.Damage2 = HitDamageWith(bonus2, u2, u1);
    return plan;
}

// Stops at the first problem, with side 1 checked before side 2, and writes the plan only when
// everything is in order.
bool PlanBattle(const BattleSetup& setup, BattlePlan* plan, QString* message) {
    const UnitRecord& u1 = setup.Side1.Unit;
    const UnitRecord& u2 = setup.Side2.Unit;
    // The || stops after side 1's failure, so its message is not replaced by one about side 2.
    if (!validQuantity(setup.Side1, 1, message) || !validQuantity(setup.Side2, 2, message))
        return false;
    float bonus1 = 1;
    float bonus2 = 1;
    if (!BonusMultiplier(u1, u2, setup.Separator, &bonus1)) {
        *message = badBonusMessage(u1);
        return false;
    }
    if (!BonusMultiplier(u2, u1, setup.Separator, &bonus2)) {
        *message = badBonusMessage(u2);
        return false;
    }
    *plan = PlanWithBonuses(u1, u2, bonus1, bonus2);
    return true;
}

BattleOutcome FightBattle(const BattleSetup& setup, const BattlePlan& plan,
                          const BattleOptions& options) {
    ReportWriter writer(options.Report);
    Engine engine(setup, plan, writer, options);
    BattleOutcome outcome;
    // Stored before the writer is asked, so a failed report still returns what was fought so far,
    // with ok false.
    outcome.result = engine.Run();
    if (writer.Failed()) {
        outcome.message = QStringLiteral("Cannot write %1: %2")
                              .arg(deviceName(options.Report), writer.ErrorString());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

BattleOutcome FightBattle(const BattleSetup& setup, const BattleOptions& options) {
    BattlePlan plan;
    BattleOutcome outcome;
    if (!PlanBattle(setup, &plan, &outcome.message))
        return outcome;
    return FightBattle(setup, plan, options);
}

BattleOutcome FightBattleToFile(const BattleSetup& setup, const BattlePlan& plan,
                                const QString& reportPath) {
    BattleOutcome outcome;
    QFile file;
    if (!OpenReportFile(&file, reportPath, &outcome.message))
        return outcome;
    BattleOptions options;
    options.Report = &file;
    outcome = FightBattle(setup, plan, options);
    QString closing;
    // The file is closed whatever the battle gave, and a closing error is reported only when there
    // is no earlier one.
    if (!CloseReportFile(&file, reportPath, &closing) && outcome.ok) {
        outcome.ok = false;
        outcome.message = closing;
    }
    return outcome;
}
