/*
 * Carries out the capacity, embed and psnr subcommands and holds the usage text. Each command
 * parses its options, loads its images, does its work and prints either one JSON object or
 * readable lines, then returns 0; failures leave as UsageError, IoError or Refusal. Embed checks
 * everything it can before the costly encode: the output name's format, that the output is not one
 * of its inputs, and, unless --force is given, that the name is free. Without --force, a false
 * return from SaveNewImageAs is also treated as the name being taken.
 */
#include "cli/commands.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "cli/payload_source.h"
#include "cli/repeat_option.h"
#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline/placement_advice.h"
#include "pipeline/strength_for_psnr.h"

namespace lumora::cli {

// The help text lists each command with its valued options and flags; the Options allow-lists in
// the Run functions below must accept the same names.
const char* const kUsage =
    "Pemakaian:\n"
    "  lumora-cli capacity CITRA [--block 4|8|16] [--json]\n"
    "  lumora-cli embed --method dct|adaptive --host PENAMPUNG --out HASIL.bmp|HASIL.png\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      (--strength S | --psnr DB) [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue|luma] [--store saturate|wrap] [--force]\n"
    "                   [--repeat fill|N] [--psnr DB] [--json]\n"
    "  lumora-cli extract --method dct|adaptive --marked BERWATERMARK --source ASAL\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue|luma] [--out BERKAS] [--json]\n"
    "                   [--align auto|on|off] [--error-map PETA.png] [--false-alarm P]\n"
    "                   [--repeat single|fill|N]\n"
    "  lumora-cli verify <opsi extract tanpa --out>   (keluar 0: terdeteksi, 3: tidak terdeteksi)\n"
    "  lumora-cli psnr A B [--json]\n"
    "  lumora-cli robustness --method dct|adaptive --host PENAMPUNG (--watermark BERKAS | --text TEKS)\n"
    "                   <opsi metode seperti embed> [--preset standar|lengkap] [--attack NAMA=K1,K2 ...]\n"
    "                   [--threshold P | --strict] [--threads N] [--seed N] [--out-dir FOLDER]\n"
    "                   [--csv BERKAS.csv] [--plot BERKAS.svg|.png] [--repeat fill|N] [--json]\n"
    "                   serangan: jpeg noise saltpepper blur median sharpen scale scale-bicubic rotate crop\n"
    "                   brightness contrast gamma quantize rowcol rotate-raw scale-raw crop-raw screenshot\n"
    "  lumora-cli batch --manifest MANIFEST.csv|.jsonl --results HASIL.jsonl [--jobs N] [--shard I/N] [--resume]\n"
    "                   satu pekerjaan per baris manifest: kolom id, op (embed|extract|verify) dan opsi\n"
    "                   panjang perintahnya tanpa \"--\" (watermark_password); sel kosong: opsi tidak\n"
    "                   diberikan; password boleh @env:NAMA. --shard I/N: pekerjaan ke-I, I+N, ...\n"
    "                   (0 <= I < N); --resume: lewati pekerjaan yang sudah berhasil dan berkasnya utuh\n"
    "  lumora-cli manifest embed --in FOLDER --out-dir FOLDER [--format png|bmp] <opsi metode embed>\n"
    "  lumora-cli manifest verify --marked FOLDER --source FOLDER <opsi metode verify>\n"
    "                   (manifest CSV ke keluaran standar; verify memasangkan berkas menurut namanya)\n"
    "  lumora-cli demo [--dir FOLDER]\n"
    "  lumora-cli --help | --version\n"
    "Citra boleh BMP, PNG atau JPEG (dikenali dari isinya); hasil ditulis sebagai BMP\n"
    "atau PNG menurut akhiran nama --out. Pada PNG dengan kanal alfa, watermark masuk\n"
    "ke kanal warna yang dipilih dan kanal alfa disalin tanpa perubahan.\n";

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    // Uses the steady clock, so a change to the system clock during a run does not skew the
    // figure; the result is truncated to whole milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The same file by any name: the same path, a hard link or a symbolic link.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // The error_code form of equivalent returns false instead of throwing when a path does not
    // exist, such as an output not yet written, so a new output name always passes.
    return std::filesystem::equivalent(a, b, ec);
}

// An output never replaces one of the command's own inputs, not even with --force.
void RefuseOutputOverInput(const std::string& outPath, const std::string& inputPath, const char* inputRole) {
    if (SameFile(outPath, inputPath)) {
        throw IoError("Berkas keluaran " + outPath + " adalah " + inputRole + " itu sendiri; pilih nama lain");
    }
}

// Marked noreturn so that callers can use it as the end of a branch, as RunEmbed does both before
// and after saving.
[[noreturn]] void RefuseExistingOutput(const std::string& outPath) {
    throw IoError("Berkas keluaran " + outPath + " sudah ada dan tidak ditimpa; berikan --force untuk menimpanya");
}

