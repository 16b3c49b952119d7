// Encode in an encoding window, decode in the decoding window of the same
// method: both methods, text files, typed text and bitmap payloads, 8- and
// 24-bit hosts, all through the real widgets.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/io/bmp.h"
#include "decoding_fixture.h"
#include "fixture_files.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/LapDekode.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"

namespace lumora::testing {
namespace {

// TextFile and Bitmap payloads are picked by file name through the file dialog (see payloadName);
// Typed goes straight into the window's Memo1.
enum class Payload { TextFile, Typed, Bitmap };

// One instantiation row; its name also names the generated test through the generator lambda at
// the end of the file.
struct RoundTrip {
    const char* name;
    Method method;
    int hostBits;
    Payload payload;
    int blockIndex;    // 0: 4, 1: 8, 2: 16
    int channelIndex;  // 0: Red, 1: Green, 2: Blue (24-bit hosts)

    // Lets gtest print a failing parameter by its name rather than as raw bytes.
    friend void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }
};

// Typed with a bare \n; the decoded file is expected to hold "\r\n" in its place, as the final
// comparison shows.
const char* const kTyped = "Pesan rahasia\nbaris kedua";

class RoundTripTest : public DecodingTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    // Returns an empty string for Typed; fillPayload never asks for it in that case.
    QString payloadName() const {
        switch (GetParam().payload) {
            case Payload::TextFile: return "pesan.txt";
            case Payload::Bitmap: return "logo.bmp";
            case Payload::Typed: break;
        }
        return {};
    }

    // Both encode and decode call this, so the decoding window gets the same payload, and the
    // report's two text boxes can be compared for text payloads.
    void fillPayload(TFTemplate* window) {
        if (GetParam().payload == Payload::Typed) {
            window->Memo1->setPlainText(kTyped);
        } else {
            choosePayload(window, payloadName());
        }
    }

    // The encoding window of the method, from the menu to the display window.
    void encode() {
        const RoundTrip& trip = GetParam();
        const bool dct = trip.method == Method::Dct;
        (dct ? FUtama->MetodeDCT1 : FUtama->MetodeAdaptif1)->trigger();
        // The ternary needs one type, so both concrete windows are cast to their shared TFTemplate
        // base.
        TFTemplate* window = dct ? static_cast<TFTemplate*>(FEnDCT) : static_cast<TFTemplate*>(FEnAdt);
        chooseMarked(window, "host.bmp");
        fillPayload(window);
        // The DCT window takes "10" in Edit3 and the DCT password in Edit4; the adaptive window
        // takes two passwords instead.
        if (dct) {
            FEnDCT->Edit3->setText("10");
            FEnDCT->Edit4->setText(kDctPassword);
            FEnDCT->ComboBox1->setCurrentIndex(trip.blockIndex);
        } else {
            FEnAdt->Edit3->setText(kWatermarkPassword);
            FEnAdt->Edit4->setText(kBlockPassword);
            FEnAdt->ComboBox1->setCurrentIndex(trip.blockIndex);
        }
        // Every 8-bit row in the instantiation uses index 2 here.
        window->ComboBox2->setCurrentIndex(trip.channelIndex);
        // Queued before OK, so the save dialog that OK opens answers with host_wtm.bmp.
        dialogs.choose(file("host_wtm.bmp"));  // the save dialog
        pressOk(window);
        // On failure, the dialog log is shown to explain why nothing was saved.
        ASSERT_TRUE(QFile::exists(file("host_wtm.bmp"))) << dialogs.log().join(" | ").toStdString();
        ASSERT_TRUE(FDisplay->isVisible());
        FDisplay->SpeedButton1->click();  // "Kembali ke Menu Utama"
        dialogs.clearRecord();            // the saved-image box is the encoding's
    }

