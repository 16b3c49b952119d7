// The DCT decoding window: a method window that recovers a payload hidden with
// the block-DCT method. Besides the template's rows it has the source-image
// row, the password of the block selection and the block-size box. The image
// row chooses the watermarked image; the payload row the source watermark.
#pragma once

#include "ui/decoding_window.h"

class QPushButton;

namespace lumora {

class TFDeDCT : public DecodingWindow {
public:
    explicit TFDeDCT(QWidget* parent = nullptr);

    QPushButton* Button1;  // source-image "Browse"
    QLabel* Label4;
    QLineEdit* Edit4;  // password of the block selection, may stay empty
    QLabel* Label5;

    // Source-image "Browse".
    void Button1Click() { chooseSourceImage(); }

protected:
    // The source image is not checked: without one the load reports it.
    MethodSettings Settings() const override;
};

extern TFDeDCT* FDeDCT;

}  // namespace lumora
