// The adaptive encoding window: a method window that hides the payload with the adaptive method.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFEnAdt : public TFTemplate {
public:
    explicit TFEnAdt(QWidget* parent = nullptr);

    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFEnAdt* FEnAdt;

}  // namespace lumora