    void decode() {
        const RoundTrip& trip = GetParam();
        const bool dct = trip.method == Method::Dct;
        (dct ? FUtama->MetodeDCT2 : FUtama->MetodeAdaptif2)->trigger();
        TFTemplate* window = dct ? static_cast<TFTemplate*>(FDeDCT) : static_cast<TFTemplate*>(FDeAdt);
        // The image being checked is the encoded output; the original host is chosen as the source
        // to compare against.
        chooseMarked(window, "host_wtm.bmp");
        fillPayload(window);
        chooseSource(window, "host.bmp");
        typePasswords(window);
        (dct ? FDeDCT->ComboBox1 : FDeAdt->ComboBox1)->setCurrentIndex(trip.blockIndex);
        window->ComboBox2->setCurrentIndex(trip.channelIndex);
        pressOk(window);
        // When no report appears, the dialog log shows which box stopped the decoding.
        ASSERT_TRUE(FLapDekode->isVisible()) << dialogs.log().join(" | ").toStdString();
    }
};

TEST_P(RoundTripTest, TheDecodedPayloadEqualsTheSource) {
    const RoundTrip& trip = GetParam();
    if (trip.hostBits == 8) {
        writeHost8("host.bmp", 192, 160);
    } else {
        writeHost24("host.bmp", 192, 160);
    }
    // The file already has "\r\n", so its bytes are compared unchanged with the decoded file.
    WriteBytes(file("pesan.txt"), "Lumora\r\nmenyembunyikan pesan ini.");
    writeLogo("logo.bmp", 12, 10);

    encode();
    decode();
    EXPECT_TRUE(dialogs.boxes().isEmpty()) << dialogs.log().join(" | ").toStdString();
    // A correct round trip has no bit errors.
    EXPECT_EQ(FLapDekode->Label5->text(), "Persentase galat= 0%");

    if (trip.payload == Payload::Bitmap) {
        // The report shows "∞" for a bitmap payload and "NA" for text.
        EXPECT_EQ(FLapDekode->Edit1->text(), "\u221e");
        EXPECT_TRUE(FLapDekode->Image1->isVisible());
        EXPECT_TRUE(FLapDekode->Image2->isVisible());
        // The decoded file is compared with logo.bmp by raster content rather than by file bytes.
        const Raster decoded = LoadBitmap(DecodedFileName);
        EXPECT_TRUE(decoded.sameContent(LoadBitmap(platform::LocalPath(file("logo.bmp")))));
    } else {
        EXPECT_EQ(FLapDekode->Edit1->text(), "NA");
        EXPECT_TRUE(FLapDekode->Memo1->isVisible());
        EXPECT_TRUE(FLapDekode->Memo2->isVisible());
        EXPECT_EQ(FLapDekode->Memo1->toPlainText(), FLapDekode->Memo2->toPlainText());
        QFile source(file("pesan.txt"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(decodedBytes(),
                  trip.payload == Payload::Typed ? QByteArray("Pesan rahasia\r\nbaris kedua") : source.readAll());
    }

    // OK deletes the decoded file and brings back the main window.
    FLapDekode->Button1->click();
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
}

// Each method gets every payload kind, both host depths and block indices 0 to 2; the 24-bit rows
// vary the channel.
INSTANTIATE_TEST_SUITE_P(
    BothMethods, RoundTripTest,
    ::testing::Values(RoundTrip{"DctHost8TextFile", Method::Dct, 8, Payload::TextFile, 1, 2},
                      RoundTrip{"DctHost8Bitmap", Method::Dct, 8, Payload::Bitmap, 0, 2},
                      RoundTrip{"DctHost24TypedRed", Method::Dct, 24, Payload::Typed, 1, 0},
                      RoundTrip{"DctHost24BitmapGreen", Method::Dct, 24, Payload::Bitmap, 2, 1},
                      RoundTrip{"AdaptiveHost8Bitmap", Method::Adaptive, 8, Payload::Bitmap, 1, 2},
                      RoundTrip{"AdaptiveHost8Typed", Method::Adaptive, 8, Payload::Typed, 0, 2},
                      RoundTrip{"AdaptiveHost24TextFileRed", Method::Adaptive, 24, Payload::TextFile, 1, 0},
                      RoundTrip{"AdaptiveHost24BitmapBlue", Method::Adaptive, 24, Payload::Bitmap, 2, 2}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::testing
