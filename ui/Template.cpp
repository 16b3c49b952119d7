#include "ui/Template.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFTemplate::TFTemplate(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Template"));
    setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    platform::SetOuterGeometry(this, 238, 160, 586, 509);
}

}  // namespace lumora