// The image's kind in words: its format, its depth, and for an image with
// transparency which channels carry the mark.
std::string KindText(ImageFormat format, const Raster& image) {
    std::string text =
        std::string(ImageFormatName(format)) + ", " + std::to_string(image.bitsPerPixel()) + " bit per piksel";
    // A non-empty alpha plane is what marks an image as having transparency; the same test feeds
    // the JSON "alpha" field.
    if (!image.alpha().empty()) text += " dengan kanal alfa (watermark di kanal warna; alfa tidak diubah)";
    return text;
}

// Refuses an output name of no format before any work is done.
ImageFormat RequireImageName(const std::string& path) {
    // Called in RunEmbed before the host is loaded, so a wrong suffix fails before any image is
    // read.
    const std::optional<ImageFormat> format = ImageFormatForName(path);
    if (!format) throw UsageError("Nama keluaran " + path + " harus berakhiran .bmp atau .png");
    return *format;
}

// The embedding at the given strength, or at the one a PSNR target chooses
// (written back into `settings`). A payload whose bits cannot all be placed
// is refused with why and what would place it.
Raster Encode(const Raster& host, std::string_view bits, MethodSettings& settings, std::optional<double> psnrTarget) {
    try {
        // A generator of the call's own: embeddings on the batch's worker threads
        // never share one (every keyed routine reseeds, so the bytes are the same).
        std::uint32_t generator = 0;
        // Without a PSNR target, the strength already in settings is used as given.
        if (!psnrTarget) return EncodeWatermark(host, bits, settings, generator);
        ChosenStrength chosen = EncodeAtPsnr(host, bits, settings, *psnrTarget);
        // The chosen strength is written back so that the caller's report and JSON show the
        // strength actually used.
        settings.dct.strength = chosen.strength;
        return std::move(chosen.marked);
    } catch (const Refusal& refusal) {
        // Only NotPlaceable gets placement advice added; any other refusal is rethrown unchanged.
        // The rebuilt refusal keeps its kind, so callers can still tell the cases apart.
        if (refusal.kind != RefusalKind::NotPlaceable) throw;
        throw Refusal(refusal.kind, std::string(refusal.what()) + ". " +
                                        PlacementAdvice(host, static_cast<std::int32_t>(bits.size()), settings));
    }
}

}  // namespace

int RunCapacity(const std::vector<std::string>& args, std::ostream& out) {
    // Options takes the names of valued options first and flag names second; capacity accepts only
    // --block and --json, plus exactly one image path.
    const Options options(args, {"block"}, {"json"});
    if (options.positional().size() != 1) throw UsageError("capacity membutuhkan tepat satu berkas citra");
    const auto block = options.integer("block").value_or(8);
    // The block size defaults to 8, and any value other than 4, 8 or 16 (for example 5) is refused
    // before the image is loaded.
    if (block != 4 && block != 8 && block != 16) throw UsageError("Nilai --block harus 4, 8 atau 16");

    const std::string& path = options.positional()[0];
    const LoadedImage loaded = LoadImageFile(path);
    const Raster& image = loaded.raster;
    // Both figures are computed from the width, height and block size alone, not from pixel
    // content, and both are always reported.
    const auto capacity = Capacity(image.width(), image.height(), static_cast<std::int32_t>(block));
    const std::int64_t whole = WholeBlockCapacity(image.width(), image.height(), static_cast<std::int32_t>(block));
    if (options.flag("json")) {
        out << JsonObject()
                   .add("format", ImageFormatName(loaded.format))
                   .add("width", image.width())
                   .add("height", image.height())
                   .add("bits_per_pixel", image.bitsPerPixel())
                   .addBool("alpha", !image.alpha().empty())
                   .add("block", static_cast<int>(block))
                   .add("capacity", capacity)
                   .add("whole_block_capacity", static_cast<long long>(whole))
                   .str()
            << "\n";
    } else {
        out << path << ": " << image.width() << " x " << image.height() << " piksel, " << KindText(loaded.format, image)
            << "\n"
            << "Kapasitas dengan blok " << block << ": " << capacity << " bit\n"
            << "Muat di blok utuh  : " << whole << " bit\n";
    }
    return 0;
}

