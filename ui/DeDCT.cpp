#include "ui/DeDCT.h"

#include <QComboBox>

#include "ui/platform/window_layout.h"

namespace lumora {

TFDeDCT* FDeDCT = nullptr;

TFDeDCT::TFDeDCT(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Dekode DCT"));
    platform::SetOuterSize(this, 603, 527);
}

bool TFDeDCT::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
