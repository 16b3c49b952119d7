// The steps the two encoding windows share: the boxes they add to the
// template, and their OK action from the input checks to the report. Each
// window's OK handler calls these in order and adds what belongs to its method
// (its third input check and its MethodSettings).
//
// Every step runs inside the handler's guard: an error it throws (a payload
// that cannot be read, a strength that is not a whole number, a save that
// fails) ends the action with the error box, and what earlier steps did stays.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "core/raster.h"
#include "pipeline/method_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace lumora {

class TFTemplate;

namespace platform {
class SaveDialog;
}

// Controls the encoding windows add to the template's panel.
QLabel* AddLabel(QWidget* panel, const QString& text, int x, int y);
// An edit box 21 pixels high; a masked one shows each character as "*".
QLineEdit* AddEdit(QWidget* panel, int x, int y, int width, bool masked = false);
// The select-only block-size box: "4", "8", "16" with "8" selected, `width`
// wide or as wide as the machine's font needs.
QComboBox* AddBlockSizeBox(QWidget* panel, int x, int y, int width);

// The block size the box shows.
std::int32_t SelectedBlockSize(const QComboBox* box);

// The OK action's steps, in order.

// The first two input checks, each with its own warning: an image has been
// chosen in this window and is still loaded ("Anda belum mendefinisikan citra
// penampung"), and a payload file has been chosen or text typed ("Anda belum
// mendefinisikan watermark"). True when both pass.
bool CheckImageAndWatermarkChosen(const TFTemplate& window);

// The typed payload: when the window names no payload file, or the file gave
// no bits, the text of Memo1 becomes WatermarkBits and WatermarkInfo (through
// a private scratch file that is always removed).
void ReadTypedPayload(const TFTemplate& window);

// Embeds WatermarkBits into a copy of HostBitmap. A refusal is shown in its
// box and gives nothing: an empty payload or a host that is neither 8- nor
// 24-bit as an error; a payload beyond the capacity as a warning, after which
// the payload row is cleared; bits that cannot all be placed as a warning.
std::optional<Raster> EmbedWatermark(TFTemplate& window, const MethodSettings& settings);

// Whole milliseconds since the clock reading `start`, as a 32-bit number.
std::int32_t ElapsedMsSince(double start);

// The host file's path up to the first "." of its name, followed by "_wtm".
QString OutputBaseNameFor(const TFTemplate& window);

// Proposes `proposal` in the dialog (default extension "bmp"), and when the
// user confirms a name, saves the bitmap there atomically. False when the
// dialog was cancelled: nothing is written.
bool SaveWatermarkedBitmap(platform::SaveDialog& dialog, const QString& proposal, const Raster& marked);

// Hides the encoding window, shows the main window, sizes the display window
// for the host image, loads it from the saved file, places its buttons, shows
// it, and names the saved file in an information box.
void ShowWatermarkedImage(TFTemplate& window, const QString& savedFile);

// Clears the image and payload rows, the memo and `ownBoxes`, hides the
// picture preview and disables the channel box. The dialogs keep their file
// names and the memo its enabled state.
void ResetAfterEncoding(TFTemplate& window, std::initializer_list<QLineEdit*> ownBoxes);

// The encoding report's PSNR and processing time.
void FillEncodingReport(double psnrDb, std::int32_t elapsedMs);

}  // namespace lumora
