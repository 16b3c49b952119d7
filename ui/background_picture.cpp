/*
 * Paints the background picture in code onto a 572 by 404 RGB image and keeps it for every later
 * call. Draw layers the parts in painting order, each over the last: the lattice with its central
 * glow, the double frame, the sun, the shadowed and outlined title, the swash under it and the
 * subtitle. The helpers share one antialiased QPainter, and each one sets the pen and brush it
 * needs first.
 */
#include "ui/background_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace lumora {
namespace {

const QColor kPaper(0xf8, 0xf3, 0xe6);
const QColor kLattice(0xe6, 0xdc, 0xc4);
const QColor kInk(0x1d, 0x3d, 0x6b);
const QColor kTeal(0x1f, 0x7a, 0x8c);
const QColor kGold(0xc9, 0x97, 0x2b);

// A diamond lattice with a dot at every crossing and a soft light in the middle.
void DrawPattern(QPainter& p, const QRectF& area) {
    p.fillRect(area, kPaper);
    p.setPen(QPen(kLattice, 1.0));
    const double step = 26.0;
    // Starting at minus the height lets diagonals that begin left of the picture still cross it;
    // each pass draws one falling and one rising 45 degree line, and successive pairs are 26
    // pixels apart.
    for (double d = -area.height(); d < area.width() + area.height(); d += step) {
        p.drawLine(QPointF(d, 0), QPointF(d + area.height(), area.height()));
        p.drawLine(QPointF(d, area.height()), QPointF(d + area.height(), 0));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kLattice.darker(108));
    for (double y = 0; y <= area.height(); y += step / 2) {
        // Dot rows lie every 13 pixels, and every second row starts 13 pixels further right, so
        // the dots stagger; the row's parity comes from y over 13, rounded.
        const bool shifted = static_cast<int>(std::lround(y / (step / 2))) % 2 == 1;
        for (double x = shifted ? step / 2 : 0; x <= area.width(); x += step) p.drawEllipse(QPointF(x, y), 1.4, 1.4);
    }
    // The glow reaches 0.55 of the width, about 315 pixels for 572, and fades from mostly opaque
    // white at the centre to transparent at that radius.
    QRadialGradient glow(area.center(), area.width() * 0.55);
    glow.setColorAt(0.0, QColor(255, 255, 255, 215));
    glow.setColorAt(0.6, QColor(255, 255, 255, 120));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(area, glow);
}

void DrawFrame(QPainter& p, const QRectF& area) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 3.0));
    p.drawRect(area.adjusted(8, 8, -8, -8));
    p.setPen(QPen(kGold, 1.2));
    p.drawRect(area.adjusted(14, 14, -14, -14));
    // Small diamonds at the inner corners.
    const QRectF inner = area.adjusted(14, 14, -14, -14);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (const QPointF& c : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        QPainterPath diamond;
        diamond.moveTo(c + QPointF(0, -6));
        diamond.lineTo(c + QPointF(6, 0));
        diamond.lineTo(c + QPointF(0, 6));
        diamond.lineTo(c + QPointF(-6, 0));
        diamond.closeSubpath();
        p.drawPath(diamond);
    }
}

// The title as outlines, scaled to `width` and centred on `centre`.
QPainterPath TitlePath(const QString& text, double width, QPointF centre) {
    QFont font(QStringLiteral("DejaVu Serif"), 100);
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setItalic(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    // The text is laid out at size 100 and then scaled so its outline is exactly `width` wide; the
    // height follows in proportion.
    const double scale = width / box.width();
    QTransform t;
    // Points go through these steps in reverse order: the box centre moves to the origin, the path
    // is scaled, and the result is moved onto `centre`.
    t.translate(centre.x(), centre.y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(path);
}

// A swash under the title ending in curls on both sides.
void DrawFlourish(QPainter& p, const QRectF& under) {
    const double y = under.bottom() + 14;
    const double left = under.left() + 10, right = under.right() - 10, mid = under.center().x();
    QPainterPath swash;
    swash.moveTo(left, y - 6);
    swash.cubicTo(left + 40, y + 14, mid - 60, y + 10, mid, y);
    swash.cubicTo(mid + 60, y - 10, right - 40, y + 14, right, y - 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(swash);
    for (const double x : {left, right}) {
        // dir turns each curl outward, so the curl bends left at the left end and right at the
        // right end.
        const double dir = x == left ? -1.0 : 1.0;
        QPainterPath curl;
        curl.moveTo(x, y - 6);
        curl.cubicTo(x + dir * 14, y - 22, x + dir * 30, y - 2, x + dir * 16, y + 4);
        curl.cubicTo(x + dir * 8, y + 7, x + dir * 6, y - 4, x + dir * 13, y - 5);
        p.drawPath(curl);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(mid, y + 9), 3.2, 3.2);
}

// A pale rising sun with rays above the title, faint enough for text on top.
void DrawSun(QPainter& p, QPointF centre) {
    const QColor pale(0xf0, 0xdc, 0xa8);
    p.setPen(QPen(pale, 3.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i <= 12; ++i) {
        // Thirteen rays, 15 degrees apart across the upper half; the sine is negated because
        // screen y grows downward. Even rays reach 96 pixels and odd ones 80, and all of them
        // start outside the 50 pixel disc.
        const double angle = M_PI * i / 12.0;
        const QPointF dir(std::cos(angle), -std::sin(angle));
        p.drawLine(centre + dir * 58.0, centre + dir * (i % 2 == 0 ? 96.0 : 80.0));
    }
    p.setPen(Qt::NoPen);
    QRadialGradient disc(centre, 50);
    disc.setColorAt(0.0, QColor(0xfb, 0xf0, 0xd0));
    disc.setColorAt(1.0, pale);
    p.setBrush(disc);
    // Qt measures pie angles in sixteenths of a degree, so 180 * 16 draws only the upper half of
    // the disc.
    p.drawPie(QRectF(centre.x() - 50, centre.y() - 50, 100, 100), 0, 180 * 16);
}

QImage Draw() {
    QImage picture(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB888);
    const QRectF area(0, 0, kBackgroundWidth, kBackgroundHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPattern(p, area);
    DrawFrame(p, area);

    // The About window lays its credit lines over the upper third and its
    // button over the bottom edge, so the lettering keeps to the band between.
    DrawSun(p, QPointF(area.center().x(), 128));
    const QPainterPath title = TitlePath(QStringLiteral("Lumora"), 380, QPointF(area.center().x(), 228));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    // The same outline, offset by 5 and 6 pixels and filled with translucent black, gives the
    // title a drop shadow.
    p.drawPath(title.translated(5, 6));
    QLinearGradient fill(title.boundingRect().topLeft(), title.boundingRect().bottomLeft());
    fill.setColorAt(0.0, kTeal);
    fill.setColorAt(1.0, kInk);
    p.setBrush(fill);
    p.setPen(QPen(kGold, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(title);
    DrawFlourish(p, title.boundingRect());

    QFont small(QStringLiteral("DejaVu Serif"), 13);
    small.setStyleHint(QFont::Serif);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(small);
    p.setPen(kInk);
    p.drawText(QRectF(0, 298, kBackgroundWidth, 26), Qt::AlignCenter, QStringLiteral("Watermark Citra Digital"));
    return picture;
}

}  // namespace

// A function-local static is built on the first call only, and C++ runs that initialisation once
// even when callers arrive at the same time.
const QImage& BackgroundPicture() {
    static const QImage picture = Draw();
    return picture;
}

}  // namespace lumora
