// The DCT encoding window.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFEnDCT : public TFTemplate {
public:
    explicit TFEnDCT(QWidget* parent = nullptr);
};

extern TFEnDCT* FEnDCT;

}  // namespace lumora
