// The DCT decoding window: a method window that recovers a payload hidden with
// the block-DCT method. Besides the template's rows it has the source-image
// row, the password of the block selection and the block-size box. The image
// row chooses the watermarked image; the payload row the source watermark.
#pragma once

#include "ui/Template.h"

class QPushButton;

namespace lumora {

class TFDeDCT : public TFTemplate {
public:
    explicit TFDeDCT(QWidget* parent = nullptr);

    QLabel* Label3;
    QLineEdit* Edit3;  // full path of the chosen source image
    QPushButton* Button1;  // source-image "Browse"
    QLabel* Label4;
    QLineEdit* Edit4;  // password of the block selection, may stay empty
    QLabel* Label5;
    QComboBox* ComboBox1;  // block size: 4, 8, 16

    platform::OpenPictureDialog OpenPictureDialog2;  // the source image

    // "OK": checks the watermarked image and the source watermark, then decodes.
    void SpeedButton4Click() override;
    // Source-image "Browse": only notes the chosen file; it is loaded by "OK".
    void Button1Click();
    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFDeDCT* FDeDCT;

}  // namespace lumora
