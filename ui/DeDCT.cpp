/*
 * Builds the DCT decoding window on DecodingWindow. The constructor shortens the inherited
 * previews and adds a source-image row with a push-button Browse, one masked password row and a
 * block-size box. It then moves the inherited channel row and buttons below them. There is no
 * checkMethodInput override here, so a missing source image or an empty password is not refused by
 * this window. Settings carries the method and the password bytes.
 */
#include "ui/DeDCT.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/password_bytes.h"
#include "ui/image_filters.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/controls.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFDeDCT* FDeDCT = nullptr;

TFDeDCT::TFDeDCT(QWidget* parent) : DecodingWindow(parent) {
    setWindowTitle(QStringLiteral("Dekode DCT"));
    platform::SetOuterSize(this, 603, 527);
    Panel1->resize(593, 489);

    auto filters = PictureFilters();
    filters.append({QStringLiteral("JPEG and Bitmap"), QStringLiteral("*.jpeg;*.bmp")});
    OpenPictureDialog1.setFilters(filters);

    Label1->setText(QStringLiteral("Nama Berkas Citra          :"));
    Label1->adjustSize();
    // The panels are shortened to 177 and the image and memo inside them to 137, so the new rows
    // fit from y 320 down.
    for (platform::BevelPanel* preview : {Panel2, Panel3}) preview->resize(preview->width(), 177);
    Image1->resize(Image1->width(), 137);
    Memo1->resize(Memo1->width(), 137);

    Label3 = platform::MakeLabel(Panel1, QStringLiteral("Nama Berkas Bitmap Asal  :"), 24, 320);
    Edit3 = platform::MakeEdit(Panel1, 192, 320, 209);
    // Unlike the adaptive window, Browse here is a push button, so it is included in the focus
    // order.
    Button1 = new QPushButton(QStringLiteral("Brow&se"), Panel1);
    Button1->setGeometry(448, 320, 75, 25);

    Label4 = platform::MakeLabel(Panel1, QStringLiteral("Password                          :"), 24, 360);
    Edit4 = platform::MakeEdit(Panel1, 192, 352, 209, /*masked=*/true);

    Label5 = platform::MakeLabel(Panel1, QStringLiteral("Ukuran blok                      :"), 24, 392);
    ComboBox1 = platform::MakeBlockSizeBox(Panel1, 192, 384, 57);

    Label7->setText(QStringLiteral("Kanal                               :"));
    platform::PlaceLabel(Label7, 24, 424);
    platform::PlaceDropDown(ComboBox2, 192, 416, 57);
    SpeedButton4->move(432, 448);
    SpeedButton3->move(512, 448);

    setOwnBoxes({Edit3, Edit4});
    setFocusOrder({Edit3, Button1, Edit4, ComboBox1});
    platform::ConnectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// An empty password box still yields settings. The block size and channel are not assigned here.
MethodSettings TFDeDCT::Settings() const {
    MethodSettings settings;
    settings.method = Method::Dct;
    settings.dct.password = PasswordToBytes(Edit4->text().toStdString());
    return settings;
}

}  // namespace lumora
