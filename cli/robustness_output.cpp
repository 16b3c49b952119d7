#include "cli/robustness_output.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "attacks/report_csv.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "metrics/detection_statistics.h"

namespace lumora::cli {

namespace {

// Characters as a terminal counts them: UTF-8 continuation bytes take no room.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

std::string Decibels(const std::optional<double>& psnr) {
    if (!psnr) return "-";
    return std::isinf(*psnr) ? "\u221e" : FormatReal(*psnr);
}

// The channel is named only for a 24-bit host: an 8-bit one has a single plane.
std::string MethodLine(const RunDescription& run, const Raster& marked) {
    const MethodSettings& s = run.settings;
    std::string line = "Metode " + std::string(MethodName(s.method)) + ", blok " + std::to_string(s.block);
    if (s.method == Method::Dct) line += ", kekuatan " + std::to_string(s.dct.strength);
    if (marked.pixelFormat() != PixelFormat::Bit24) {
        return line + " (citra " + std::to_string(marked.bitsPerPixel()) + " bit)";
    }
    return line + ", kanal " + ChannelName(s.channel) + " (citra 24 bit)";
}

std::string Strength(const AttackFamily& family, double strength) {
    return std::string(family.parameter) + " " + FormatStrength(strength) + std::string(family.unit);
}

nlohmann::json Real(const std::optional<double>& value) {
    if (!value) return nullptr;
    if (std::isinf(*value)) return "inf";
    return *value;
}

std::string DetectedText(const std::optional<Detection>& detection) {
    if (!detection) return "-";
    return detection->detected ? "ya" : "tidak";
}

std::string LostText(const std::optional<double>& lostPercent) { return lostPercent ? FormatReal(*lostPercent) : "-"; }

// nlohmann writes every double it holds, but a false-alarm probability is
// often far below what a double holds. It goes in as a marked string and
// comes out of the dump as the bare number ProbabilityText wrote.
constexpr const char* kRawNumberMark = "\x01";

nlohmann::json Probability(const std::optional<Detection>& detection) {
    if (!detection) return nullptr;
    return std::string(kRawNumberMark) + ProbabilityText(detection->log10FalseAlarm);
}

std::string UnmarkRawNumbers(std::string dumped) {
    // Quotes inside strings are escaped, so this key-and-mark can only be ours.
    const std::string marked = "\"false_alarm_probability\":\"\\u0001";
    for (std::size_t at = dumped.find(marked); at != std::string::npos; at = dumped.find(marked, at)) {
        const std::size_t value = at + marked.size();
        const std::size_t end = dumped.find('"', value);
        dumped = dumped.substr(0, at) + "\"false_alarm_probability\":" + dumped.substr(value, end - value) +
                 dumped.substr(end + 1);
    }
    return dumped;
}

}  // namespace

std::string SummaryText(const FamilySummary& summary, double thresholdPercent) {
    const std::string bound = "hilang \u2264 " + FormatReal(thresholdPercent) + " %";
    std::string text;
    if (!summary.strongestPassing) {
        text = "gagal sejak kekuatan teringan (" + bound + ")";
    } else {
        const std::string reach = Strength(*summary.family, *summary.strongestPassing);
        text = summary.allPass ? "tahan pada semua kekuatan yang diuji, sampai " + reach + " (" + bound + ")"
                               : "tahan sampai " + reach + " (" + bound + ")";
    }
    if (!summary.strongestDetected) {
        text += "; tidak terdeteksi sejak kekuatan teringan";
    } else {
        const std::string reach = Strength(*summary.family, *summary.strongestDetected);
        text += summary.allDetected ? "; terdeteksi pada semua kekuatan yang diuji, sampai " + reach
                                    : "; terdeteksi sampai " + reach;
    }
    if (summary.aligned) return "tanpa penyelarasan tidak dapat diekstrak; dengan penyelarasan " + text;
    return text;
}

void PrintRobustnessTable(const RobustnessReport& report, const RunDescription& run, std::ostream& out) {
    out << "Uji ketahanan " << run.host << "\n"
        << MethodLine(run, report.marked) << "\n"
        << "Bit watermark: " << run.payloadBits << "; PSNR citra berwatermark: " << Decibels(report.embedPsnr)
        << " dB\n"
        << "Waktu: " << run.elapsedMs << " milisekon dengan " << run.threads << " utas\n\n";

    std::size_t labelWidth = DisplayWidth("Serangan");
    for (const AttackOutcome& row : report.rows) {
        labelWidth = std::max(labelWidth, DisplayWidth(row.aligned ? AlignedLabel(row) : AttackLabel(row)));
    }
    out << PadRight("Serangan", labelWidth) << "  " << PadLeft("PSNR (dB)", 10) << "  " << PadLeft("Galat (%)", 10)
        << "  " << PadLeft("Bit salah", 12) << "  " << PadLeft("Terhapus", 9) << "  " << PadLeft("Hilang (%)", 10) << "  " << PadLeft("Terdeteksi", 10)
        << "  Keterangan\n";
    for (const AttackOutcome& row : report.rows) {
        const std::string wrong =
            row.bitErrorPercent ? std::to_string(row.errors) + "/" + std::to_string(row.bits - row.erased) : "-";
        std::string remark = RowRemark(row);
        if (remark.empty()) remark = Passes(row, report.thresholdPercent) ? "lolos" : "gagal";
        out << PadRight(AttackLabel(row), labelWidth) << "  " << PadLeft(Decibels(row.psnr), 10) << "  "
            << PadLeft(row.bitErrorPercent ? FormatReal(*row.bitErrorPercent) : "-", 10) << "  " << PadLeft(wrong, 12)
            << "  " << PadLeft(std::to_string(row.erased), 9) << "  " << PadLeft(LostText(LostPercent(row)), 10)
            << "  " << PadLeft(DetectedText(row.extractable ? row.detection : std::nullopt), 10) << "  " << remark
            << "\n";
        if (!row.aligned) continue;
        const AlignedOutcome& aligned = *row.aligned;
        const bool read = aligned.bitErrorPercent.has_value();
        std::string alignedRemark = AlignedRemark(row);
        if (alignedRemark.empty()) alignedRemark = PassesAligned(row, report.thresholdPercent) ? "lolos" : "gagal";
        out << PadRight(AlignedLabel(row), labelWidth) << "  " << PadLeft("-", 10) << "  "
            << PadLeft(read ? FormatReal(*aligned.bitErrorPercent) : "-", 10) << "  "
            << PadLeft(read ? std::to_string(aligned.errors) + "/" + std::to_string(row.bits - aligned.erased) : "-",
                       12)
            << "  " << PadLeft(std::to_string(aligned.erased), 9) << "  "
            << PadLeft(LostText(LostPercentAligned(row)), 10) << "  " << PadLeft(DetectedText(aligned.detection), 10)
            << "  " << alignedRemark << "\n";
    }

    if (report.cancelled) {
        out << "\nUji dibatalkan; baris yang belum selesai tidak berisi angka.\n";
        return;
    }
    out << "\nRingkasan per jenis serangan:\n";
    std::size_t familyWidth = 0;
    for (const FamilySummary& s : report.summaries)
        familyWidth = std::max(familyWidth, DisplayWidth(std::string(s.family->label)));
    for (const FamilySummary& s : report.summaries) {
        out << "  " << PadRight(std::string(s.family->label), familyWidth) << "  "
            << SummaryText(s, report.thresholdPercent) << "\n";
    }
}

void PrintRobustnessJson(const RobustnessReport& report, const RunDescription& run, std::ostream& out) {
    nlohmann::ordered_json json;
    json["method"] = MethodName(run.settings.method);
    json["host"] = run.host;
    json["block"] = run.settings.block;
    json["channel"] = ChannelName(run.settings.channel);
    if (run.settings.method == Method::Dct) json["strength"] = run.settings.dct.strength;
    json["payload_bits"] = run.payloadBits;
    json["embed_psnr"] = Real(report.embedPsnr);
    json["threshold_percent"] = report.thresholdPercent;
    json["threads"] = run.threads;
    json["elapsed_ms"] = run.elapsedMs;
    json["cancelled"] = report.cancelled;
    json["rows"] = nlohmann::json::array();
    for (const AttackOutcome& row : report.rows) {
        nlohmann::ordered_json item;
        item["attack"] = row.family ? std::string(row.family->id) : "tanpa";
        item["strength"] = row.family ? nlohmann::json(row.strength) : nlohmann::json(nullptr);
        item["label"] = AttackLabel(row);
        item["done"] = row.done;
        item["extractable"] = row.extractable;
        item["psnr"] = Real(row.psnr);
        item["bits"] = row.bits;
        item["erased_bits"] = row.erased;
        item["wrong_bits"] = row.bitErrorPercent ? nlohmann::json(row.errors) : nlohmann::json(nullptr);
        item["bit_error_percent"] = Real(row.bitErrorPercent);
        item["passes"] = Passes(row, report.thresholdPercent);
        const std::optional<Detection> detection = row.extractable ? row.detection : std::nullopt;
        item["detected"] = detection ? nlohmann::json(detection->detected) : nlohmann::json(nullptr);
        item["false_alarm_probability"] = Probability(detection);
        item["lost_percent"] = Real(LostPercent(row));
        if (row.aligned) {
            const AlignedOutcome& a = *row.aligned;
            nlohmann::ordered_json aligned;
            aligned["verdict"] = a.verdict;
            aligned["message"] = a.message;
            aligned["coverage_percent"] = a.coveragePercent;
            aligned["erased_bits"] = a.erased;
            aligned["wrong_bits"] = a.bitErrorPercent ? nlohmann::json(a.errors) : nlohmann::json(nullptr);
            aligned["bit_error_percent"] = Real(a.bitErrorPercent);
            aligned["passes"] = PassesAligned(row, report.thresholdPercent);
            aligned["detected"] = a.detection ? nlohmann::json(a.detection->detected) : nlohmann::json(nullptr);
            aligned["false_alarm_probability"] = Probability(a.detection);
            aligned["lost_percent"] = Real(LostPercentAligned(row));
            item["aligned"] = aligned;
        } else {
            item["aligned"] = nullptr;
        }
        json["rows"].push_back(item);
    }
    json["summaries"] = nlohmann::json::array();
    for (const FamilySummary& s : report.summaries) {
        nlohmann::ordered_json item;
        item["attack"] = std::string(s.family->id);
        item["label"] = std::string(s.family->label);
        item["extractable"] = s.extractable;
        item["aligned"] = s.aligned;
        item["strongest_passing"] = s.strongestPassing ? nlohmann::json(*s.strongestPassing) : nlohmann::json(nullptr);
        item["all_pass"] = s.allPass;
        item["strongest_detected"] =
            s.strongestDetected ? nlohmann::json(*s.strongestDetected) : nlohmann::json(nullptr);
        item["all_detected"] = s.allDetected;
        json["summaries"].push_back(item);
    }
    out << UnmarkRawNumbers(json.dump()) << "\n";
}

}  // namespace lumora::cli
