// The adaptive encoding window: a method window that scrambles the payload
// with one password and hides it with the adaptive method in blocks chosen
// with another, saves the watermarked image under a name the user confirms,
// shows it and reports its PSNR and the time.
#pragma once

#include <cstdint>

#include "core/raster.h"
#include "pipeline/method_settings.h"
#include "ui/Template.h"

namespace lumora {

class TFEnAdt : public TFTemplate {
public:
    explicit TFEnAdt(QWidget* parent = nullptr);

    QLabel* Label3;
    QLineEdit* Edit3;  // password that scrambles the payload bits
    QLabel* Label4;
    QLineEdit* Edit4;  // password of the block selection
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
    MethodSettings Settings() const;
};

extern TFEnAdt* FEnAdt;

}  // namespace lumora
