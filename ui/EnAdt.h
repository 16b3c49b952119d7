// The adaptive encoding window.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFEnAdt : public TFTemplate {
public:
    explicit TFEnAdt(QWidget* parent = nullptr);
};

extern TFEnAdt* FEnAdt;

}  // namespace lumora
