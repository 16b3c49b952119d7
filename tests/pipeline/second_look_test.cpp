// --align auto on a copy of the source's size: read as it is, aligned only
// when that does not detect the watermark, the stronger reading given. The
// aligner here is a stand-in that hands back a prepared frame, so the rule is
// tested without the image-processing library.
#include <gtest/gtest.h>

#include <string>

#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

// Hands back `frame` as a confident alignment and counts its calls.
class PreparedAligner : public align::Aligner {
public:
    explicit PreparedAligner(Raster frame) : frame_(std::move(frame)) {}
    align::AlignedFrame align(const Raster&, const Raster& source) const override {
        ++calls;
        align::AlignedFrame aligned;
        aligned.image = frame_;
        aligned.lost = {source.width(), source.height(), {}};
        aligned.report.verdict = align::Verdict::Confident;
        return aligned;
    }
    mutable int calls = 0;

private:
    Raster frame_;
};

// Every byte moved by `step` (wrapping): what reading it as it is makes of
// the mark is noise.
Raster Scrambled(const Raster& image, int step) {
    Raster out = image;
    for (std::int32_t y = 0; y < out.height(); ++y) {
        std::uint8_t salt = static_cast<std::uint8_t>(y * 31);
        for (std::uint8_t& b : out.row(y)) b = static_cast<std::uint8_t>(b + step * (salt++ % 7));
    }
    return out;
}

class SecondLook : public ::testing::Test {
protected:
    const MethodSettings settings_ = SettingsFor(Method::Dct, 8, 'g');
    const Raster source_ = Photo(128, 128, PixelFormat::Bit24, 3);
    const std::string bits_ = Bits(160, 4);
    const Raster marked_ = EncodeWatermark(source_, bits_, settings_);

    Decoded Auto(const Raster& suspect, const align::Aligner* aligner, std::string_view bits = {}) {
        DecodeOptions options;
        options.align = align::AlignMode::Auto;
        options.aligner = aligner;
        return Decode(suspect, source_, bits.empty() ? bits_ : bits, settings_, options);
    }
};

TEST_F(SecondLook, AMarkedCopyReadAsItIsIsNeverAligned) {
    PreparedAligner aligner(marked_);
    const Decoded read = Auto(marked_, &aligner);
    EXPECT_TRUE(read.detection->detected);
    EXPECT_FALSE(read.alignment.has_value());
    EXPECT_EQ(aligner.calls, 0);
}

TEST_F(SecondLook, AnEditedCopyIsReadAlignedWhenThatDetects) {
    PreparedAligner aligner(marked_);
    const Decoded read = Auto(Scrambled(marked_, 9), &aligner);
    EXPECT_EQ(aligner.calls, 1);
    ASSERT_TRUE(read.alignment.has_value());
    EXPECT_EQ(read.alignment->reason, align::AlignReason::NotDetected);
    EXPECT_TRUE(read.alignment->kept);
    EXPECT_TRUE(read.detection->detected);
    EXPECT_EQ(read.readout.wrongBits, 0);
    EXPECT_EQ(&ImageRead(read, marked_), &read.aligned);
}

TEST_F(SecondLook, TheSuspectsOwnReadingStaysWhenAligningDoesNotHelp) {
    // The "aligned" frame is the unmarked source: its reading shows nothing.
    PreparedAligner aligner(source_);
    const Raster suspect = Scrambled(marked_, 9);
    const Decoded read = Auto(suspect, &aligner);
    ASSERT_TRUE(read.alignment.has_value());
    EXPECT_FALSE(read.alignment->kept);
    EXPECT_FALSE(read.detection->detected);
    DecodeOptions asItIs;
    EXPECT_EQ(read.readout.read, Decode(suspect, source_, bits_, settings_, asItIs).readout.read);
    EXPECT_EQ(&ImageRead(read, suspect), &suspect);
}

TEST_F(SecondLook, WithoutAnAlignerTheReadingSaysOneIsWanted) {
    const Decoded read = Auto(Scrambled(marked_, 9), nullptr);
    EXPECT_TRUE(read.alignmentWanted);
    EXPECT_FALSE(read.alignment.has_value());
    EXPECT_FALSE(Auto(marked_, nullptr).alignmentWanted);
}

TEST_F(SecondLook, APayloadTooShortToBeDetectedIsNotAligned) {
    // 12 bits cannot reach a false-alarm probability of 1e-6 even when all are right.
    PreparedAligner aligner(marked_);
    const Decoded read = Auto(Scrambled(marked_, 9), &aligner, bits_.substr(0, 12));
    EXPECT_EQ(aligner.calls, 0);
    EXPECT_FALSE(read.alignmentWanted);
}

}  // namespace
}  // namespace lumora
