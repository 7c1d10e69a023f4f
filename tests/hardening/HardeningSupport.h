#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

namespace hardening {

// Takes a report of any size without keeping its attack lines: counts them
// and keeps every other line, so a million-line report costs no memory.
class ReportTally : public QIODevice {
public:
    ReportTally() { open(QIODevice::WriteOnly); }

    qint64 bytes = 0;
    qint64 attackLines = 0;
    QStringList otherLines; // in order, without their CR LF
    bool allCrLf = true;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        bytes += size;
        partial_.append(data, static_cast<qsizetype>(size));
        qsizetype start = 0;
        for (qsizetype end; (end = partial_.indexOf('\n', start)) >= 0; start = end + 1) {
            QByteArrayView line(partial_.constData() + start, end - start);
            if (!line.endsWith('\r'))
                allCrLf = false;
            else
                line.chop(1);
            if (line.startsWith('\t') && line.contains(" deals "))
                ++attackLines;
            else
                otherLines.append(QString::fromUtf8(line));
        }
        partial_.remove(0, start);
        return size;
    }

private:
    QByteArray partial_;
};

// A disk that fills up after `capacity` bytes: it keeps what fits, then fails.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 capacity) : capacity_(capacity) { open(QIODevice::WriteOnly); }

    QByteArray kept;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 room = capacity_ - kept.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(room, size);
        kept.append(data, static_cast<qsizetype>(n));
        return n;
    }

private:
    qint64 capacity_;
};

} // namespace hardening
