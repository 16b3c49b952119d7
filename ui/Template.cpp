/*
 * Implements the base of the method windows. The image row loads a file into the shared
 * HostBitmap, the payload row reads a file into WatermarkBits and WatermarkInfo and previews it as
 * a picture or as text in the memo, and the channel box is enabled only while a 24-bit image
 * loaded through the image row remains named there. Browse, a drop and a path typed into the
 * payload row all end in loadImage or loadPayload. useShownImage and useShownPayload reread this
 * window's files when the shared ones hold another window's, and a confirmed cancel empties the
 * rows, the dialogs' names and the derived window's own boxes.
 */
#include "ui/Template.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "payload/payload_kind.h"
#include "payload/payload_reader.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/navigation.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/controls.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/text_files.h"
#include "ui/platform/window_layout.h"

namespace lumora {
namespace {

using platform::LocalPath;
using platform::MakeEdit;
using platform::MakeLabel;

// Both preview panels share one size, 193 by 169, with a lowered inner bevel; the picture and the
// memo sit inside each at 8, 32.
platform::BevelPanel* MakePreviewPanel(QWidget* parent, int x, int y) {
    auto* panel = new platform::BevelPanel(parent);
    panel->setGeometry(x, y, 193, 169);
    panel->setBevelInner(platform::Bevel::Lowered);
    return panel;
}

}  // namespace

TFTemplate::TFTemplate(QWidget* parent)
    : QWidget(parent, Qt::Window),
      OpenPictureDialog1(PictureFilters(), kImageFilterIndex),
      OpenDialog1(PayloadFilters()) {
    setWindowTitle(QStringLiteral("Template"));
    setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    platform::SetOuterGeometry(this, 238, 160, 586, 509);

    Panel1 = new platform::BevelPanel(this);
    Panel1->setGeometry(0, 0, 577, 473);
    Panel1->setBevelOuter(platform::Bevel::Lowered);
    Panel1->setBevelWidth(5);
    Panel1->setSingleBorder(true);

    Label1 = MakeLabel(Panel1, QStringLiteral("Nama Berkas Bitmap       :"), 24, 48);
    Edit1 = MakeEdit(Panel1, 184, 48, 217);
    SpeedButton1 = platform::MakeSpeedButton(Panel1, QStringLiteral("B&rowse"), 440, 40, 81, 25);

    Label2 = MakeLabel(Panel1, QStringLiteral("Nama Berkas Watermark :"), 24, 104);
    Edit2 = MakeEdit(Panel1, 184, 96, 217);
    SpeedButton2 = platform::MakeSpeedButton(Panel1, QStringLiteral("Bro&wse"), 440, 96, 81, 25);

    Panel2 = MakePreviewPanel(Panel1, 24, 136);
    StaticText1 = MakeLabel(Panel2, QStringLiteral("Watermark Citra"), 48, 8);
    Image1 = new platform::ImageView(Panel2);
    Image1->setGeometry(8, 32, 177, 129);

    Panel3 = MakePreviewPanel(Panel1, 216, 136);
    StaticText2 = MakeLabel(Panel3, QStringLiteral("Watermark Teks"), 48, 8);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setGeometry(8, 32, 177, 129);
    Memo1->setTabChangesFocus(true);

    Label7 = MakeLabel(Panel1, QStringLiteral("Kanal            :"), 32, 400);
    ComboBox2 = new QComboBox(Panel1);  // select-only: an item is always selected
    ComboBox2->setGeometry(224, 400, 145, 21);
    ComboBox2->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    // Blue is the default; updateChannelBox then disables the box, since Edit1 is still empty and
    // channelOffered_ starts false.
    ComboBox2->setCurrentIndex(2);
    updateChannelBox();

    SpeedButton4 = platform::MakeSpeedButton(Panel1, QStringLiteral("&OK"), 416, 424, 63, 22);
    SpeedButton3 = platform::MakeSpeedButton(Panel1, QStringLiteral("&Batal"), 496, 424, 57, 22);

    // Files dropped on the window land in its rows; the rows' own boxes pass
    // drops on to the window.
    setAcceptDrops(true);
    // The memo's viewport is listed as well, because drops on a plain text edit arrive at its
    // viewport; with all four refusing, a drop on them is handled by this window's dropEvent.
    for (QWidget* box :
         {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo1), Memo1->viewport()})
        box->setAcceptDrops(false);

    // No extra boxes here; a derived window can call it with its own, which are placed between
    // Memo1 and ComboBox2.
    setFocusOrder({});
    platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    platform::ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    platform::ConnectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    platform::ConnectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    platform::ConnectGuarded(Edit2, &QLineEdit::editingFinished, this, [this] { previewTypedPayload(); });
}

// Chains the tab order pairwise, each setTabOrder putting the next widget right after the previous
// one: for boxes {A, B} the order becomes Edit1, Edit2, Memo1, A, B, ComboBox2.
void TFTemplate::setFocusOrder(std::initializer_list<QWidget*> boxes) {
    QWidget* previous = Edit1;
    for (QWidget* next : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo1)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget* box : boxes) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, ComboBox2);
}

