/*
 * Sets up the encoding report on the shared report base, shrinking the window and moving "OK" up
 * to fit, and sends "OK" to the display window.
 */
#include "ui/LapEnkode.h"

#include <QPushButton>

#include "ui/navigation.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFLapEnkode* FLapEnkode = nullptr;

TFLapEnkode::TFLapEnkode(QWidget* parent) : TFLaporan(parent) {
    setWindowTitle(QStringLiteral("Laporan Enkode"));
    platform::SetOuterSize(this, 333, 288);
    Button1->move(112, 208);
}

void TFLapEnkode::Button1Click() { navigation::MoveTo(this, navigation::Screen::Display); }

}  // namespace lumora
