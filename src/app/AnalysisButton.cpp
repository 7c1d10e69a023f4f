#include "AnalysisButton.h"

#include <QPainter>

AnalysisButton::AnalysisButton(QWidget* parent) : ImageButton(QStringLiteral("Analysis"), parent) {
    setToolTip(QStringLiteral("Analysis (Alt+A): the last battle round by round, break-even, "
                              "values and the matrix of every unit against every unit"));
}

void AnalysisButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The bar without lettering, then the lettering with its access key marked,
    // in the same face, size and colours as every other button.
    p.drawPixmap(0, 0, ButtonPicture(QString(), size()));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(qMax(9, height() / 2));
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label()) > width() - 10)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    const QString text = QStringLiteral("&") + label();
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    p.setPen(QColor(40, 20, 0));
    p.drawText(QRectF(rect()).translated(1, 1), flags, text);
    p.setPen(QColor(222, 184, 64));
    p.drawText(QRectF(rect()), flags, text);
}
