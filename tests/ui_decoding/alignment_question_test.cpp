// A watermarked copy of another size than the source: the decoding window asks
// whether to align it; Yes aligns and the report shows the alignment and the
// error map, No keeps the size refusal.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

#include <opencv2/imgproc.hpp>

#include "align/raster_mat.h"
#include "core/io/bmp.h"
#include "decoding_fixture.h"
#include "fixture_files.h"
#include "tests/align/textured_image.h"
#include "ui/DeDCT.h"
#include "ui/LapDekode.h"
#include "ui/Utama.h"
#include "ui/platform/local_path.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

constexpr const char* kQuestion = "Ukuran citra berwatermark berbeda dengan citra asal. Sejajarkan otomatis?";

class AlignmentQuestionTest : public DecodingTest {
protected:
    void SetUp() override {
        DecodingTest::SetUp();
        SaveBitmap(align::RasterFromBgr(align::test::TexturedBgr({256, 192}, 71)),
                   platform::LocalPath(file("foto.bmp")));
        WriteBytes(file("pesan.txt"), "Lumora");
        embed("foto.bmp", "foto_wtm.bmp", payloadBits("pesan.txt"), DctSettings());
        cv::Mat shrunk;
        cv::resize(align::ToBgr(LoadBitmap(platform::LocalPath(file("foto_wtm.bmp")))), shrunk, {192, 144}, 0, 0,
                   cv::INTER_AREA);
        SaveBitmap(align::RasterFromBgr(shrunk), platform::LocalPath(file("kecil.bmp")));

        FUtama->MetodeDCT2->trigger();
        chooseMarked(FDeDCT, "kecil.bmp");
        choosePayload(FDeDCT, "pesan.txt");
        chooseSource(FDeDCT, "foto.bmp");
        typePasswords(FDeDCT);
        dialogs.clearRecord();
    }
};

TEST_F(AlignmentQuestionTest, YesAlignsAndTheReportShowsTheAlignment) {
    dialogs.answer(BoxAnswer::Yes);
    pressOk(FDeDCT);
    ASSERT_FALSE(dialogs.boxes().isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(dialogs.boxes()[0].text, kQuestion);
    EXPECT_EQ(dialogs.boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(dialogs.boxes().size(), 1) << dialogs.boxes().back().text.toStdString();

    EXPECT_TRUE(FLapDekode->isVisible());
    EXPECT_TRUE(FLapDekode->Label5->text().startsWith("Persentase galat= "))
        << FLapDekode->Label5->text().toStdString();
    EXPECT_TRUE(FLapDekode->Label5->text().contains("bit terhapus"));
    EXPECT_TRUE(FLapDekode->Label6->isVisible());
    EXPECT_TRUE(FLapDekode->Label6->text().contains("yakin")) << FLapDekode->Label6->text().toStdString();
    EXPECT_TRUE(FLapDekode->Button2->isVisible());
    EXPECT_FALSE(FLapDekode->errorMap().isNull());

    // The report's OK takes the alignment away for the next decoding.
    FLapDekode->Button1->click();
    EXPECT_FALSE(FLapDekode->Label6->isVisible());
    EXPECT_FALSE(FLapDekode->Button2->isVisible());
}

TEST_F(AlignmentQuestionTest, NoKeepsTheSizeRefusal) {
    dialogs.answer(BoxAnswer::No);
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(),
              (QList<platform::ScriptedDialogs::Box>{
                  {BoxKind::Confirmation, kQuestion, BoxButtons::YesNo},
                  {BoxKind::Information, "Ukuran watermark atau ukuran berkas tidak sesuai", BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_FALSE(FLapDekode->isVisible());
}

}  // namespace
}  // namespace lumora::testing
