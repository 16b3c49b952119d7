// The DCT encoding window: a method window that hides the payload with the
// block-DCT method at a strength the user gives, saves the watermarked image
// under a name the user confirms, shows it and reports its PSNR and the time.
//
// Edit3 holds the strength, a whole number (5 to 12 recommended); Edit4 the
// password of the block selection, which may stay empty.
#pragma once

#include "ui/encoding_window.h"

namespace lumora {

class TFEnDCT : public EncodingWindow {
public:
    explicit TFEnDCT(QWidget* parent = nullptr);

protected:
    // The strength box must not be empty.
    bool checkMethodInput() override;
    MethodSettings Settings() const override;
    // Throws ConversionError when the strength is not a whole number.
    void readStrength(MethodSettings& settings) const override;
    // The base name with ".bmp".
    QString proposedFileName() const override;
};

extern TFEnDCT* FEnDCT;

}  // namespace lumora
