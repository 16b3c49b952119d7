/*
 * Builds the adaptive decoding window on DecodingWindow. The constructor resizes the inherited
 * template controls and adds a source-image row with its own Browse button, two masked password
 * rows and a block-size box. It then moves the inherited channel row and buttons below the new
 * rows. The two overrides complete the base: checkMethodInput requires the source image and both
 * passwords, and Settings turns the passwords into bytes.
 */
#include "ui/DeAdt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/password_bytes.h"
#include "ui/image_filters.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/controls.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

// Global window pointer; it stays null until something assigns it.
TFDeAdt* FDeAdt = nullptr;

TFDeAdt::TFDeAdt(QWidget* parent) : DecodingWindow(parent) {
    setWindowTitle(QStringLiteral("Dekode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
    Panel1->resize(593, 489);

    auto filters = PictureFilters();
    // The combined JPEG and bitmap filter is added after the filters from PictureFilters.
    filters.append({QStringLiteral("JPEG and bitmap"), QStringLiteral("*.jpeg;*.bmp")});
    OpenPictureDialog1.setFilters(filters);

    Label1->setText(QStringLiteral("Nama Berkas Citra          :"));
    Label1->adjustSize();
    // The casts give the initializer list one element type, QWidget*, across three different
    // control classes. Each control keeps its x and moves to y 88.
    for (QWidget* control :
         {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(SpeedButton2)})
        control->move(control->x(), 88);
    for (platform::BevelPanel* preview : {Panel2, Panel3})
        preview->setGeometry(preview->x(), 120, preview->width(), 185);
    Memo1->resize(Memo1->width(), 121);
    Image1->resize(Image1->width(), 145);

    Label3 = platform::MakeLabel(Panel1, QStringLiteral("Nama berkas Bitmap asal     :"), 32, 320);
    Edit3 = platform::MakeEdit(Panel1, 232, 312, 169);
    SpeedButton5 = platform::MakeSpeedButton(Panel1, QStringLiteral("Brow&se"), 440, 312, 81, 22);

    Label5 = platform::MakeLabel(Panel1, QStringLiteral("Password acak watermark    :"), 32, 344);
    Edit4 = platform::MakeEdit(Panel1, 232, 336, 169, /*masked=*/true);
    Label6 = platform::MakeLabel(Panel1, QStringLiteral("Password acak blok              :"), 32, 368);
    Edit5 = platform::MakeEdit(Panel1, 232, 360, 169, /*masked=*/true);

    Label4 = platform::MakeLabel(Panel1, QStringLiteral("Ukuran blok                         :"), 32, 392);
    ComboBox1 = platform::MakeBlockSizeBox(Panel1, 232, 384, 57);

    Label7->setText(QStringLiteral("Kanal                                  :"));
    platform::PlaceLabel(Label7, Label7->x(), 416);
    platform::PlaceDropDown(ComboBox2, 232, 408, 57);
    SpeedButton4->move(424, 432);
    SpeedButton3->move(SpeedButton3->x(), 432);

    // Registers the three boxes this window adds itself. The focus order then runs through them to
    // the block-size box.
    setOwnBoxes({Edit3, Edit4, Edit5});
    setFocusOrder({Edit3, Edit4, Edit5, ComboBox1});
    platform::ConnectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
}

// Both checks always run, so a missing image and a missing password give two warnings. Either
// failure alone makes the result false.
bool TFDeAdt::checkMethodInput() {
    bool passed = true;
    if (Edit3->text().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra asal"));
        passed = false;
    }
    // One warning covers either password box or both being empty.
    if (Edit4->text().isEmpty() || Edit5->text().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan password"));
        passed = false;
    }
    return passed;
}

// Only the method and the two passwords are filled in here. The block size and channel fields of
// the default-constructed settings are not assigned.
MethodSettings TFDeAdt::Settings() const {
    MethodSettings settings;
    settings.method = Method::Adaptive;
    settings.adaptive.watermarkPassword = PasswordToBytes(Edit4->text().toStdString());
    settings.adaptive.blockPassword = PasswordToBytes(Edit5->text().toStdString());
    return settings;
}

}  // namespace lumora
