// Whole-process CPU time (user + system) of kelvador --screenshot against an
// empty Qt Widgets window of the same size doing the same grab, run side by
// side and alternately, so that both see the same machine load.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// CPU seconds of one run of the program, or a negative value when it failed.
double CpuSeconds(const QStringList& command) {
    std::vector<QByteArray> bytes;
    for (const QString& arg : command)
        bytes.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The programs' warnings would only clutter the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Both programs on the same platform; without a display that is offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const QStringList kelvador{QStringLiteral(KELVADOR_PROGRAM), QStringLiteral("--screenshot"),
                               shot};
    const QStringList empty{QStringLiteral(EMPTY_WINDOW_PROGRAM), shot};

    const int runs = 11;
    std::vector<double> program;
    std::vector<double> floor;
    // One run of each first, unmeasured: both then start with warm caches.
    if (CpuSeconds(kelvador) < 0 || CpuSeconds(empty) < 0) {
        std::fprintf(stderr, "a program did not run\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const double a = CpuSeconds(kelvador);
        const double b = CpuSeconds(empty);
        if (a < 0 || b < 0)
            return 1;
        program.push_back(a);
        floor.push_back(b);
    }
    const double p = Median(program);
    const double f = Median(floor);
    std::printf("kelvador --screenshot: %.1f ms CPU (median of %d)\n", p * 1e3, runs);
    std::printf("empty window, same grab: %.1f ms CPU\n", f * 1e3);
    std::printf("ratio: %.2fx (aim: at most 1.3x)\n", p / f);
    return 0;
}
