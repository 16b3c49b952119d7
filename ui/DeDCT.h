// The DCT decoding window: a method window that recovers a payload hidden with the block-DCT method.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFDeDCT : public TFTemplate {
public:
    explicit TFDeDCT(QWidget* parent = nullptr);

    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFDeDCT* FDeDCT;

}  // namespace lumora
