#pragma once

#include <QIcon>
#include <QPixmap>

// Our own artwork, drawn at run time so that no picture file has to ship.

// The resource icons of a panel (Image1 / Image2), 124 x 177: food, wood, gold,
// population and favor from top to bottom, each on the row of its cost label.
QPixmap ResourceStrip();

// The window icon: crossed blades on a shield.
QIcon AppIcon();
