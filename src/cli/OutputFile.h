#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <csignal>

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
// user named. How a named target is written is decided by open(), before
// anything is computed:
//
//  - a new file, or a plain regular file with a single link, is written to a
//    temporary file beside it (unnamed where the file system has them) and
//    renamed over it only when complete, so a failed write keeps the old file;
//  - a symbolic link to a regular file, a file with several links, and a file
//    that cannot be renamed over (a mount point, such as a bind-mounted file)
//    are opened, truncated and written where they are: owner, mode and the
//    other links stay;
//  - a device, a FIFO, /dev/stdout and the like are opened for appending and
//    never truncated or replaced;
//  - a dangling symbolic link and a loop of links are errors, and so is a link
//    of another user in a shared folder (sticky and writable by all, as /tmp).
//
// A named temporary file is removed when the program ends by SIGINT, SIGTERM
// or SIGHUP; the program still ends by that signal.
class OutputFile {
public:
    // How open() writes the target.
    enum class Way { StandardOutput, Replaced, Truncated, Appended };

    explicit OutputFile(const QString& path);
    // An uncommitted temporary file is removed; the target stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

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
    // What open() decided.
    Way way() const { return way_; }

    // True for a target that must be written where it is: anything that
    // exists and is not a regular file, and the names of devices and open
    // descriptors (/dev/..., /proc/...), even when they lead to a regular file.
    static bool WrittenInPlace(const QString& path);

    // Set (to anything but "0") in the environment, this turns off unnamed
    // temporary files, as on a file system that has none. For tests only.
    static constexpr const char* NoUnnamedTemporaryFiles = "KELVADOR_TEST_NO_UNNAMED_TEMPFILES";

private:
    bool openAppended();
    bool openTruncated(bool followLink);
    // existingMode: the permissions of the file replaced, or -1 for a new file.
    bool openReplaced(int existingMode);
    bool fail(const QString& why);
    void dropTemporary();

    QString path_;
    QFile direct_;
    DescriptorDevice standardOutput_;
    Way way_ = Way::StandardOutput;
    QByteArray temporary_; // the named temporary file, while there is one
    bool unnamed_ = false; // the temporary file has no name until commit
    QString error_;
};

// While it lives, a write to a pipe that nobody reads any more fails with
// EPIPE instead of ending the process.
class IgnoredBrokenPipe {
public:
    IgnoredBrokenPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(SIGPIPE, &ignore, &previous_) == 0;
    }
    ~IgnoredBrokenPipe() {
        if (saved_)
            ::sigaction(SIGPIPE, &previous_, nullptr);
    }
    IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
    IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

private:
    struct sigaction previous_ {};
    bool saved_ = false;
};

} // namespace cli
