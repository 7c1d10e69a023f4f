#pragma once

class QWidget;

// The always-on-top band. The tech dialog stays in front of the main window
// from its opening until SET. The window keeps its place and size and is
// activated, as a z-order change on the desktop would do.
void SetTopmost(QWidget* window);
void SetNotTopmost(QWidget* window);
