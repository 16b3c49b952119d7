// The decoding report.
#pragma once

#include "ui/Laporan.h"

namespace lumora {

class TFLapDekode : public TFLaporan {
public:
    explicit TFLapDekode(QWidget* parent = nullptr);
};

extern TFLapDekode* FLapDekode;

}  // namespace lumora
