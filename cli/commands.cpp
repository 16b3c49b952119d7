#include "cli/commands.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>

#include "align/aligned_extraction.h"
#include "align/error_map.h"
#include "cli/alignment_output.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "cli/payload_source.h"
#include "core/block_grid.h"
#include "core/errors.h"
#include "core/image_file.h"
#include "core/posix_file.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace lumora::cli {

const char* const kUsage =
    "Pemakaian:\n"
    "  lumora-cli capacity CITRA [--block 4|8|16] [--json]\n"
    "  lumora-cli embed --method dct|adaptive --host PENAMPUNG --out HASIL.bmp|HASIL.png\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      --strength S [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue] [--store saturate|wrap] [--force]\n"
    "                   [--json]\n"
    "  lumora-cli extract --method dct|adaptive --marked BERWATERMARK --source ASAL\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue] [--out BERKAS] [--json]\n"
    "                   [--align auto|on|off] [--error-map PETA.png]\n"
    "  lumora-cli psnr A B [--json]\n"
    "  lumora-cli robustness --method dct|adaptive --host PENAMPUNG (--watermark BERKAS | --text TEKS)\n"
    "                   <opsi metode seperti embed> [--preset standar|lengkap] [--attack NAMA=K1,K2 ...]\n"
    "                   [--threshold P | --strict] [--threads N] [--seed N] [--out-dir FOLDER]\n"
    "                   [--csv BERKAS.csv] [--plot BERKAS.svg|.png] [--json]\n"
    "                   serangan: jpeg noise saltpepper blur median sharpen scale scale-bicubic rotate crop\n"
    "                   brightness contrast gamma quantize rowcol rotate-raw scale-raw crop-raw screenshot\n"
    "  lumora-cli demo [--dir FOLDER]\n"
    "  lumora-cli --help | --version\n"
    "Citra boleh BMP, PNG atau JPEG (dikenali dari isinya); hasil ditulis sebagai BMP\n"
    "atau PNG menurut akhiran nama --out. Pada PNG dengan kanal alfa, watermark masuk\n"
    "ke kanal warna yang dipilih dan kanal alfa disalin tanpa perubahan.\n";

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The same file by any name: the same path, a hard link or a symbolic link.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// An output never replaces one of the command's own inputs, not even with --force.
void RefuseOutputOverInput(const std::string& outPath, const std::string& inputPath, const char* inputRole) {
    if (SameFile(outPath, inputPath)) {
        throw IoError("Berkas keluaran " + outPath + " adalah " + inputRole + " itu sendiri; pilih nama lain");
    }
}

[[noreturn]] void RefuseExistingOutput(const std::string& outPath) {
    throw IoError("Berkas keluaran " + outPath + " sudah ada dan tidak ditimpa; berikan --force untuk menimpanya");
}

// The image's kind in words: its format, its depth, and for an image with
// transparency which channels carry the mark.
std::string KindText(ImageFormat format, const Raster& image) {
    std::string text =
        std::string(ImageFormatName(format)) + ", " + std::to_string(image.bitsPerPixel()) + " bit per piksel";
    if (!image.alpha().empty()) text += " dengan kanal alfa (watermark di kanal warna; alfa tidak diubah)";
    return text;
}

// Refuses an output name of no format before any work is done.
ImageFormat RequireImageName(const std::string& path) {
    const std::optional<ImageFormat> format = ImageFormatForName(path);
    if (!format) throw UsageError("Nama keluaran " + path + " harus berakhiran .bmp atau .png");
    return *format;
}

// Identical images have an infinite PSNR, shown as the reports show it.
std::string PsnrText(double value) { return std::isinf(value) ? "\u221e" : FormatReal(value); }

// Blocks that reach past the image hold no bits, so a watermark can have more
// bits than an image gives back. No file is written for such a partial
// payload and no error rate computed over bits that were never read; the
// command fails, so that a script never takes it for a decoded watermark.
[[noreturn]] void ReportIncomplete(const MethodSettings& settings, const std::string& extracted,
                                   const PayloadSource& payload, const Options& options, std::ostream& out) {
    const auto read = static_cast<long long>(extracted.size());
    const auto wanted = static_cast<long long>(payload.bits.size());
    if (options.flag("json")) {
        out << JsonObject()
                   .add("method", MethodName(settings.method))
                   .addBool("complete", false)
                   .add("bits", extracted)
                   .add("bits_read", read)
                   .add("payload_bits", wanted)
                   .addReal("bit_error_percent", std::nullopt)
                   .addReal("psnr", std::nullopt)
                   .addNull("output")
                   .str()
            << "\n";
    }
    throw LumoraError("Ekstraksi tidak lengkap: hanya " + std::to_string(read) + " dari " + std::to_string(wanted) +
                      " bit watermark dapat dibaca dari citra ini; berkas hasil dekode tidak ditulis");
}

}  // namespace

