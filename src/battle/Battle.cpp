#include "Battle.h"

#include "HitDamage.h"
#include "Report.h"
#include "platform/LocaleText.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// What steps 1 to 5 work out before the report is touched.
struct Setup {
    double quantity1 = 0;
    double quantity2 = 0;
    float bonus1 = 1;
    float bonus2 = 1;
    float damage1 = 0;
    float damage2 = 0;
    float distance = 0;
};

bool readQuantity(const SideState& side, int number, double* quantity, QString* message) {
    double q = 0;
    if (!ReadQuantity(side.QtyText, &q)) {
        *message = QStringLiteral("The quantity of side %1 is not a number: \"%2\"")
                       .arg(number)
                       .arg(side.QtyText);
        return false;
    }
    // The quantity box keeps 1 to 100; anything else would mean an empty army
    // or an allocation the text alone decides.
    if (q < 1 || q > 100) {
        *message = QStringLiteral("The quantity of side %1 is not between 1 and 100: \"%2\"")
                       .arg(number)
                       .arg(side.QtyText);
        return false;
    }
    *quantity = q;
    return true;
}

QString badBonusMessage(const UnitRecord& unit) {
    return QStringLiteral("The bonus of %1 has a multiplier that is not a number: \"%2\"")
        .arg(unit.Name, unit.Bonus);
}

bool prepare(const AppState& state, Setup* setup, QString* message) {
    const UnitRecord& u1 = state.p1.Unit;
    const UnitRecord& u2 = state.p2.Unit;
    // The difference of two floats is exact in double; the distance is its float.
    setup->distance = static_cast<float>(
        std::fabs(static_cast<double>(u1.EffRange) - static_cast<double>(u2.EffRange)));
    if (!readQuantity(state.p1, 1, &setup->quantity1, message) ||
        !readQuantity(state.p2, 2, &setup->quantity2, message))
        return false;
    const QString separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
    if (!BonusMultiplier(u1, u2, separator, &setup->bonus1) ||
        !HitDamage(u1, u2, separator, &setup->damage1)) {
        *message = badBonusMessage(u1);
        return false;
    }
    if (!BonusMultiplier(u2, u1, separator, &setup->bonus2) ||
        !HitDamage(u2, u1, separator, &setup->damage2)) {
        *message = badBonusMessage(u2);
        return false;
    }
    return true;
}

struct Army {
    const UnitRecord* unit = nullptr;
    std::vector<float> hp; // EffHP of unit k + 1; the only field that changes in a battle
    int last = -1;         // highest-numbered living unit, the next target; -1: none
    int attackers = 0;     // hits of the side's next volley
    float damage = 0;
    std::optional<AttackLineWriter> lines;
};

struct Volley {
    int hits = 0;
    bool lowered = false; // some unit's hit points went down
};

template <bool Listed> Volley volley(Army& x, Army& y, int count, ReportWriter& writer) {
    Volley v;
    if (y.last < 0)
        return v;
    for (int k = 1; k <= count; ++k) {
        float& target = y.hp[static_cast<size_t>(y.last)];
        const float before = target;
        float after = static_cast<float>(before - x.damage);
        if (after < 0)
            after = 0; // damage beyond the remaining hit points is lost
        target = after;
        if (after < before)
            v.lowered = true;
        ++v.hits;
        if constexpr (Listed)
            x.lines->Write(writer, k, y.last + 1, after);
        if (after <= 0 && --y.last < 0)
            break;
    }
    return v;
}

class Engine {
public:
    Engine(const AppState& state, const Setup& setup, ReportWriter& writer, qint64 listingLimit)
        : state_(state), setup_(setup), writer_(writer), limit_(listingLimit) {}

    BattleResult Run(const QDateTime& now);

private:
    void write(const QStringList& lines) {
        for (const QString& line : lines)
            writer_.WriteReportLine(line);
    }
    void write(const QString& line) { writer_.WriteReportLine(line); }
    void beginRound();
    Volley volley(Army& x, Army& y, int count);
    const QString& name(const Army& army) const { return army.unit->Name; }

    const AppState& state_;
    const Setup& setup_;
    ReportWriter& writer_;
    const qint64 limit_;
    Army army1_;
    Army army2_;
    qint64 round_ = 0;
    qint64 attackLines_ = 0;
    bool listing_ = true;
};

