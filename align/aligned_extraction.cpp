/*
 * Either reads the suspect as it is, or aligns it to the source and reads the aligned copy. Only a
 * confident alignment leads to extraction, and the alignment report is attached to the result.
 */
#include "align/aligned_extraction.h"

#include <utility>

namespace lumora::align {

AlignedExtraction ExtractAligned(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options) {
    if (!align) return ExtractCovered(suspect, {}, source, sourceBits, settings);
    AlignedSuspect aligned = AlignToSource(suspect, source, options);
    // A doubtful or failed verdict yields a result holding only the report, so callers see why
    // nothing was read.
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
    // Aligning builds its own copy, so the moved-in raster is only read through the const
    // overload.
    return ExtractAligned(static_cast<const Raster&>(suspect), source, sourceBits, settings, true, options);
}

}  // namespace lumora::align
