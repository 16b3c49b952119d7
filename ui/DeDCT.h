// The DCT decoding window.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFDeDCT : public TFTemplate {
public:
    explicit TFDeDCT(QWidget* parent = nullptr);
};

extern TFDeDCT* FDeDCT;

}  // namespace lumora
