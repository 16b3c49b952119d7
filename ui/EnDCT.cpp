#include "ui/EnDCT.h"

#include <QComboBox>

#include "ui/platform/window_layout.h"

namespace lumora {

TFEnDCT* FEnDCT = nullptr;

TFEnDCT::TFEnDCT(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Enkode - DCT"));
    platform::SetOuterSize(this, 611, 527);
}

bool TFEnDCT::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
