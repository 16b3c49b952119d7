// The base of the two decoding windows: the source-image row (its box and
// dialog), the block-size box, and the OK action they share. Each window adds
// its own boxes and supplies its input checks after the template's two and
// its MethodSettings; then the action goes on in order: read the clock, load
// the source image, read a typed payload, extract through the pipeline, write
// the decoded payload file, fill and show the decoding report, and release
// the watermarked image with the window's reset.
//
// Refusals of the pipeline are shown as the window's boxes and end the action
// with every choice kept. Any other error (a file that cannot be loaded or
// written) propagates to the handler guard; what earlier steps did stays done.
#pragma once

#include "pipeline/method_settings.h"
#include "ui/Template.h"
#include "ui/platform/file_dialogs.h"

namespace lumora {

class TFLapDekode;

class DecodingWindow : public TFTemplate {
public:
    QLabel* Label3;
    QLineEdit* Edit3;      // full path of the chosen source image
    QComboBox* ComboBox1;  // block size: 4, 8, 16

    platform::OpenPictureDialog OpenPictureDialog2;  // the source image

    // "OK": the checks, then the decoding.
    void SpeedButton4Click() final;

protected:
    explicit DecodingWindow(QWidget* parent);

    // Source-image "Browse": only notes the chosen file; "OK" loads it.
    void chooseSourceImage();

    // The method's own input checks after the template's two, each failing
    // one with its warning; true when all pass.
    virtual bool checkMethodInput() { return true; }
    // The method and its passwords; block and channel are read by the action.
    virtual MethodSettings Settings() const = 0;

private:
    // Runs the decoding from the clock onward; HostBitmap must be loaded.
    // True when the report was shown and the window reset.
    bool decode(MethodSettings settings);
    // The typed text becomes WatermarkBits and WatermarkInfo; the report
    // shows it as the source watermark.
    void readTypedSourceWatermark(TFLapDekode& report) const;
    // After a completed decoding the watermarked image must be chosen again;
    // the payload and source-image choices stay.
    void resetAfterDecoding();
};

}  // namespace lumora