int RunCapacity(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"block"}, {"json"});
    if (options.positional().size() != 1) throw UsageError("capacity membutuhkan tepat satu berkas citra");
    const auto block = options.integer("block").value_or(8);
    if (block != 4 && block != 8 && block != 16) throw UsageError("Nilai --block harus 4, 8 atau 16");

    const std::string& path = options.positional()[0];
    const LoadedImage loaded = LoadImageFile(path);
    const Raster& image = loaded.raster;
    const auto capacity = Capacity(image.width(), image.height(), static_cast<std::int32_t>(block));
    if (options.flag("json")) {
        out << JsonObject()
                   .add("format", ImageFormatName(loaded.format))
                   .add("width", image.width())
                   .add("height", image.height())
                   .add("bits_per_pixel", image.bitsPerPixel())
                   .addBool("alpha", !image.alpha().empty())
                   .add("block", static_cast<int>(block))
                   .add("capacity", capacity)
                   .str()
            << "\n";
    } else {
        out << path << ": " << image.width() << " x " << image.height() << " piksel, " << KindText(loaded.format, image)
            << "\n"
            << "Kapasitas dengan blok " << block << ": " << capacity << " bit\n";
    }
    return 0;
}

int RunEmbed(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"method", "host", "out", "watermark", "text", "strength", "password", "watermark-password",
                           "block-password", "block", "channel", "store"},
                          {"json", "force"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string hostPath = options.require("host");
    const std::string outPath = options.require("out");
    const MethodSettings settings = ReadMethodSettings(options, Direction::Embed);
    if (!options.has("watermark") && !options.has("text")) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }

    const ImageFormat outFormat = RequireImageName(outPath);
    const Raster host = LoadImage(hostPath);
    RefuseOutputOverInput(outPath, hostPath, "citra penampung");
    if (const auto watermark = options.get("watermark")) RefuseOutputOverInput(outPath, *watermark, "berkas watermark");
    const bool force = options.flag("force");
    if (!force && posix::NameTaken(outPath)) RefuseExistingOutput(outPath);

    const std::int32_t capacity = Capacity(host.width(), host.height(), settings.block);
    const auto start = Clock::now();
    const PayloadSource payload = ReadPayload(options, capacity, Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge));
    const Raster marked = EncodeWatermark(host, payload.bits, settings);
    const long long elapsed = MillisecondsSince(start);

    if (force) {
        SaveImageAs(marked, outPath, outFormat);
    } else if (!SaveNewImageAs(marked, outPath, outFormat)) {
        RefuseExistingOutput(outPath);
    }
    const double quality = psnr(host, marked);

    if (options.flag("json")) {
        out << JsonObject()
                   .add("method", MethodName(settings.method))
                   .add("host", hostPath)
                   .add("out", outPath)
                   .add("format", ImageFormatName(outFormat))
                   .addBool("alpha", !host.alpha().empty())
                   .add("width", host.width())
                   .add("height", host.height())
                   .add("bits_per_pixel", host.bitsPerPixel())
                   .add("block", settings.block)
                   .add("channel", ChannelName(settings.channel))
                   .add("store", StoreModeName(settings.store))
                   .add("capacity", capacity)
                   .add("payload_bits", static_cast<long long>(payload.bits.size()))
                   .addReal("psnr", quality)
                   .add("elapsed_ms", elapsed)
                   .str()
            << "\n";
    } else {
        out << "Citra berwatermark telah disimpan dengan nama : " << outPath << "\n"
            << "Bit watermark     : " << payload.bits.size() << " dari kapasitas " << capacity << "\n"
            << "Nilai PSNR        : " << PsnrText(quality) << " dB\n"
            << "Waktu pemrosesan  : " << elapsed << " milisekon\n";
        if (!host.alpha().empty()) out << "Kanal alfa        : disalin tanpa perubahan\n";
    }
    return 0;
}

