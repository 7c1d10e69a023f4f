#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The look the main window and the tech dialog share: white on brown, in the
// layout's two faces.
inline const QColor WindowBrown(128, 64, 0);

// The layout names "MS Sans Serif" and "Lucida Console", which Linux lacks:
// their substitutes are registered once, before the first of those fonts.
void RegisterFontSubstitutes();
QFont SansFont(qreal points, bool bold = false);
QFont FixedFont(qreal points);

// White text on the brown background for the window; inputsToo also paints
// the background of inputs (lists, boxes) brown, as the main window has them.
void PaintBrown(QWidget* window, bool inputsToo);
