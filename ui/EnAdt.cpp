/*
 * Builds the adaptive encoding window on EncodingWindow. The constructor adds two masked password
 * rows and a block-size box to the inherited panel and moves the channel row and buttons below
 * them. The three overrides supply the method-specific parts: checkMethodInput refuses empty
 * passwords, Settings gathers block size, channel and both password byte strings, and
 * proposedFileName gives the suggested output name.
 */
#include "ui/EnAdt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/password_bytes.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/controls.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFEnAdt* FEnAdt = nullptr;

TFEnAdt::TFEnAdt(QWidget* parent) : EncodingWindow(parent) {
    setWindowTitle(QStringLiteral("Enkode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
    Panel1->resize(593, 489);

    Label3 = platform::MakeLabel(Panel1, QStringLiteral("Password untuk acak watermark :   "), 24, 312);
    // Both password boxes are masked and share x 224 and width 177 with the block-size box's
    // column.
    Edit3 = platform::MakeEdit(Panel1, 224, 312, 177, /*masked=*/true);
    Label4 = platform::MakeLabel(Panel1, QStringLiteral("Password untuk acak blok          :   "), 24, 344);
    Edit4 = platform::MakeEdit(Panel1, 224, 344, 177, /*masked=*/true);
    Label5 = platform::MakeLabel(Panel1, QStringLiteral("Ukuran blok                              :"), 24, 376);
    ComboBox1 = platform::MakeBlockSizeBox(Panel1, 224, 376, 65);

    Label7->setText(QStringLiteral("Kanal                                       :"));
    platform::PlaceLabel(Label7, 24, 400);
    // The channel drop-down keeps its inherited place and is only widened to 65, matching the
    // block-size box.
    platform::PlaceDropDown(ComboBox2, ComboBox2->x(), ComboBox2->y(), 65);
    SpeedButton4->move(424, 440);
    SpeedButton3->setGeometry(496, 440, 77, 22);

    setOwnBoxes({Edit3, Edit4});
    setFocusOrder({Edit3, Edit4, ComboBox1});
}

// The warning is shown once per empty box, so with both empty the same message appears twice.
bool TFEnAdt::checkMethodInput() {
    bool complete = true;
    for (const QLineEdit* password : {Edit3, Edit4}) {
        if (password->text().isEmpty()) {
            platform::ShowWarning(QStringLiteral("Proses Enkoding membutuhkan password"));
            complete = false;
        }
    }
    return complete;
}

MethodSettings TFEnAdt::Settings() const {
    MethodSettings settings;
    settings.method = Method::Adaptive;
    // The block size is read from ComboBox1 and the channel from the inherited ChannelLetter. The
    // decoding window's Settings does not fill these two fields.
    settings.block = platform::SelectedBlockSize(ComboBox1);
    settings.channel = ChannelLetter();
    settings.adaptive.watermarkPassword = PasswordToBytes(Edit3->text().toStdString());
    settings.adaptive.blockPassword = PasswordToBytes(Edit4->text().toStdString());
    return settings;
}

// No extension is appended here, unlike the DCT window, which adds OutputExtension.
QString TFEnAdt::proposedFileName() const { return OutputBaseName; }

}  // namespace lumora
