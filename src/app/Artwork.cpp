/*
 * Draws the resource strip and the window icon with QPainter. Each resource has a function that
 * draws around a given centre, and ResourceStrip calls them in turn, one for each row. IconPicture
 * draws the shield on a grid of 64 units and scales it, so AppIcon can ask for several sizes.
 * Later shapes cover earlier ones, so the order of the drawing calls matters throughout.
 */
#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Row centres of the strip, matching the cost labels 18 pixels below their tops.
constexpr int RowCentres[] = {18, 54, 90, 125, 159};
// All icons share this centre across the strip; only the row centre changes.
constexpr int IconX = 22;

void DrawFood(QPainter& p, QPointF c) {
    // The gradient's centre lies up and to the left of the fruit's, which makes it look lit from
    // there.
    QRadialGradient red(c + QPointF(-4, -4), 14);
    red.setColorAt(0, QColor(255, 120, 100));
    red.setColorAt(1, QColor(160, 20, 20));
    p.setPen(QPen(QColor(90, 10, 10), 1));
    p.setBrush(red);
    p.drawEllipse(c + QPointF(0, 2), 11, 10);
    p.setPen(QPen(QColor(80, 50, 10), 2));
    p.drawLine(c + QPointF(0, -7), c + QPointF(2, -12));
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.setBrush(QColor(60, 170, 50));
    QPainterPath leaf;
    leaf.moveTo(c + QPointF(2, -10));
    // Two curves out to the tip and back to the start close the leaf without a straight edge.
    leaf.quadTo(c + QPointF(10, -16), c + QPointF(13, -9));
    leaf.quadTo(c + QPointF(7, -6), c + QPointF(2, -10));
    p.drawPath(leaf);
}

void DrawWood(QPainter& p, QPointF c) {
    const QColor bark(110, 62, 24);
    const QColor cut(222, 180, 120);
    for (int i = 0; i < 3; ++i) {
        // Logs 0 and 1 lie side by side at offsets -3 and 9; log 2 comes last, 10 higher and
        // between them at 3, so it rests on both.
        const QPointF end = c + QPointF(i == 2 ? 3 : (i == 0 ? -3 : 9), i == 2 ? -6 : 4);
        // The log starts 14 left of its end point and is 16 wide, so its right edge, where the cut
        // face is centred, lies 2 past that point.
        const QRectF log(end.x() - 14, end.y() - 5, 16, 10);
        p.setPen(QPen(QColor(60, 30, 5), 1));
        p.setBrush(bark);
        p.drawRect(log);
        p.setBrush(cut);
        p.drawEllipse(QPointF(log.right(), log.center().y()), 4, 5);
        p.setPen(QPen(QColor(150, 100, 50), 1));
        p.drawEllipse(QPointF(log.right(), log.center().y()), 1.5, 2);
    }
}

void DrawGold(QPainter& p, QPointF c) {
    // Listed roughly from the bottom of the heap upward, so that higher coins overlap lower ones.
    const QPointF coins[] = {{-7, 6}, {5, 6}, {-1, 1}, {-6, -4}, {6, -3}, {0, -8}};
    for (const QPointF& o : coins) {
        // Made anew for each coin, because a gradient's centre is fixed in the painter's
        // coordinates and one shared gradient would light only part of the heap.
        QRadialGradient shine(c + o + QPointF(-2, -2), 8);
        shine.setColorAt(0, QColor(255, 240, 150));
        shine.setColorAt(1, QColor(200, 150, 20));
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(shine);
        p.drawEllipse(c + o, 7, 5);
    }
}

void DrawPopulation(QPainter& p, QPointF c) {
    p.setPen(QPen(QColor(40, 25, 10), 1));
    for (int i = 0; i < 2; ++i) {
        // The second figure stands 11 to the right and 2 lower, and is drawn over the first.
        const QPointF o = c + QPointF(i == 0 ? -5 : 6, i == 0 ? 0 : 2);
        p.setBrush(i == 0 ? QColor(240, 210, 170) : QColor(220, 190, 150));
        p.drawEllipse(o + QPointF(0, -9), 4.5, 4.5);
        p.setBrush(i == 0 ? QColor(60, 110, 190) : QColor(170, 60, 50));
        QPainterPath body;
        body.moveTo(o + QPointF(-7, 12));
        body.quadTo(o + QPointF(-7, -3), o + QPointF(0, -3));
        body.quadTo(o + QPointF(7, -3), o + QPointF(7, 12));
        // Draws the straight lower edge from the right foot back to the left one.
        body.closeSubpath();
        p.drawPath(body);
    }
}

void DrawFavor(QPainter& p, QPointF c) {
    QRadialGradient glow(c, 15);
    glow.setColorAt(0, QColor(200, 240, 255, 230));
    // The same colour at alpha 0, so the glow fades out at its rim without a visible edge.
    glow.setColorAt(1, QColor(200, 240, 255, 0));
    // With a pen the fading glow would get a hard outline.
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 15, 15);
    QPainterPath bolt;
    bolt.moveTo(c + QPointF(3, -13));
    bolt.lineTo(c + QPointF(-6, 2));
    bolt.lineTo(c + QPointF(0, 2));
    bolt.lineTo(c + QPointF(-3, 13));
    bolt.lineTo(c + QPointF(7, -3));
    bolt.lineTo(c + QPointF(1, -3));
    bolt.closeSubpath();
    p.setPen(QPen(QColor(30, 70, 160), 1));
    p.setBrush(QColor(90, 170, 255));
    p.drawPath(bolt);
}

QPixmap IconPicture(int size) {
    QPixmap picture(size, size);
    // A new pixmap's contents are undefined, so the corners around the shield must be cleared
    // first.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Divided by 64.0 and not 64: a size of 16 gives 0.25, where whole numbers would give 0.
    p.scale(size / 64.0, size / 64.0);
    QPainterPath shield;
    shield.moveTo(8, 6);
    shield.lineTo(56, 6);
    shield.lineTo(56, 30);
    shield.quadTo(56, 50, 32, 60);
    shield.quadTo(8, 50, 8, 30);
    shield.closeSubpath();
    p.setPen(QPen(QColor(222, 184, 64), 4));
    p.setBrush(QColor(22, 48, 128));
    p.drawPath(shield);
    p.setPen(QPen(QColor(235, 235, 240), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(18, 16, 46, 46);
    p.drawLine(46, 16, 18, 46);
    // Short strokes across the lower ends of the two blades, drawn last to lie over them.
    p.setPen(QPen(QColor(128, 64, 0), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(14, 40, 24, 50);
    p.drawLine(50, 40, 40, 50);
    return picture;
}

} // namespace

QPixmap ResourceStrip() {
    QPixmap strip(124, 177);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 45, 0), 1));
    p.setBrush(QColor(104, 52, 0));
    // The half-pixel offset puts the centre of the 1-pixel outline on pixel centres, which keeps
    // its straight edges sharp, and the outline just fits within 124 x 177.
    p.drawRoundedRect(QRectF(0.5, 0.5, 123, 176), 6, 6);
    // The order must follow RowCentres, as the loop pairs the two by index; a new icon needs an
    // entry in both and a higher loop limit.
    void (*const icons[])(QPainter&, QPointF) = {DrawFood, DrawWood, DrawGold, DrawPopulation,
                                                 DrawFavor};
    for (int i = 0; i < 5; ++i)
        icons[i](p, QPointF(IconX, RowCentres[i]));
    return strip;
}

QIcon AppIcon() {
    QIcon icon;
    // Several sizes are drawn so that each has its own strokes and need not be scaled from another
    // picture.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(IconPicture(size));
    return icon;
}
