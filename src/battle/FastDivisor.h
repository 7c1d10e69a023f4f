#pragma once

#include <QtGlobal>

#include <cstdint>

// Division by one divisor many times over: every volley of a counted battle
// divides by the hits that fell a unit. For a divisor d and a dividend n both
// below 2^32, n / d is the high half of n * ceil(2^64 / d), exactly: with m = ceil(2^64 / d) =
// (2^64 + e) / d for some 0 <= e < d, n * m / 2^64 = n / d + n * e / (d * 2^64),
// and the second term is below 1 / d, too little to reach the next whole
// number. d = 1 would need m = 2^64, so it keeps n instead. Larger dividends
// or divisors are divided.
class FastDivisor {
public:
    explicit FastDivisor(qint64 d)
        : d_(d), small_(d > 0 && d <= UINT32_MAX),
          magic_(d > 1 && d <= UINT32_MAX ? UINT64_MAX / static_cast<quint64>(d) + 1 : 0),
          keep_(d == 1 ? ~quint64(0) : 0) {}

    qint64 divide(qint64 n) const {
        if (small_ && n <= UINT32_MAX) {
            const auto u = static_cast<quint64>(n);
            const auto high =
                static_cast<quint64>((static_cast<unsigned __int128>(u) * magic_) >> 64);
            return static_cast<qint64>(high + (u & keep_));
        }
        return n / d_;
    }

private:
    qint64 d_;
    bool small_;
    quint64 magic_;
    quint64 keep_;
};
