#include "ui/Display.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "ui/LapEnkode.h"
#include "ui/Utama.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFDisplay* FDisplay = nullptr;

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

void TFDisplay::SpeedButton1Click() {
    hide();
    platform::ShowWindow(FUtama);
}

void TFDisplay::SpeedButton2Click() {
    platform::ShowWindow(FLapEnkode);
    hide();
}

void TFDisplay::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::RunGuarded([this] { SpeedButton1Click(); });
}

}  // namespace lumora
