// The verdict line of the decoding report, read back from the window: a
// marked copy is detected in both windows, the unmarked original is not (its
// bit error means nothing), the rows below make room for the line and go back
// after "OK", and an aligned crop's bit error says over how many bits it was
// taken.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "align/raster_mat.h"
#include "core/io/bmp.h"
#include "decoding_fixture.h"
#include "fixture_files.h"
#include "tests/align/textured_image.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/LapDekode.h"
#include "ui/Utama.h"
#include "ui/platform/local_path.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

// Long enough for the permutation test over its bytes to pass 1e-6.
constexpr const char* kCaption = "Foto pantai Kuta, hak cipta Studio Lumora 2026";

class VerdictReportTest : public DecodingTest {
protected:
    // `askedToAlign`: the copy has another size, and the alignment question gets Yes.
    void decodeText(TFTemplate* window, const QString& marked, bool askedToAlign = false) {
        chooseMarked(window, marked);
        choosePayload(window, "pesan.txt");
        chooseSource(window, "host.bmp");
        typePasswords(window);
        if (askedToAlign) dialogs.answer(platform::BoxAnswer::Yes);
        pressOk(window);
    }
    QString verdict() const { return FLapDekode->Label7->text(); }
};

TEST_F(VerdictReportTest, AMarkedCopyIsDetectedInBothWindowsAndTheRowsMakeRoom) {
    writeHost8("host.bmp", 160, 160);
    WriteBytes(file("pesan.txt"), kCaption);
    const QRegularExpression detected(QStringLiteral("^Watermark terdeteksi — peluang alarm palsu 1 banding 10\\^\\d+$"));
    struct Row {
        const char* name;
        MethodSettings settings;
        QAction* method;
        TFTemplate* window;
    };
    const Row rows[] = {{"DCT", DctSettings(), FUtama->MetodeDCT2, FDeDCT},
                        {"adaptif", AdaptiveSettings(), FUtama->MetodeAdaptif2, FDeAdt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        embed("host.bmp", "marked.bmp", payloadBits("pesan.txt"), row.settings);
        row.method->trigger();
        decodeText(row.window, "marked.bmp");
        ASSERT_TRUE(FLapDekode->isVisible());
        EXPECT_TRUE(detected.match(verdict()).hasMatch()) << verdict().toStdString();
        EXPECT_TRUE(FLapDekode->Label7->isVisible());
        EXPECT_EQ(FLapDekode->Label5->text(), "Persentase galat= 0%");
        // The verdict sits where the bit error line was; that line and OK move down.
        EXPECT_EQ(FLapDekode->Label7->pos(), QPoint(8, 296));
        EXPECT_GE(FLapDekode->Label5->y(), FLapDekode->Label7->geometry().bottom());
        EXPECT_GT(FLapDekode->Button1->y(), FLapDekode->Label5->geometry().bottom());
        EXPECT_GT(platform::OuterSize(FLapDekode).height(), 403);

        FLapDekode->Button1->click();
        EXPECT_TRUE(FLapDekode->Label7->isHidden());
        EXPECT_TRUE(verdict().isEmpty());
        EXPECT_EQ(FLapDekode->Label5->pos(), QPoint(8, 296));
        EXPECT_EQ(FLapDekode->Button1->geometry(), QRect(168, 336, 75, 25));
        EXPECT_EQ(platform::OuterSize(FLapDekode), QSize(464, 403));
    }
}

// The unmarked original reads all zeros: its bit error is the share of 1-bits
// in the watermark, and the verdict says that nothing moved.
TEST_F(VerdictReportTest, TheUnmarkedOriginalIsNotDetected) {
    writeHost8("host.bmp", 160, 160);
    WriteBytes(file("pesan.txt"), kCaption);
    FUtama->MetodeDCT2->trigger();
    decodeText(FDeDCT, "host.bmp");
    ASSERT_TRUE(FLapDekode->isVisible());
    EXPECT_EQ(verdict(), "Watermark tidak terdeteksi — tidak ada blok yang berubah dari citra asal");
    EXPECT_NE(FLapDekode->Label5->text(), "Persentase galat= 0%");
}

// A crop aligned back to its source loses the blocks outside it: the bit
// error line names the bits it was taken over and the bits erased.
TEST_F(VerdictReportTest, AnAlignedCropSaysOverHowManyBitsTheErrorWasTaken) {
    SaveBitmap(align::RasterFromBgr(align::test::TexturedBgr({256, 192}, 71)), platform::LocalPath(file("host.bmp")));
    WriteBytes(file("pesan.txt"), kCaption);
    embed("host.bmp", "marked.bmp", payloadBits("pesan.txt"), DctSettings());
    const cv::Mat marked = align::ToBgr(LoadBitmap(platform::LocalPath(file("marked.bmp"))));
    SaveBitmap(align::RasterFromBgr(marked(cv::Rect(0, 0, 160, 192)).clone()), platform::LocalPath(file("crop.bmp")));

    FUtama->MetodeDCT2->trigger();
    decodeText(FDeDCT, "crop.bmp", /*askedToAlign=*/true);
    ASSERT_TRUE(FLapDekode->isVisible());
    const QRegularExpression line(
        QStringLiteral("^Persentase galat= \\d+(,\\d+)?% \\(dari (\\d+) bit terbaca; (\\d+) bit terhapus\\)$"));
    const auto match = line.match(FLapDekode->Label5->text());
    ASSERT_TRUE(match.hasMatch()) << FLapDekode->Label5->text().toStdString();
    EXPECT_EQ(match.captured(2).toInt() + match.captured(3).toInt(), 8 * static_cast<int>(std::strlen(kCaption)));
    EXPECT_TRUE(verdict().startsWith("Watermark terdeteksi")) << verdict().toStdString();
    EXPECT_TRUE(FLapDekode->Label6->isVisible());
    EXPECT_GT(FLapDekode->Label6->y(), FLapDekode->Label5->y());
}

}  // namespace
}  // namespace lumora::testing
