// The decoding report: the extracted payload beside the source watermark
// (pictures in Image1 and Image2, texts in Memo1 and Memo2, all hidden until a
// decoding fills and shows them), the PSNR, the processing time and the bit
// error line, with the detection verdict on a line above it once a decoding
// gave one. "OK" deletes the decoded payload file, empties the report and
// returns to the main window. A decoding of an aligned copy adds the
// alignment in plain words, a button that shows the error map in its own
// window and one that shows the alignment's technical figures.
#pragma once

#include <QImage>
#include <QStringList>

#include "ui/Laporan.h"

class QPlainTextEdit;
class QPushButton;

namespace lumora {

namespace platform {
class BevelPanel;
class ImageView;
}  // namespace platform

class TFLapDekode : public TFLaporan {
public:
    explicit TFLapDekode(QWidget* parent = nullptr);

    QLabel* Label5;  // the bit error line
    QLabel* Label7;  // the detection verdict, above the bit error line
    platform::BevelPanel* Panel1;
    QLabel* StaticText1;
    platform::ImageView* Image1;  // the extracted image payload
    QPlainTextEdit* Memo1;        // the extracted text payload
    platform::BevelPanel* Panel2;
    QLabel* StaticText2;
    platform::ImageView* Image2;  // the source watermark image
    QPlainTextEdit* Memo2;        // the source watermark text, over Image2's place

    // After a decoding of an aligned copy: the alignment in plain words, the
    // button that shows the error map and the one that shows the technical
    // figures.
    QLabel* Label6;
    QPushButton* Button2;  // "Peta Galat"
    QPushButton* Button3;  // "Rincian"

    void Button1Click() override;

    // Shows the plain lines, keeps the technical ones for Button3 and the map
    // for Button2; the window grows to hold them. ClearAlignment hides them
    // and restores the window's size.
    void ShowAlignment(const QStringList& plain, const QStringList& technical, const QImage& errorMap);
    void ClearAlignment();
    const QImage& errorMap() const { return errorMap_; }

    // Shows the verdict line (wrapped when long); everything below it moves
    // down to make room. ClearVerdict hides it and moves them back.
    void ShowVerdict(const QString& verdict);
    void ClearVerdict();

private:
    void Button2Click();
    void Button3Click();
    // Places the rows below the panels for what is shown, and sizes the window.
    void arrange();
    QImage errorMap_;
    QStringList technical_;
};

extern TFLapDekode* FLapDekode;

}  // namespace lumora
