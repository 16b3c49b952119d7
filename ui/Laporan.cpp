#include "ui/Laporan.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFLaporan::TFLaporan(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Laporan"));
    setFont(platform::WindowFont(QStringLiteral("MS Sans Serif"), 8));
    platform::SetOuterGeometry(this, 293, 233, 572, 386);
}

}  // namespace lumora
