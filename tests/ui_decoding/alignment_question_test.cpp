// A watermarked copy of another size than the source: the decoding window asks
// whether to align it; Yes aligns and the report shows the alignment and the
// error map, No keeps the size refusal.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "align/raster_mat.h"
#include "core/io/bmp.h"
#include "decoding_fixture.h"
#include "fixture_files.h"
#include "tests/align/textured_image.h"
#include "ui/DeDCT.h"
#include "ui/LapDekode.h"
#include "ui/alignment_words.h"
#include "ui/platform/numbers.h"
#include "ui/Utama.h"
#include "ui/platform/local_path.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

// Both sizes are named, in the question and in the refusal after "Tidak".
constexpr const char* kSizes =
    "Ukuran citra berwatermark (192 × 144 piksel) berbeda dengan citra asal (256 × 192 piksel)";
// The question is the shared size sentence plus "Sejajarkan otomatis?"; the refusal after No
// reuses the same sentence with another ending, so both expected texts are built from kSizes and
// compared whole.
const QString kQuestion = QString::fromUtf8(kSizes) + ". Sejajarkan otomatis?";

// Each test starts at the same point: a DCT-marked copy shrunk to 192 × 144, chosen in the DCT
// decoding window with its payload, its 256 × 192 source and the password, waiting for OK.
class AlignmentQuestionTest : public DecodingTest {
protected:
    void SetUp() override {
        DecodingTest::SetUp();
        SaveBitmap(align::RasterFromBgr(align::test::TexturedBgr({256, 192}, 71)),
                   platform::LocalPath(file("foto.bmp")));
        WriteBytes(file("pesan.txt"), "Lumora");
        embed("foto.bmp", "foto_wtm.bmp", payloadBits("pesan.txt"), DctSettings());
        cv::Mat shrunk;
        // 192 / 256 and 144 / 192 are both 0.75, so the copy is uniformly scaled to 75 %, the
        // figure the report's words are checked for; INTER_AREA averages source pixels when
        // shrinking.
        cv::resize(align::ToBgr(LoadBitmap(platform::LocalPath(file("foto_wtm.bmp")))), shrunk, {192, 144}, 0, 0,
                   cv::INTER_AREA);
        SaveBitmap(align::RasterFromBgr(shrunk), platform::LocalPath(file("kecil.bmp")));

        FUtama->MetodeDCT2->trigger();
        chooseMarked(FDeDCT, "kecil.bmp");
        choosePayload(FDeDCT, "pesan.txt");
        chooseSource(FDeDCT, "foto.bmp");
        typePasswords(FDeDCT);
        // Dropping the boxes recorded while choosing files makes boxes()[0] the first box that OK
        // raises.
        dialogs.clearRecord();
    }
};

TEST_F(AlignmentQuestionTest, YesAlignsAndTheReportShowsTheAlignment) {
    // The answer is set before OK because the question comes up during the click.
    dialogs.answer(BoxAnswer::Yes);
    pressOk(FDeDCT);
    ASSERT_FALSE(dialogs.boxes().isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(dialogs.boxes()[0].text, kQuestion);
    EXPECT_EQ(dialogs.boxes()[0].buttons, BoxButtons::YesNo);
    // On failure the text of the last box is printed, which names whatever unexpected box followed
    // the question.
    EXPECT_EQ(dialogs.boxes().size(), 1) << dialogs.boxes().back().text.toStdString();

    EXPECT_TRUE(FLapDekode->isVisible());
    // With the alignment, the error line also counts erased bits; Label6 carries the alignment
    // words, Button2 appears and an error map exists.
    EXPECT_TRUE(FLapDekode->Label5->text().startsWith("Persentase galat= "))
        << FLapDekode->Label5->text().toStdString();
    EXPECT_TRUE(FLapDekode->Label5->text().contains("bit terhapus"));
    EXPECT_TRUE(FLapDekode->Label6->isVisible());
    EXPECT_TRUE(FLapDekode->Label6->text().contains("yakin")) << FLapDekode->Label6->text().toStdString();
    EXPECT_TRUE(FLapDekode->Button2->isVisible());
    EXPECT_FALSE(FLapDekode->errorMap().isNull());

    // The report's OK takes the alignment away for the next decoding.
    FLapDekode->Button1->click();
    // After the report's OK, the alignment label and Button2 are hidden, so a later decoding
    // without alignment does not show them.
    EXPECT_FALSE(FLapDekode->Label6->isVisible());
    EXPECT_FALSE(FLapDekode->Button2->isVisible());
}

// The report says what was done to the copy in words; the technical
// figures wait behind "Rincian"; nothing is cut at the window's edge.
TEST_F(AlignmentQuestionTest, TheReportTellsTheAlignmentInWordsWithTheFiguresOnDemand) {
    dialogs.answer(BoxAnswer::Yes);
    pressOk(FDeDCT);
    ASSERT_TRUE(FLapDekode->isVisible());
    const QString words = FLapDekode->Label6->text();
    EXPECT_TRUE(words.contains("diperkecil menjadi 75 % dari ukuran asal")) << words.toStdString();
    for (const char* jargon : {"ORB", "RANSAC", "ECC", "inlier", "residu", "rotasi"}) {
        EXPECT_FALSE(words.contains(jargon)) << jargon;
    }
    // The wrapped text's height for the label's width must fit the label's height, and its right
    // edge must lie inside the window, so no words are cut off.
    EXPECT_LE(FLapDekode->Label6->heightForWidth(FLapDekode->Label6->width()), FLapDekode->Label6->height());
    EXPECT_LE(FLapDekode->Label6->geometry().right(), FLapDekode->width());

    // Clearing first makes the "Rincian" information box the only recorded one; the technical
    // figures, such as the ECC correlation, appear there rather than in Label6.
    dialogs.clearRecord();
    FLapDekode->Button3->click();  // "Rincian"
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Information);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Korelasi (ECC)")) << dialogs.boxes()[0].text.toStdString();
}

