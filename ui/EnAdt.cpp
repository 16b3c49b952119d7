#include "ui/EnAdt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/password_bytes.h"
#include "metrics/metrics.h"
#include "ui/encoding_action.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFEnAdt* FEnAdt = nullptr;

TFEnAdt::TFEnAdt(QWidget* parent)
    : TFTemplate(parent), SaveDialog1(QList<platform::FileFilter>{{QStringLiteral(".bmp"), QStringLiteral("*.bmp")}}) {
    setWindowTitle(QStringLiteral("Enkode Adaptif"));
    platform::SetOuterSize(this, 603, 527);
    Panel1->resize(593, 489);

    Label3 = AddLabel(Panel1, QStringLiteral("Password untuk acak watermark :   "), 24, 312);
    Edit3 = AddEdit(Panel1, 224, 312, 177, /*masked=*/true);
    Label4 = AddLabel(Panel1, QStringLiteral("Password untuk acak blok          :   "), 24, 344);
    Edit4 = AddEdit(Panel1, 224, 344, 177, /*masked=*/true);
    Label5 = AddLabel(Panel1, QStringLiteral("Ukuran blok                              :"), 24, 376);
    ComboBox1 = AddBlockSizeBox(Panel1, 224, 376, 65);

    Label7->setText(QStringLiteral("Kanal                                       :"));
    platform::PlaceLabel(Label7, 24, 400);
    platform::PlaceDropDown(ComboBox2, ComboBox2->x(), ComboBox2->y(), 65);
    SpeedButton4->move(424, 440);
    SpeedButton3->setGeometry(496, 440, 77, 22);

    setFocusOrder({Edit3, Edit4, ComboBox1});
}

void TFEnAdt::SpeedButton4Click() {
    bool complete = CheckImageAndWatermarkChosen(*this);
    // Each empty password box has its own warning.
    for (const QLineEdit* password : {Edit3, Edit4}) {
        if (password->text().isEmpty()) {
            platform::ShowWarning(QStringLiteral("Proses Enkoding membutuhkan password"));
            complete = false;
        }
    }
    if (!complete) return;

    const double start = ClockNow();
    ReadTypedPayload(*this);
    std::optional<Raster> marked = EmbedWatermark(*this, Settings());
    if (!marked) return;
    WatermarkedBitmap = std::move(*marked);
    ElapsedMs = ElapsedMsSince(start);

    // The dialog's default extension completes the proposal.
    OutputBaseName = OutputBaseNameFor(*this);
    if (!SaveWatermarkedBitmap(SaveDialog1, OutputBaseName, WatermarkedBitmap)) return;
    EncodePsnr = psnr(*HostBitmap, WatermarkedBitmap);

    ShowWatermarkedImage(*this, SaveDialog1.fileName());
    ResetAfterEncoding(*this, {Edit3, Edit4});
    FillEncodingReport(EncodePsnr, ElapsedMs);
}

MethodSettings TFEnAdt::Settings() const {
    MethodSettings settings;
    settings.method = Method::Adaptive;
    settings.block = SelectedBlockSize(ComboBox1);
    settings.channel = ChannelLetter();
    settings.adaptive.watermarkPassword = PasswordToBytes(Edit3->text().toStdString());
    settings.adaptive.blockPassword = PasswordToBytes(Edit4->text().toStdString());
    return settings;
}

bool TFEnAdt::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    Edit3->clear();
    Edit4->clear();
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
