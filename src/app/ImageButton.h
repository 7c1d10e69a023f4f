#pragma once

#include <QPixmap>
#include <QWidget>

// A picture that runs its command on a mouse click: a gold-framed blue bar
// with gold lettering. It takes no focus and has no pressed or hover look.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    ImageButton(const QString& label, QWidget* parent = nullptr);
    QString label() const { return m_label; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    QPixmap m_picture;
    bool m_pressed = false;
};

// The picture of a button of the given size, as paintEvent draws it.
QPixmap ButtonPicture(const QString& label, const QSize& size);