void Engine::beginRound() {
    if (listing_ && attackLines_ >= limit_) {
        listing_ = false;
        write(UnlistedLines(round_ + 1));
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
    if (!listing_)
        return ::volley<false>(x, y, count, writer_);
    const Volley v =
        x.lines ? ::volley<true>(x, y, count, writer_) : ::volley<false>(x, y, count, writer_);
    attackLines_ += v.hits;
    return v;
}

BattleResult Engine::Run(const QDateTime& now) {
    const UnitRecord& u1 = state_.p1.Unit;
    const UnitRecord& u2 = state_.p2.Unit;
    const int q1 = static_cast<int>(setup_.quantity1);
    const int q2 = static_cast<int>(setup_.quantity2);
    army1_ = {&u1,
              std::vector<float>(static_cast<size_t>(q1), u1.EffHP),
              q1 - 1,
              q1,
              setup_.damage1,
              std::nullopt};
    army2_ = {&u2,
              std::vector<float>(static_cast<size_t>(q2), u2.EffHP),
              q2 - 1,
              q2,
              setup_.damage2,
              std::nullopt};
    float distance = setup_.distance;

    write(ReportHeaderLines(now, state_.p1.QtyText, u1.Name, state_.p2.QtyText, u2.Name));
    write(StatsBlockLines(u1, setup_.bonus1, state_.p1.CurrentTech));
    write(StatsBlockLines(u2, setup_.bonus2, state_.p2.CurrentTech));

    // No-damage rules, in this order; a melee side is one whose base range is 0 or less.
    const bool melee1 = u1.Range <= 0;
    const bool melee2 = u2.Range <= 0;
    if (u1.Flying == 1 && melee2) {
        army2_.damage = 0;
        write(FlyingNote(u2.Name, u1.Name));
    }
    if (u2.Flying == 1 && melee1) {
        army1_.damage = 0;
        write(FlyingNote(u1.Name, u2.Name));
    }
    if (u1.AtSea == 1 && melee2 && u2.AtSea == 0) {
        army2_.damage = 0;
        write(AtSeaNote(u2.Name, u1.Name));
    }
    if (u2.AtSea == 1 && melee1 && u1.AtSea == 0) {
        army1_.damage = 0;
        write(AtSeaNote(u1.Name, u2.Name));
    }
    if (u1.AtSea == 1 && melee1 && u2.AtSea == 0) {
        army1_.damage = 0;
        write(WontReachNote(u1.Name, u2.Name));
    }
    if (u2.AtSea == 1 && melee2 && u1.AtSea == 0) {
        army2_.damage = 0;
        write(WontReachNote(u2.Name, u1.Name));
    }
    bool over = false;
    if (army1_.damage == 0 && army2_.damage == 0) {
        over = true;
        write(NeitherLine());
    }

    if (writer_.HasDevice()) {
        army1_.lines.emplace(u1.Name, q1, army1_.damage, u2.Name, q2);
        army2_.lines.emplace(u2.Name, q2, army2_.damage, u1.Name, q1);
    }

    if (!state_.SimRange)
        distance = 0;
    // Nothing follows the neither line: a battle without damage has no approach.
    if (!over && distance > 0) {
        Army& longRange = u1.EffRange > u2.EffRange ? army1_ : army2_;
        Army& shortRange = &longRange == &army1_ ? army2_ : army1_;
        write(AnnouncementLine(name(longRange), name(shortRange)));
        while (distance > 0 && shortRange.last >= 0 && !writer_.Failed()) {
            beginRound();
            // The long-range side takes no losses here, so it always hits with every unit.
            const Volley v = volley(longRange, shortRange, longRange.attackers);
            if (listing_ && writer_.HasDevice())
                write(DistanceLine(name(shortRange), distance, name(longRange)));
            const float next = static_cast<float>(distance - shortRange.unit->EffSpeed);
            const bool closer = next < distance;
            distance = next;
            if (!v.lowered && !closer) {
                write(GuardLine(round_));
                over = true;
                break;
            }
        }
        if (!over && shortRange.last >= 0 && listing_)
            write(ArrivalLines(name(shortRange), name(longRange)));
        army1_.attackers = army1_.last + 1;
        army2_.attackers = army2_.last + 1;
    }

    if (army1_.last < 0 || army2_.last < 0)
        over = true;
    while (!over && !writer_.Failed()) {
        beginRound();
        const Volley v1 = volley(army1_, army2_, army1_.attackers);
        // Side 2 strikes with the units it had at the start of the round.
        const Volley v2 = volley(army2_, army1_, army2_.attackers);
        army1_.attackers = army1_.last + 1;
        army2_.attackers = army2_.last + 1;
        if (army1_.hp.front() <= 0 || army2_.hp.front() <= 0) {
            over = true;
        } else if (!v1.lowered && !v2.lowered) {
            write(GuardLine(round_));
            over = true;
        }
    }

    BattleResult result;
    for (const float hp : army1_.hp)
        result.survivors1 += hp > 0 ? 1 : 0;
    for (const float hp : army2_.hp)
        result.survivors2 += hp > 0 ? 1 : 0;
    result.winner = result.survivors1 > result.survivors2   ? 1
                    : result.survivors2 > result.survivors1 ? 2
                                                            : 0;
    result.rounds = static_cast<int>(qMin<qint64>(round_, INT_MAX));
    result.hitDamage1 = army1_.damage;
    result.hitDamage2 = army2_.damage;
    result.attackLines = attackLines_;

    write(EndBlockLines());
    if (result.winner == 0)
        write(DrawLine(round_));
    else if (result.winner == 1)
        write(WinnerLine(u1.Name, result.survivors1, round_));
    else
        write(WinnerLine(u2.Name, result.survivors2, round_));
    write(CostTitleLines());
    const SideState& s1 = state_.p1;
    const SideState& s2 = state_.p2;
    write(CostBlockLines(u1, s1.QtyText, setup_.quantity1,
                         {s1.TechCostFood, s1.TechCostWood, s1.TechCostGold, s1.TechCostFavor}));
    write(SeparatorLine());
    write(QString());
    write(CostBlockLines(u2, s2.QtyText, setup_.quantity2,
                         {s2.TechCostFood, s2.TechCostWood, s2.TechCostGold, s2.TechCostFavor}));
    writer_.Flush();
    return result;
}

QString deviceName(QIODevice* device) {
    const auto* file = qobject_cast<QFileDevice*>(device);
    if (file && !file->fileName().isEmpty())
        return QStringLiteral("the battle report file ") +
               QDir::toNativeSeparators(file->fileName());
    return QStringLiteral("the battle report");
}

BattleOutcome fight(const AppState& state, const Setup& setup, QIODevice* report,
                    const QDateTime& now, qint64 listingLimit) {
    ReportWriter writer(report);
    Engine engine(state, setup, writer, listingLimit);
    BattleOutcome outcome;
    outcome.result = engine.Run(now);
    if (writer.Failed()) {
        outcome.message =
            QStringLiteral("Cannot write %1: %2").arg(deviceName(report), writer.ErrorString());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

BattleOutcome RunBattleListing(const AppState& state, QIODevice* report, const QDateTime& now,
                               qint64 listingLimit) {
    Setup setup;
    BattleOutcome outcome;
    if (!prepare(state, &setup, &outcome.message))
        return outcome;
    return fight(state, setup, report, now, listingLimit);
}

BattleOutcome RunBattle(const AppState& state, QIODevice* report, const QDateTime& now) {
    return RunBattleListing(state, report, now, ReportListingLimit);
}

BattleOutcome SimulateBattle(const AppState& state, const QString& reportPath,
                             const QDateTime& now) {
    Setup setup;
    BattleOutcome outcome;
    // A bad quantity or bonus leaves the previous report as it was.
    if (!prepare(state, &setup, &outcome.message))
        return outcome;
    const QString shown = QDir::toNativeSeparators(reportPath);
    // A missing file (the first run) is simply created. Only a regular file is
    // deleted: a device named as the report (kelvador-sim --report) stays.
    QFile old(reportPath);
    if (QFileInfo(reportPath).isFile() && !old.remove()) {
        outcome.message = QStringLiteral("Cannot delete the battle report file %1: %2")
                              .arg(shown, old.errorString());
        return outcome;
    }
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        outcome.message = QStringLiteral("Cannot create the battle report file %1: %2")
                              .arg(shown, file.errorString());
        return outcome;
    }
    outcome = fight(state, setup, &file, now, ReportListingLimit);
    file.close();
    if (outcome.ok && file.error() != QFileDevice::NoError) {
        outcome.ok = false;
        outcome.message = QStringLiteral("Cannot write the battle report file %1: %2")
                              .arg(shown, file.errorString());
    }
    return outcome;
}
