#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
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
int openAppending(const QString& path) {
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

// The named temporary file of the running command, removed by the handler of
// the signals that end a run from outside. Only a lock-free flag and a fixed
// buffer are touched there: both are safe in a signal handler.
constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
char temporaryName[PATH_MAX];
std::atomic<bool> temporaryNamed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void removeTemporaryAndEnd(int signal) {
    if (temporaryNamed.load())
        ::unlink(temporaryName);
    // Ended by the signal itself, so the status the caller sees stays 128 + signal:
    // it is blocked while this runs and arrives, with its default action, on return.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Installed once, for the signals that are not ignored (nohup keeps SIGHUP
// ignored, and so does a background job for SIGINT).
void installCleanup() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : CleanedSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&cleanup.sa_mask);
        for (const int other : CleanedSignals)
            sigaddset(&cleanup.sa_mask, other);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

// Keeps the cleaned signals away from this thread while the name changes, so
// that a name is never half written when the handler reads it.
class BlockedSignals {
public:
    BlockedSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : CleanedSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t previous_;
};

void registerTemporary(const QByteArray& name) {
    installCleanup();
    temporaryNamed.store(false);
    const size_t size = std::min(static_cast<size_t>(name.size()), sizeof temporaryName - 1);
    std::memcpy(temporaryName, name.constData(), size);
    temporaryName[size] = '\0';
    temporaryNamed.store(static_cast<size_t>(name.size()) == size);
}

void forgetTemporary() {
    temporaryNamed.store(false);
}

bool unnamedTemporaryFilesAllowed() {
    const QByteArray off = qgetenv(OutputFile::NoUnnamedTemporaryFiles);
    return off.isEmpty() || off == "0";
}

// "name.a1B2c3": six letters or digits that did not exist beside the target.
QByteArray temporaryNameFor(const QByteArray& target) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    QByteArray name = target + '.';
    for (int k = 0; k < 6; ++k)
        name += letters[pick(random)];
    return name;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mount a path lies on, or 0 where the system does not tell.
quint64 mountOf(const QByteArray& path) {
#if defined(STATX_MNT_ID)
    struct statx info {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) == 0 &&
        (info.stx_mask & STATX_MNT_ID) != 0)
        return info.stx_mnt_id;
#else
    Q_UNUSED(path);
#endif
    return 0;
}

// True when a file cannot be replaced by a rename in its folder: it is a mount
// point of its own (a bind-mounted file), on another device or mount than its
// folder.
bool mountedOnItsOwn(const QByteArray& file, const struct stat& fileInfo) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).path());
    struct stat folderInfo {};
    if (::stat(folder.constData(), &folderInfo) != 0)
        return false;
    if (folderInfo.st_dev != fileInfo.st_dev)
        return true;
    const quint64 fileMount = mountOf(file);
    const quint64 folderMount = mountOf(folder);
    return fileMount != 0 && folderMount != 0 && fileMount != folderMount;
}

// What a symbolic link holds, as it was written.
QByteArray linkText(const QByteArray& link) {
    QByteArray text(PATH_MAX, '\0');
    const ssize_t size =
        ::readlink(link.constData(), text.data(), static_cast<size_t>(text.size()));
    text.resize(size < 0 ? 0 : size);
    return text;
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

OutputFile::OutputFile(const QString& path) : path_(path), standardOutput_(STDOUT_FILENO) {}

OutputFile::~OutputFile() {
    direct_.close();
    dropTemporary();
}

bool OutputFile::WrittenInPlace(const QString& path) {
    if (systemName(path))
        return true;
    const QFileInfo info(path);
    if (info.isSymLink() && systemName(info.symLinkTarget()))
        return true;
    return info.exists() && !info.isFile();
}

bool OutputFile::fail(const QString& why) {
    error_ = why;
    return false;
}

void OutputFile::dropTemporary() {
    if (temporary_.isEmpty())
        return;
    {
        const BlockedSignals blocked;
        forgetTemporary();
    }
    ::unlink(temporary_.constData());
    temporary_.clear();
}

bool OutputFile::open() {
    error_.clear();
    if (isStandardOutput()) {
        way_ = Way::StandardOutput;
        return true;
    }
    if (WrittenInPlace(path_))
        return openAppended();
    const QByteArray name = QFile::encodeName(path_);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0) {
        if (errno != ENOENT)
            return fail(qt_error_string(errno));
        return openReplaced(-1);
    }
    if (S_ISLNK(link.st_mode)) {
        // A link that someone else left in a shared folder (/tmp) is not
        // followed: it could lead anywhere its maker likes, for root too. The
        // same rule as the kernel's protected links, whether or not they are on.
        struct stat folder {};
        const QByteArray folderName = QFile::encodeName(QFileInfo(path_).path());
        if (::stat(folderName.constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && link.st_uid != ::geteuid() &&
            link.st_uid != folder.st_uid)
            return fail(QStringLiteral("it is a symbolic link of another user in a shared folder"));
        struct stat target {};
        if (::stat(name.constData(), &target) == 0)
            return openTruncated(true);
        if (errno == ELOOP)
            return fail(QStringLiteral("it is a loop of symbolic links"));
        if (errno == ENOENT)
            return fail(QStringLiteral("it is a symbolic link to %1, which does not exist")
                            .arg(QFile::decodeName(linkText(name))));
        return fail(qt_error_string(errno));
    }
    if (link.st_nlink > 1 || mountedOnItsOwn(name, link))
        return openTruncated(false);
    return openReplaced(static_cast<int>(link.st_mode & 07777));
}

// Opened as it is, never created or truncated: what a device or a descriptor
// leads to is not ours to cut.
bool OutputFile::openAppended() {
    way_ = Way::Appended;
    const int fd = openAppending(path_);
    if (fd < 0)
        return fail(qt_error_string(errno));
    if (!direct_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(direct_.errorString());
    }
    return true;
}

bool OutputFile::openTruncated(bool followLink) {
    way_ = Way::Truncated;
    const QByteArray name = QFile::encodeName(path_);
    // Never created here: the file was found, and a name that has gone since
    // is not made anew somewhere a link might now lead.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString why = S_ISDIR(info.st_mode) ? qt_error_string(EISDIR)
                                                  : QStringLiteral("it is not a regular file");
        ::close(fd);
        return fail(why);
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(qt_error_string(why));
    }
    if (!direct_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(direct_.errorString());
    }
    return true;
}

