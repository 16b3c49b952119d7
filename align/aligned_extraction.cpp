#include "align/aligned_extraction.h"

#include <cstdio>

#include "metrics/bit_error.h"
#include "pipeline/bit_blocks.h"
#include "pipeline/decode.h"

namespace lumora::align {

namespace {

BitReadout Compare(const Raster& image, const std::vector<std::uint8_t>& covered, std::string_view sourceBits,
                   std::string read, const MethodSettings& settings) {
    BitReadout readout;
    readout.block = settings.block;
    readout.expected = std::string(sourceBits);
    readout.read = std::move(read);
    readout.blocks = PayloadBitBlocks(image, static_cast<std::int32_t>(sourceBits.size()), settings);
    readout.erased.assign(sourceBits.size(), 1);
    std::string expectedKept, readKept;
    for (std::size_t j = 0; j < sourceBits.size(); ++j) {
        // Bits past the handled blocks were never read: erased as well.
        if (j >= readout.blocks.size() || j >= readout.read.size()) continue;
        const auto uncovered = [&](std::int32_t x, std::int32_t y) {
            return covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) + x] == 0;
        };
        if (!covered.empty() && AnyPixelInBlock(readout.blocks[j], settings.block, uncovered)) continue;
        readout.erased[j] = 0;
        expectedKept.push_back(sourceBits[j]);
        readKept.push_back(readout.read[j]);
    }
    for (const std::uint8_t e : readout.erased) readout.erasedBits += e;
    if (!expectedKept.empty()) readout.bitErrorPercent = BitErrorPercent(expectedKept, readKept);
    return readout;
}

// The C locale's "." is the only separator snprintf writes here.
std::string Real(double value, int decimals, char decimalPoint) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    for (char& c : text) {
        if (c == '.') c = decimalPoint;
    }
    return text;
}

}  // namespace

std::optional<AlignMode> ParseAlignMode(std::string_view text) {
    if (text == "auto") return AlignMode::Auto;
    if (text == "on") return AlignMode::On;
    if (text == "off") return AlignMode::Off;
    return std::nullopt;
}

bool ShouldAlign(const Raster& suspect, const Raster& source, AlignMode mode) {
    if (mode != AlignMode::Auto) return mode == AlignMode::On;
    if (suspect.width() != source.width() || suspect.height() != source.height()) return true;
    // A JPEG of the same size differs only by its container: extraction maps
    // it to the source's kind itself.
    return suspect.pixelFormat() != source.pixelFormat() && !suspect.metadata().lossy;
}

AlignedExtraction ExtractCovered(Raster image, std::vector<std::uint8_t> covered, const Raster& source,
                                 std::string_view sourceBits, const MethodSettings& settings) {
    AlignedExtraction result;
    result.image = std::move(image);
    result.covered = std::move(covered);
    std::uint32_t generator = 0;  // a local generator: safe on worker threads
    std::string read =
        ExtractWatermark(result.image, source, static_cast<std::int32_t>(sourceBits.size()), settings, generator);
    result.readout = Compare(result.image, result.covered, sourceBits, std::move(read), settings);
    result.extracted = true;
    return result;
}

AlignedExtraction ExtractAligned(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options) {
    if (!align) return ExtractCovered(suspect, {}, source, sourceBits, settings);
    AlignedSuspect aligned = AlignToSource(suspect, source, options);
    if (aligned.report.verdict != Verdict::Confident) {
        AlignedExtraction refused;
        refused.alignment = aligned.report;
        return refused;
    }
    AlignedExtraction result =
        ExtractCovered(std::move(aligned.image), std::move(aligned.covered), source, sourceBits, settings);
    result.alignment = aligned.report;
    return result;
}

AlignedExtraction ExtractAligned(Raster&& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options) {
    if (!align) return ExtractCovered(std::move(suspect), {}, source, sourceBits, settings);
    return ExtractAligned(static_cast<const Raster&>(suspect), source, sourceBits, settings, true, options);
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Confident: return "yakin";
        case Verdict::Doubtful: return "meragukan";
        case Verdict::Failed: break;
    }
    return "gagal";
}

std::vector<std::string> AlignmentSummary(const AlignmentReport& r, char decimalPoint) {
    const auto Real = [decimalPoint](double value, int decimals) {
        return lumora::align::Real(value, decimals, decimalPoint);
    };
    std::vector<std::string> lines;
    lines.push_back(std::string("Penyejajaran      : ") + VerdictName(r.verdict) +
                    (r.direct ? " (metode langsung: korelasi fase + ECC)" : " (fitur ORB + RANSAC + ECC)"));
    if (r.identity) {
        lines.push_back("Transformasi      : tidak ada (citra sudah sejajar)");
    } else {
        lines.push_back("Transformasi      : skala " + Real(r.similarity.scale, 4) + ", rotasi " +
                        Real(r.similarity.rotationDegrees, 3) + " derajat, geser (" + Real(r.similarity.tx, 2) + ", " +
                        Real(r.similarity.ty, 2) + ") piksel");
        if (r.homography) {
            std::string h = "Homografi         :";
            for (double v : r.map) h += " " + Real(v, 6);
            lines.push_back(h);
        }
    }
    if (!r.direct) {
        lines.push_back("Titik cocok       : " + std::to_string(r.inliers) + " inlier dari " +
                        std::to_string(r.matches) + ", residu " + Real(r.residualPx, 2) + " piksel");
    }
    lines.push_back("Korelasi (ECC)    : " + Real(r.correlation, 4));
    lines.push_back("Cakupan           : " + Real(r.coveragePercent, 2) + " %");
    lines.push_back(std::string("Koreksi nada      : ") +
                    (r.toneChanged ? "ya (rata-rata " + Real(r.toneShift, 1) + " tingkat)" : "tidak perlu"));
    if (!r.message.empty()) lines.push_back(r.message);
    return lines;
}

}  // namespace lumora::align
