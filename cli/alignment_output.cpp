/*
 * Turns an alignment report into lumora-cli's two outputs. One is a JSON object whose keys mirror
 * the report's fields, with the stage timings nested under times_ms. The other is the summary
 * lines that AlignmentSummary builds, printed one per line.
 */
#include "cli/alignment_output.h"

#include "pipeline/alignment_report.h"

namespace lumora::cli {

JsonObject AlignmentJson(const align::AlignmentReport& r) {
    JsonObject times;
    // The timings are collected into their own object first, so that the finished object can be
    // nested as times_ms.
    times.addReal("features", r.times.featuresMs)
        .addReal("estimate", r.times.estimateMs)
        .addReal("refine", r.times.refineMs)
        .addReal("resample", r.times.resampleMs)
        .addReal("tone", r.times.toneMs)
        .addReal("total", r.times.totalMs);
    JsonObject object;
    // Verdict and reason are written through their name functions, so readers of --json see names
    // rather than numbers.
    object.add("verdict", align::VerdictName(r.verdict))
        .add("reason", align::ReasonName(r.reason))
        .addBool("kept", r.kept)
        .add("message", r.message)
        .add("method", r.direct ? "direct" : "features")
        .addBool("identity", r.identity)
        .addBool("homography", r.homography)
        .addBool("mirrored", r.similarity.mirrored)
        .addReal("scale", r.similarity.scale)
        .addReal("rotation_degrees", r.similarity.rotationDegrees)
        .addReal("translation_x", r.similarity.tx)
        .addReal("translation_y", r.similarity.ty)
        .addRealArray("map", r.map.data(), r.map.size())
        .add("matches", r.matches)
        .add("inliers", r.inliers)
        .addReal("residual_px", r.residualPx)
        .addReal("correlation", r.correlation)
        .addReal("coverage_percent", r.coveragePercent)
        .addBool("tone_changed", r.toneChanged)
        .addReal("tone_shift", r.toneShift)
        .addObject("times_ms", times);
    return object;
}

void PrintAlignment(const align::AlignmentReport& report, std::ostream& out) {
    // Each summary line gets a plain newline, and nothing else is added around the lines.
    for (const std::string& line : align::AlignmentSummary(report)) out << line << "\n";
}

}  // namespace lumora::cli
