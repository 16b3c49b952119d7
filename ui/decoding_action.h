// The OK action the two decoding windows share. Each window checks its own
// input first (CheckHostAndWatermark gives the two checks they have in
// common), then hands its choices to RunDecoding, which does the rest in
// order: read the clock, load the source image, read a typed payload, extract
// through the pipeline, write the decoded payload file, fill and show the
// decoding report, and release the watermarked image with the template's part
// of the reset. The window then clears its own boxes.
//
// Refusals of the pipeline are shown as the window's boxes and end the action
// with every choice kept. Any other error (a file that cannot be loaded or
// written) propagates to the handler guard; what earlier steps did stays done.
#pragma once

#include <QString>

#include "pipeline/method_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace lumora {

class TFTemplate;

// The warnings for a missing watermarked image (also when HostBitmap has been
// released) and a missing source watermark (no payload file chosen and an
// empty first memo line), each shown when its check fails; true when both passed.
bool CheckHostAndWatermark(const TFTemplate& window);

// Runs the decoding from the clock onward. `sourceImagePath` is the name the
// source-image dialog remembers, `blockBox` the block-size box; `settings`
// holds the method and its passwords as typed (block and channel are read
// here). Returns true when the report was shown and the window reset.
bool RunDecoding(TFTemplate& window, const QString& sourceImagePath, const QComboBox& blockBox,
                 MethodSettings settings);

// A password typed into a box, as the bytes the keyed routines take.
std::string PasswordOf(const QLineEdit& box);

// A caption label at (x, y), sized to its text.
QLabel* MakeCaption(QWidget* parent, const QString& text, int x, int y);

// A password box at (x, y), 21 high, showing each character as "*".
QLineEdit* MakePasswordEdit(QWidget* parent, int x, int y, int width);

// The block-size box at (x, y): select-only, items "4", "8", "16", "8" selected.
QComboBox* MakeBlockSizeBox(QWidget* parent, int x, int y);

// Moves the channel box to (x, y), `width` wide unless its longest item
// ("Green") needs more room in the machine's font.
void PlaceChannelBox(QComboBox* box, int x, int y, int width);

// A real number as the reports show it: the general format with at most 15
// significant digits, the user's decimal separator and no digit grouping;
// an infinite value is "∞".
QString ReportNumber(double value);

}  // namespace lumora
