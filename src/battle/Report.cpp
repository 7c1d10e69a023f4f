/*
 * Turns a battle's data into lines of report text and gets those lines to a device in large
 * chunks. The free functions build strings and touch no device; ReportWriter turns such strings,
 * or ready UTF-8 pieces, into bytes in buffer_ and swaps a full buffer with spare_, which a helper
 * thread writes. AttackLineWriter skips the strings and copies prepared bytes straight into
 * ReportWriter's buffer. The calling thread and the helper share spare_, the pending fields and
 * the helper's error under mutex_, while failed_ and error_ belong to the caller. Open the file
 * first, then write lines, then call Flush(), and only then CloseReportFile().
 */
#include "Report.h"

#include "platform/LocaleText.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

// The array also holds a terminating NUL, so the length copied is LineEndSize and not sizeof.
constexpr char LineEnd[] = "\r\n";
constexpr qsizetype LineEndSize = 2;

QString tab() {
    return QStringLiteral("\t");
}

QString statLine(const char* label, const QString& effective, const QString& base) {
    return tab() + QLatin1String(label) + effective + QStringLiteral(" (") + base +
           QStringLiteral(")");
}

} // namespace

// A chunk size of 0 or less becomes 1 byte, and makeRoom() then grows the buffer to fit the lines.
// Without a device the buffer stays empty, so a caller of space() has to check HasDevice() itself.
ReportWriter::ReportWriter(QIODevice* device, qsizetype chunkSize) : device_(device) {
    if (device_)
        buffer_.resize(static_cast<size_t>(chunkSize > 0 ? chunkSize : 1));
}

// Lets the helper finish a chunk it was already given, but does not write what is still in
// buffer_: call Flush() before the writer goes. A thread that is still joinable when its
// std::thread is destroyed ends the program, hence the join.
ReportWriter::~ReportWriter() {
    if (!helper_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

// Runs on the helper thread. It holds the lock whenever it reads or changes the shared fields and
// lets go of it only while the device writes.
void ReportWriter::helperLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stop_; });
        // pending_ is tested rather than stop_, so a chunk handed over just before the destructor
        // set stop_ is still written before the thread ends.
        if (!pending_)
            return;
        const char* data = spare_.data();
        const qsizetype size = pendingSize_;
        // data stays valid without the lock, because the caller leaves spare_ alone until it has
        // seen pending_ turn false.
        lock.unlock();
        // The text goes into a local first: helperError_ may be touched only under the lock, which
        // is not held here.
        QString error;
        const bool ok = writeAll(data, size, &error);
        lock.lock();
        if (!ok && !helperFailed_) {
            helperFailed_ = true;
            helperError_ = error;
        }
        pending_ = false;
        changed_.notify_all();
    }
}

// This is also where a failure on the helper reaches the caller, so failed_ may turn true only one
// chunk after the write that failed. With no thread started there is nothing to wait for or to
// collect.
void ReportWriter::waitForHelper() {
    if (!helper_.joinable())
        return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    if (helperFailed_ && !failed_) {
        failed_ = true;
        error_ = helperError_;
    }
}

// Called when the next size bytes do not fit. With a 100-byte buffer, 90 bytes used and a line of
// 20, the 90 bytes go to the helper and the line starts at offset 0 of the other buffer. Lines are
// therefore never split between chunks, and a pointer got earlier from space() must not be used
// after this call.
void ReportWriter::makeRoom(qsizetype size) {
    if (!failed_ && used_ > 0) {
        waitForHelper();
        if (!failed_) {
            // The full buffer goes to the helper; lines go on into the spare one.
            if (spare_.size() < buffer_.size())
                spare_.resize(buffer_.size());
            {
                // The helper is idle here, since waitForHelper() has returned, so the swap cannot
                // pull a buffer away from under a write. The size has to be stored before used_ is
                // cleared below.
                const std::lock_guard lock(mutex_);
                buffer_.swap(spare_);
                pendingSize_ = used_;
                pending_ = true;
            }
            // The first full chunk starts the thread. pending_ is already true by then, so the
            // thread's first wait returns at once and needs no notification.
            if (helper_.joinable())
                changed_.notify_all();
            else
                helper_ = std::thread([this] { helperLoop(); });
            // Counted at the hand-over, so that BytesWritten() stays the same when used_ drops: 0
            // + 90 becomes 90 + 0.
            written_ += used_;
        }
    }
    // Done after a failure too: the buffer is then filled over and over and its lines are dropped,
    // which gives AttackLineWriter::Write() room although it never looks at failed_.
    used_ = 0;
    // The larger size is kept. At the next hand-over spare_ is grown to match before the swap, so
    // the buffer being filled does not shrink again.
    if (size > static_cast<qsizetype>(buffer_.size())) // a line longer than a chunk
        buffer_.resize(static_cast<size_t>(size));
}

