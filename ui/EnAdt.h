// The adaptive encoding window: a method window that scrambles the payload
// with one password and hides it with the adaptive method in blocks chosen
// with another, saves the watermarked image under a name the user confirms,
// shows it and reports its PSNR and the time.
//
// Edit3 holds the password that scrambles the payload bits; Edit4 the password
// of the block selection.
#pragma once

#include "ui/encoding_window.h"

namespace lumora {

class TFEnAdt : public EncodingWindow {
public:
    explicit TFEnAdt(QWidget* parent = nullptr);

protected:
    // Each empty password box has its own warning.
    bool checkMethodInput() override;
    MethodSettings Settings() const override;
    // The base name alone: the dialog's default extension completes it.
    QString proposedFileName() const override;
};

extern TFEnAdt* FEnAdt;

}  // namespace lumora
