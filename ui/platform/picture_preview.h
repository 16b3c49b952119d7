// The preview pane of the picture open dialog: the file under the cursor is
// read with Qt's image reader (JPEG, BMP, ICO and whatever else it knows) and
// shown scaled to the pane; anything it cannot read shows a short note.
#pragma once

class QFileDialog;

namespace lumora::platform {

// Adds the pane to a (non-native) file dialog.
void AttachPicturePreview(QFileDialog& dialog);

}  // namespace lumora::platform
