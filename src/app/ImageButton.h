#pragma once

#include <QKeySequence>
#include <QPixmap>
#include <QWidget>

// A picture that runs its command on a mouse click: a gold-framed blue bar
// with gold lettering. It takes no focus and has no pressed or hover look;
// assistive tools see a push button named by its caption, which they can press.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    ImageButton(const QString& label, QWidget* parent = nullptr);
    QString label() const { return m_label; }
    // The key that presses it from its window; none for the plain pictures.
    virtual QKeySequence accessKey() const { return {}; }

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
