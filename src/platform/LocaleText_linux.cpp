#include "LocaleText.h"

#include <QLocale>

#include <langinfo.h>

QString GetLocaleText(int item)
{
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

bool IsLocaleFailure(const QString& text)
{
    return text.size() == 1 && text.at(0) == QChar(u'\0');
}
