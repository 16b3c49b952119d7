#include "ui/Template.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/bmp.h"
#include "core/errors.h"
#include "payload/payload_kind.h"
#include "payload/payload_reader.h"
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

platform::BevelPanel* MakePreviewPanel(QWidget* parent, int x, int y) {
    auto* panel = new platform::BevelPanel(parent);
    panel->setGeometry(x, y, 193, 169);
    panel->setBevelInner(platform::Bevel::Lowered);
    return panel;
}

}  // namespace

QList<platform::FileFilter> PictureFilters() {
    return {
        {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"},
        {"JPEG Image File (*.jpg)", "*.jpg"},
        {"JPEG Image File (*.jpeg)", "*.jpeg"},
        {"Bitmaps (*.bmp)", "*.bmp"},
        {"Icons (*.ico)", "*.ico"},
        {"Enhanced Metafiles (*.emf)", "*.emf"},
        {"Metafiles (*.wmf)", "*.wmf"},
    };
}

TFTemplate::TFTemplate(QWidget* parent)
    : QWidget(parent, Qt::Window),
      OpenPictureDialog1(PictureFilters(), kBitmapFilterIndex),
      OpenDialog1(QList<platform::FileFilter>{
          {"Teks, citra, audio (*.txt;*.bmp;*.wav;*.mp3)", "*.txt;*.bmp;*.wav;*.mp3"}}) {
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
    SpeedButton1 = platform::MakeSpeedButton(Panel1, QStringLiteral("Browse"), 440, 40, 81, 25);

    Label2 = MakeLabel(Panel1, QStringLiteral("Nama Berkas Watermark :"), 24, 104);
    Edit2 = MakeEdit(Panel1, 184, 96, 217);
    SpeedButton2 = platform::MakeSpeedButton(Panel1, QStringLiteral("Browse"), 440, 96, 81, 25);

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
    ComboBox2->setCurrentIndex(2);
    updateChannelBox();

    SpeedButton4 = platform::MakeSpeedButton(Panel1, QStringLiteral("OK"), 416, 424, 63, 22);
    SpeedButton3 = platform::MakeSpeedButton(Panel1, QStringLiteral("Batal"), 496, 424, 57, 22);

    setFocusOrder({});
    platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    platform::ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    platform::ConnectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    platform::ConnectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
}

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

void TFTemplate::setOwnBoxes(std::initializer_list<QLineEdit*> boxes) { ownBoxes_.assign(boxes); }

void TFTemplate::clearOwnBoxes() {
    for (QLineEdit* box : ownBoxes_) box->clear();
}

void TFTemplate::updateChannelBox() {
    if (Edit1->text().isEmpty()) channelOffered_ = false;
    ComboBox2->setEnabled(channelOffered_);
}

bool TFTemplate::checkImageAndWatermarkChosen() const {
    bool complete = true;
    // An image another window has released counts as not chosen.
    if (!OpenPictureDialog1.hasFileName() || !HostBitmapLoaded()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra penampung"));
        complete = false;
    }
    if (!OpenDialog1.hasFileName() && platform::FirstLine(Memo1).isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan watermark"));
        complete = false;
    }
    return complete;
}

char TFTemplate::ChannelLetter() const {
    static constexpr char kLetters[] = {'r', 'g', 'b'};
    const int index = ComboBox2->currentIndex();
    if (index < 0 || index > 2) throw RangeError("Tidak ada kanal yang dipilih");
    return kLetters[index];
}

void TFTemplate::SpeedButton1Click() {
    if (!OpenPictureDialog1.execute()) return;
    Edit1->setText(OpenPictureDialog1.fileName());
    // A failed load leaves the empty raster: the image counts as chosen but
    // holds no pixels.
    HostBitmap = std::make_unique<Raster>();
    *HostBitmap = LoadBitmap(LocalPath(Edit1->text()));
    // Another format keeps the box as it is: only the resets withdraw it.
    if (HostBitmap->pixelFormat() == PixelFormat::Bit24) channelOffered_ = true;
    updateChannelBox();
}

void TFTemplate::SpeedButton2Click() {
    if (!OpenDialog1.execute()) return;
    const QString path = OpenDialog1.fileName();
    const std::string localPath = LocalPath(path);
    // Read into an empty string: a file that yields no bits (audio) leaves the
    // payload empty rather than the previous one.
    std::string bits;
    WatermarkToBits(localPath, bits);
    WatermarkBits = std::move(bits);
    ReadWatermarkInfo(localPath, WatermarkInfo);
    Edit2->setText(path);
    if (IsCitra(localPath)) {
        Image1->setVisible(true);
        Image1->loadFromFile(path);
        Memo1->clear();
    } else if (IsTeks(localPath)) {
        platform::LoadLines(Memo1, path);
        Memo1->setEnabled(false);
        Image1->hide();
    }
}

bool TFTemplate::SpeedButton3Click() {
    if (!platform::AskYes(QStringLiteral("Anda yakin ingin membatalkan?"), platform::BoxButtons::YesNo))
        return false;
    Edit1->clear();
    OpenPictureDialog1.clearFileName();
    if (!Edit2->text().isEmpty()) {
        if (IsTeks(LocalPath(Edit2->text()))) {
            Memo1->clear();
            Memo1->setEnabled(true);
        } else {
            Image1->hide();
        }
    }
    Edit2->clear();
    OpenDialog1.clearFileName();
    Image1->hide();
    Memo1->clear();
    clearOwnBoxes();
    updateChannelBox();
    navigation::MoveTo(this, navigation::Screen::MainMenu);
    return true;
}

void TFTemplate::closeEvent(QCloseEvent* event) {
    // The window stays unless the cancel is confirmed.
    event->ignore();
    platform::RunGuarded([this] { SpeedButton3Click(); });
}

}  // namespace lumora
