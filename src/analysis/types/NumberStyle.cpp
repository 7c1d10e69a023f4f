/*
 * Writes counts, values and ratios as text in the plain or the locale style.
 */
#include "NumberStyle.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"

QString IntText(qint64 value, NumberStyle style) {
    // The call with one argument is the platform's overload, not a recursion.
    return style == NumberStyle::Plain ? QString::number(value) : IntText(value);
}

QString ValueText(double value, NumberStyle style) {
    return style == NumberStyle::Plain ? JsonNumber(value) : DoubleText(value);
}

QString RatioText(double ratio, NumberStyle style) {
    // QString::number writes a point whatever the locale, so only the locale style swaps it: 0.55
    // may become 0,55.
    QString text = QString::number(ratio, 'f', 2);
    if (style == NumberStyle::Locale)
        text.replace(QLatin1Char('.'), QChar(CurrentNumberFormat().decimal));
    return text;
}

QString RoundsText(qint64 rounds, NumberStyle style) {
    return IntText(rounds, style) +
           (rounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds"));
}
