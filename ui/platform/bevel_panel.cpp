/*
 * Paints from the outside in: each layer shrinks the frame rectangle, so the inner bevel lies
 * inside the outer one plus the border gap.
 */
#include "ui/platform/bevel_panel.h"

#include <qdrawutil.h>
#include <QPainter>

namespace lumora::platform {
namespace {

// Draws one bevel of `width` lines inside `frame` and returns the rectangle within it.
QRect DrawBevel(QPainter& painter, const QPalette& palette, QRect frame, Bevel bevel, int width) {
    if (bevel == Bevel::None || width <= 0) return frame;
    // A bevel of width 2 on a 100x50 frame leaves 96x46 inside.
    qDrawShadePanel(&painter, frame, palette, bevel == Bevel::Lowered, width);
    return frame.adjusted(width, width, -width, -width);
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
    // The panel's colour fills the gaps the bevels leave.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect frame = rect();
    if (singleBorder_) {
        painter.setPen(palette().color(QPalette::WindowText));
        // The rectangle is cut by one pixel at right and bottom so the outline stays inside the
        // widget.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    frame = DrawBevel(painter, palette(), frame, outer_, bevelWidth_);
    frame.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    DrawBevel(painter, palette(), frame, inner_, bevelWidth_);
}

}  // namespace lumora::platform
