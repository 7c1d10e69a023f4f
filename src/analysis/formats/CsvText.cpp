/*
 * Makes text fit for a CSV field, quoting it only where its content demands it.
 */
#include "CsvText.h"

bool CsvFieldNeedsGuard(const QString& text) {
    // Must come first: front() needs a non-empty string.
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString CsvField(const QString& text) {
    const bool guard = CsvFieldNeedsGuard(text);
    if (!guard && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // The guard goes inside the outer quotes, so =A1 becomes "'=A1".
    return QLatin1Char('"') + (guard ? QStringLiteral("'") : QString()) +
           QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}
