/*
 * Builds the DCT encoding window on EncodingWindow. The constructor adds a plain strength box, a
 * masked password box and a block-size box to the inherited panel, then moves the channel row and
 * buttons below them. checkMethodInput only requires the strength text, and Settings fills method,
 * block, channel and password bytes. readStrength converts the strength separately, so a
 * non-number fails there rather than in the check.
 */
#include "ui/EnDCT.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/password_bytes.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/controls.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/numbers.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFEnDCT* FEnDCT = nullptr;

TFEnDCT::TFEnDCT(QWidget* parent) : EncodingWindow(parent) {
    setWindowTitle(QStringLiteral("Enkode - DCT"));
    platform::SetOuterSize(this, 611, 527);
    Panel1->resize(601, 489);

    Label3 = platform::MakeLabel(Panel1, QStringLiteral("Koefisien penguat watermark         :"), 24, 313);
    // The strength box is not masked and is narrow, since it holds a short whole number.
    Edit3 = platform::MakeEdit(Panel1, 256, 312, 57);
    Label4 = platform::MakeLabel(Panel1, QStringLiteral("Password                                      :"), 24, 352);
    Edit4 = platform::MakeEdit(Panel1, 256, 352, 145, /*masked=*/true);
    Label5 = platform::MakeLabel(Panel1, QStringLiteral("Ukuran blok                                  :"), 24, 384);
    ComboBox1 = platform::MakeBlockSizeBox(Panel1, 256, 384, 57);

    Label1->setText(QStringLiteral("Nama Berkas Citra         :"));
    Label1->adjustSize();
    Label7->setText(QStringLiteral("Kanal                                           :"));
    platform::PlaceLabel(Label7, 24, 416);
    platform::PlaceDropDown(ComboBox2, 256, 416, 57);
    SpeedButton4->move(448, 440);
    SpeedButton3->move(520, 440);

    setOwnBoxes({Edit3, Edit4});
    setFocusOrder({Edit3, Edit4, ComboBox1});
}

bool TFEnDCT::checkMethodInput() {
    // Only emptiness is tested here. Text like "abc" passes this check and is refused when
    // readStrength converts it.
    if (!Edit3->text().isEmpty()) return true;
    platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan koefisien penguat watermark"));
    return false;
}

// The strength is left out here and is set by readStrength.
MethodSettings TFEnDCT::Settings() const {
    MethodSettings settings;
    settings.method = Method::Dct;
    settings.block = platform::SelectedBlockSize(ComboBox1);
    settings.channel = ChannelLetter();
    settings.dct.password = PasswordToBytes(Edit4->text().toStdString());
    return settings;
}

void TFEnDCT::readStrength(MethodSettings& settings) const {
    settings.dct.strength = platform::WholeNumber(Edit3->text());
}

// With a base name "hasil", the suggestion is "hasil" followed by OutputExtension.
QString TFEnDCT::proposedFileName() const { return OutputBaseName + OutputExtension; }

}  // namespace lumora