// Small changes are left out; each kept one says its direction.
TEST(AlignmentInWords, NamesOnlyChangesThatMatterWithTheirDirection) {
    // A Confident report with full coverage leaves only the similarity to decide the sentences;
    // the lines are joined with newlines so one contains() check finds any of them.
    const auto words = [](double scale, double degrees, double tx, double ty) {
        align::AlignmentReport report;
        report.verdict = align::Verdict::Confident;
        report.similarity = {scale, degrees, tx, ty};
        report.coveragePercent = 100;
        return AlignmentInWords(report).join('\n');
    };
    const struct {
        double scale, degrees, tx, ty;
        QString expected;
    } cases[] = {
        {1.0001, -0.0004, 0.2, -0.14, "Citra tidak diubah ukuran, diputar atau digeser secara berarti."},
        {1.25, 0, 0, 0, "diperbesar menjadi 125 % dari ukuran asal."},
        {1, 2.5, 0, 0, "diputar " + platform::GeneralNumberText(2.5) + " derajat berlawanan arah jarum jam."},
        {1, -3, 0, 0, "diputar 3 derajat searah jarum jam."},
        {1, 0, -4, 2, "digeser 4 piksel ke kiri dan 2 piksel ke bawah."},
    };
    // Worked cases: scale 1.25 gives "125 %"; positive degrees read as anticlockwise, negative as
    // clockwise; tx -4 reads as left and ty 2 as down; 2.5 goes through GeneralNumberText so its
    // decimal separator follows the locale.
    for (const auto& c : cases) {
        const QString text = words(c.scale, c.degrees, c.tx, c.ty);
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    }
}

// Answers like the script, but only after a user's pause on every question.
class SlowUser : public platform::Dialogs {
public:
    // Only confirmation boxes are delayed; every answer and file choice still comes from the
    // wrapped script, so the script's answers and record work as usual.
    explicit SlowUser(platform::Dialogs& script) : script_(script) {}
    BoxAnswer showBox(BoxKind kind, const QString& text, BoxButtons buttons) override {
        if (kind == BoxKind::Confirmation) std::this_thread::sleep_for(kPause);
        return script_.showBox(kind, text, buttons);
    }
    std::optional<QString> runFileDialog(const platform::FileDialogRequest& request) override {
        return script_.runFileDialog(request);
    }
    static constexpr std::chrono::milliseconds kPause{1000};

private:
    platform::Dialogs& script_;
};

TEST_F(AlignmentQuestionTest, TheProcessingTimeLeavesOutTheQuestionsTimeOnScreen) {
    SlowUser slow(dialogs);
    platform::ScopedDialogs scoped(slow);
    // The answer goes to the inner script, which SlowUser consults after its pause.
    dialogs.answer(BoxAnswer::Yes);
    QElapsedTimer wall;
    wall.start();
    pressOk(FDeDCT);
    // waited includes the full kPause of SlowUser, since the question is asked inside the click.
    const qint64 waited = wall.elapsed();
    ASSERT_TRUE(FLapDekode->isVisible());
    bool number = false;
    const qint64 elapsed = FLapDekode->Edit2->text().toLongLong(&number);
    ASSERT_TRUE(number) << FLapDekode->Edit2->text().toStdString();
    // Whatever the machine's speed, the pause is not in the figure (a few
    // milliseconds of slack for the clocks' rounding).
    EXPECT_LE(elapsed, waited - SlowUser::kPause.count() + 5);
}

TEST_F(AlignmentQuestionTest, NoKeepsTheSizeRefusal) {
    // With No, the question is followed by the size refusal as an information box, no decoded file
    // is written and the report stays hidden.
    dialogs.answer(BoxAnswer::No);
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(),
              (QList<platform::ScriptedDialogs::Box>{
                  {BoxKind::Confirmation, kQuestion, BoxButtons::YesNo},
                  {BoxKind::Information,
                   QString::fromUtf8(kSizes) + ", sehingga watermark tidak dapat diekstraksi tanpa penyejajaran.",
                   BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_FALSE(FLapDekode->isVisible());
}

}  // namespace
}  // namespace lumora::testing