// The pointer is taken before used_ grows, because space() returns the current end of the buffer
// and may first move that end back to 0.
char* ReportWriter::reserve(qsizetype size) {
    char* at = space(size);
    used_ += size;
    return at;
}

void ReportWriter::WriteReportLine(const QString& text) {
    if (!device_ || failed_)
        return;
    const QByteArray utf8 = text.toUtf8();
    // The view points into utf8, which only has to live until this call returns, as the bytes are
    // copied within it.
    WriteUtf8Line({QByteArrayView(utf8)});
}

// Adds up the whole line first and reserves it in one go: pieces of 2 and 1 bytes reserve 5 with
// the line end. Reserving piece by piece could let makeRoom() swap buffers in the middle of a
// line.
void ReportWriter::WriteUtf8Line(std::initializer_list<QByteArrayView> pieces) {
    if (!device_ || failed_)
        return;
    qsizetype size = LineEndSize;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    char* at = reserve(size);
    for (const QByteArrayView piece : pieces) {
        if (piece.isEmpty()) // an empty view may have no data at all
            continue;
        std::memcpy(at, piece.data(), static_cast<size_t>(piece.size()));
        at += piece.size();
    }
    std::memcpy(at, LineEnd, LineEndSize);
}

// A device may take fewer bytes than offered: if it takes 6 of 10, the loop offers the remaining
// 4. A result of 0 counts as a failure as well, since retrying might never end. Runs on either
// thread, but never on both at once.
bool ReportWriter::writeAll(const char* data, qsizetype size, QString* error) {
    while (size > 0) {
        const qint64 n = device_->write(data, size);
        if (n <= 0) {
            *error = device_->errorString();
            return false;
        }
        data += n;
        size -= static_cast<qsizetype>(n);
    }
    return true;
}

bool ReportWriter::Flush() {
    if (!device_)
        return true;
    // Comes first to keep the chunks in order and to leave the device to this thread alone for the
    // write below.
    waitForHelper();
    if (!failed_ && used_ > 0) {
        if (writeAll(buffer_.data(), used_, &error_))
            written_ += used_;
        else
            failed_ = true;
    }
    // A second Flush() thus writes nothing twice. After a failure the buffered lines are given up.
    used_ = 0;
    return !failed_;
}

QString ReportDateText(const QDate& date) {
    return UserShortDateText(date);
}

QString ReportTimeText(const QTime& time) {
    return UserTimeText(time);
}

QStringList ReportHeaderLines(const QDateTime& now, const QString& qtyText1, const QString& name1,
                              const QString& qtyText2, const QString& name2) {
    return ReportHeaderLinesOf(now, qtyText1 + QLatin1Char(' ') + name1,
                               qtyText2 + QLatin1Char(' ') + name2);
}

QStringList ReportHeaderLinesOf(const QDateTime& now, const QString& side1, const QString& side2) {
    // Date and time come from the same now, so a report made around midnight cannot pair one day's
    // date with the other day's time.
    return {QStringLiteral("Date : ") + ReportDateText(now.date()),
            QStringLiteral("Time : ") + ReportTimeText(now.time()),
            QString(),
            QStringLiteral("A battle between ") + side1 + QStringLiteral(" and ") + side2,
            QString(),
            QStringLiteral("Stats : ")};
}

QStringList StatsBlockLines(const UnitRecord& unit, float bonusMultiplier,
                            const QString& currentTech) {
    return GroupStatsBlockLines(unit, FloatText(bonusMultiplier), currentTech, {});
}

