/*
 * Turns a unit's data into a square picture in memory, layer on layer: background, shield, emblem,
 * waves, age seal and name ribbon. DrawUnitArt runs the sequence, and later layers cover earlier
 * ones, so the order of its calls decides what stays visible. EmblemFor picks one of the path
 * functions, which only build outlines in a 100 x 100 box; a transform maps the chosen outline to
 * pixels before pens and brushes are applied. The civilization's colour arrives ready in the
 * UnitArt, so DrawUnitArt does not call CivColour itself. DrawNoPicture is a separate painting
 * that needs no unit data.
 */
#include "UnitArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QTransform>

namespace {

// Shared by the drawing functions, so a change here alters outlines, lettering and emblems
// together.
const QColor Gold(216, 180, 90);
const QColor Ink(36, 22, 10);
const QColor Bone(246, 236, 210);
const QColor Parchment(240, 226, 188);

// Emblems are drawn in a 100 x 100 box and scaled onto the badge.

QPainterPath SwordPath() {
    // The pieces are separate subpaths centred on x = 50. simplified() rebuilds them as one path
    // without crossing edges before DrawUnitArt strokes it; the other emblems made of overlapping
    // pieces do the same or use united().
    QPainterPath p;
    p.moveTo(50, 4);
    p.lineTo(57, 15);
    p.lineTo(57, 64);
    p.lineTo(43, 64);
    p.lineTo(43, 15);
    p.closeSubpath();
    p.addRoundedRect(QRectF(27, 63, 46, 8), 3, 3);
    p.addRect(QRectF(46, 71, 8, 16));
    p.addEllipse(QPointF(50, 92), 6, 6);
    return p.simplified();
}

QPainterPath SpearPath() {
    QPainterPath p;
    p.moveTo(50, 2);
    // The two sides of the point mirror each other about x = 50, control point by control point
    // (62 pairs with 38), so a change to one curve needs the same change in the other.
    p.cubicTo(60, 14, 62, 22, 56, 32);
    p.lineTo(44, 32);
    p.cubicTo(38, 22, 40, 14, 50, 2);
    p.closeSubpath();
    p.addRect(QRectF(47, 31, 6, 66));
    p.addRoundedRect(QRectF(40, 32, 20, 5), 2, 2);
    return p.simplified();
}

QPainterPath BowPath() {
    // Bow limb as a crescent, an arrow across it.
    QPainterPath p;
    p.moveTo(34, 6);
    // The outer curve reaches x = 68.5 at mid-height and the inner one 59.5, so the limb is 9
    // thick there against 6 at its tips.
    p.cubicTo(80, 24, 80, 76, 34, 94);
    p.lineTo(34, 88);
    p.cubicTo(68, 72, 68, 28, 34, 12);
    p.closeSubpath();
    p.addRect(QRectF(33, 11, 3, 78)); // the string
    p.addRect(QRectF(14, 48, 70, 4)); // the shaft
    QPainterPath head;
    head.moveTo(96, 50);
    head.lineTo(80, 41);
    head.lineTo(80, 59);
    head.closeSubpath();
    p.addPath(head);
    QPainterPath fletch;
    fletch.moveTo(14, 50);
    fletch.lineTo(6, 40);
    fletch.lineTo(22, 40);
    fletch.lineTo(28, 50);
    fletch.lineTo(22, 60);
    fletch.lineTo(6, 60);
    fletch.closeSubpath();
    p.addPath(fletch);
    return p.simplified();
}

QPainterPath HorsePath() {
    QPainterPath head;
    head.moveTo(28, 96);
    head.cubicTo(26, 74, 28, 52, 38, 34);
    head.lineTo(40, 8); // back ear
    head.lineTo(50, 24);
    head.lineTo(56, 6); // front ear
    head.lineTo(62, 26);
    head.cubicTo(74, 34, 86, 48, 92, 62);
    head.cubicTo(95, 70, 90, 76, 82, 75);
    head.cubicTo(76, 74, 70, 70, 64, 66);
    head.cubicTo(60, 76, 64, 88, 72, 96);
    head.closeSubpath();
    QPainterPath mane;
    mane.moveTo(44, 26);
    mane.lineTo(32, 34);
    mane.lineTo(36, 40);
    mane.lineTo(24, 48);
    mane.lineTo(30, 54);
    mane.lineTo(19, 62);
    mane.lineTo(26, 68);
    mane.lineTo(17, 78);
    mane.lineTo(30, 80);
    mane.closeSubpath();
    // The emblem is filled with a single colour, so the eye and nostril have to be cut out of the
    // shape rather than painted on it.
    QPainterPath eye;
    eye.addEllipse(QPointF(64, 40), 4, 4);
    QPainterPath nostril;
    nostril.addEllipse(QPointF(86, 64), 2.5, 2.5);
    return head.united(mane).subtracted(eye).subtracted(nostril);
}

QPainterPath CatapultPath() {
    QPainterPath p;
    p.addRoundedRect(QRectF(10, 66, 80, 10), 3, 3);
    p.addEllipse(QPointF(24, 82), 11, 11);
    p.addEllipse(QPointF(76, 82), 11, 11);
    // An upside-down V traced along the outside and back along the inside: at y = 67 its legs span
    // 36 to 43 and 57 to 64.
    QPainterPath frame;
    frame.moveTo(36, 67);
    frame.lineTo(50, 40);
    frame.lineTo(64, 67);
    frame.lineTo(57, 67);
    frame.lineTo(50, 53);
    frame.lineTo(43, 67);
    frame.closeSubpath();
    p.addPath(frame);
    QPainterPath arm;
    arm.moveTo(44, 64);
    arm.lineTo(80, 16);
    arm.lineTo(86, 21);
    arm.lineTo(52, 68);
    arm.closeSubpath();
    p.addPath(arm);
    p.addEllipse(QPointF(84, 13), 9, 9);
    return p.simplified();
}

QPainterPath TowerPath() {
    QPainterPath p;
    p.addRect(QRectF(26, 30, 48, 52));
    // Battlements at x = 22, 42 and 62, each 14 wide with gaps of 6. They reach down to y = 32,
    // past the top of the wall at 30, so that they join it.
    for (int i = 0; i < 3; ++i)
        p.addRect(QRectF(22 + i * 20, 14, 14, 18));
    p.addRect(QRectF(22, 28, 56, 6));
    p.addEllipse(QPointF(32, 86), 9, 9);
    p.addEllipse(QPointF(68, 86), 9, 9);
    p = p.simplified();
    QPainterPath door;
    door.moveTo(42, 82);
    door.lineTo(42, 62);
    // Starts at the left end of the circle and sweeps clockwise over the top, from (42, 62)
    // through (50, 54) to (58, 62), which gives the door a round arch.
    door.arcTo(QRectF(42, 54, 16, 16), 180, -180);
    door.lineTo(58, 82);
    door.closeSubpath();
    return p.subtracted(door);
}

QPainterPath CrownPath() {
    QPainterPath p;
    p.moveTo(16, 70);
    p.lineTo(14, 30);
    p.lineTo(33, 50);
    p.lineTo(50, 20);
    p.lineTo(67, 50);
    p.lineTo(86, 30);
    p.lineTo(84, 70);
    p.closeSubpath();
    p.addRoundedRect(QRectF(14, 68, 72, 16), 3, 3);
    p.addEllipse(QPointF(14, 27), 6, 6);
    p.addEllipse(QPointF(50, 16), 7, 7);
    p.addEllipse(QPointF(86, 27), 6, 6);
    return p.simplified();
}

QPainterPath ClawPath() {
    // Three claw slashes, thick in the middle and sharp at both ends.
    QPainterPath p;
    // The slashes are 24 apart and thinner than that, so they do not cross and the path can be
    // returned without simplified().
    for (int i = 0; i < 3; ++i) {
        const qreal x = 16 + i * 24;
        QPainterPath slash;
        slash.moveTo(x + 34, 4);
        slash.quadTo(x + 4, 40, x - 8, 96);
        slash.quadTo(x + 22, 52, x + 34, 4);
        slash.closeSubpath();
        p.addPath(slash);
    }
    return p;
}

QPainterPath WingPath() {
    QPainterPath left;
    left.moveTo(47, 42);
    left.cubicTo(36, 16, 16, 10, 2, 14);
    left.lineTo(12, 24);
    left.lineTo(4, 30);
    left.lineTo(16, 38);
    left.lineTo(8, 46);
    left.lineTo(22, 52);
    left.lineTo(16, 60);
    left.lineTo(30, 64);
    left.cubicTo(40, 64, 46, 58, 47, 52);
    left.closeSubpath();
    // Maps x to 100 - x, so the wing tip at 2 lands at 98. Only the left wing needs editing; the
    // right one follows.
    QPainterPath right = QTransform(-1, 0, 0, 1, 100, 0).map(left);
    QPainterPath p = left.united(right);
    // The wings end at x = 47 and 53; the body, 42 to 58, bridges that gap and makes one connected
    // shape of the union.
    QPainterPath body;
    body.addEllipse(QRectF(42, 34, 16, 40));
    p = p.united(body);
    QPainterPath tail;
    tail.moveTo(44, 70);
    tail.lineTo(50, 92);
    tail.lineTo(56, 70);
    tail.closeSubpath();
    return p.united(tail);
}

QPainterPath ShipPath() {
    QPainterPath p;
    p.moveTo(6, 62);
    p.lineTo(94, 62);
    p.lineTo(80, 82);
    p.lineTo(20, 82);
    p.closeSubpath();
    p.addRect(QRectF(47, 8, 5, 56));
    // Sail and jib stay 2 units clear of the mast on either side, so each keeps an outline of its
    // own.
    QPainterPath sail;
    sail.moveTo(54, 10);
    sail.cubicTo(84, 22, 84, 44, 54, 56);
    sail.closeSubpath();
    p.addPath(sail);
    QPainterPath jib;
    jib.moveTo(45, 18);
    jib.lineTo(45, 56);
    jib.lineTo(20, 56);
    jib.closeSubpath();
    p.addPath(jib);
    return p.simplified();
}

QPainterPath WavePath(qreal y) {
    QPainterPath p;
    p.moveTo(4, y);
    for (int i = 0; i < 4; ++i) {
        // Each crest starts where the one before ended, at x = 4, 27, 50 and 73, and the last ends
        // at 96. The curve stays open, so it is meant to be stroked, not filled.
        const qreal x = 4 + i * 23;
        p.cubicTo(x + 6, y - 7, x + 17, y - 7, x + 23, y);
    }
    return p;
}

QPainterPath EmblemFor(const UnitArt& art) {
    // The tests run from top to bottom and the first match wins. Case does not matter, but the
    // type must otherwise match exactly, without extra spaces.
    const QString type = art.unitType.toLower();
    // The asterisk ties the match to a multiplier entry: "1.5*Cavalry, 1.25*Infantry" gives a
    // spear, "2*Siege, 1.5*Bulwark" a sword. The size of the multiplier is not looked at.
    if (type == "infantry")
        return art.bonus.contains("*Cavalry", Qt::CaseInsensitive) ? SpearPath() : SwordPath();
    if (type == "archer")
        return BowPath();
    if (type == "cavalry")
        return HorsePath();
    if (type == "siege")
        return CatapultPath();
    if (type == "bulwark")
        return TowerPath();
    if (type == "hero")
        return CrownPath();
    // The flying flag counts only from here on: a flying hero keeps its crown, while a flying ship
    // or creature gets wings. Moving this test changes those pictures.
    if (type == "flyer" || art.flying)
        return WingPath();
    if (type == "ship")
        return ShipPath();
    if (type == "creature")
        return ClawPath();
    // An unknown or empty type also gets a crown, so there is an emblem to draw for whatever the
    // data says.
    return CrownPath();
}

QPainterPath ShieldPath(const QRectF& r) {
    // A heater shield: flat top, straight sides, curving to a point.
    QPainterPath p;
    // All points are fractions of the box, so an enlarged box gives the same shape. For
    // DrawUnitArt's badge the sides run straight from y = 8 to 51.2 and meet in a point at (64,
    // 104).
    p.moveTo(r.left(), r.top());
    p.lineTo(r.right(), r.top());
    p.lineTo(r.right(), r.top() + r.height() * 0.45);
    p.cubicTo(r.right(), r.top() + r.height() * 0.8, r.center().x() + r.width() * 0.2, r.bottom(),
              r.center().x(), r.bottom());
    p.cubicTo(r.center().x() - r.width() * 0.2, r.bottom(), r.left(), r.top() + r.height() * 0.8,
              r.left(), r.top() + r.height() * 0.45);
    p.closeSubpath();
    return p;
}

QString Initials(const QString& name) {
    QString out;
    // Skipping empty parts keeps at(0) valid when a name has double or outer spaces. "Ridge Stone
    // Lobber 7" gives "RSL"; an empty name gives an empty string.
    for (const QString& word : name.split(' ', Qt::SkipEmptyParts))
        out += word.at(0).toUpper();
    return out.left(3);
}

QString AgeNumeral(int age) {
    static const char* const numerals[] = {"I", "II", "III", "IV"};
    // The range check guards the array index; ages outside 1 to 4, such as the 0 of an unreadable
    // number, show as a question mark.
    return age >= 1 && age <= 4 ? QString::fromLatin1(numerals[age - 1]) : QString("?");
}

// The largest bold font, from 13 px down to 8 px, that fits the width; empty
// when even the smallest does not.
bool FitFont(QFont& font, const QString& text, qreal width) {
    // Works on the caller's font, which must already have its family and weight. On success it
    // holds the fitting size; on failure it is left at 8 px.
    for (int px = 13; px >= 8; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return true;
    }
    return false;
}

void DrawRibbon(QPainter& painter, const QString& name) {
    const QRectF band(5, 104, 118, 20);
    // The ends are notched: each side runs 3 px beyond the band at its corners and cuts 3 px into
    // it at mid-height, like a cut ribbon.
    QPainterPath ribbon;
    ribbon.moveTo(band.left() - 3, band.top() + 3);
    ribbon.lineTo(band.right() + 3, band.top() + 3);
    ribbon.lineTo(band.right() - 3, band.center().y() + 1);
    ribbon.lineTo(band.right() + 3, band.bottom());
    ribbon.lineTo(band.left() - 3, band.bottom());
    ribbon.lineTo(band.left() + 3, band.center().y() + 1);
    ribbon.closeSubpath();
    painter.setPen(QPen(Ink, 1.2));
    painter.setBrush(Parchment);
    painter.drawPath(ribbon.translated(0, -2));

    QFont font("DejaVu Sans");
    font.setBold(true);
    QString text = name;
    // The name has 102 px, the band's 118 less a margin of 8 on each side. If it fails even at 8
    // px, its initials are measured afresh from 13 px, so they can come out larger than the name
    // would have.
    if (!FitFont(font, text, band.width() - 16)) {
        text = Initials(name);
        FitFont(font, text, band.width() - 16);
    }
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(band.translated(0, 0.5), Qt::AlignCenter, text);
}

void DrawAgeSeal(QPainter& painter, int age) {
    // The seal spans x 101 to 123 and y 4 to 26, over the shield's upper right corner, so it must
    // be drawn after the shield.
    const QPointF centre(112, 15);
    painter.setPen(QPen(Ink, 1.2));
    painter.setBrush(Gold);
    painter.drawEllipse(centre, 11, 11);
    QFont font("DejaVu Serif");
    font.setBold(true);
    // III is the longest of the four numerals and gets a smaller size to stay within the 22 px
    // circle.
    font.setPixelSize(age == 3 ? 9 : 11);
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(QRectF(centre.x() - 11, centre.y() - 11, 22, 22), Qt::AlignCenter,
                     AgeNumeral(age));
}

} // namespace

