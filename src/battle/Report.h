#pragma once

#include "catalog/UnitRecord.h"
#include "rules/TechCosts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class QIODevice;

// Writes the battle report line by line, UTF-8 with CR LF line ends. Lines
// are gathered in a buffer of chunkSize bytes; a full buffer goes to a helper
// thread that writes it to the device while the next one fills, so a report
// of a million lines costs little more than writing its bytes. A report that
// fits in one buffer never starts the thread. Without a device the lines are
// dropped. After the first failed write nothing more is written and Failed()
// stays true. The device must not be used elsewhere until Flush() returns.
class ReportWriter {
public:
    explicit ReportWriter(QIODevice* device, qsizetype chunkSize = 1 << 20);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Appends text + CR LF.
    void WriteReportLine(const QString& text);
    // Appends the UTF-8 pieces, one after the other, + CR LF.
    void WriteUtf8Line(std::initializer_list<QByteArrayView> pieces);
    // Hands everything buffered to the device and waits until it is written.
    // False once a write has failed.
    bool Flush();

    bool HasDevice() const { return device_ != nullptr; }
    bool Failed() const { return failed_; }
    QString ErrorString() const { return error_; }
    // Bytes of all lines written so far, buffered ones included.
    qint64 BytesWritten() const { return written_ + used_; }

private:
    friend class AttackLineWriter;
    char* reserve(qsizetype size);
    // Room for size bytes at the end of the buffer; nothing counts as written
    // until commit().
    char* space(qsizetype size) {
        if (used_ + size > static_cast<qsizetype>(buffer_.size()))
            makeRoom(size);
        return buffer_.data() + used_;
    }
    void makeRoom(qsizetype size);
    void commit(qsizetype size) { used_ += size; }
    // Waits until the helper thread has written what it was given.
    void waitForHelper();
    void helperLoop();
    // Writes bytes to the device; the error text when it fails.
    bool writeAll(const char* data, qsizetype size, QString* error);

    QIODevice* device_;
    std::vector<char> buffer_; // being filled
    qsizetype used_ = 0;
    qint64 written_ = 0;
    bool failed_ = false;
    QString error_;

    // The hand-over to the helper thread: spare_ holds pendingSize_ bytes to
    // write while pending_; the helper alone touches the device meanwhile.
    std::vector<char> spare_;
    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable changed_;
    qsizetype pendingSize_ = 0;
    bool pending_ = false;
    bool stop_ = false;
    bool helperFailed_ = false;
    QString helperError_;
};

// The date and time of the report: the user's short date format, and the
// user's time format with seconds but without a time zone ("18:30:05").
QString ReportDateText(const QDate& date);
QString ReportTimeText(const QTime& time);

// The report's opening: date, time, empty, battle line, empty, stats title.
QStringList ReportHeaderLines(const QDateTime& now, const QString& qtyText1, const QString& name1,
                              const QString& qtyText2, const QString& name2);
// The same opening with each side as one text: "20 Pikeman, 10 Bowman".
QStringList ReportHeaderLinesOf(const QDateTime& now, const QString& side1, const QString& side2);

// One side's stats block, the empty line after it included.
QStringList StatsBlockLines(const UnitRecord& unit, float bonusMultiplier,
                            const QString& currentTech);
// A group's stats block in an army battle: the bonus line's text as given,
// and after the upgrades line the lines of AgainstLine.
QStringList GroupStatsBlockLines(const UnitRecord& unit, const QString& bonusText,
                                 const QString& currentTech, const QStringList& againstLines);
// The techs a group takes against one enemy group where they are not its own:
// "\tAgainst Goat Rider : Sharp Edge, Crawler Bane".
QString AgainstLine(const QString& enemyName, const QString& currentTech);
// A group's multipliers against several enemy groups, where they differ:
// "2 against Goat Rider, 1 against Pebble Hurler".
QString BonusAgainstText(const QList<float>& multipliers, const QStringList& enemyNames);

// Notes of the no-damage rules: a cannot damage (or reach) b.
QString FlyingNote(const QString& nameA, const QString& nameB);
QString AtSeaNote(const QString& nameA, const QString& nameB);
QString WontReachNote(const QString& nameA, const QString& nameB);
QString NeitherLine();

// L: the long-range side, S: the short-range side.
QString AnnouncementLine(const QString& nameL, const QString& nameS);
QString AttackLine(const QString& nameX, qint64 attacker, float damage, const QString& nameY,
                   qint64 target, float hitPointsLeft);
QString DistanceLine(const QString& nameS, float distance, const QString& nameL);
QStringList ArrivalLines(const QString& nameS, const QString& nameL);

