#include "ImageButton.h"

#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor Gold(222, 184, 64);
const QColor DarkGold(150, 110, 20);

// What a screen reader sees of a picture button: a push button named by its
// caption, which the press action clicks. It never takes the focus.
class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(ImageButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // A name of its own (the side's "Upgrades") tells which one it is.
        if (t == QAccessible::Name)
            return button()->accessibleName().isEmpty() ? button()->label()
                                                        : button()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && button()->isEnabled() &&
            button()->isVisibleTo(button()->window()))
            emit button()->clicked();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const QKeySequence key = button()->accessKey();
        if (action != pressAction() || key.isEmpty())
            return {};
        return {key.toString(QKeySequence::NativeText)};
    }

private:
    ImageButton* button() const { return static_cast<ImageButton*>(widget()); }
};

QAccessibleInterface* ImageButtonAccessibleFactory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<ImageButton*>(object))
        return new ImageButtonAccessible(button);
    return nullptr;
}

} // namespace

QPixmap ButtonPicture(const QString& label, const QSize& size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient blue(0, 0, 0, size.height());
    blue.setColorAt(0.0, QColor(52, 86, 170));
    blue.setColorAt(0.5, QColor(22, 48, 128));
    blue.setColorAt(1.0, QColor(10, 26, 84));
    p.setPen(QPen(DarkGold, 1));
    p.setBrush(blue);
    p.drawRoundedRect(outer, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Gold, 1));
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(qMax(9, size.height() / 2));
    // Long labels on short bars get smaller lettering instead of being cut.
    // The width grows with the size, so one measurement gives the first guess;
    // each size tried loads a font, so the guess saves the start-up some.
    const int room = size.width() - 10;
    const int wide = QFontMetrics(font).horizontalAdvance(label);
    if (wide > room)
        font.setPixelSize(qMax(8, font.pixelSize() * room / wide + 1));
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label) > room)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(QColor(40, 20, 0));
    p.drawText(QRectF(picture.rect()).translated(1, 1), Qt::AlignCenter, label);
    p.setPen(Gold);
    p.drawText(QRectF(picture.rect()), Qt::AlignCenter, label);
    return picture;
}

ImageButton::ImageButton(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ImageButtonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void ImageButton::paintEvent(QPaintEvent*) {
    // Drawn once per size: the window and its grabs paint the same picture.
    if (m_picture.size() != size())
        m_picture = ButtonPicture(m_label, size());
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the picture, like any button.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
