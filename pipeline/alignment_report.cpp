/*
 * Turns an AlignmentReport into Indonesian text: short names for its reason and verdict, and
 * summary lines in a fixed order (verdict and method, transform, match counts, correlation,
 * coverage, tone, then any message and the not-detected outcome). Numbers go through a local
 * formatter that writes a fixed number of decimals and then swaps '.' for the caller's separator.
 */
#include "pipeline/alignment_report.h"

#include <cstdio>

namespace lumora::align {

namespace {

// The C locale's "." is the only separator snprintf writes here.
std::string Real(double value, int decimals, char decimalPoint) {
    // snprintf never writes past these 48 bytes; a longer number would be cut short.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    // Each '.' becomes decimalPoint; for example, Real(12.5, 2, ',') gives "12.50" from snprintf
    // and then "12,50".
    for (char& c : text) {
        if (c == '.') c = decimalPoint;
    }
    return text;
}

}  // namespace

// NotDetected breaks out to the shared return below, which also catches any value outside the
// three enumerators.
const char* ReasonName(AlignReason reason) {
    switch (reason) {
        case AlignReason::Asked: return "on";
        case AlignReason::FrameDiffers: return "frame";
        case AlignReason::NotDetected: break;
    }
    return "not_detected";
}

// Failed, and any value not listed, reaches the shared "gagal" return.
const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Confident: return "yakin";
        case Verdict::Doubtful: return "meragukan";
        case Verdict::Failed: break;
    }
    return "gagal";
}

std::vector<std::string> AlignmentSummary(const AlignmentReport& r, char decimalPoint) {
    // The lambda shadows the free function so the calls below pass only value and decimals; the
    // qualified name still reaches the formatter in the unnamed namespace.
    const auto Real = [decimalPoint](double value, int decimals) {
        return lumora::align::Real(value, decimals, decimalPoint);
    };
    std::vector<std::string> lines;
    lines.push_back(std::string("Penyejajaran      : ") + VerdictName(r.verdict) +
                    (r.direct ? " (metode langsung: korelasi fase + ECC)" : " (fitur ORB + RANSAC + ECC)"));
    // An identity alignment has no transform worth printing, so the similarity and homography
    // lines are skipped.
    if (r.identity) {
        lines.push_back("Transformasi      : tidak ada (citra sudah sejajar)");
    } else {
        lines.push_back(std::string("Transformasi      : ") + (r.similarity.mirrored ? "cermin kiri-kanan, " : "") +
                        "skala " + Real(r.similarity.scale, 4) + ", rotasi " +
                        Real(r.similarity.rotationDegrees, 3) + " derajat, geser (" + Real(r.similarity.tx, 2) + ", " +
                        Real(r.similarity.ty, 2) + ") piksel");
        // The nine map entries are printed row-major with six decimals each, only when the map is
        // a homography.
        if (r.homography) {
            std::string h = "Homografi         :";
            for (double v : r.map) h += " " + Real(v, 6);
            lines.push_back(h);
        }
    }
    // Match and inlier counts come from the feature method only, so the direct method leaves this
    // line out.
    if (!r.direct) {
        lines.push_back("Titik cocok       : " + std::to_string(r.inliers) + " inlier dari " +
                        std::to_string(r.matches) + ", residu " + Real(r.residualPx, 2) + " piksel");
    }
    lines.push_back("Korelasi (ECC)    : " + Real(r.correlation, 4));
    lines.push_back("Cakupan           : " + Real(r.coveragePercent, 2) + " %");
    lines.push_back(std::string("Koreksi nada      : ") +
                    (r.toneChanged ? "ya (rata-rata " + Real(r.toneShift, 1) + " tingkat)" : "tidak perlu"));
    if (!r.message.empty()) lines.push_back(r.message);
    // Only a not-detected alignment reports which reading was used; kept says whether the aligned
    // reading won.
    if (r.reason == AlignReason::NotDetected) {
        lines.push_back("Alasan            : watermark tidak terdeteksi pada citra apa adanya");
        lines.push_back(r.kept ? "Hasil dipakai     : pembacaan citra yang telah disejajarkan (putusannya lebih kuat)"
                               : "Hasil dipakai     : pembacaan citra apa adanya (penyejajaran tidak menguatkan putusan)");
    }
    return lines;
}

}  // namespace lumora::align