QStringList GroupStatsBlockLines(const UnitRecord& unit, const QString& bonusText,
                                 const QString& currentTech, const QStringList& againstLines) {
    QStringList lines{
        QStringLiteral(" * ") + unit.Name,
        statLine("Hack Damage   : ", FloatText(unit.EffHackDmg), FloatText(unit.HackDmg)),
        statLine("Pierce Damage : ", FloatText(unit.EffPierceDmg), FloatText(unit.PierceDmg)),
        statLine("Crush Damage  : ", FloatText(unit.EffCrushDmg), FloatText(unit.CrushDmg)),
        statLine("Hack Armor    : ", FloatText(unit.EffHackArm), FloatText(unit.HackArm)),
        statLine("Pierce Armor  : ", FloatText(unit.EffPierceArm), FloatText(unit.PierceArm)),
        statLine("Crush Armor   : ", FloatText(unit.EffCrushArm), FloatText(unit.CrushArm)),
        statLine("Hitpoints     : ", FloatText(unit.EffHP), FloatText(unit.HP)),
        statLine("Range         : ", FloatText(unit.EffRange), IntText(unit.Range)),
        statLine("Speed         : ", FloatText(unit.EffSpeed), FloatText(unit.Speed)),
        tab() + QStringLiteral("Bonus         : ") + bonusText,
        tab() + QStringLiteral("Upgrades      : ") + currentTech,
    };
    lines << againstLines << QString();
    return lines;
}

QString AgainstLine(const QString& enemyName, const QString& currentTech) {
    return tab() + QStringLiteral("Against ") + enemyName + QStringLiteral(" : ") + currentTech;
}

// Stops at the end of the shorter list: three multipliers with two names give two parts, and an
// empty list gives an empty text.
QString BonusAgainstText(const QList<float>& multipliers, const QStringList& enemyNames) {
    QStringList parts;
    for (qsizetype i = 0; i < multipliers.size() && i < enemyNames.size(); ++i)
        parts << FloatText(multipliers.at(i)) + QStringLiteral(" against ") + enemyNames.at(i);
    return parts.join(QStringLiteral(", "));
}

QString FlyingNote(const QString& nameA, const QString& nameB) {
    return nameA + QStringLiteral(" won't deal any damage to ") + nameB +
           QStringLiteral(" because ") + nameB + QStringLiteral(" is flying.");
}

QString AtSeaNote(const QString& nameA, const QString& nameB) {
    return nameA + QStringLiteral(" won't deal any damage to ") + nameB +
           QStringLiteral(" because ") + nameB + QStringLiteral(" is at sea.");
}

QString WontReachNote(const QString& nameA, const QString& nameB) {
    return nameA + QStringLiteral(" won't reach ") + nameB + QStringLiteral(" because ") + nameA +
           QStringLiteral(" is at sea while ") + nameB + QStringLiteral(" isn't.");
}

QString NeitherLine() {
    return QStringLiteral("Neither units deal damage, battle terminated");
}

QString AnnouncementLine(const QString& nameL, const QString& nameS) {
    return nameL + QStringLiteral(" have longer range than ") + nameS + QStringLiteral(" so the ") +
           nameL + QStringLiteral(" will attack the ") + nameS + QStringLiteral(" until the ") +
           nameS + QStringLiteral(" reaches the ") + nameL;
}

// AttackLineWriter builds this same line from its own copies of the wording, in its constructor,
// addTail() and otherTail(). A change to the text here has to be made there too.
QString AttackLine(const QString& nameX, qint64 attacker, float damage, const QString& nameY,
                   qint64 target, float hitPointsLeft) {
    return tab() + nameX + QStringLiteral(" #") + IntText(attacker) + QStringLiteral(" deals ") +
           DamageText(damage) + QStringLiteral(" damage to ") + nameY + QStringLiteral(" #") +
           IntText(target) + QStringLiteral(" (") + HitPointsText(hitPointsLeft) +
           QStringLiteral(" hitpoints left)");
}

QString DistanceLine(const QString& nameS, float distance, const QString& nameL) {
    return tab() + tab() + nameS + QStringLiteral(" are now ") + FloatText(distance) +
           QStringLiteral(" yards away from ") + nameL;
}

QStringList ArrivalLines(const QString& nameS, const QString& nameL) {
    return {QString(),
            nameS + QStringLiteral(" has now reached ") + nameL +
                QStringLiteral(" and will now start to deal damage"),
            QString()};
}

QString GuardLine(qint64 round) {
    return QStringLiteral("No unit lost hitpoints in round #") + IntText(round) +
           QStringLiteral(", battle terminated");
}

