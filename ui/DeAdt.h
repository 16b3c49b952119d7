// The adaptive decoding window: a method window that recovers a payload hidden
// with the adaptive method. Besides the template's rows it has the
// source-image row, the two passwords (bit scrambling and block selection) and
// the block-size box. The image row chooses the watermarked image; the payload
// row the source watermark.
#pragma once

#include "ui/decoding_window.h"

namespace lumora {

class TFDeAdt : public DecodingWindow {
public:
    explicit TFDeAdt(QWidget* parent = nullptr);

    QToolButton* SpeedButton5;  // source-image "Browse"
    QLabel* Label5;
    QLineEdit* Edit4;  // password of the bit scrambling
    QLabel* Label6;
    QLineEdit* Edit5;  // password of the block selection
    QLabel* Label4;

    // Source-image "Browse".
    void SpeedButton5Click() { chooseSourceImage(); }

protected:
    // The source image and both passwords must be given.
    bool checkMethodInput() override;
    MethodSettings Settings() const override;
};

extern TFDeAdt* FDeAdt;

}  // namespace lumora
