#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>

// Writes bytes at the end of a byte array without a QString for each piece:
// the room a row will most likely take is made once, and every write checks
// that it fits, making more room when it does not, so nothing is ever
// written past the array's end. The array ends where the writing ended once
// the writer is gone.
class ByteWriter {
public:
    ByteWriter(QByteArray& out, qsizetype room) : out_(out), start_(out.size()) { grow(room); }
    ~ByteWriter() { out_.truncate(p_ - out_.constData()); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    // The bytes left before the end of the room made so far.
    qsizetype Room() const { return end_ - p_; }

    // As QString::number and JsonNumber write it: the shortest text that
    // reads back as the same value.
    template <class T> void Number(T value) {
        ensure(MaxNumber);
        const std::to_chars_result r = std::to_chars(p_, end_, value);
        p_ = r.ptr;
    }
    void Char(char c) {
        ensure(1);
        *p_++ = c;
    }
    // Text of the program's own, ASCII: keys, punctuation, null.
    void Text(const char* text) { Bytes(text, static_cast<qsizetype>(std::strlen(text))); }
    void Bytes(const QByteArray& bytes) { Bytes(bytes.constData(), bytes.size()); }
    void Bytes(const char* data, qsizetype n) {
        ensure(n);
        std::memcpy(p_, data, static_cast<size_t>(n));
        p_ += n;
    }
    // The text as UTF-8 when every unit is ASCII that keep() accepts;
    // otherwise nothing is written and the answer is false.
    template <class Keep> bool Ascii(const QString& text, Keep keep) {
        ensure(text.size());
        char* const begin = p_;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x80 || !keep(u)) {
                p_ = begin;
                return false;
            }
            *p_++ = static_cast<char>(u);
        }
        return true;
    }

    // The most a number takes: the shortest form of a double is at most 24
    // bytes, a 64-bit integer 20.
    static constexpr qsizetype MaxNumber = 32;

private:
    void ensure(qsizetype n) {
        if (n > end_ - p_)
            grow(n);
    }
    // Room for n more bytes beyond what is written.
    void grow(qsizetype n) {
        const qsizetype written = p_ ? p_ - out_.constData() : start_;
        out_.resize(written + std::max<qsizetype>(n, 256));
        p_ = out_.data() + written;
        end_ = out_.data() + out_.size();
    }

    QByteArray& out_;
    qsizetype start_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};
