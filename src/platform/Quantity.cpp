/*
 * Keeps a side's quantity text within its limits and builds the title line; correction and arrow
 * steps both judge the floored value from ReadQuantity.
 */
#include "Quantity.h"

#include "platform/NumberText.h"

#include <cmath>

bool ReadQuantity(const QString& text, double* quantity) {
    double value = 0;
    if (!ReadLocaleDouble(text, &value))
        return false;
    *quantity = std::floor(value);
    return true;
}

QString CorrectQuantityText(const QString& text) {
    double q = 0;
    if (!ReadQuantity(text, &q))
        return QStringLiteral("1");
    if (q <= 0)
        return QStringLiteral("1");
    // The floored value is compared, so "100.9" stays as typed.
    if (q > 100)
        return QStringLiteral("100");
    return text;
}

QString StepQuantityText(const QString& text, QuantityKey key) {
    if (key == QuantityKey::Other)
        return text;
    double q = 0;
    // Text that is no number counts as 0. Stepping drops a fraction: "2.5" goes up to "3".
    if (!ReadQuantity(text, &q))
        q = 0;
    q += key == QuantityKey::Up ? 1 : -1;
    return CorrectQuantityText(DoubleText(q));
}

QString TitleText(const QString& qtyText1, const QString& name1, const QString& qtyText2,
                  const QString& name2) {
    return qtyText1 + QLatin1Char(' ') + name1 + QStringLiteral(" againts ") + qtyText2 +
           QLatin1Char(' ') + name2;
}
