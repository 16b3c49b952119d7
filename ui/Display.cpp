#include "ui/Display.h"

#include <QCloseEvent>
#include <QGuiApplication>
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
// stretched into a fixed view.
constexpr int kUnscaledWidthLimit = 1000;
constexpr int kUnscaledHeightLimit = 600;
constexpr QSize kLargeOuter(760, 570);
constexpr QSize kLargeView(750, 500);

// A button's top in the window, from the window's outer size.
int BottomButtonTop(QSize outer, const QToolButton* button) { return outer.height() - button->height() - 40; }

}  // namespace

TFDisplay::TFDisplay(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Citra Berwatermark"));
    setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    platform::SetOuterSize(this, 491, 360);

    Image1 = new platform::ImageView(this);
    Image1->setGeometry(0, 0, 161, 177);
    SpeedButton1 = platform::MakeSpeedButton(this, QStringLiteral("Kembali ke Menu Utama"), 328, 296, 145, 22);
    SpeedButton2 = platform::MakeSpeedButton(this, QStringLiteral("Lihat Laporan"), 8, 296, 97, 22);

    platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    platform::ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFDisplay::setVisible(bool visible) {
    if (visible && !placed_) {
        const QSize outer = platform::OuterSize(this);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(std::max(0, screen.left() + (screen.width() - outer.width()) / 2),
             std::max(0, screen.top() + (screen.height() - outer.height()) / 2));
        placed_ = true;
    }
    QWidget::setVisible(visible);
}

void TFDisplay::ShowSavedImage(const QString& savedFile, QSize imageSize) {
    const int width = imageSize.width();
    const int height = imageSize.height();
    if (width < kUnscaledWidthLimit && height < kUnscaledHeightLimit) {
        platform::SetOuterSize(this, width + 10, height + 70);
        Image1->resize(width, height);
    } else {
        platform::SetOuterSize(this, kLargeOuter.width(), kLargeOuter.height());
        Image1->resize(kLargeView);
        Image1->setStretch(true);
    }
    Image1->loadFromFile(savedFile);

    const QSize outer = platform::OuterSize(this);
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
