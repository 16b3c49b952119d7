// The DCT encoding window: a method window that hides the payload with the
// block-DCT method at a strength the user gives, saves the watermarked image
// under a name the user confirms, shows it and reports its PSNR and the time.
#pragma once

#include <cstdint>

#include "core/raster.h"
#include "pipeline/method_settings.h"
#include "ui/Template.h"

namespace lumora {

class TFEnDCT : public TFTemplate {
public:
    explicit TFEnDCT(QWidget* parent = nullptr);

    QLabel* Label3;
    QLineEdit* Edit3;  // strength, a whole number (5 to 12 recommended)
    QLabel* Label4;
    QLineEdit* Edit4;  // password of the block selection, may stay empty
    QLabel* Label5;
    QComboBox* ComboBox1;  // block size: 4, 8, 16

    platform::SaveDialog SaveDialog1;

    // The last encoding of this window.
    Raster WatermarkedBitmap;
    QString OutputBaseName;
    std::int32_t ElapsedMs = 0;
    double EncodePsnr = 0;

    // "OK": check, embed, save, show and report.
    void SpeedButton4Click() override;
    // The template's cancel; once confirmed, this window's own reset and hiding.
    bool SpeedButton3Click() override;

private:
    // Throws ConversionError when the strength is not a whole number.
    MethodSettings Settings() const;
};

extern TFEnDCT* FEnDCT;

}  // namespace lumora
