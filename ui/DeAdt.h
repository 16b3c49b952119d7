// The adaptive decoding window: a method window that recovers a payload hidden with the adaptive method.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFDeAdt : public TFTemplate {
public:
    explicit TFDeAdt(QWidget* parent = nullptr);

    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFDeAdt* FDeAdt;

}  // namespace lumora