// Replaces the list rather than adding to it: a second call forgets the boxes named by the first.
void TFTemplate::setOwnBoxes(std::initializer_list<QLineEdit*> boxes) { ownBoxes_.assign(boxes); }

void TFTemplate::clearOwnBoxes() {
    for (QLineEdit* box : ownBoxes_) box->clear();
}

void TFTemplate::updateChannelBox() {
    // An emptied image row clears the offer, so the box is enabled again only after a later 24-bit
    // load; a row that still names a file keeps what the loads set.
    if (Edit1->text().isEmpty()) channelOffered_ = false;
    ComboBox2->setEnabled(channelOffered_);
}

bool TFTemplate::checkImageAndWatermarkChosen() const {
    bool complete = true;
    // The boxes decide, not the dialogs' remembered names: an emptied row is
    // not chosen.
    if (Edit1->text().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra penampung"));
        complete = false;
    }
    // The payload counts as chosen when the row names a file or when the memo's first line, as
    // platform::FirstLine gives it, is not empty.
    if (Edit2->text().isEmpty() && platform::FirstLine(Memo1).isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan watermark"));
        complete = false;
    }
    // Both checks run even when the first fails, so one call can show both warnings in turn.
    return complete;
}

void TFTemplate::useShownImage() {
    const std::string path = LocalPath(Edit1->text());
    // The shared raster already holds this window's file, compared by the local path that
    // loadImage stores, so there is nothing to reload.
    if (HostBitmapLoaded() && HostBitmapFile == path) return;
    // Another window loaded or released the shared image since this window
    // chose its own.
    auto loaded = std::make_unique<Raster>(LoadImage(path));
    HostBitmap = std::move(loaded);
    HostBitmapFile = path;
    if (HostBitmap->pixelFormat() == PixelFormat::Bit24) channelOffered_ = true;
    updateChannelBox();
}

void TFTemplate::useShownPayload() {
    // An empty row means the memo is the payload, so there is no file to reread.
    if (Edit2->text().isEmpty()) return;
    const std::string path = LocalPath(Edit2->text());
    // The shared bits are already this file's; reading it again would give the same bits.
    if (WatermarkBitsFile == path) return;
    readPayloadFile(path);
}

// Edit2 is tested first, so an empty row counts as typed even while WatermarkBits holds another
// window's bits; a named file that gave no bits (an audio file) also counts as typed.
bool TFTemplate::payloadIsTyped() const { return Edit2->text().isEmpty() || WatermarkBits.empty(); }

void TFTemplate::readPayloadFile(const std::string& path) {
    // Read into an empty string: a file that yields no bits (audio) leaves the
    // payload empty rather than the previous one.
    std::string bits;
    WatermarkToBits(path, bits);
    WatermarkBits = std::move(bits);
    // The path is recorded with the bits so that useShownPayload can tell whether the shared bits
    // are still this window's.
    WatermarkBitsFile = path;
    ReadWatermarkInfo(path, WatermarkInfo);
}

void TFTemplate::forgetPayloadRow() {
    Edit2->clear();
    Memo1->clear();
    // With the row empty the memo is the payload again, so it must take typing.
    if (memoShowsTextFile_) Memo1->setEnabled(true);
    memoShowsTextFile_ = false;
}

char TFTemplate::ChannelLetter() const {
    static constexpr char kLetters[] = {'r', 'g', 'b'};
    const int index = ComboBox2->currentIndex();
    // The check guards the table lookup: currentIndex is -1 when the box has no selection, and
    // only 0, 1 and 2 map to letters.
    if (index < 0 || index > 2) throw RangeError("Tidak ada kanal yang dipilih");
    return kLetters[index];
}

void TFTemplate::SpeedButton1Click() {
    // A cancelled dialog changes nothing.
    if (OpenPictureDialog1.execute()) loadImage(OpenPictureDialog1.fileName());
}

void TFTemplate::loadImage(const QString& path) {
    Edit1->setText(path);
    // A failed load leaves the empty raster: the image counts as chosen but
    // holds no pixels.
    HostBitmap = std::make_unique<Raster>();
    // Unlike useShownImage, the previous raster is replaced before loading, and the file name is
    // stored first, so after a failed load HostBitmapFile still names the file that the empty
    // raster stands for.
    HostBitmapFile = LocalPath(path);
    *HostBitmap = LoadImage(HostBitmapFile);
    // Another format keeps the box as it is: only the resets withdraw it.
    if (HostBitmap->pixelFormat() == PixelFormat::Bit24) channelOffered_ = true;
    updateChannelBox();
}

void TFTemplate::SpeedButton2Click() {
    if (OpenDialog1.execute()) loadPayload(OpenDialog1.fileName());
}

