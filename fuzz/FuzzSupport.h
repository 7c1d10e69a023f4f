#pragma once

// Shared by the fuzz targets: a scratch folder made once per process, the
// locale a run reads numbers in, and a check that stops the fuzzer on the
// first broken invariant.

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken invariant is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant broken: %s\n", #condition);                            \
            std::fprintf(stderr, "" __VA_ARGS__);                                                  \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// One folder per process; writing the same few files again is far cheaper
// than making a folder for every input.
inline const QString& ScratchDir() {
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

inline void WriteScratchFile(const QString& name, const QByteArray& bytes) {
    QFile file(ScratchDir() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(name));
        std::abort();
    }
}

// The user's number formats a run may meet: "." with "," groups, "," with "."
// groups, "," with narrow blanks, and "." with apostrophes.
struct LocaleChoice {
    QLocale locale;
    QString separator; // what GetLocaleText(22) gives there
};

inline const LocaleChoice& PickLocale(uint8_t selector) {
    static const LocaleChoice choices[] = {
        {QLocale::c(), QStringLiteral(".")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral(".")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral(",")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral(",")},
        {QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral(".")},
    };
    constexpr unsigned count = sizeof choices / sizeof choices[0];
    const LocaleChoice& choice = choices[selector % count];
    static int current = -1;
    if (current != static_cast<int>(selector % count)) {
        QLocale::setDefault(choice.locale);
        current = static_cast<int>(selector % count);
    }
    return choice;
}

} // namespace fuzz
