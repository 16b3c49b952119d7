#include "cli/robustness_output.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "attacks/report_csv.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"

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

std::string MethodLine(const RunDescription& run) {
    const MethodSettings& s = run.settings;
    std::string line = "Metode " + std::string(MethodName(s.method)) + ", blok " + std::to_string(s.block);
    if (s.method == Method::Dct) line += ", kekuatan " + std::to_string(s.dct.strength);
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

}  // namespace

std::string SummaryText(const FamilySummary& summary, double thresholdPercent) {
    if (!summary.extractable) return "tidak dapat diekstrak tanpa penyelarasan citra";
    const std::string bound = "galat \u2264 " + FormatReal(thresholdPercent) + " %";
    if (!summary.strongestPassing) return "gagal sejak kekuatan teringan (" + bound + ")";
    const std::string reach = Strength(*summary.family, *summary.strongestPassing);
    if (summary.allPass) return "tahan pada semua kekuatan yang diuji, sampai " + reach + " (" + bound + ")";
    return "tahan sampai " + reach + " (" + bound + ")";
}

void PrintRobustnessTable(const RobustnessReport& report, const RunDescription& run, std::ostream& out) {
    out << "Uji ketahanan " << run.host << "\n"
        << MethodLine(run) << "\n"
        << "Bit watermark: " << run.payloadBits << "; PSNR citra berwatermark: "
        << Decibels(report.embedPsnr) << " dB\n"
        << "Waktu: " << run.elapsedMs << " milisekon dengan " << run.threads << " utas\n\n";

    std::size_t labelWidth = DisplayWidth("Serangan");
    for (const AttackOutcome& row : report.rows) labelWidth = std::max(labelWidth, DisplayWidth(AttackLabel(row)));
    out << PadRight("Serangan", labelWidth) << "  " << PadLeft("PSNR (dB)", 10) << "  " << PadLeft("Galat (%)", 10)
        << "  " << PadLeft("Bit salah", 12) << "  " << PadLeft("Terhapus", 9) << "  Keterangan\n";
    for (const AttackOutcome& row : report.rows) {
        const std::string wrong =
            row.bitErrorPercent ? std::to_string(row.errors) + "/" + std::to_string(row.bits - row.erased) : "-";
        std::string remark = RowRemark(row);
        if (remark.empty()) remark = Passes(row, report.thresholdPercent) ? "lolos" : "gagal";
        out << PadRight(AttackLabel(row), labelWidth) << "  " << PadLeft(Decibels(row.psnr), 10) << "  "
            << PadLeft(row.bitErrorPercent ? FormatReal(*row.bitErrorPercent) : "-", 10) << "  "
            << PadLeft(wrong, 12) << "  " << PadLeft(std::to_string(row.erased), 9) << "  " << remark << "\n";
    }

    if (report.cancelled) {
        out << "\nUji dibatalkan; baris yang belum selesai tidak berisi angka.\n";
        return;
    }
    out << "\nRingkasan per jenis serangan:\n";
    std::size_t familyWidth = 0;
    for (const FamilySummary& s : report.summaries) familyWidth = std::max(familyWidth, DisplayWidth(std::string(s.family->label)));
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
        json["rows"].push_back(item);
    }
    json["summaries"] = nlohmann::json::array();
    for (const FamilySummary& s : report.summaries) {
        nlohmann::ordered_json item;
        item["attack"] = std::string(s.family->id);
        item["label"] = std::string(s.family->label);
        item["extractable"] = s.extractable;
        item["strongest_passing"] = s.strongestPassing ? nlohmann::json(*s.strongestPassing) : nlohmann::json(nullptr);
        item["all_pass"] = s.allPass;
        json["summaries"].push_back(item);
    }
    out << json.dump() << "\n";
}

}  // namespace lumora::cli