int RunEmbed(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"method", "host", "out", "watermark", "text", "strength", "password", "watermark-password",
                           "block-password", "block", "channel", "store", "repeat", "psnr"},
                          {"json", "force"});
    // Embed takes no positional arguments; the first stray one is named in the error.
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string hostPath = options.require("host");
    const std::string outPath = options.require("out");
    // The method settings and the repeat option are read before any file is opened, so usage
    // errors appear before I/O errors.
    MethodSettings settings = ReadMethodSettings(options, Direction::Embed);
    settings.repeat = ReadRepeatSettings(options);
    std::optional<double> psnrTarget;
    if (const auto text = options.get("psnr")) {
        // A present but unparsable --psnr is a usage error; a valid value switches Encode from the
        // given strength to choosing one.
        psnrTarget = ParseReal(*text);
        if (!psnrTarget) throw UsageError("Nilai --psnr harus bilangan (desibel)");
    }
    RequirePayloadChoice(options);

    const ImageFormat outFormat = RequireImageName(outPath);
    const Raster host = LoadImage(hostPath);
    // The overlap check runs after the host has loaded, so a missing host is reported as
    // unreadable rather than as an overlap.
    RefuseOutputOverInput(outPath, hostPath, "citra penampung");
    // A payload file given by --watermark is protected as well; --text names no file, so it needs
    // no check.
    if (const auto watermark = options.get("watermark")) RefuseOutputOverInput(outPath, *watermark, "berkas watermark");
    const bool force = options.flag("force");
    // This early check only fails fast, before encoding; the save below checks again, because the
    // name can be taken in between.
    if (!force && posix::NameTaken(outPath)) RefuseExistingOutput(outPath);

    // The payload is read against this capacity; a payload longer than it is refused as
    // PayloadTooLarge with kMsgTooLarge.
    const std::int32_t capacity = Capacity(host.width(), host.height(), settings.block);
    // The elapsed time covers reading the payload and encoding, not loading the host or saving the
    // result.
    const auto start = Clock::now();
    const PayloadSource payload = ReadPayload(options, capacity, Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge));
    const Raster marked = Encode(host, payload.bits, settings, psnrTarget);
    const long long elapsed = MillisecondsSince(start);

    // With --force an existing file is replaced. Otherwise SaveNewImageAs returns false when the
    // name exists by then, and the command fails with the same message as the early check.
    if (force) {
        SaveImageAs(marked, outPath, outFormat);
    } else if (!SaveNewImageAs(marked, outPath, outFormat)) {
        RefuseExistingOutput(outPath);
    }
    // PSNR is measured against the in-memory host and marked raster, not against the file written
    // to disk.
    const double quality = psnr(host, marked);
    // The copy count is 1 for the single layout and the number asked for when copies is above 0.
    // Otherwise it is however many copies CopiesThatFit finds on the block grid for this payload
    // length.
    const std::int32_t copies =
        !settings.repeat.repeated ? 1
        : settings.repeat.copies > 0
            ? settings.repeat.copies
            : CopiesThatFit(BlockGrid::For(host.width(), host.height(), settings.block),
                            static_cast<std::int64_t>(payload.bits.size()));

    if (options.flag("json")) {
        JsonObject json;
        json.add("method", MethodName(settings.method))
            .add("host", hostPath)
            .add("out", outPath)
            .add("format", ImageFormatName(outFormat))
            .addBool("alpha", !host.alpha().empty())
            .add("width", host.width())
            .add("height", host.height())
            .add("bits_per_pixel", host.bitsPerPixel())
            .add("block", settings.block)
            .add("channel", ChannelName(settings.channel))
            .add("store", StoreModeName(settings.store));
        // A chosen strength is reported; a typed one the caller knows.
        if (psnrTarget) json.add("strength", settings.dct.strength).addReal("psnr_target", *psnrTarget);
        // The capacity, payload size, PSNR, timing, layout and copy fields follow the method
        // fields in every JSON result.
        out << json.add("capacity", capacity)
                   .add("payload_bits", static_cast<long long>(payload.bits.size()))
                   .addReal("psnr", quality)
                   .add("elapsed_ms", elapsed)
                   .add("layout", settings.repeat.repeated ? "repeated" : "single")
                   .add("copies", copies)
                   .str()
            << "\n";
    } else {
        out << "Citra berwatermark telah disimpan dengan nama : " << outPath << "\n"
            << "Bit watermark     : " << payload.bits.size() << " dari kapasitas " << capacity << "\n";
        if (settings.repeat.repeated) out << "Salinan watermark : " << copies << " (diulang, diacak dengan password)\n";
        out << "Nilai PSNR        : " << PsnrText(quality) << " dB\n";
        // As in the JSON, the strength is printed only when a PSNR target chose it.
        if (psnrTarget) {
            out << "Koefisien penguat : " << settings.dct.strength
                << " (terbesar dengan PSNR >= " << FormatReal(*psnrTarget) << " dB)\n";
        }
        out << "Waktu pemrosesan  : " << elapsed << " milisekon\n";
        if (!host.alpha().empty()) out << "Kanal alfa        : disalin tanpa perubahan\n";
    }
    return 0;
}

int RunPsnr(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {}, {"json"});
    // psnr takes exactly two positional image paths and no valued options; --json is its only
    // flag.
    if (options.positional().size() != 2) throw UsageError("psnr membutuhkan tepat dua berkas citra");
    const Raster a = LoadImage(options.positional()[0]);
    const Raster b = LoadImage(options.positional()[1]);
    const double error = mse(a, b);
    const double quality = psnr(a, b);
    if (options.flag("json")) {
        out << JsonObject().addReal("mse", error).addReal("psnr", quality).str() << "\n";
    } else {
        out << "MSE  : " << FormatReal(error) << "\n"
            << "PSNR : " << PsnrText(quality) << " dB\n";
    }
    return 0;
}

}  // namespace lumora::cli
