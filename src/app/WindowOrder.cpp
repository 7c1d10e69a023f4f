#include "WindowOrder.h"

#include <QWidget>

namespace {

void SetStaysOnTop(QWidget* window, bool on) {
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = window->isVisible();
    const QPoint pos = window->pos();
    // Changing a window flag re-creates the native window and hides it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->move(pos);
    if (visible) {
        window->show();
        window->activateWindow();
    }
}

} // namespace

void SetTopmost(QWidget* window) {
    SetStaysOnTop(window, true);
}

void SetNotTopmost(QWidget* window) {
    SetStaysOnTop(window, false);
}
