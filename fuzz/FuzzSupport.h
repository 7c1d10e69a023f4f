#pragma once

// Shared by the fuzz targets: a scratch folder made once per process, the
// locale a run reads numbers in, and a check that stops the fuzzer on the
// first broken invariant.

#include "platform/LocaleText.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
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

// The number formats a run may meet, as the C library has them in effect:
// "." (C) and "," with "." groups (de_DE, when installed).
struct LocaleChoice {
    const char* name;
    QString separator; // what GetLocaleText(22) gives there
};

inline const LocaleChoice& PickLocale(uint8_t selector) {
    static LocaleChoice choices[] = {{"C", QString()}, {"de_DE.UTF-8", QString()}};
    constexpr unsigned count = sizeof choices / sizeof choices[0];
    static int current = -1;
    LocaleChoice& choice = choices[selector % count];
    if (current != static_cast<int>(selector % count)) {
        if (!std::setlocale(LC_ALL, choice.name))
            std::setlocale(LC_ALL, "C");
        choice.separator = GetLocaleText(LOCALE_SMONDECIMALSEP);
        current = static_cast<int>(selector % count);
    }
    return choice;
}

} // namespace fuzz
