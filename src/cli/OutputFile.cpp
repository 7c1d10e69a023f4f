#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

bool systemName(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return absolute.startsWith(QLatin1String("/dev/")) ||
           absolute.startsWith(QLatin1String("/proc/"));
}

// A name of one of our own descriptors is written through a copy of it,
// sharing its offset with what else the program prints there; anything else is
// opened for appending.
int openInPlace(const QString& path) {
    static const QRegularExpression own(
        QStringLiteral("^/(?:dev/(stdout|stderr)|dev/fd/(\\d+)|proc/self/fd/(\\d+))$"));
    const QRegularExpressionMatch match = own.match(QDir::cleanPath(path));
    if (match.hasMatch()) {
        bool ok = true;
        const int fd = match.captured(1) == QLatin1String("stdout")   ? STDOUT_FILENO
                       : match.captured(1) == QLatin1String("stderr") ? STDERR_FILENO
                       : !match.captured(2).isEmpty()                 ? match.captured(2).toInt(&ok)
                                                      : match.captured(3).toInt(&ok);
        if (ok)
            return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

} // namespace

DescriptorDevice::DescriptorDevice(int fd) : fd_(fd) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            setErrorString(n < 0 ? qt_error_string(errno) : QStringLiteral("nothing was written"));
            return -1;
        }
        done += n;
    }
    return done;
}

OutputFile::OutputFile(const QString& path)
    : path_(path), save_(path), direct_(path), standardOutput_(STDOUT_FILENO) {}

bool OutputFile::WrittenInPlace(const QString& path) {
    if (systemName(path))
        return true;
    const QFileInfo info(path);
    if (info.isSymLink() && systemName(info.symLinkTarget()))
        return true;
    return info.exists() && !info.isFile();
}

bool OutputFile::open() {
    bool opened = false;
    if (isStandardOutput()) {
        return true;
    } else if (WrittenInPlace(path_)) {
        // Opened as it is, never created or truncated: what a device or a
        // descriptor leads to is not ours to cut.
        const int fd = openInPlace(path_);
        if (fd < 0)
            error_ = qt_error_string(errno);
        else
            opened = direct_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                  QFileDevice::AutoCloseHandle);
        if (!opened && fd >= 0)
            ::close(fd);
        if (!opened && error_.isEmpty())
            error_ = direct_.errorString();
        return opened;
    } else {
        inPlace_ = false;
        opened = save_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    if (!opened)
        error_ = inPlace_ ? direct_.errorString() : save_.errorString();
    return opened;
}

QIODevice* OutputFile::device() {
    if (isStandardOutput())
        return &standardOutput_;
    if (inPlace_)
        return &direct_;
    return &save_;
}

bool OutputFile::commit() {
    if (isStandardOutput()) {
        error_ = standardOutput_.errorString();
        return !standardOutput_.failed();
    }
    if (inPlace_) {
        const bool ok = direct_.flush() && direct_.error() == QFileDevice::NoError;
        if (!ok)
            error_ = direct_.errorString();
        return ok;
    }
    // The write that failed told why; the commit after it may no longer know.
    const QString earlier = save_.error() != QFileDevice::NoError ? save_.errorString() : QString();
    if (save_.commit())
        return true;
    error_ = save_.errorString();
    if (!earlier.isEmpty())
        error_ = earlier;
    return false;
}

QString OutputFile::writeError() const {
    if (isStandardOutput())
        return standardOutput_.failed() ? standardOutput_.errorString() : QString();
    const QFileDevice& device = inPlace_ ? static_cast<const QFileDevice&>(direct_) : save_;
    return device.error() != QFileDevice::NoError ? device.errorString() : QString();
}

QString OutputFile::shownName() const {
    return isStandardOutput() ? QStringLiteral("standard output") : QDir::toNativeSeparators(path_);
}

} // namespace cli
