#include "ui/EnDCT.h"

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
#include "ui/platform/numbers.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFEnDCT* FEnDCT = nullptr;

TFEnDCT::TFEnDCT(QWidget* parent)
    : TFTemplate(parent), SaveDialog1(QList<platform::FileFilter>{{QStringLiteral(".bmp"), QStringLiteral("*.bmp")}}) {
    setWindowTitle(QStringLiteral("Enkode - DCT"));
    platform::SetOuterSize(this, 611, 527);
    Panel1->resize(601, 489);

    Label3 = AddLabel(Panel1, QStringLiteral("Koefisien penguat watermark         :"), 24, 313);
    Edit3 = AddEdit(Panel1, 256, 312, 57);
    Label4 = AddLabel(Panel1, QStringLiteral("Password                                      :"), 24, 352);
    Edit4 = AddEdit(Panel1, 256, 352, 145, /*masked=*/true);
    Label5 = AddLabel(Panel1, QStringLiteral("Ukuran blok                                  :"), 24, 384);
    ComboBox1 = AddBlockSizeBox(Panel1, 256, 384, 57);

    Label1->setText(QStringLiteral("Nama Berkas Citra         :"));
    Label1->adjustSize();
    Label7->setText(QStringLiteral("Kanal                                           :"));
    platform::PlaceLabel(Label7, 24, 416);
    platform::PlaceDropDown(ComboBox2, 256, 416, 57);
    SpeedButton4->move(448, 440);
    SpeedButton3->move(520, 440);

    setFocusOrder({Edit3, Edit4, ComboBox1});
}

void TFEnDCT::SpeedButton4Click() {
    bool complete = CheckImageAndWatermarkChosen(*this);
    if (Edit3->text().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan koefisien penguat watermark"));
        complete = false;
    }
    if (!complete) return;

    const double start = ClockNow();
    ReadTypedPayload(*this);
    // Settings() reads the strength: text that is not a whole number ends
    // the action here with the conversion error.
    std::optional<Raster> marked = EmbedWatermark(*this, Settings());
    if (!marked) return;
    WatermarkedBitmap = std::move(*marked);
    ElapsedMs = ElapsedMsSince(start);

    OutputBaseName = OutputBaseNameFor(*this);
    if (!SaveWatermarkedBitmap(SaveDialog1, OutputBaseName + QStringLiteral(".bmp"), WatermarkedBitmap)) return;
    EncodePsnr = psnr(*HostBitmap, WatermarkedBitmap);

    ShowWatermarkedImage(*this, SaveDialog1.fileName());
    ResetAfterEncoding(*this, {Edit3, Edit4});
    FillEncodingReport(EncodePsnr, ElapsedMs);
}

MethodSettings TFEnDCT::Settings() const {
    MethodSettings settings;
    settings.method = Method::Dct;
    settings.block = SelectedBlockSize(ComboBox1);
    settings.channel = ChannelLetter();
    settings.dct.strength = platform::WholeNumber(Edit3->text());
    settings.dct.password = PasswordToBytes(Edit4->text().toStdString());
    return settings;
}

bool TFEnDCT::SpeedButton3Click() {
    if (!TFTemplate::SpeedButton3Click()) return false;
    Edit3->clear();
    Edit4->clear();
    ComboBox2->setEnabled(false);
    hide();
    return true;
}

}  // namespace lumora
