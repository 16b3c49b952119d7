/*
 * Writes the robustness report as CSV. Each row gets one line, and a raw row with an alignment
 * reading gets a second line right after it. The file also provides the number, detection-column
 * and remark texts those lines use. A missing value becomes an empty field, so every line keeps
 * the header's fourteen columns.
 */
#include "attacks/report_csv.h"

#include <cmath>
#include <sstream>

#include "metrics/detection_statistics.h"

namespace lumora {

namespace {

std::string CsvField(const std::string& text) {
    // Only text containing a comma, quote or newline is quoted, and inner quotes are doubled: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string ReportNumber(double value) {
    // Infinity, the PSNR of identical images, gets its own text; every other value goes through
    // FormatStrength.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return FormatStrength(value);
}

std::string DetectionFields(const std::optional<Detection>& detection, const std::optional<double>& lostPercent) {
    // The two commas keep the three detection columns present but empty.
    if (!detection) return ",,";
    return std::string(detection->detected ? "1" : "0") + ',' + ProbabilityText(detection->log10FalseAlarm) + ',' +
           (lostPercent ? ReportNumber(*lostPercent) : "");
}

std::string RowRemark(const AttackOutcome& row) {
    // The checks run in order: a cancelled row says only that, before extractability or erased
    // bits are considered.
    if (!row.done) return "dibatalkan";
    if (!row.extractable) return "tidak dapat diekstrak tanpa penyelarasan";
    if (!row.bitErrorPercent) return "semua bit terhapus";
    return "";
}

std::string AlignedRemark(const AttackOutcome& row) {
    if (!row.done) return "dibatalkan";
    if (!row.aligned) return "";
    // Figures are reported only under the verdict "yakin"; "meragukan" and any other verdict
    // explain why nothing was extracted.
    if (row.aligned->verdict == "meragukan") return "penyelarasan meragukan, tidak diekstrak";
    if (row.aligned->verdict != "yakin") return "penyelarasan gagal, tidak diekstrak";
    if (!row.aligned->bitErrorPercent) return "semua bit terhapus";
    return "";
}

std::string ReportCsv(const RobustnessReport& report) {
    std::ostringstream csv;
    csv << "serangan,kekuatan,label,psnr_db,bit,bit_terhapus,bit_salah,galat_persen,lolos,keterangan,disejajarkan,"
           "terdeteksi,peluang_alarm_palsu,hilang_persen\n";
    for (const AttackOutcome& row : report.rows) {
        const std::string id = row.family ? std::string(row.family->id) : "tanpa";
        const std::string strength = row.family ? FormatStrength(row.strength) : "";
        // The untouched row is written as "tanpa" with an empty strength. Detection fields are
        // filled only for an extractable row, so a raw row's own line leaves them empty.
        csv << id << ',' << strength << ',' << CsvField(AttackLabel(row)) << ','
            << (row.psnr ? ReportNumber(*row.psnr) : "") << ',' << row.bits << ',' << row.erased << ','
            << (row.bitErrorPercent ? std::to_string(row.errors) : "") << ','
            << (row.bitErrorPercent ? ReportNumber(*row.bitErrorPercent) : "") << ','
            << (Passes(row, report.thresholdPercent) ? 1 : 0) << ',' << CsvField(RowRemark(row)) << ",0,"
            << DetectionFields(row.extractable ? row.detection : std::nullopt, LostPercent(row)) << '\n';
        if (!row.aligned) continue;
        const AlignedOutcome& aligned = *row.aligned;
        const bool read = aligned.bitErrorPercent.has_value();
        // The aligned line leaves psnr_db empty and repeats the row's bit count, since alignment
        // does not change how many bits were embedded.
        csv << id << ',' << strength << ',' << CsvField(AlignedLabel(row)) << ",," << row.bits << ',' << aligned.erased
            << ',' << (read ? std::to_string(aligned.errors) : "") << ','
            << (read ? ReportNumber(*aligned.bitErrorPercent) : "") << ','
            << (PassesAligned(row, report.thresholdPercent) ? 1 : 0) << ',' << CsvField(AlignedRemark(row)) << ",1,"
            << DetectionFields(aligned.detection, LostPercentAligned(row)) << '\n';
    }
    return csv.str();
}

}  // namespace lumora
