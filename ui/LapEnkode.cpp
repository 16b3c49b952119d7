#include "ui/LapEnkode.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFLapEnkode* FLapEnkode = nullptr;

TFLapEnkode::TFLapEnkode(QWidget* parent) : TFLaporan(parent) {
    setWindowTitle(QStringLiteral("Laporan Enkode"));
    platform::SetOuterSize(this, 333, 288);
}

}  // namespace lumora