bool OutputFile::openReplaced(int existingMode) {
    way_ = Way::Replaced;
    const QByteArray name = QFile::encodeName(path_);
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).path());
    int fd = -1;
    unnamed_ = false;
    if (unnamedTemporaryFilesAllowed()) {
        // Created with the mode a new file gets (0666 less the umask).
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            unnamed_ = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(qt_error_string(errno));
    }
    if (fd < 0) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            const QByteArray candidate = temporaryNameFor(name);
            const BlockedSignals blocked;
            fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                temporary_ = candidate;
                registerTemporary(temporary_);
            } else if (errno != EEXIST) {
                return fail(qt_error_string(errno));
            }
        }
        if (fd < 0)
            return fail(qt_error_string(EEXIST));
        if (existingMode < 0)
            ::fchmod(fd, 0666 & ~currentUmask());
    }
    // The replacement keeps the permissions of the file it replaces.
    if (existingMode >= 0)
        ::fchmod(fd, static_cast<mode_t>(existingMode));
    if (!direct_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        dropTemporary();
        return fail(direct_.errorString());
    }
    return true;
}

QIODevice* OutputFile::device() {
    if (isStandardOutput())
        return &standardOutput_;
    return &direct_;
}

bool OutputFile::commit() {
    if (isStandardOutput()) {
        error_ = standardOutput_.errorString();
        return !standardOutput_.failed();
    }
    // The write that failed told why; what follows it may no longer know.
    if (direct_.error() != QFileDevice::NoError)
        return fail(direct_.errorString());
    if (!direct_.flush())
        return fail(direct_.errorString());
    if (way_ != Way::Replaced)
        return true;
    const int fd = direct_.handle();
    if (::fsync(fd) != 0)
        return fail(qt_error_string(errno));
    const QByteArray name = QFile::encodeName(path_);
    if (unnamed_) {
        // The unnamed file gets a name beside the target, then takes its place.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int attempt = 0; attempt < 100 && temporary_.isEmpty(); ++attempt) {
            const QByteArray candidate = temporaryNameFor(name);
            const BlockedSignals blocked;
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = candidate;
                registerTemporary(temporary_);
            } else if (errno != EEXIST) {
                return fail(qt_error_string(errno));
            }
        }
        if (temporary_.isEmpty())
            return fail(qt_error_string(EEXIST));
    }
    if (::rename(temporary_.constData(), name.constData()) != 0) {
        const int why = errno;
        direct_.close();
        dropTemporary();
        return fail(qt_error_string(why));
    }
    {
        const BlockedSignals blocked;
        forgetTemporary();
        temporary_.clear();
    }
    direct_.close();
    return true;
}

QString OutputFile::writeError() const {
    if (isStandardOutput())
        return standardOutput_.failed() ? standardOutput_.errorString() : QString();
    return direct_.error() != QFileDevice::NoError ? direct_.errorString() : QString();
}

QString OutputFile::shownName() const {
    return isStandardOutput() ? QStringLiteral("standard output") : QDir::toNativeSeparators(path_);
}

} // namespace cli
