// The DCT encoding window: a method window that hides the payload with the block-DCT method.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFEnDCT : public TFTemplate {
public:
    explicit TFEnDCT(QWidget* parent = nullptr);

    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFEnDCT* FEnDCT;

}  // namespace lumora
