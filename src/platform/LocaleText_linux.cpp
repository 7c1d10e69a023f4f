#include "LocaleText.h"

#include <QDate>
#include <QTime>

#include <ctime>

#include <langinfo.h>

QString GetLocaleText(int item) {
    if (item != LOCALE_SMONDECIMALSEP)
        return QString(QChar(u'\0'));
    // nl_langinfo follows setlocale(LC_ALL, ""), which QCoreApplication runs at start.
    const char* sep = nl_langinfo(MON_DECIMAL_POINT);
    QString text = sep ? QString::fromLocal8Bit(sep) : QString();
    if (text.isEmpty()) {
        // The C and POSIX locales define no monetary separator: fall back to the
        // number decimal point, "." there.
        text = QString::fromLocal8Bit(nl_langinfo(RADIXCHAR));
        if (text.isEmpty())
            text = QStringLiteral(".");
    }
    return text;
}

bool IsLocaleFailure(const QString& text) {
    return text.size() == 1 && text.at(0) == QChar(u'\0');
}

namespace {

// Formats with the C library's formats of the user's locale (LC_TIME).
QString formatWith(int item, const std::tm& when) {
    const char* format = nl_langinfo(static_cast<nl_item>(item));
    if (!format || !*format)
        return QString();
    char buffer[256];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &when);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

} // namespace

QString UserShortDateText(const QDate& date) {
    std::tm when{};
    when.tm_year = date.year() - 1900;
    when.tm_mon = date.month() - 1;
    when.tm_mday = date.day();
    when.tm_wday = date.dayOfWeek() % 7;
    when.tm_yday = date.dayOfYear() - 1;
    return formatWith(D_FMT, when);
}

QString UserTimeText(const QTime& time) {
    std::tm when{};
    when.tm_hour = time.hour();
    when.tm_min = time.minute();
    when.tm_sec = time.second();
    when.tm_mday = 1;
    return formatWith(T_FMT, when);
}
