// The decoding report: the extracted payload beside the source watermark
// (pictures in Image1 and Image2, texts in Memo1 and Memo2, all hidden until a
// decoding fills and shows them), the PSNR, the processing time and the bit
// error line. "OK" deletes the decoded payload file, empties the report and
// returns to the main window.
#pragma once

#include "ui/Laporan.h"

class QPlainTextEdit;

namespace lumora {

namespace platform {
class BevelPanel;
class ImageView;
}  // namespace platform

class TFLapDekode : public TFLaporan {
public:
    explicit TFLapDekode(QWidget* parent = nullptr);

    QLabel* Label5;  // the bit error line
    platform::BevelPanel* Panel1;
    QLabel* StaticText1;
    platform::ImageView* Image1;  // the extracted image payload
    QPlainTextEdit* Memo1;        // the extracted text payload
    platform::BevelPanel* Panel2;
    QLabel* StaticText2;
    platform::ImageView* Image2;  // the source watermark image
    QPlainTextEdit* Memo2;        // the source watermark text, over Image2's place

    void Button1Click() override;
};

extern TFLapDekode* FLapDekode;

}  // namespace lumora
