#include "ui/DeAdt.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFDeAdt* FDeAdt = nullptr;

TFDeAdt::TFDeAdt(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Dekode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
}

}  // namespace lumora
