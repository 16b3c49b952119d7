#include "ui/Display.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "ui/navigation.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFDisplay* FDisplay = nullptr;

namespace {

// The window shows the image unscaled up to this size; a larger one is
// scaled down, keeping its proportions, to fit inside kLargeView.
constexpr int kUnscaledWidthLimit = 1000;
constexpr int kUnscaledHeightLimit = 600;
constexpr QSize kLargeView(750, 500);
// The window is this much larger than its view (outer size).
constexpr QSize kAroundView(10, 70);
// Margins of the buttons: left of "Lihat Laporan", between the two, right of
// "Kembali ke Menu Utama".
constexpr int kButtonMarginLeft = 10;
constexpr int kButtonGap = 16;
constexpr int kButtonMarginRight = 15;

// A button's top in the window, from the window's outer size.
int BottomButtonTop(QSize outer, const QToolButton* button) { return outer.height() - button->height() - 40; }

// `frame` moved as little as needed to lie inside `area`, its top-left corner
// kept inside when it is larger.
QPoint KeptInside(const QRect& frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
    return {x, y};
}

}  // namespace

TFDisplay::TFDisplay(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Citra Berwatermark"));
    setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    platform::SetOuterSize(this, 491, 360);

    Image1 = new platform::ImageView(this);
    Image1->setGeometry(0, 0, 161, 177);
    SpeedButton1 = platform::MakeSpeedButton(this, QStringLiteral("&Kembali ke Menu Utama"), 328, 296, 145, 22);
    SpeedButton2 = platform::MakeSpeedButton(this, QStringLiteral("&Lihat Laporan"), 8, 296, 97, 22);

    platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    platform::ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFDisplay::setVisible(bool visible) {
    if (visible) {
        const QSize outer = platform::OuterSize(this);
        QScreen* shown = QGuiApplication::screenAt(geometry().center());
        if (!placed_ || !shown) shown = QGuiApplication::primaryScreen();
        if (!placed_) {
            const QRect screen = shown->geometry();
            move(std::max(0, screen.left() + (screen.width() - outer.width()) / 2),
                 std::max(0, screen.top() + (screen.height() - outer.height()) / 2));
            placed_ = true;
        }
        // Later sizes may reach past the screen's edge from the kept place.
        move(KeptInside(QRect(pos(), outer), shown->availableGeometry()));
    }
    QWidget::setVisible(visible);
}

void TFDisplay::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: SpeedButton2->click(); return;
        case Qt::Key_Escape: SpeedButton1->click(); return;
        default: QWidget::keyPressEvent(event);
    }
}

void TFDisplay::ShowSavedImage(const QString& savedFile, QSize imageSize) {
    QSize view = imageSize;
    if (view.width() >= kUnscaledWidthLimit || view.height() >= kUnscaledHeightLimit) {
        view = imageSize.scaled(kLargeView, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        Image1->setStretch(true);
    }
    const int buttonsWidth =
        kButtonMarginLeft + SpeedButton2->width() + kButtonGap + SpeedButton1->width() + kButtonMarginRight;
    const QSize outer(std::max(view.width() + kAroundView.width(), buttonsWidth), view.height() + kAroundView.height());
    platform::SetOuterSize(this, outer.width(), outer.height());
    // A picture narrower than the buttons stands unscaled in the middle.
    Image1->setGeometry((outer.width() - kAroundView.width() - view.width()) / 2, 0, view.width(), view.height());
    Image1->loadFromFile(savedFile);

    SpeedButton1->move(outer.width() - SpeedButton1->width() - 15, BottomButtonTop(outer, SpeedButton1));
    SpeedButton2->move(10, BottomButtonTop(outer, SpeedButton2));
    platform::ShowWindow(this);
}

void TFDisplay::SpeedButton1Click() { navigation::MoveTo(this, navigation::Screen::MainMenu); }

void TFDisplay::SpeedButton2Click() {
    navigation::Show(navigation::Screen::EncodingReport);
    hide();
}

void TFDisplay::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::RunGuarded([this] { SpeedButton1Click(); });
}

}  // namespace lumora
