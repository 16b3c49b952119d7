// The pipeline's refusals: which one wins when an input has several faults,
// for both methods, and that a refusal leaves the images and the generator
// untouched until the selection is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

const char* MessageOf(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::EmptyPayload: return kMsgEmptyPayload;
        case RefusalKind::PayloadTooLarge: return kMsgTooLarge;
        case RefusalKind::NotPlaceable: return kMsgNotPlaceable;
        case RefusalKind::SizeMismatch: return kMsgSizeMismatch;
        case RefusalKind::UnsupportedFormat: return kMsgUnsupportedFormat;
    }
    return "";
}

// Runs `action` and returns the kind of the Refusal it threw, checking its
// message; nothing when it did not refuse.
template <class Action>
std::optional<RefusalKind> RefusalOf(Action&& action) {
    try {
        action();
    } catch (const Refusal& refusal) {
        EXPECT_STREQ(refusal.what(), MessageOf(refusal.kind));
        return refusal.kind;
    }
    return std::nullopt;
}

struct EncodeCase {
    const char* name;
    std::int32_t width, height;
    PixelFormat format;
    std::int32_t bits;  // -1: the full capacity at B = 8
    std::optional<RefusalKind> refusal;
};

// Capacity at B = 8: 64 for 64 x 64, 156 for 100 x 100 (whose edge blocks
// reach past the image, so the full capacity can never be placed).
const EncodeCase kEncodeCases[] = {
    {"Accepted", 64, 64, PixelFormat::Bit8, 64, std::nullopt},
    {"EmptyPayload", 64, 64, PixelFormat::Bit8, 0, RefusalKind::EmptyPayload},
    {"EmptyBeforeFormat", 64, 64, PixelFormat::Bit4, 0, RefusalKind::EmptyPayload},
    {"TooLarge", 64, 64, PixelFormat::Bit24, 65, RefusalKind::PayloadTooLarge},
    {"TooLargeBeforeFormat", 64, 64, PixelFormat::Bit32, 65, RefusalKind::PayloadTooLarge},
    {"TooLargeForEmptyImage", 0, 0, PixelFormat::Bit8, 1, RefusalKind::PayloadTooLarge},
    {"Format", 64, 64, PixelFormat::Bit1, 10, RefusalKind::UnsupportedFormat},
    {"FormatBeforePlacement", 100, 100, PixelFormat::Bit16, -1, RefusalKind::UnsupportedFormat},
    {"NotPlaceable8", 100, 100, PixelFormat::Bit8, -1, RefusalKind::NotPlaceable},
    {"NotPlaceable24", 100, 100, PixelFormat::Bit24, -1, RefusalKind::NotPlaceable},
};

TEST(PipelineRefusals, EncodingRefusesInOrder) {
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const EncodeCase& c : kEncodeCases) {
            SCOPED_TRACE(std::string(testing::MethodName(method)) + " " + c.name);
            const Raster host = Photo(c.width, c.height, c.format, 1);
            const std::int32_t length = c.bits >= 0 ? c.bits : Capacity(c.width, c.height, 8);
            const std::string bits = Bits(static_cast<std::size_t>(length), 2);
            std::uint32_t generator = 77;
            std::optional<Raster> marked;
            EXPECT_EQ(RefusalOf([&] { marked = EncodeWatermark(host, bits, SettingsFor(method, 8), generator); }),
                      c.refusal);
            EXPECT_EQ(marked.has_value(), !c.refusal.has_value());
            // Nothing is drawn before the placement check.
            if (c.refusal && c.refusal != RefusalKind::NotPlaceable) {
                EXPECT_EQ(generator, 77u);
            }
        }
    }
}

// The payload's refusals alone, as a window asks for them before reading its
// strength box: the same verdict as the whole sequence for an empty or
// oversized payload, nothing for any later fault, and no draw either way.
TEST(PipelineRefusals, PayloadRefusalsAloneMatchTheSequence) {
    const ScopedBlockSize restore(8);
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        const Raster host = Photo(c.width, c.height, c.format, 1);
        const std::int32_t length = c.bits >= 0 ? c.bits : Capacity(c.width, c.height, 8);
        const std::string bits = Bits(static_cast<std::size_t>(length), 2);
        const bool payloadFault = c.refusal == RefusalKind::EmptyPayload || c.refusal == RefusalKind::PayloadTooLarge;
        const std::uint32_t before = KeyedGenerator;
        EXPECT_EQ(RefusalOf([&] { RefuseUnfitPayload(host, bits, SettingsFor(Method::Dct, 8)); }),
                  payloadFault ? c.refusal : std::nullopt);
        EXPECT_EQ(KeyedGenerator, before);
    }
}