int RunExtract(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"method", "marked", "source", "watermark", "text", "password", "watermark-password",
                           "block-password", "block", "channel", "out", "align", "error-map"},
                          {"json"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string markedPath = options.require("marked");
    const std::string sourcePath = options.require("source");
    const MethodSettings settings = ReadMethodSettings(options, Direction::Extract);
    if (!options.has("watermark") && !options.has("text")) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }
    const std::string outPath = options.get("out").value_or("");
    const std::optional<align::AlignMode> mode = align::ParseAlignMode(options.get("align").value_or("auto"));
    if (!mode) throw UsageError("Nilai --align harus auto, on atau off");
    const std::string errorMapPath = options.get("error-map").value_or("");
    // Refused before any work: the map never replaces an existing file.
    if (!errorMapPath.empty() && posix::NameTaken(errorMapPath)) {
        throw IoError("Berkas " + errorMapPath + " sudah ada; peta galat tidak ditulis di atasnya");
    }

    LoadedImage loadedMarked = LoadImageFile(markedPath);
    const ImageFormat markedFormat = loadedMarked.format;
    Raster marked = std::move(loadedMarked.raster);  // handed over to the extraction below
    const Raster source = LoadImage(sourcePath);
    // An aligned copy is read in the source's frame, so the source's capacity bounds the payload.
    const bool aligning = align::ShouldAlign(marked, source, *mode);
    const Raster& frame = aligning ? source : marked;
    const std::int32_t capacity = Capacity(frame.width(), frame.height(), settings.block);
    const PayloadSource payload = ReadPayload(options, capacity, Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch));
    const align::AlignedExtraction extraction =
        align::ExtractAligned(std::move(marked), source, payload.bits, settings, aligning);
    if (!extraction.extracted) {
        // A doubtful or failed alignment: no bits and no bit error, only why.
        if (options.flag("json")) {
            out << JsonObject()
                       .add("method", MethodName(settings.method))
                       .addObject("alignment", AlignmentJson(*extraction.alignment))
                       .str()
                << "\n";
        } else {
            PrintAlignment(*extraction.alignment, out);
        }
        return 1;
    }
    const align::BitReadout& readout = extraction.readout;
    if (readout.read.size() < payload.bits.size()) ReportIncomplete(settings, readout.read, payload, options, out);
    const std::string written = WriteDecodedPayload(readout.read, payload.info, "", outPath);
    const DecodeMeasures measures = MeasureDecoded(payload.bits, readout.read, payload.info, written, payload.path);
    // Erased bits were never really read: the bit error counts the others only.
    const std::optional<double> bitError =
        readout.erasedBits > 0 ? readout.bitErrorPercent : std::optional<double>(measures.bitErrorPercent);
    if (!errorMapPath.empty()) align::SaveErrorMapPng(align::DrawErrorMap(extraction), errorMapPath);

    if (options.flag("json")) {
        JsonObject json;
        json.add("method", MethodName(settings.method))
            .add("format", ImageFormatName(markedFormat))
            .addBool("complete", true)
            .add("bits", readout.read)
            .add("payload_bits", static_cast<long long>(payload.bits.size()))
            .addReal("bit_error_percent", bitError)
            .add("erased_bits", static_cast<long long>(readout.erasedBits))
            .addReal("psnr", measures.psnr)
            .add("output", written);
        if (extraction.alignment) {
            json.addObject("alignment", AlignmentJson(*extraction.alignment));
        } else {
            json.addNull("alignment");
        }
        if (!errorMapPath.empty()) json.add("error_map", errorMapPath);
        out << json.str() << "\n";
    } else {
        if (extraction.alignment) PrintAlignment(*extraction.alignment, out);
        if (!written.empty()) out << "Watermark hasil dekode disimpan dengan nama : " << written << "\n";
        out << "Nilai PSNR        : " << (measures.psnr ? PsnrText(*measures.psnr) + " dB" : "NA") << "\n"
            << "Persentase galat= " << (bitError ? FormatReal(*bitError) + "%" : "NA (semua bit terhapus)") << "\n";
        if (extraction.alignment) out << "Bit terhapus      : " << readout.erasedBits << "\n";
        if (!errorMapPath.empty()) out << "Peta galat disimpan dengan nama : " << errorMapPath << "\n";
    }
    return 0;
}

int RunPsnr(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {}, {"json"});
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
