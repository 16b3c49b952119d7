// The display window: the watermarked image after an encoding.
#pragma once

#include <QWidget>

namespace lumora {

class TFDisplay : public QWidget {
public:
    explicit TFDisplay(QWidget* parent = nullptr);
};

extern TFDisplay* FDisplay;

}  // namespace lumora
