#include "ui/DeAdt.h"

#include <QComboBox>

#include "ui/platform/window_layout.h"

namespace lumora {

TFDeAdt* FDeAdt = nullptr;

TFDeAdt::TFDeAdt(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Dekode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
}

bool TFDeAdt::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
