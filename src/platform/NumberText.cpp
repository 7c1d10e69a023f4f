#include "NumberText.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <limits>

QLocale NumberLocale() {
    const QLocale current;
    if (current != QLocale::system())
        return current; // a default set by a test
    // The system locale answers every question through a query of its own; a
    // locale of the same name reads and writes numbers alike, much faster.
    thread_local const QLocale named(QLocale::system().name());
    return named;
}

namespace {

QString withLocaleSeparator(QString text) {
    const QString point = NumberLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString significantText(double value, int digits) {
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    return withLocaleSeparator(QString::number(value, 'g', digits));
}

// Rounds half to even, whatever the current rounding mode.
double roundHalfEven(double value) {
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double result = std::nearbyint(value);
    std::fesetround(saved);
    return result;
}

} // namespace

QString FloatText(float value) {
    return significantText(static_cast<double>(value), 7);
}

QString DoubleText(double value) {
    return significantText(value, 15);
}

QString IntText(qint64 value) {
    return QString::number(value);
}

QString DamageText(float value) {
    // A float times 100 is exact in double (24 + 7 bits), so this rounds the exact value.
    const double hundredths = roundHalfEven(static_cast<double>(value) * 100.0);
    if (!std::isfinite(hundredths) || std::fabs(hundredths) >= 1e17)
        return FloatText(value);
    const qint64 n = static_cast<qint64>(hundredths);
    const qint64 magnitude = n < 0 ? -n : n;
    QString text = n < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    text += NumberLocale().decimalPoint();
    text += QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return text;
}

QString HitPointsText(float value) {
    const double whole = roundHalfEven(static_cast<double>(value));
    return significantText(whole, 7);
}

QString CostText(qint16 cost, double quantity) {
    return IntText(cost) + QStringLiteral(" (") + DoubleText(quantity * static_cast<double>(cost)) +
           QStringLiteral(")");
}

bool ReadLocaleDouble(const QString& text, double* value) {
    return ReadLocaleDouble(text, value, NumberLocale());
}

bool ReadLocaleDouble(const QString& text, double* value, const QLocale& locale) {
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ReadDataFloat(const QString& text, const QString& separator, float* value) {
    return ReadDataFloat(text, separator, value, NumberLocale());
}

bool ReadDataFloat(const QString& text, const QString& separator, float* value,
                   const QLocale& locale) {
    QString prepared = text;
    prepared.replace(QLatin1Char('.'), separator);
    double v = 0;
    if (!ReadLocaleDouble(prepared, &v, locale))
        return false;
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    *value = static_cast<float>(v);
    return true;
}

IntRead ReadDataInt(const QString& text, qint64 min, qint64 max, qint64* value) {
    return ReadDataInt(text, min, max, value, NumberLocale());
}

IntRead ReadDataInt(const QString& text, qint64 min, qint64 max, qint64* value,
                    const QLocale& locale) {
    double v = 0;
    if (!ReadLocaleDouble(text, &v, locale))
        return IntRead::NotANumber;
    const double whole = roundHalfEven(v);
    if (whole < static_cast<double>(min) || whole > static_cast<double>(max))
        return IntRead::OutOfRange;
    *value = static_cast<qint64>(whole);
    return IntRead::Ok;
}
