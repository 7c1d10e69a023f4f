#pragma once

#include "catalog/UnitRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QIODevice;

// Writes the battle report line by line, UTF-8 with CR LF line ends. Lines
// are gathered in one buffer and handed to the device in large chunks, so a
// report of a million lines costs little more than writing its bytes. Without
// a device the lines are dropped. After the first failed write nothing more is
// written and Failed() stays true.
class ReportWriter {
public:
    explicit ReportWriter(QIODevice* device, qsizetype chunkSize = 1 << 20);
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Appends text + CR LF.
    void WriteReportLine(const QString& text);
    // Appends the UTF-8 pieces, one after the other, + CR LF.
    void WriteUtf8Line(std::initializer_list<QByteArrayView> pieces);
    // Hands everything buffered to the device. False once a write has failed.
    bool Flush();

    bool HasDevice() const { return device_ != nullptr; }
    bool Failed() const { return failed_; }
    QString ErrorString() const { return error_; }
    // Bytes of all lines written so far, buffered ones included.
    qint64 BytesWritten() const { return written_ + used_; }

private:
    char* reserve(qsizetype size);

    QIODevice* device_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    qint64 written_ = 0;
    bool failed_ = false;
    QString error_;
};

// The date and time of the report: the user's short date format, and the
// user's time format with seconds but without a time zone ("18:30:05").
QString ReportDateText(const QDate& date);
QString ReportTimeText(const QTime& time);

// The report's opening: date, time, empty, battle line, empty, stats title.
QStringList ReportHeaderLines(const QDateTime& now, const QString& qtyText1, const QString& name1,
                              const QString& qtyText2, const QString& name2);

// One side's stats block, the empty line after it included.
QStringList StatsBlockLines(const UnitRecord& unit, float bonusMultiplier,
                            const QString& currentTech);

// Notes of the no-damage rules: a cannot damage (or reach) b.
QString FlyingNote(const QString& nameA, const QString& nameB);
QString AtSeaNote(const QString& nameA, const QString& nameB);
QString WontReachNote(const QString& nameA, const QString& nameB);
QString NeitherLine();

// L: the long-range side, S: the short-range side.
QString AnnouncementLine(const QString& nameL, const QString& nameS);
QStringList RoundHeaderLines(qint64 round);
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

// Per-side tech totals that the cost block charges.
struct TechCosts {
    qint32 Food = 0;
    qint32 Wood = 0;
    qint32 Gold = 0;
    qint32 Favor = 0;
};

QStringList CostTitleLines();
// One side's cost block, the closing empty line included. quantity is the whole
// number of units that fought; qtyText the text of the side's quantity box.
QStringList CostBlockLines(const UnitRecord& unit, const QString& qtyText, double quantity,
                           const TechCosts& tech);
QString SeparatorLine();

// The attack lines of one side's hits in the fast form: every piece of text
// that does not change from hit to hit is made once, as UTF-8, and each line is
// put together from ready pieces. The result is byte for byte AttackLine().
class AttackLineWriter {
public:
    AttackLineWriter(const QString& nameX, int attackers, float damage, const QString& nameY,
                     int targets);
    // attacker in 1..attackers, target in 1..targets.
    void Write(ReportWriter& writer, int attacker, int target, float hitPointsLeft);

private:
    QByteArrayView hitPointsText(float hitPoints);

    std::vector<QByteArray> heads_;   // "\tX #k deals D damage to Y #"
    std::vector<QByteArray> targets_; // "t ("
    std::vector<QByteArray> hitPoints_;
    QByteArray other_;
};