void TFTemplate::loadPayload(const QString& path) {
    const std::string localPath = LocalPath(path);
    // The payload is read before the row shows the path, so if reading throws, Edit2 keeps its
    // previous text.
    readPayloadFile(localPath);
    Edit2->setText(path);
    // A picture payload shows in Image1 and empties the memo; a text payload fills the memo and
    // locks it as a preview; any other kind, such as audio, leaves both previews as they were.
    if (IsCitra(localPath)) {
        Image1->setVisible(true);
        Image1->loadFromFile(path);
        Memo1->clear();
    } else if (IsTeks(localPath)) {
        platform::LoadLines(Memo1, path);
        // Locked until forgetPayloadRow or previewTypedPayload reopens it; memoShowsTextFile_
        // records that this window did the locking.
        Memo1->setEnabled(false);
        memoShowsTextFile_ = true;
        Image1->hide();
    }
}

void TFTemplate::previewTypedPayload() {
    const QString path = Edit2->text();
    const std::string local = LocalPath(path);
    // Only an existing file of a kind the previews handle is loaded. Example: a typed "notes.txt"
    // that exists goes through loadPayload; a typed "hello", a missing file or an audio file falls
    // through and empties the file previews.
    if (!path.isEmpty() && QFileInfo(path).isFile() && (IsCitra(local) || IsTeks(local))) {
        loadPayload(path);
        return;
    }
    // The previews must not show a file the row no longer names; typed text
    // stays, as it is the payload when the row gives no bits.
    Image1->clearPicture();
    // Only a memo filled from a text file is emptied; text the user typed stays.
    if (memoShowsTextFile_) {
        Memo1->clear();
        Memo1->setEnabled(true);
        memoShowsTextFile_ = false;
    }
}

bool TFTemplate::SpeedButton3Click() {
    // "No" leaves every row as it was and returns false, so the caller can tell that nothing was
    // reset.
    if (!platform::AskYes(QStringLiteral("Anda yakin ingin membatalkan?"), platform::BoxButtons::YesNo)) return false;
    Edit1->clear();
    OpenPictureDialog1.clearFileName();
    forgetPayloadRow();
    OpenDialog1.clearFileName();
    Image1->hide();
    clearOwnBoxes();
    // Runs after Edit1 is emptied, so it clears channelOffered_ and disables the channel box.
    updateChannelBox();
    navigation::MoveTo(this, navigation::Screen::MainMenu);
    return true;
}

std::optional<TFTemplate::Drop> TFTemplate::dropAt(const QMimeData* data, QPoint position) const {
    const QList<QUrl> urls = data->urls();
    // Only a single local file is taken; several files or a non-local URL are refused.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    const QString path = urls.front().toLocalFile();
    QWidget* target = childAt(position);
    bool onPayloadRow = false;
    for (QWidget* row :
         {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(SpeedButton2),
          static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3)}) {
        // A drop on any of these widgets or on anything inside them, such as Image1 and Memo1 in
        // the panels, counts as the payload row.
        if (target && (target == row || row->isAncestorOf(target))) onPayloadRow = true;
    }
    // Away from the payload row any single file goes to the image row, whatever its kind.
    if (!onPayloadRow) return Drop{path, false};
    const std::string local = LocalPath(path);
    if (IsTeks(local) || IsCitra(local)) return Drop{path, true};
    // Any other kind is refused on the payload row, both here and in dragMoveEvent.
    return std::nullopt;
}

void TFTemplate::dragEnterEvent(QDragEnterEvent* event) {
    // Entry is accepted for any URLs; dragMoveEvent, which knows the position, then decides point
    // by point.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFTemplate::dragMoveEvent(QDragMoveEvent* event) {
    if (dropAt(event->mimeData(), event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TFTemplate::dropEvent(QDropEvent* event) {
    const std::optional<Drop> drop = dropAt(event->mimeData(), event->position().toPoint());
    if (!drop) return;
    event->acceptProposedAction();
    // As "Browse" with the dropped file confirmed in its dialog.
    platform::RunGuarded([this, &drop] {
        if (drop->payload) {
            OpenDialog1.setFileName(drop->path);
            platform::EnterFolderOf(platform::FileDialogKind::Open, drop->path);
            loadPayload(drop->path);
        } else {
            OpenPictureDialog1.setFileName(drop->path);
            platform::EnterFolderOf(platform::FileDialogKind::OpenPicture, drop->path);
            loadImage(drop->path);
        }
    });
}

void TFTemplate::keyPressEvent(QKeyEvent* event) {
    // The memo keeps Return for its new lines; the edit and drop-down boxes
    // pass it on to here.
    switch (event->key()) {
        case Qt::Key_Return:
        // Clicking the buttons, rather than calling the handlers, runs the same guarded
        // connections a mouse click would, including a derived window's override.
        case Qt::Key_Enter: SpeedButton4->click(); return;
        case Qt::Key_Escape: SpeedButton3->click(); return;
        // All other keys get QWidget's default handling.
        default: QWidget::keyPressEvent(event);
    }
}

void TFTemplate::closeEvent(QCloseEvent* event) {
    // The window stays unless the cancel is confirmed.
    event->ignore();
    // The cancel's yes-or-no answer is not needed here: a refused cancel simply leaves the window
    // open.
    platform::RunGuarded([this] { SpeedButton3Click(); });
}

}  // namespace lumora
