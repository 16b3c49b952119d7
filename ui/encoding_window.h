// The base of the two encoding windows: the boxes both add to the template
// (two password or strength boxes and the block-size box), the save dialog,
// the results of the last encoding, and the OK action they share:
// check → embed → save → show → report.
//
// A derived window places the boxes, and supplies its third input check, its
// MethodSettings and the name its save dialog proposes.
//
// Every step runs inside the handler's guard: an error it throws (a payload
// that cannot be read, a strength that is not a whole number, a save that
// fails) ends the action with the error box, and what earlier steps did stays.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/raster.h"
#include "pipeline/method_settings.h"
#include <QCheckBox>

#include "ui/Template.h"
#include "ui/platform/file_dialogs.h"

namespace lumora {

class EncodingWindow : public TFTemplate {
public:
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label5;
    QComboBox* ComboBox1;  // block size: 4, 8, 16
    // Repeat the payload over every whole block (pipeline/repetition.h), as
    // many copies as fit; unchecked, the single copy.
    QCheckBox* CheckBoxUlangi;

    platform::SaveDialog SaveDialog1;

    // The last encoding of this window.
    Raster WatermarkedBitmap;
    QString OutputBaseName;
    // ".bmp" or ".png": the format the save dialog proposes, the host's own.
    QString OutputExtension = QStringLiteral(".bmp");
    std::int32_t ElapsedMs = 0;
    double EncodePsnr = 0;

    // "OK": check, embed, save, show and report.
    void SpeedButton4Click() final;

protected:
    explicit EncodingWindow(QWidget* parent);

    // The method's own input checks after the template's two, each failing
    // one with its warning; true when all pass.
    virtual bool checkMethodInput() = 0;
    // The method's settings from the boxes.
    virtual MethodSettings Settings() const = 0;
    // Reads a strength box into `settings`; throws ConversionError when it
    // does not hold a whole number. Called after Settings().
    virtual void readStrength(MethodSettings& /*settings*/) const {}
    // The name the save dialog proposes, from OutputBaseName.
    virtual QString proposedFileName() const = 0;

private:
    // The typed payload: when the payload row is empty, or its file gave no
    // bits, the text of Memo1 becomes WatermarkBits and WatermarkInfo.
    void readTypedPayload() const;
    // Embeds WatermarkBits into a copy of HostBitmap. A refusal is shown in
    // its box and gives nothing.
    std::optional<Raster> embed();
    // The payload row after a payload too large for the host.
    void forgetOversizedPayload();
    // Proposes the name, and when the user confirms one, saves atomically.
    // False when the dialog was cancelled: nothing is written.
    bool save();
    // Hides this window, shows the main window and the display window with
    // the saved image, and names the saved file in an information box.
    void showSavedImage();
    // Clears the rows, the memo and the window's own boxes; the dialogs keep
    // their file names as the starting point of their next use.
    void resetAfterEncoding();
    // The encoding report's PSNR and processing time.
    void fillReport() const;
};

}  // namespace lumora
