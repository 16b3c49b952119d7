/*
 * Implements the decoding sequence. Decode either hands the whole job to a second look or aligns
 * the suspect when required, and then passes the image read to ReadChosenLayout. ReadSingleLayout
 * reads one copy of the payload: it extracts, applies the completeness policy, marks erasures,
 * builds the readout and, when asked, the detection verdict. ExtractWatermark refuses bad input
 * before dispatching to the DCT or adaptive extractor, either through process-wide state or with a
 * generator of the caller's own. WriteDecodedPayload and DecodedPsnr turn the bits back into a
 * file and score a bitmap one.
 */
#include "pipeline/decode.h"

#include <utility>

#include "adaptive/adaptive_extract.h"
#include "core/blocks/block_grid.h"
#include "core/io/image_file.h"
#include "core/io/image_kind.h"
#include "dct/dct_extract.h"
#include "metrics/metrics.h"
#include "payload/payload_writer.h"
#include "pipeline/decoy_reads.h"
#include "pipeline/layout_read.h"
#include "pipeline/second_look.h"
#include "pipeline/watermark_psnr.h"

namespace lumora {

// The message sets the bits read against the payload's length, e.g. "hanya 96 dari 128 bit"; the
// partial bits stay available through read().
IncompleteExtraction::IncompleteExtraction(std::string read, std::int64_t payloadBits)
    : LumoraError("Ekstraksi tidak lengkap: hanya " + std::to_string(read.size()) + " dari " +
                  std::to_string(payloadBits) +
                  " bit watermark dapat dibaca dari citra ini; berkas hasil dekode tidak ditulis"),
      read_(std::move(read)),
      payloadBits_(payloadBits) {}

std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, ReadTrace* trace) {
    // Checked before BlockSize is set, so an empty payload leaves the process-wide block size
    // untouched.
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
    BlockSize = settings.block;
    // KeyedGenerator is passed by reference, so the extraction's draws advance the shared state.
    return ExtractWatermark(marked, source, count, settings, KeyedGenerator, trace);
}

std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, std::uint32_t& generator, ReadTrace* trace) {
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);

    // The grid comes from the marked image, and only pixel counts are compared with the source:
    // 100×50 against 50×100 passes here and is left to the extractors.
    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), settings.block);
    if (count > grid.capacity ||
        std::int64_t{marked.width()} * marked.height() != std::int64_t{source.width()} * source.height()) {
        throw Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch);
    }
    // A watermarked image that came back as a JPEG (of a palette image, or in
    // colour of a grey one) is compared as the source's kind; any other
    // image must be of the source's kind already.
    const bool convert = marked.metadata().lossy && !SameKind(marked, source);
    // The converted copy lives in this optional for the rest of the call, which the reference
    // below relies on.
    const std::optional<Raster> converted = convert ? std::optional<Raster>(InKindOf(marked, source)) : std::nullopt;
    const Raster& suspect = converted ? *converted : marked;
    const PixelFormat format = suspect.pixelFormat();
    // Checked after any conversion, so a lossy image passes when its converted copy is 8- or
    // 24-bit.
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
    }

    switch (settings.method) {
        case Method::Dct:
            return ExtractDctBits(suspect, source, grid, settings.channel, settings.dct.password, count, generator,
                                  trace);
        case Method::Adaptive:
            return ExtractAdaptiveBits(suspect, source, grid, settings.channel, settings.adaptive.watermarkPassword,
                                       settings.adaptive.blockPassword, count, generator, trace);
    }
    // Reached only for a method value outside the two enumerators.
    throw RangeError("Metode tidak dikenal");
}

std::string WriteDecodedPayload(std::string_view bits, const InfoWM& info, const std::string& folder,
                                const std::string& path) {
    // Any other kind returns an empty path and writes nothing, which DecodedPsnr then treats as
    // nothing written.
    if (!IsPictureKind(info) && info.Ext != "txt") return {};
    if (!path.empty()) {
        WriteWatermarkFile(bits, info, path);
        return path;
    }
    return BitsToWatermarkFile(bits, info, folder);
}

std::optional<double> DecodedPsnr(const InfoWM& info, const std::string& decodedPath,
                                  const std::string& sourceWatermarkPath) {
    // Both a bitmap kind and a written path are needed, so a skipped payload yields nothing rather
    // than an error.
    if (!IsPictureKind(info) || decodedPath.empty()) return std::nullopt;
    return WatermarkPsnr(LoadImage(decodedPath), sourceWatermarkPath);
}

void ReadSingleLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                      const MethodSettings& settings, const DecodeOptions& options, const LostPixels& lost,
                      bool aligned, LayoutReading& result) {
    const auto count = static_cast<std::int32_t>(sourceBits.size());

    // Where each bit was read is only needed to tie bits to lost pixels or to
    // draw them: finding it costs about as much as the extraction itself.
    const bool wantBlocks = options.locateBits || !lost.none();
    // Detection needs the trace's differences, so it turns tracing on even when no positions are
    // wanted.
    const bool locate = wantBlocks || options.detect;
    ReadTrace trace;
    ReadTrace* const traced = locate ? &trace : nullptr;
    std::uint32_t own = 0;  // every keyed step reseeds: no shared state is read or written
    // processWide picks the overload that sets BlockSize and draws from the shared generator.
    std::string read = options.processWide ? ExtractWatermark(image, source, count, settings, traced)
                                           : ExtractWatermark(image, source, count, settings, own, traced);
    result.extracted = true;
    result.complete = read.size() == sourceBits.size();

    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), settings.block);
    // The refusal comes only after extraction, so the exception can carry the partial bits to the
    // caller.
    if (!result.complete && options.completeness == Completeness::Refuse) {
        throw IncompleteExtraction(std::move(read), count);
    }
    // An aligned short read takes the else branch, so its missing bits count as erasures rather
    // than as errors.
    if (!result.complete && !aligned) {
        // The windows' figure for a short read: strings of different lengths.
        result.readout.expected = std::string(sourceBits);
        result.readout.erased.assign(sourceBits.size(), 0);
        // comparedBits holds read.size(), e.g. 96 for a 128-bit payload of which 96 bits were
        // read.
        result.readout.comparedBits = static_cast<std::int64_t>(read.size());
        result.readout.bitErrorPercent = BitErrorPercent(sourceBits, read);
        result.readout.read = std::move(read);
    } else {
        // Without positions nothing is lost: only bits never read are erased (ReadOut marks those).
        std::vector<std::uint8_t> erased = locate ? ErasedBits(lost, grid, trace.positions, sourceBits.size())
                                                  : std::vector<std::uint8_t>(sourceBits.size(), 0);
        result.readout = ReadOut(sourceBits, std::move(read), std::move(erased));
    }
    result.readout.block = settings.block;
    if (options.detect) {
        result.detection = Detect(result.readout, trace.differences, options.unit, options.threshold);
        // The decoy-tail correction applies only to bit payloads with at least one compared bit,
        // and only when DecoyTailLog10 gives a value.
        if (options.unit == PayloadUnit::Bit && result.detection->bitsCompared > 0) {
            const std::optional<double> decoyTail =
                DecoyTailLog10(image, source, result.readout, trace.differences, settings, lost);
            if (decoyTail) ApplyDecoyTail(*result.detection, *decoyTail);
        }
    }
    if (wantBlocks) {
        result.readout.blocks.reserve(trace.positions.size());
        // grid.at turns each traced index into its block corner, in decoded-bit order.
        for (const std::uint32_t i : trace.positions) result.readout.blocks.push_back(grid.at(i));
    }
}

Decoded Decode(const Raster& suspect, const Raster& source, std::string_view sourceBits,
               const MethodSettings& settings, const DecodeOptions& options) {
    Decoded result;
    const auto count = static_cast<std::int32_t>(sourceBits.size());
    // Refused before any alignment, so an empty payload costs no alignment work.
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
    // A second look runs its own sequence, and its result is returned as is.
    if (GivesSecondLook(suspect, source, options)) {
        return DecodeWithSecondLook(suspect, source, sourceBits, settings, options);
    }
    if (align::ShouldAlign(suspect, source, options.align)) {
        // A required alignment cannot be silently skipped, so a missing aligner is an error.
        if (options.aligner == nullptr) throw RangeError("Penyejajaran tidak tersedia di program ini");
        align::AlignedFrame frame = options.aligner->align(suspect, source);
        result.alignment = std::move(frame.report);
        // Off never aligns, so only On or Auto reach here, and Auto does so only because the frame
        // differs.
        result.alignment->reason = options.align == align::AlignMode::On ? align::AlignReason::Asked
                                                                          : align::AlignReason::FrameDiffers;
        // A doubtful or failed alignment returns with extracted still false and no readout.
        if (result.alignment->verdict != align::Verdict::Confident) return result;
        result.aligned = std::move(frame.image);
        result.lost = std::move(frame.lost);
    } else {
        result.lost = options.lost;
    }
    // ImageRead takes the aligned copy here, since a confident report keeps kept at its default of
    // true.
    ReadChosenLayout(ImageRead(result, suspect), source, sourceBits, settings, options, result);
    return result;
}

}  // namespace lumora
