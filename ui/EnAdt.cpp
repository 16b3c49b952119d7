#include "ui/EnAdt.h"

#include <QComboBox>

#include "ui/platform/window_layout.h"

namespace lumora {

TFEnAdt* FEnAdt = nullptr;

TFEnAdt::TFEnAdt(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Enkode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
}

bool TFEnAdt::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
