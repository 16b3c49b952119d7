/*
 * Adds a fixed-size preview label to Qt's own file dialog layout and refreshes it whenever the
 * highlighted entry changes. Each refresh reads the file with QImageReader and shrinks large
 * pictures while reading them. Folders and unreadable files show a short text note instead of a
 * picture.
 */
#include "ui/platform/picture_preview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace lumora::platform {
namespace {

constexpr int kPaneSize = 180;

void ShowPreview(QLabel* pane, const QString& path) {
    if (!QFileInfo(path).isFile()) {
        // Folders reach here too, since currentChanged also reports them.
        pane->setPixmap({});
        pane->setText(QStringLiteral("(tidak ada pratinjau)"));
        return;
    }
    QImageReader reader(path);
    // Orientation metadata is applied, so rotated photos preview upright.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > kPaneSize || full.height() > kPaneSize))
        reader.setScaledSize(full.scaled(kPaneSize, kPaneSize, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        pane->setPixmap({});
        pane->setText(QStringLiteral("(tidak dapat ditampilkan)"));
        return;
    }
    pane->setPixmap(QPixmap::fromImage(picture));
}

}  // namespace

void AttachPicturePreview(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;  // a dialog without Qt's own layout gets no pane
    auto* pane = new QLabel(&dialog);
    pane->setObjectName(QStringLiteral("picturePreview"));
    // The pane is 8 pixels larger than the largest preview, leaving room for the frame.
    pane->setFixedSize(kPaneSize + 8, kPaneSize + 8);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setText(QStringLiteral("(tidak ada pratinjau)"));
    // The pane goes into a new column at row 1, to the right of the columns the layout already
    // has.
    grid->addWidget(pane, 1, grid->columnCount(), 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane,
                     [pane](const QString& path) { ShowPreview(pane, path); });
}

}  // namespace lumora::platform
