// The dialogs service on Qt: QMessageBox with Indonesian captions and buttons,
// and Qt's own file dialog (the same on every desktop), with a preview pane in
// the picture dialog. A save dialog asks nothing itself: the overwrite question
// belongs to the dialog objects, so it is the same for every service.
#pragma once

#include "ui/platform/dialogs.h"

namespace lumora::platform {

class QtDialogs : public Dialogs {
public:
    BoxAnswer showBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
    std::optional<QString> runFileDialog(const FileDialogRequest& request) override;
};

// "Bitmaps (*.bmp)" with "*.jpg;*.jpeg" becomes a Qt name filter whose pattern
// list Qt can read ("... (*.jpg *.jpeg)"); the dialog shows only the description.
QString QtNameFilter(const FileFilter& filter);

}  // namespace lumora::platform
