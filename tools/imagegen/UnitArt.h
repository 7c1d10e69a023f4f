#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// What a unit picture shows: the civilization's colour on a heraldic badge,
// an emblem for the unit's class, the age and the unit's name on a ribbon.
struct UnitArt {
    QString name;
    QString unitType; // Infantry, Archer, Cavalry, Siege, Bulwark, Hero, Creature, Flyer, Ship
    QString bonus;    // spear-armed infantry (a bonus against cavalry) gets a spear
    int age = 1;
    bool flying = false;
    bool atSea = false;
    QColor civColour;
};

// Side of every unit picture in pixels; the panel's picture box is one larger.
constexpr int UnitArtSize = 128;

QImage DrawUnitArt(const UnitArt& art);

// The picture shown for a unit without one of its own.
QImage DrawNoPicture();

// The badge colour of a civilization: a fixed colour for the shipped ones,
// a hue taken from the name for any other.
QColor CivColour(const QString& civBaseName);
