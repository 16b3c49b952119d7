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

// Saving an image only PNG can hold (one with an alpha plane): PNG alone.
QList<platform::FileFilter> SavePngFilters();

// Picking a payload: texts and bitmaps (BMP or PNG logos). Audio files give
// no bits, so the dialog does not offer them (a typed name still may).
QList<platform::FileFilter> PayloadFilters();

}  // namespace lumora