QColor CivColour(const QString& civBaseName) {
    static const QHash<QString, QColor> colours = {
        {"ardani", QColor(38, 92, 168)},    {"belmori", QColor(160, 40, 44)},
        {"corvalen", QColor(70, 74, 90)},   {"dusmari", QColor(196, 140, 40)},
        {"eskeline", QColor(84, 160, 196)}, {"fenwarr", QColor(78, 120, 50)},
        {"gaudrin", QColor(190, 92, 30)},   {"hollisk", QColor(118, 72, 168)},
        {"iventhi", QColor(28, 136, 128)},  {"jorumai", QColor(172, 70, 108)},
    };
    // The table's keys are lower case and have no file extension, so callers pass "ardani" or
    // "Ardani", not "ardani.txt".
    const QString key = civBaseName.toLower();
    if (colours.contains(key))
        return colours.value(key);
    // The remainder is taken before the cast to int, which keeps the hue in 0 to 359, the range
    // fromHsv accepts. Fixed saturation and value let such colours differ in hue alone. Called
    // directly, qHash uses seed 0, so a name keeps its colour from run to run.
    return QColor::fromHsv(int(qHash(key) % 360), 150, 170);
}

QImage DrawUnitArt(const UnitArt& art) {
    // A new QImage has undefined pixels; the fillRect below covers the whole image and must stay
    // the first thing painted.
    QImage image(UnitArtSize, UnitArtSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Field: the civilization's colour, darkened towards the corners.
    QRadialGradient field(QPointF(64, 52), 96);
    // The factors are percentages of the colour's HSV value: for (38, 92, 168) it falls from about
    // 227 in the middle to about 65 at the rim.
    field.setColorAt(0, art.civColour.lighter(135));
    field.setColorAt(1, art.civColour.darker(260));
    painter.fillRect(image.rect(), field);

    // The badge.
    const QRectF shieldBox(18, 8, 92, 96);
    const QPainterPath shield = ShieldPath(shieldBox);
    QLinearGradient face(shieldBox.topLeft(), shieldBox.bottomRight());
    face.setColorAt(0, art.civColour.lighter(115));
    face.setColorAt(1, art.civColour.darker(170));
    painter.setPen(QPen(Gold, 4));
    painter.setBrush(face);
    painter.drawPath(shield);
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Qt::NoBrush);
    // The gold rim is 4 px wide and reaches 2 px outside the shield. This 1 px line, 2.5 px out,
    // therefore runs right along its outer edge.
    painter.drawPath(ShieldPath(shieldBox.adjusted(-2.5, -2.5, 2.5, 2.5)));

    // The emblem, with a soft shadow so that it stands off the badge.
    QTransform toBadge;
    // Points are scaled first and then moved: x becomes 31 + 0.66x and y 17 + 0.66y. The box thus
    // fills 31 to 97 across, centred on the shield's middle at 64.
    toBadge.translate(shieldBox.left() + 13, shieldBox.top() + 9);
    toBadge.scale(0.66, 0.66);
    // The path is mapped instead of scaling the painter, so the pen widths and the shadow's offset
    // below stay in real pixels.
    const QPainterPath emblem = toBadge.map(EmblemFor(art));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawPath(emblem.translated(2, 2.5));
    painter.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Bone);
    painter.drawPath(emblem);

    // Seagoing units of other types get a wave below their emblem, at about y = 86 in the picture.
    // Ships are left to the next block, so no picture gets two waves.
    if (art.atSea && art.unitType.compare("ship", Qt::CaseInsensitive) != 0) {
        painter.setPen(QPen(Bone, 2.5, Qt::SolidLine, Qt::RoundCap));
        // With a brush set, drawPath would also fill the open wave as if its ends were joined.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(toBadge.map(WavePath(104)));
    }
    // Ships get their wave from the type alone, whatever atSea says. It sits higher, at about y =
    // 79, because the hull ends at about 71.
    if (art.unitType.compare("ship", Qt::CaseInsensitive) == 0) {
        painter.setPen(QPen(Bone, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(toBadge.map(WavePath(94)));
    }

    DrawAgeSeal(painter, art.age);
    DrawRibbon(painter, art.name);
    // Ends painting before the image is returned; the painter's destructor would run only after
    // the return value has been made.
    painter.end();
    return image;
}

QImage DrawNoPicture() {
    QImage image(UnitArtSize, UnitArtSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, 0, UnitArtSize);
    field.setColorAt(0, QColor(120, 112, 104));
    field.setColorAt(1, QColor(70, 64, 58));
    painter.fillRect(image.rect(), field);

    // An empty frame, struck through.
    const QRectF frame(22, 14, 84, 64);
    painter.setPen(QPen(Bone, 3, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 255, 255, 25));
    painter.drawRoundedRect(frame, 6, 6);
    painter.setPen(QPen(QColor(200, 60, 50), 6, Qt::SolidLine, Qt::RoundCap));
    // Runs from (32, 22) to (96, 70), inside the frame's corners, and is drawn after the frame so
    // that it crosses on top.
    painter.drawLine(frame.topLeft() + QPointF(10, 8), frame.bottomRight() - QPointF(10, 8));

    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Bone);
    painter.drawText(QRectF(0, 84, UnitArtSize, 20), Qt::AlignCenter, "No picture");
    // The painter holds its own copy of the font, so these changes take effect only with the
    // second setFont.
    font.setBold(false);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRectF(0, 104, UnitArtSize, 16), Qt::AlignCenter, "for this unit");
    painter.end();
    return image;
}
