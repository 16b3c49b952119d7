// The encoding report.
#pragma once

#include "ui/Laporan.h"

namespace lumora {

class TFLapEnkode : public TFLaporan {
public:
    explicit TFLapEnkode(QWidget* parent = nullptr);
};

extern TFLapEnkode* FLapEnkode;

}  // namespace lumora
