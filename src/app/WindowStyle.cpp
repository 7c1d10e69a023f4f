/*
 * Sets the shared fonts and colours through Qt's font substitution table and widget palettes.
 * SansFont and FixedFont only name the layout's families; where those are not installed, the face
 * comes from the table RegisterFontSubstitutes fills, so it has to run first.
 */
#include "WindowStyle.h"

#include <QPalette>
#include <QWidget>

void RegisterFontSubstitutes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Liberation Sans keeps the texts within their boxes where DejaVu Sans
    // would not, and League Mono Condensed fits the damage and armour figures.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitutions(
        QStringLiteral("Lucida Console"),
        {QStringLiteral("League Mono Condensed"), QStringLiteral("DejaVu Sans Mono")});
}

QFont SansFont(qreal points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont FixedFont(qreal points) {
    QFont font(QStringLiteral("Lucida Console"));
    // Asks for a typewriter-style face in case neither the family nor its substitutes are
    // installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    return font;
}

void PaintBrown(QWidget* window, bool inputsToo) {
    // Starts from the window's own palette, so roles not set below keep their colours; without
    // inputsToo that includes Base and Text.
    QPalette pal = window->palette();
    for (auto role : {QPalette::Window, QPalette::Button})
        pal.setColor(role, WindowBrown);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, Qt::white);
    if (inputsToo) {
        for (auto role : {QPalette::Base, QPalette::AlternateBase})
            pal.setColor(role, WindowBrown);
        pal.setColor(QPalette::Text, Qt::white);
    }
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}
