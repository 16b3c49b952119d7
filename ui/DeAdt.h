// The adaptive decoding window: a method window that recovers a payload hidden
// with the adaptive method. Besides the template's rows it has the
// source-image row, the two passwords (bit scrambling and block selection) and
// the block-size box. The image row chooses the watermarked image; the payload
// row the source watermark.
#pragma once

#include "ui/Template.h"

namespace lumora {

class TFDeAdt : public TFTemplate {
public:
    explicit TFDeAdt(QWidget* parent = nullptr);

    QLabel* Label3;
    QLineEdit* Edit3;  // full path of the chosen source image
    QToolButton* SpeedButton5;  // source-image "Browse"
    QLabel* Label5;
    QLineEdit* Edit4;  // password of the bit scrambling
    QLabel* Label6;
    QLineEdit* Edit5;  // password of the block selection
    QLabel* Label4;
    QComboBox* ComboBox1;  // block size: 4, 8, 16

    platform::OpenPictureDialog OpenPictureDialog2;  // the source image

    // "OK": checks the watermarked image, the source watermark, the source
    // image and both passwords, then decodes.
    void SpeedButton4Click() override;
    // Source-image "Browse": only notes the chosen file; it is loaded by "OK".
    void SpeedButton5Click();
    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;
};

extern TFDeAdt* FDeAdt;

}  // namespace lumora