QStringList UnlistedLines(qint64 round) {
    return {QString(), QStringLiteral("Rounds from #") + IntText(round) +
                           QStringLiteral(" on are not listed")};
}

QStringList EndBlockLines() {
    return {QString(), QStringLiteral("* END OF BATTLE *"), QString()};
}

// Only exactly 1 takes the singular, so 0 reads "0 units" and "0 rounds".
QString WinnerLine(const QString& nameW, qint64 survivors, qint64 rounds) {
    return QStringLiteral("The winner was ") + nameW + QStringLiteral(" with ") +
           IntText(survivors) +
           (survivors == 1 ? QStringLiteral(" unit left after ")
                           : QStringLiteral(" units left after ")) +
           IntText(rounds) + (rounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}

QString DrawLine(qint64 rounds) {
    return QStringLiteral("The battle ended up in a draw after ") + IntText(rounds) +
           (rounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}

QStringList SurvivorTitleLines() {
    return {QString(), QStringLiteral("Survivors :"), QString()};
}

QString GroupSurvivorLine(const QString& name, const QString& qtyText, qint64 survivors) {
    return QStringLiteral(" * ") + name + QStringLiteral(" (") + qtyText + QStringLiteral(") : ") +
           IntText(survivors) +
           (survivors == 1 ? QStringLiteral(" unit left") : QStringLiteral(" units left"));
}

QStringList CostTitleLines() {
    return {QString(), QStringLiteral("Cost :"), QString()};
}

QStringList CostBlockLines(const UnitRecord& unit, const QString& qtyText, double quantity,
                           const TechCosts& tech) {
    ResourceTotals totals;
    // Needs a statement of its own before the return: it fills totals, and the operands of one +
    // expression could be evaluated in either order.
    QStringList lines = UnitCostLines(unit, qtyText, quantity, &totals);
    return lines + TechTotalCostLines(tech, totals);
}

// Adds to *totals without clearing it, so several groups can share one object that starts at zero:
// 20 units at 50 food add 1000, and 10 more at 60 bring Food to 1600.
QStringList UnitCostLines(const UnitRecord& unit, const QString& qtyText, double quantity,
                          ResourceTotals* totals) {
    const double food = quantity * static_cast<double>(unit.CostFood);
    const double wood = quantity * static_cast<double>(unit.CostWood);
    const double gold = quantity * static_cast<double>(unit.CostGold);
    const double favor = quantity * static_cast<double>(unit.CostFavor);
    const double pop = quantity * static_cast<double>(unit.CostPop);
    totals->Food += food;
    totals->Wood += wood;
    totals->Gold += gold;
    totals->Favor += favor;
    totals->Pop += pop;
    return {
        QStringLiteral(" * ") + unit.Name + QStringLiteral(" (") + qtyText + QStringLiteral(")"),
        tab() + QStringLiteral("Food  : ") + DoubleText(food),
        tab() + QStringLiteral("Wood  : ") + DoubleText(wood),
        tab() + QStringLiteral("Gold  : ") + DoubleText(gold),
        tab() + QStringLiteral("Favor : ") + DoubleText(favor),
        tab() + QStringLiteral("Pop   : ") + DoubleText(pop),
        QString(),
    };
}

// The tech costs are added for display only and units stays unchanged: 1600 food for units and 300
// for techs show a total of 1900. Pass the totals after all groups of the side have been added.
QStringList TechTotalCostLines(const TechCosts& tech, const ResourceTotals& units) {
    return {
        QStringLiteral(" * Tech (total)"),
        tab() + QStringLiteral("Food  : ") + IntText(tech.Food),
        tab() + QStringLiteral("Wood  : ") + IntText(tech.Wood),
        tab() + QStringLiteral("Gold  : ") + IntText(tech.Gold),
        tab() + QStringLiteral("Favor : ") + IntText(tech.Favor),
        QString(),
        QStringLiteral(" * Total"),
        tab() + QStringLiteral("Food  : ") +
            DoubleText(units.Food + static_cast<double>(tech.Food)),
        tab() + QStringLiteral("Wood  : ") +
            DoubleText(units.Wood + static_cast<double>(tech.Wood)),
        tab() + QStringLiteral("Gold  : ") +
            DoubleText(units.Gold + static_cast<double>(tech.Gold)),
        tab() + QStringLiteral("Favor : ") +
            DoubleText(units.Favor + static_cast<double>(tech.Favor)),
        tab() + QStringLiteral("Pop   : ") + DoubleText(units.Pop), // techs cost no population
        QString(),
    };
}

QString SeparatorLine() {
    return QStringLiteral("---------------------");
}

// A line is head, target and tail: "\tPikeman #3 deals 5 damage to Bowman #", then "7 (", then "12
// hitpoints left)\r\n". Numbers start at 1 while the vectors start at 0, so unit k is found at
// index k - 1.
AttackLineWriter::AttackLineWriter(const QString& nameX, int attackers, float damage,
                                   const QString& nameY, int targets) {
    const QString middle = QStringLiteral(" deals ") + DamageText(damage) +
                           QStringLiteral(" damage to ") + nameY + QStringLiteral(" #");
    for (int k = 1; k <= attackers; ++k)
        heads_.push_back(
            add((tab() + nameX + QStringLiteral(" #") + IntText(k) + middle).toUtf8()));
    for (int t = 1; t <= targets; ++t)
        targets_.push_back(add((IntText(t) + QStringLiteral(" (")).toUtf8()));
}

// Only the arena's end needs padding, as earlier pieces are followed by later ones. So the old
// padding is cut off and new padding added: after pieces of 10 and 5 bytes the second has offset
// 10 and the arena holds 15 + 64 bytes. Appending may move the arena, which is why pieces are
// offsets and why Write() gets its tail before it takes the arena's address.
AttackLineWriter::Piece AttackLineWriter::add(const QByteArray& bytes) {
    arena_.chop(Slack);
    const Piece piece{arena_.size(), bytes.size()};
    arena_.append(bytes);
    arena_.append(QByteArray(Slack, '\0'));
    return piece;
}

AttackLineWriter::Piece AttackLineWriter::addTail(int whole) {
    const size_t index = static_cast<size_t>(whole);
    // Entries skipped by the resize keep size 0, which tail() reads as not made yet. The index can
    // reach 65536 itself, because 65535.5 is below CachedTails but rounds up.
    if (index >= tails_.size())
        tails_.resize(index + 1);
    tails_[index] =
        add((HitPointsText(static_cast<float>(whole)) + QStringLiteral(" hitpoints left)\r\n"))
                .toUtf8());
    return tails_[index];
}

// Serves negative values, NaN and values from CachedTails up. The text lives in other_ only until
// the next such call, and the returned size leaves out the padding that copyPiece() may read.
AttackLineWriter::Piece AttackLineWriter::otherTail(float hitPoints) {
    other_ = (HitPointsText(hitPoints) + QStringLiteral(" hitpoints left)\r\n")).toUtf8();
    const qsizetype size = other_.size();
    other_.append(QByteArray(Slack, '\0'));
    return {-1, size};
}

// *message is set only on failure. Both texts go into one arg() call, so a "%2" inside the path is
// not taken for a placeholder.
bool OpenReportFile(QFile* file, const QString& path, QString* message) {
    const QString shown = QDir::toNativeSeparators(path);
    // A missing file (the first run) is simply created. Only a regular file is
    // deleted: a device named as the report (kelvador-sim --report) stays.
    QFile old(path);
    if (QFileInfo(path).isFile() && !old.remove()) {
        *message = QStringLiteral("Cannot delete the battle report file %1: %2")
                       .arg(shown, old.errorString());
        return false;
    }
    file->setFileName(path);
    // Truncate matters where nothing was deleted above. Unbuffered avoids a second buffer in
    // QFile, since ReportWriter already gathers large chunks.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *message = QStringLiteral("Cannot create the battle report file %1: %2")
                       .arg(shown, file->errorString());
        return false;
    }
    return true;
}

bool CloseReportFile(QFile* file, const QString& path, QString* message) {
    // Closing comes before the error check because closing can itself fail. Call this only after
    // ReportWriter::Flush(), when the helper no longer uses the file; failures of earlier writes
    // are told by Flush() and ErrorString().
    file->close();
    if (file->error() == QFileDevice::NoError)
        return true;
    *message = QStringLiteral("Cannot write the battle report file %1: %2")
                   .arg(QDir::toNativeSeparators(path), file->errorString());
    return false;
}
