// The file filters of every dialog that picks or saves an image or a payload,
// so that all windows offer the same formats in the same order.
#pragma once

#include <QList>

#include "ui/platform/file_dialogs.h"

namespace lumora {

// Picking an image: every readable format first, then one filter per format.
QList<platform::FileFilter> PictureFilters();
// The first entry, all readable formats, is preselected.
inline constexpr int kImageFilterIndex = 1;

// Saving an image: the writable formats together, then each alone.
QList<platform::FileFilter> SavePictureFilters();

// Picking a payload: texts, bitmaps (BMP or PNG logos) and the audio files
// the dialogs have always listed.
QList<platform::FileFilter> PayloadFilters();

}  // namespace lumora
