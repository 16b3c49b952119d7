// The adaptive decoding window.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFDeAdt : public TFTemplate {
public:
    explicit TFDeAdt(QWidget* parent = nullptr);
};

extern TFDeAdt* FDeAdt;

}  // namespace lumora
