#include "ui/EnDCT.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFEnDCT* FEnDCT = nullptr;

TFEnDCT::TFEnDCT(QWidget* parent) : TFTemplate(parent) {
    setWindowTitle(QStringLiteral("Enkode - DCT"));
    platform::SetOuterSize(this, 611, 527);
}

}  // namespace lumora
