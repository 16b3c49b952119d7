/*
 * Turns an alignment report into short lines of text for the decoding report, in a fixed order:
 * the verdict, then the changes (or a note that none were needed), the coverage, an optional tone
 * note and the report's own message. Changes keeps only scale, rotation, shift and perspective
 * facts above their thresholds, and Rounded and Pixels format the numbers through
 * GeneralNumberText.
 */
#include "ui/alignment_words.h"

#include <cmath>

#include "ui/platform/numbers.h"

namespace lumora {

namespace {

// One decimal at most: "75", "2,5".
QString Rounded(double value) { return platform::GeneralNumberText(std::round(value * 10) / 10); }

// Only the size of a shift is shown here; the direction words come from the caller's sign test.
QString Pixels(double value) { return Rounded(std::abs(value)) + QStringLiteral(" piksel"); }

QString Changes(const align::AlignmentReport& r) {
    const align::Similarity& s = r.similarity;
    QStringList changes;
    // Scales within half a percent of 1 are left out: 0.996 gives no line, while 0.5 gives
    // "diperkecil menjadi 50 % dari ukuran asal".
    if (std::abs(s.scale - 1) >= 0.005) {
        changes << (s.scale < 1 ? QStringLiteral("diperkecil menjadi %1 % dari ukuran asal")
                                : QStringLiteral("diperbesar menjadi %1 % dari ukuran asal"))
                       .arg(Rounded(s.scale * 100));
    }
    if (std::abs(s.rotationDegrees) >= 0.05) {
        changes << QStringLiteral("diputar %1 derajat %2")
                       .arg(Rounded(std::abs(s.rotationDegrees)),
                            s.rotationDegrees > 0 ? QStringLiteral("berlawanan arah jarum jam")
                                                  : QStringLiteral("searah jarum jam"));
    }
    QStringList moves;
    // Shifts under half a pixel are dropped; a tx of -3.24 becomes "3,2 piksel ke kiri" in a comma
    // locale, since Rounded takes round(32.4) / 10.
    if (std::abs(s.tx) >= 0.5) {
        moves << Pixels(s.tx) + (s.tx > 0 ? QStringLiteral(" ke kanan") : QStringLiteral(" ke kiri"));
    }
    if (std::abs(s.ty) >= 0.5) {
        moves << Pixels(s.ty) + (s.ty > 0 ? QStringLiteral(" ke bawah") : QStringLiteral(" ke atas"));
    }
    if (!moves.isEmpty()) changes << QStringLiteral("digeser ") + moves.join(QStringLiteral(" dan "));
    if (r.homography) changes << QStringLiteral("dimiringkan (perspektif)");
    // Reached only when every test above fell under its threshold and no homography was reported.
    if (changes.isEmpty()) return QStringLiteral("Citra tidak diubah ukuran, diputar atau digeser secara berarti.");
    return QStringLiteral("Citra berwatermark telah ") + changes.join(QStringLiteral("; ")) + '.';
}

}  // namespace

QStringList AlignmentInWords(const align::AlignmentReport& r) {
    QStringList lines;
    switch (r.verdict) {
        case align::Verdict::Confident:
            lines << QStringLiteral("Citra berwatermark berhasil disejajarkan dengan citra asal (hasil: yakin).");
            break;
        case align::Verdict::Doubtful:
            lines << QStringLiteral("Penyejajaran dengan citra asal meragukan.");
            break;
        case align::Verdict::Failed: lines << QStringLiteral("Penyejajaran dengan citra asal gagal."); break;
    }
    lines << (r.identity ? QStringLiteral("Citra sudah sejajar dengan citra asal; tidak ada yang diubah.")
                         : Changes(r));
    lines << QStringLiteral("Citra berwatermark menutupi %1 % citra asal.").arg(Rounded(r.coveragePercent));
    if (r.toneChanged) lines << QStringLiteral("Kecerahan dan kontrasnya disesuaikan dengan citra asal.");
    if (!r.message.empty()) lines << QString::fromStdString(r.message);
    return lines;
}

}  // namespace lumora