// A round in which no unit lost hit points (and the distance did not shrink)
// would repeat for ever: the battle ends there.
QString GuardLine(qint64 round);
// Written once when the report already lists as many attack lines as it may.
QStringList UnlistedLines(qint64 round);

QStringList EndBlockLines();
QString WinnerLine(const QString& nameW, qint64 survivors, qint64 rounds);
QString DrawLine(qint64 rounds);

// An army's survivors, group by group: the title, then one line per group
// (" * Pikeman (20) : 8 units left"), a separator between the sides.
QStringList SurvivorTitleLines();
QString GroupSurvivorLine(const QString& name, const QString& qtyText, qint64 survivors);

QStringList CostTitleLines();
// One side's cost block, the closing empty line included. quantity is the whole
// number of units that fought; qtyText the text of the side's quantity box.
QStringList CostBlockLines(const UnitRecord& unit, const QString& qtyText, double quantity,
                           const TechCosts& tech);
// The pieces of a cost block: each group's units (their costs added to
// *totals), then the side's techs once and its total.
struct ResourceTotals {
    double Food = 0;
    double Wood = 0;
    double Gold = 0;
    double Favor = 0;
    double Pop = 0;
};
QStringList UnitCostLines(const UnitRecord& unit, const QString& qtyText, double quantity,
                          ResourceTotals* totals);
QStringList TechTotalCostLines(const TechCosts& tech, const ResourceTotals& units);
QString SeparatorLine();

// The report file at path: an old regular file there is deleted, a new one
// created. False with the message naming the file.
bool OpenReportFile(QFile* file, const QString& path, QString* message);
// Closes it; false with the message when the closing write failed.
bool CloseReportFile(QFile* file, const QString& path, QString* message);

// The attack lines of one side's hits in the fast form: every piece of text
// that does not change from hit to hit is made once, as UTF-8, and each line is
// put together from three ready pieces. The result is byte for byte AttackLine().
class AttackLineWriter {
public:
    AttackLineWriter(const QString& nameX, int attackers, float damage, const QString& nameY,
                     int targets);

    // attacker in 1..attackers, target in 1..targets; the writer has a
    // device. Inline: a long battle writes a million of these. After a failed
    // write the lines are dropped chunk by chunk.
    void Write(ReportWriter& writer, int attacker, int target, float hitPointsLeft) {
        const Piece t = tail(hitPointsLeft);
        const Piece h = heads_[static_cast<size_t>(attacker - 1)];
        const Piece n = targets_[static_cast<size_t>(target - 1)];
        const qsizetype size = h.size + n.size + t.size;
        char* at = writer.space(size + Slack);
        const char* arena = arena_.constData();
        at = copyPiece(at, arena + h.offset, h.size);
        at = copyPiece(at, arena + n.offset, n.size);
        copyPiece(at, t.offset < 0 ? other_.constData() : arena + t.offset, t.size);
        writer.commit(size);
    }

private:
    // A piece is copied with at least Slack bytes at once, which is quicker
    // than copying exactly its bytes: the arena holds Slack readable bytes
    // after every piece, and the bytes copied past a piece's end are
    // overwritten by the next piece or lie beyond the line.
    static constexpr qsizetype Slack = 64;
    struct Piece {
        qsizetype offset = 0; // -1: other_
        qsizetype size = 0;
    };
    static char* copyPiece(char* to, const char* from, qsizetype size) {
        if (size <= 16)
            std::memcpy(to, from, 16);
        else if (size <= 32)
            std::memcpy(to, from, 32);
        else if (size <= Slack)
            std::memcpy(to, from, Slack);
        else
            std::memcpy(to, from, static_cast<size_t>(size));
        return to + size;
    }

    // The text shows the whole number nearest to the hit points (halves to
    // even), so one tail per whole number serves every value that rounds to it.
    static constexpr float CachedTails = 65536.0f;
    Piece tail(float hitPoints) {
        if (hitPoints >= 0.0f && hitPoints < CachedTails) { // not NaN
            int whole = static_cast<int>(hitPoints);
            const float fraction = hitPoints - static_cast<float>(whole); // exact
            if (fraction > 0.5f || (fraction == 0.5f && (whole & 1) != 0))
                ++whole;
            const size_t index = static_cast<size_t>(whole);
            if (index < tails_.size() && tails_[index].size != 0)
                return tails_[index];
            return addTail(whole);
        }
        return otherTail(hitPoints);
    }
    Piece addTail(int whole);
    Piece otherTail(float hitPoints);
    Piece add(const QByteArray& bytes);

    QByteArray arena_;
    std::vector<Piece> heads_;   // "\tX #k deals D damage to Y #"
    std::vector<Piece> targets_; // "t ("
    std::vector<Piece> tails_;   // "h hitpoints left)\r\n" by whole hit points h
    QByteArray other_;           // the tail of hit points outside tails_
};
