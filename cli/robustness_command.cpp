// `lumora-cli robustness`: embeds once, attacks the watermarked image with
// the chosen families and strengths, extracts from each, and reports.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <chrono>
#include <optional>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <thread>

#include "attacks/report_csv.h"
#include "attacks/report_plot.h"
#include "attacks/robustness_run.h"
#include "cli/method_options.h"
#include "cli/payload_source.h"
#include "cli/repeat_option.h"
#include "cli/robustness_command.h"
#include "cli/file_set.h"
#include "cli/robustness_output.h"
#include "core/blocks/block_grid.h"
#include "core/io/bmp.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"
#include "payload/payload_writer.h"

namespace lumora::cli {

namespace {

namespace fs = std::filesystem;

// "jpeg=90,50" -> the family and its strengths.
AttackPlan ParseAttack(const std::string& text) {
    // Without '=', equals is npos and substr takes the whole text as the id; the family's full
    // strength list is then used.
    const auto equals = text.find('=');
    const std::string id = text.substr(0, equals);
    const AttackFamily* family = FindAttackFamily(id);
    if (family == nullptr) {
        std::string known;
        for (const AttackFamily& f : AttackFamilies()) known += (known.empty() ? "" : ", ") + std::string(f.id);
        throw UsageError("Serangan tidak dikenal: '" + id + "'. Yang tersedia: " + known);
    }
    AttackPlan plan{family, {}};
    if (equals == std::string::npos) {
        plan.strengths = family->full;
        return plan;
    }
    std::string list = text.substr(equals + 1);
    std::size_t start = 0;
    // The loop runs while start <= size, so an empty list or an empty item still reaches
    // ParseReal; for "jpeg=90,50" the list "90,50" gives "90" (start becomes 3), then "50" (comma
    // clamps to 5, start becomes 6), and the loop ends.
    while (start <= list.size()) {
        const auto comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        const auto value = ParseReal(item);
        if (!value) throw UsageError("Kekuatan '" + item + "' untuk serangan " + id + " bukan bilangan");
        try {
            CheckStrength(*family, *value);
        } catch (const RangeError& e) {
            throw UsageError(e.what());
        }
        plan.strengths.push_back(*value);
        start = comma + 1;
    }
    return plan;
}

// --preset gives the families and strengths; each --attack replaces one
// family's strengths or adds the family. Without --preset, --attack alone
// names everything to run; with neither, the "standar" preset runs.
std::vector<AttackPlan> ReadPlan(const Options& options) {
    const auto attacks = options.all("attack");
    std::vector<AttackPlan> plan;
    // The preset is loaded when it is named, or when no --attack is given, in which case value_or
    // picks "standar".
    if (options.has("preset") || attacks.empty()) {
        try {
            plan = PresetPlan(PresetFromName(options.get("preset").value_or("standar")));
        } catch (const RangeError&) {
            throw UsageError("Nilai --preset harus standar atau lengkap");
        }
    }
    for (const std::string& text : attacks) {
        AttackPlan entry = ParseAttack(text);
        // Families are matched by the pointer the lookup returned. An --attack for a family
        // already in the plan replaces that entry where it stands, keeping the preset's order. A
        // second --attack for the same family replaces the first, so the last one wins.
        auto same =
            std::find_if(plan.begin(), plan.end(), [&](const AttackPlan& p) { return p.family == entry.family; });
        if (same != plan.end())
            *same = std::move(entry);
        else
            plan.push_back(std::move(entry));
    }
    return plan;
}

// Writes the bytes under `path`, recorded in `written`; an existing file is
// never replaced.
void WriteNewFile(const std::string& path, const void* data, std::size_t size, WrittenFiles& written) {
    // A false return is taken to mean the name is taken. The path is recorded only after a
    // successful write, so WrittenFiles holds only files this run created.
    if (!posix::WriteNewFileAtomically(path, {{static_cast<const std::uint8_t*>(data), size}})) {
        throw IoError("Berkas " + path + " sudah ada; pilih nama lain");
    }
    written.add(path);
}

void RefuseExisting(const std::string& path) {
    // Only an early check. The writes at the end refuse a taken name again; this check keeps a
    // long run from being finished and then lost.
    if (posix::NameTaken(path)) throw IoError("Berkas " + path + " sudah ada; pilih nama lain");
}
std::string RowFileStem(const AttackOutcome& row) {
    // The row without a family is the extraction from the unattacked image; other rows are named
    // by family id, an underscore and FormatStrength of the strength.
    return row.family ? std::string(row.family->id) + "_" + FormatStrength(row.strength) : "tanpa_serangan";
}

// A host with transparency gives PNG files, which keep it; BMP otherwise.
std::string ImageExtension(const Raster& host) {
    return !host.alpha().empty() || host.metadata().transparency ? ".png" : ".bmp";
}

// The watermarked image, each attacked image and, for a bitmap watermark,
// each decoded watermark, into the run's fresh folder.
void WriteImages(const RobustnessReport& report, const PayloadSource& payload, const std::string& folder,
                 const std::string& extension) {
    // Decoded watermarks are drawn as BMP images only for picture payloads, using the payload's
    // own width and height.
    const bool bitmap = IsPictureKind(payload.info);
    const auto save = [&](const Raster& raster, const std::string& name) {
        const std::string path = (fs::path(folder) / name).string();
        // A false return from SaveNewImage is reported as a taken name. Paths are built from
        // folder->path(), the folder's working location until commit.
        if (!SaveNewImage(raster, path)) throw IoError("Berkas " + path + " sudah ada; pilih nama lain");
    };
    save(report.marked, "berwatermark" + extension);
    for (const AttackOutcome& row : report.rows) {
        // Rows the run did not finish have nothing to save.
        if (!row.done) continue;
        const std::string stem = RowFileStem(row);
        // The row without a family writes no attacked image of its own; only its decoded watermark
        // may be saved.
        if (row.family) save(row.attacked, stem + extension);
        if (bitmap && row.bitErrorPercent) {
            save(BitsToRaster(row.extracted, payload.info.Width, payload.info.Height), stem + "_watermark.bmp");
        }
    }
}

class ProgressBar {
public:
    explicit ProgressBar(bool shown) : shown_(shown) {}
    bool operator()(int done, int total) {
        // A repeated count is ignored, so the line is redrawn only when the count changes. The
        // callback returns true in every case.
        if (!shown_ || done == last_) return true;
        last_ = done;
        constexpr int kWidth = 30;
        // Cells scale in integer arithmetic: 7 of 20 gives 30*7/20 = 10 '#' and 20 '.'. A zero
        // total shows a full bar instead of dividing by zero.
        const int filled = total > 0 ? kWidth * done / total : kWidth;
        std::cerr << "\rMenguji [" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done
                  << "/" << total << std::flush;
        // The newline comes only at completion, so the carriage-return redraws overwrite one line
        // until then.
        if (done == total) std::cerr << "\n";
        return true;
    }

private:
    bool shown_;
    // Starts at -1 so the first call draws, even when it reports 0 done.
    int last_ = -1;
};

}  // namespace

int RunRobustnessCommand(const std::vector<std::string>& args, std::ostream& out) {
    // Value options, then on/off flags read through flag(), then "attack", which may repeat and is
    // read through all().
    const Options options(
        args,
        {"method", "host", "watermark", "text", "strength", "password", "watermark-password", "block-password", "block",
         "channel", "preset", "threshold", "out-dir", "csv", "plot", "threads", "seed", "repeat"},
        {"json", "strict"}, {"attack"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string hostPath = options.require("host");
    MethodSettings settings = ReadMethodSettings(options, Direction::Embed);
    settings.repeat = ReadRepeatSettings(options);
    // Checked here, before the host is loaded, so a missing or doubled payload choice fails at
    // once; ReadPayload checks it again later.
    RequirePayloadChoice(options);

    RobustnessOptions run;
    run.plan = ReadPlan(options);
    if (options.flag("strict") && options.has("threshold")) {
        throw UsageError("--strict sudah berarti ambang 0 %; jangan berikan --threshold bersamanya");
    }
    if (const auto threshold = options.get("threshold")) {
        const auto value = ParseReal(*threshold);
        if (!value || *value < 0 || *value > 100) throw UsageError("Nilai --threshold harus antara 0 dan 100");
        run.thresholdPercent = *value;
    }
    // --strict forces a zero threshold; giving it together with --threshold was refused above.
    if (options.flag("strict")) run.thresholdPercent = 0;
    const auto threads = options.integer("threads").value_or(0);
    // 0 is accepted and means all cores; the reported thread count resolves it further down.
    if (threads < 0 || threads > 256) throw UsageError("Nilai --threads harus antara 1 dan 256 (0: semua inti)");
    run.threads = static_cast<int>(threads);
    run.serialOpenCv = true;  // this program does nothing else with OpenCV while the run lasts
    const auto seed = options.integer("seed").value_or(1);
    if (seed < 0) throw UsageError("Nilai --seed tidak boleh negatif");
    // The seed defaults to 1 when --seed is absent; negative values were refused just above.
    run.seed = static_cast<std::uint64_t>(seed);
    const auto outDir = options.get("out-dir");
    // Attacked images are kept in the report only when --out-dir will save them.
    run.keepImages = outDir.has_value();

    const auto csvPath = options.get("csv");
    const auto plotPath = options.get("plot");
    bool plotSvg = true;
    if (plotPath) {
        std::string extension = fs::path(*plotPath).extension().string();
        // The extension is lowercased first, so a name such as plot.PNG counts as PNG.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".svg" && extension != ".png")
            throw UsageError("Berkas --plot harus berakhiran .svg atau .png");
        plotSvg = extension == ".svg";
    }
    // Both names are made absolute and lexically normalised, so out/a.svg and ./out/../out/a.svg
    // count as the same file; symbolic links are not resolved.
    if (csvPath && plotPath && fs::absolute(*csvPath).lexically_normal() == fs::absolute(*plotPath).lexically_normal())
        throw UsageError("Berkas --csv dan --plot tidak boleh bernama sama");
    // Refused before the run, so a long run is not lost to a taken name.
    if (csvPath) RefuseExisting(*csvPath);
    if (plotPath) RefuseExisting(*plotPath);
    if (outDir) RefuseUsedFolder(*outDir);

    const Raster host = LoadImage(hostPath);
    // Capacity comes from the host's size and the block size, so an oversized payload file is
    // refused before it is decoded.
    const PayloadSource payload = ReadPayload(options, Capacity(host.width(), host.height(), settings.block),
                                              Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge));

    run.unit = PayloadUnitOf(payload.info);

    const bool json = options.flag("json");
    // The bar is drawn only when standard error is a terminal and JSON was not asked for, so piped
    // or machine-read output gets no carriage-return redraws.
    const bool shown = !json && ::isatty(STDERR_FILENO) == 1;
    ProgressBar bar(shown);
    // Timing starts after the host and payload are loaded, so elapsed time covers the run alone.
    const auto start = std::chrono::steady_clock::now();
    // No bar, no callback: the run then does not wake this thread after every attack.
    const RobustnessReport report = RunRobustness(host, payload.bits, settings, run,
                                                  shown ? RobustnessProgress(std::ref(bar)) : RobustnessProgress());
    // The 0 in the fourth field is replaced just below by the resolved thread count.
    RunDescription description{
        settings, hostPath, payload.bits.size(), 0,
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()};
    // hardware_concurrency may return 0, so at least one thread is reported when --threads was 0.
    description.threads =
        run.threads > 0 ? run.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // The files are one set: the folder is filled under a temporary name and
    // renamed last, and an interrupting signal waits until the set is whole
    // or gone again.
    const SignalsHeld held;
    // commit and keep are reached only after every write has succeeded, so a throw from any write
    // leaves them uncalled.
    WrittenFiles written;
    std::optional<FolderInProgress> folder;
    if (outDir) {
        folder.emplace(*outDir);
        WriteImages(report, payload, folder->path(), ImageExtension(host));
    }
    if (csvPath) {
        const std::string csv = ReportCsv(report);
        WriteNewFile(*csvPath, csv.data(), csv.size(), written);
    }
    if (plotPath) {
        const std::string title = "Uji ketahanan: metode " + std::string(MethodName(settings.method)) + ", blok " +
                                  std::to_string(settings.block);
        if (plotSvg) {
            const std::string svg = PlotSvg(report, title);
            WriteNewFile(*plotPath, svg.data(), svg.size(), written);
        } else {
            const std::vector<std::uint8_t> png = PlotPng(report, title);
            WriteNewFile(*plotPath, png.data(), png.size(), written);
        }
    }
    // The folder takes its final name first, then the loose files are kept; both run only after
    // every image, CSV and plot has been written.
    if (folder) folder->commit();
    written.keep();

    // The report is printed only after the file set is complete, so output that claims success
    // follows files that exist.
    if (json)
        PrintRobustnessJson(report, description, out);
    else
        PrintRobustnessTable(report, description, out);
    return 0;
}

}  // namespace lumora::cli
