#include "ui/Display.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFDisplay* FDisplay = nullptr;

TFDisplay::TFDisplay(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Citra Berwatermark"));
    setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    platform::SetOuterSize(this, 491, 360);
}

}  // namespace lumora
