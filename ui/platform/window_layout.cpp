/*
 * Converts between the outer window sizes the forms are laid out in and the client sizes Qt works
 * with, using the fixed frame constants. It also places controls, builds fonts and buttons at
 * fixed pixel positions, and brings windows to the front.
 */
#include "ui/platform/window_layout.h"

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace lumora::platform {

// An outer size of 640 by 480 gives a client area of 632 by 446.
void SetOuterSize(QWidget* window, int width, int height) {
    window->resize(width - kFrameExtraWidth, height - kFrameExtraHeight);
}

QSize OuterSize(const QWidget* window) { return window->size() + QSize(kFrameExtraWidth, kFrameExtraHeight); }

void SetOuterGeometry(QWidget* window, int left, int top, int width, int height) {
    SetOuterSize(window, width, height);
    window->move(left, top);
}

void FitOnScreen(QWidget* window, QSize wanted) {
    const QRect area = window->screen()->availableGeometry();
    // The room left for the client area is the available area minus the frame, so the frame fits
    // too; expandedTo then lets the minimum size win over this bound.
    const QSize room = area.size() - QSize(kFrameExtraWidth, kFrameExtraHeight);
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSize()));
    const QSize outer = OuterSize(window);
    // Centring uses the outer size. The max with 0 keeps the frame's corner inside the area when a
    // minimum size makes the window larger than the area.
    window->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

void PlaceLabel(QLabel* label, int x, int y) {
    label->move(x, y);
    label->adjustSize();
}

void PlaceDropDown(QComboBox* box, int x, int y, int width) {
    box->setGeometry(x, y, std::max(width, box->sizeHint().width()), 21);
}

QFont WindowFont(const QString& family, int points) {
    QFont font(family, points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& text, int x, int y, int width, int height, bool flat) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setGeometry(x, y, width, height);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(flat);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void ShowWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace lumora::platform
