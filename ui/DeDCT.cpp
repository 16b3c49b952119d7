#include "ui/DeDCT.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFDeDCT* FDeDCT = nullptr;

TFDeDCT::TFDeDCT(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Dekode DCT"));
    platform::SetOuterSize(this, 603, 527);
}

}  // namespace lumora
