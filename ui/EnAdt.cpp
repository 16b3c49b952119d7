#include "ui/EnAdt.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFEnAdt* FEnAdt = nullptr;

TFEnAdt::TFEnAdt(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Enkode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
}

}  // namespace lumora
