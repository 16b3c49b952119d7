// The encoding report: the PSNR of the watermarked image and the processing
// time, written by the encoding windows. "OK" returns to the display window.
#pragma once

#include "ui/Laporan.h"

namespace lumora {

class TFLapEnkode : public TFLaporan {
public:
    explicit TFLapEnkode(QWidget* parent = nullptr);

    void Button1Click() override;
};

extern TFLapEnkode* FLapEnkode;

}  // namespace lumora
