#include "ui/LapDekode.h"

#include "ui/platform/window_layout.h"

namespace lumora {

TFLapDekode* FLapDekode = nullptr;

TFLapDekode::TFLapDekode(QWidget* parent) : TFLaporan(parent) {
    setWindowTitle(QStringLiteral("Laporan Dekode"));
    platform::SetOuterSize(this, 464, 403);
}

}  // namespace lumora
