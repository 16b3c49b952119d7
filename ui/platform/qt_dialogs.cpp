/*
 * Implements the dialogs service with Qt widgets. The four box kinds use QMessageBox with
 * Indonesian captions and button texts. File dialogs use a non-native QFileDialog built from a
 * FileDialogRequest, with the request's filters turned into Qt name-filter strings. The dialog
 * starts from the proposed name or else the remembered folder, and gains a picture preview for
 * OpenPicture. It then widens itself for its detail columns and returns the first selected path,
 * or nothing when cancelled.
 */
#include "ui/platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "ui/platform/picture_preview.h"

namespace lumora::platform {
namespace {

struct BoxLook {
    QMessageBox::Icon icon;
    const char* caption;
};

BoxLook LookOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Warning: return {QMessageBox::Warning, "Peringatan"};
        case BoxKind::Error: return {QMessageBox::Critical, "Kesalahan"};
        case BoxKind::Information: return {QMessageBox::Information, "Informasi"};
        case BoxKind::Confirmation: return {QMessageBox::Question, "Konfirmasi"};
    }
    // This is reached only for a value outside the enum.
    return {QMessageBox::NoIcon, "Lumora"};
}

void LabelInIndonesian(QFileDialog& dialog, bool saving) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Lihat di:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nama berkas:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Jenis berkas:"));
    // Only the accept button's text differs between opening and saving.
    dialog.setLabelText(QFileDialog::Accept, saving ? QStringLiteral("Simpan") : QStringLiteral("Buka"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Batal"));
}

// Room for the detail columns beside names of ordinary length: size, type and
// date always show whole, the name takes what is left, and the dialog opens
// wide enough for both, within the screen's free area.
void SizeForWholeColumns(QFileDialog& dialog) {
    // The detail view is looked up by object name; without such a child, only the dialog's size is
    // set below.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        // This is turned off so the last column fits its contents, leaving all spare width to the
        // name column.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Example: a 1920×1040 free area gives 1728×936 of room, so the dialog opens at 900×560 unless
    // its minimum size hint is larger.
    const QSize room = dialog.screen()->availableGeometry().size() * 9 / 10;
    // expandedTo is applied last, so the minimum size hint wins even over the screen limit.
    dialog.resize(QSize(900, 560).boundedTo(room).expandedTo(dialog.minimumSizeHint()));
}

}  // namespace

QString QtNameFilter(const FileFilter& filter) {
    QString patterns = filter.patterns;
    // Example: "JPEG" with "*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)", the space-separated form
    // that Qt reads.
    patterns.replace(u';', u' ');
    return filter.description + QStringLiteral(" (") + patterns + u')';
}

BoxAnswer QtDialogs::showBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    const BoxLook look = LookOf(kind);
    QMessageBox box(look.icon, QString::fromUtf8(look.caption), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Plain text makes markup-like characters in file names show literally.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case BoxButtons::Ok: box.addButton(QMessageBox::Ok); break;
        case BoxButtons::YesNo:
            box.addButton(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
            box.addButton(QMessageBox::No)->setText(QStringLiteral("&Tidak"));
            // Pressing Escape answers No.
            box.setEscapeButton(QMessageBox::No);
            break;
        case BoxButtons::YesCancel:
            box.addButton(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
            box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("&Batal"));
            // Pressing Escape answers Cancel.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        case QMessageBox::Ok: return BoxAnswer::Ok;
        // Any other result lands here: No for Yes/No boxes, Cancel otherwise.
        default: return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
    }
}

std::optional<QString> QtDialogs::runFileDialog(const FileDialogRequest& request) {
    const bool saving = request.kind == FileDialogKind::Save;
    QFileDialog dialog(QApplication::activeWindow());
    // The dialog is non-native so the labels, the preview pane and the column sizing can reach
    // Qt's own widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // SaveDialog::confirm asks about overwriting, so Qt must not ask as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowTitle(saving ? QStringLiteral("Simpan berkas") : QStringLiteral("Buka berkas"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open dialogs accept only existing files, while save dialogs accept any name.
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    LabelInIndonesian(dialog, saving);

    QStringList nameFilters;
    for (const FileFilter& filter : request.filters) nameFilters << QtNameFilter(filter);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        const int index =
            request.filterIndex >= 1 && request.filterIndex <= nameFilters.size() ? request.filterIndex - 1 : 0;
        dialog.selectNameFilter(nameFilters[index]);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    } else if (!request.folder.isEmpty()) {
        dialog.setDirectory(request.folder);
    }
    // The preview is attached before sizing, so its extra column counts toward the minimum size
    // hint.
    if (request.kind == FileDialogKind::OpenPicture) AttachPicturePreview(dialog);
    SizeForWholeColumns(dialog);

    // A rejected dialog and an empty selection are both treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace lumora::platform
