#pragma once

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

class QIODevice;

namespace cli {

// An open descriptor as a device that writes everything it is given: a short
// write is continued, and a failure keeps the system's reason as its error
// string. Standard output is written through one.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd);
    bool isSequential() const override { return true; }
    // True once a write failed (errorString() says why).
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    bool failed_ = false;
};

// Where a command writes what it makes: standard output ("-") or a file the
// user named. A regular file, new or existing, is written beside its place
// and renamed over it only when complete, so a failed write keeps the old
// file; a device, a FIFO, /dev/stdout and the like are written directly and
// never replaced.
class OutputFile {
public:
    explicit OutputFile(const QString& path);

    // Opens the target; false with errorString() when it cannot be written.
    bool open();
    QIODevice* device();
    // Ends the writing: flushed, checked, and a file written beside its place
    // renamed over it. False with errorString() when anything was lost.
    bool commit();
    // The OS's reason for the last failure ("No space left on device").
    QString errorString() const { return error_; }
    // The device's reason when a write to it failed; empty otherwise.
    QString writeError() const;
    // "standard output", or the path as given with native separators.
    QString shownName() const;
    bool isStandardOutput() const { return path_ == QLatin1String("-"); }

    // True for a target that must be written where it is: anything that
    // exists and is not a regular file, and the names of devices and open
    // descriptors (/dev/..., /proc/...), even when they lead to a regular file.
    static bool WrittenInPlace(const QString& path);

private:
    QString path_;
    QSaveFile save_;
    QFile direct_;
    DescriptorDevice standardOutput_;
    bool inPlace_ = true;
    QString error_;
};

} // namespace cli