struct DecodeCase {
    const char* name;
    std::int32_t sourceWidth, sourceHeight;
    PixelFormat markedFormat;
    std::int32_t count;  // capacity of the 64 x 64 marked image at B = 8: 64
    std::optional<RefusalKind> refusal;
};

const DecodeCase kDecodeCases[] = {
    {"Accepted", 64, 64, PixelFormat::Bit8, 64, std::nullopt},
    {"EmptyPayload", 64, 64, PixelFormat::Bit24, 0, RefusalKind::EmptyPayload},
    {"NegativeCount", 64, 64, PixelFormat::Bit24, -3, RefusalKind::EmptyPayload},
    {"EmptyBeforeSizes", 10, 10, PixelFormat::Bit4, 0, RefusalKind::EmptyPayload},
    {"CountAboveCapacity", 64, 64, PixelFormat::Bit8, 65, RefusalKind::SizeMismatch},
    {"PixelCountsDiffer", 64, 65, PixelFormat::Bit24, 10, RefusalKind::SizeMismatch},
    {"SizesBeforeFormat", 64, 65, PixelFormat::Bit4, 10, RefusalKind::SizeMismatch},
    {"Format", 64, 64, PixelFormat::Bit32, 10, RefusalKind::UnsupportedFormat},
};

TEST(PipelineRefusals, DecodingRefusesInOrder) {
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const DecodeCase& c : kDecodeCases) {
            SCOPED_TRACE(std::string(testing::MethodName(method)) + " " + c.name);
            const Raster marked = Photo(64, 64, c.markedFormat, 3);
            const Raster source = Photo(c.sourceWidth, c.sourceHeight, c.markedFormat, 4);
            std::uint32_t generator = 77;
            EXPECT_EQ(RefusalOf([&] { ExtractWatermark(marked, source, c.count, SettingsFor(method, 8), generator); }),
                      c.refusal);
            if (c.refusal) {
                EXPECT_EQ(generator, 77u);
            }
        }
    }
}

// Same pixel count, other shape or format: not a refusal, an error of the
// extraction routines, since the blocks of one image are not the other's.
TEST(PipelineRefusals, DecodingNeedsTheSameShapeAndFormat) {
    const Raster marked = Photo(64, 64, PixelFormat::Bit24, 3);
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        SCOPED_TRACE(testing::MethodName(method));
        std::uint32_t generator = 0;
        const Raster otherShape = Photo(32, 128, PixelFormat::Bit24, 4);
        EXPECT_THROW(ExtractWatermark(marked, otherShape, 10, SettingsFor(method, 8), generator), RangeError);
        const Raster otherFormat = Photo(64, 64, PixelFormat::Bit8, 4);
        EXPECT_THROW(ExtractWatermark(marked, otherFormat, 10, SettingsFor(method, 8), generator), RangeError);
    }
}

// The forms the windows call set BlockSize as soon as the payload is not
// empty, whether or not a later check refuses.
TEST(PipelineRefusals, SharedFormsSetBlockSizeAfterTheEmptyCheck) {
    const ScopedBlockSize restore(8);
    const Raster host = Photo(64, 64, PixelFormat::Bit4, 1);
    EXPECT_THROW(EncodeWatermark(host, "", SettingsFor(Method::Dct, 16)), Refusal);
    EXPECT_EQ(BlockSize, 8);
    EXPECT_THROW(EncodeWatermark(host, "0101", SettingsFor(Method::Dct, 16)), Refusal);
    EXPECT_EQ(BlockSize, 16);
    EXPECT_THROW(ExtractWatermark(host, host, 0, SettingsFor(Method::Adaptive, 4)), Refusal);
    EXPECT_EQ(BlockSize, 16);
    EXPECT_THROW(ExtractWatermark(host, host, 3, SettingsFor(Method::Adaptive, 4)), Refusal);
    EXPECT_EQ(BlockSize, 4);
}

}  // namespace
}  // namespace lumora
