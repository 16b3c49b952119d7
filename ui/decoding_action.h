// The OK action the two decoding windows share. Each window checks its own
// input first (the two checks all method windows make are
// CheckImageAndWatermarkChosen of encoding_action.h), then hands its choices
// to RunDecoding, which does the rest in order: read the clock, load the
// source image, read a typed payload, extract through the pipeline, write the
// decoded payload file, fill and show the decoding report, and release the
// watermarked image with the template's part of the reset. The window then
// clears its own boxes.
//
// Refusals of the pipeline are shown as the window's boxes and end the action
// with every choice kept. Any other error (a file that cannot be loaded or
// written) propagates to the handler guard; what earlier steps did stays done.
#pragma once

#include <QString>

#include "pipeline/method_settings.h"

class QComboBox;

namespace lumora {

class TFTemplate;

// Runs the decoding from the clock onward; HostBitmap must be loaded.
// `sourceImagePath` is the name the source-image dialog remembers, `blockBox`
// the block-size box; `settings` holds the method and its passwords (block
// and channel are read here). Returns true when the report was shown and the
// window reset.
bool RunDecoding(TFTemplate& window, const QString& sourceImagePath, const QComboBox* blockBox,
                 MethodSettings settings);

}  // namespace lumora
