#include "cli/commands.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "cli/payload_source.h"
#include "core/block_grid.h"
#include "core/bmp.h"
#include "core/errors.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace lumora::cli {

const char* const kUsage =
    "Pemakaian:\n"
    "  lumora-cli capacity CITRA [--block 4|8|16] [--json]\n"
    "  lumora-cli embed --method dct|adaptive --host PENAMPUNG.bmp --out HASIL.bmp\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      --strength S [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue] [--json]\n"
    "  lumora-cli extract --method dct|adaptive --marked BERWATERMARK.bmp --source ASAL.bmp\n"
    "                   (--watermark BERKAS | --text TEKS)\n"
    "                   dct:      [--password PW]\n"
    "                   adaptive: --watermark-password PW --block-password PW\n"
    "                   [--block 4|8|16] [--channel red|green|blue] [--out BERKAS] [--json]\n"
    "  lumora-cli psnr A.bmp B.bmp [--json]\n"
    "  lumora-cli robustness --method dct|adaptive --host PENAMPUNG.bmp (--watermark BERKAS | --text TEKS)\n"
    "                   <opsi metode seperti embed> [--preset standar|lengkap] [--attack NAMA=K1,K2 ...]\n"
    "                   [--threshold P | --strict] [--threads N] [--seed N] [--out-dir FOLDER]\n"
    "                   [--csv BERKAS.csv] [--plot BERKAS.svg|.png] [--json]\n"
    "                   serangan: jpeg noise saltpepper blur median sharpen scale scale-bicubic rotate crop\n"
    "                   brightness contrast gamma quantize rowcol rotate-raw scale-raw crop-raw\n"
    "  lumora-cli demo [--dir FOLDER]\n"
    "  lumora-cli --help | --version\n";

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// Identical images have an infinite PSNR, shown as the reports show it.
std::string PsnrText(double value) { return std::isinf(value) ? "\u221e" : FormatReal(value); }

}  // namespace

int RunCapacity(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"block"}, {"json"});
    if (options.positional().size() != 1) throw UsageError("capacity membutuhkan tepat satu berkas citra");
    const auto block = options.integer("block").value_or(8);
    if (block != 4 && block != 8 && block != 16) throw UsageError("Nilai --block harus 4, 8 atau 16");

    const std::string& path = options.positional()[0];
    const Raster image = LoadBitmap(path);
    const auto capacity = Capacity(image.width(), image.height(), static_cast<std::int32_t>(block));
    if (options.flag("json")) {
        out << JsonObject()
                   .add("width", image.width())
                   .add("height", image.height())
                   .add("bits_per_pixel", image.bitsPerPixel())
                   .add("block", static_cast<int>(block))
                   .add("capacity", capacity)
                   .str()
            << "\n";
    } else {
        out << path << ": " << image.width() << " x " << image.height() << " piksel, " << image.bitsPerPixel()
            << " bit per piksel\n"
            << "Kapasitas dengan blok " << block << ": " << capacity << " bit\n";
    }
    return 0;
}

int RunEmbed(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"method", "host", "out", "watermark", "text", "strength", "password",
                           "watermark-password", "block-password", "block", "channel"},
                          {"json"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string hostPath = options.require("host");
    const std::string outPath = options.require("out");
    const MethodSettings settings = ReadMethodSettings(options, Direction::Embed);
    if (!options.has("watermark") && !options.has("text")) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }

    const Raster host = LoadBitmap(hostPath);
    if (SameFile(hostPath, outPath)) {
        throw IoError("Berkas keluaran " + outPath + " adalah citra penampung itu sendiri; pilih nama lain");
    }

    const auto start = Clock::now();
    const PayloadSource payload = ReadPayload(options);
    const Raster marked = EncodeWatermark(host, payload.bits, settings);
    const long long elapsed = MillisecondsSince(start);

    SaveBitmap(marked, outPath);
    const double quality = psnr(host, marked);
    const std::int32_t capacity = Capacity(host.width(), host.height(), settings.block);

    if (options.flag("json")) {
        out << JsonObject()
                   .add("method", MethodName(settings.method))
                   .add("host", hostPath)
                   .add("out", outPath)
                   .add("width", host.width())
                   .add("height", host.height())
                   .add("bits_per_pixel", host.bitsPerPixel())
                   .add("block", settings.block)
                   .add("channel", ChannelName(settings.channel))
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
    }
    return 0;
}

int RunExtract(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"method", "marked", "source", "watermark", "text", "password", "watermark-password",
                           "block-password", "block", "channel", "out"},
                          {"json"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string markedPath = options.require("marked");
    const std::string sourcePath = options.require("source");
    const MethodSettings settings = ReadMethodSettings(options, Direction::Extract);
    if (!options.has("watermark") && !options.has("text")) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }
    const std::string outPath = options.get("out").value_or("");

    const Raster marked = LoadBitmap(markedPath);
    const Raster source = LoadBitmap(sourcePath);
    const PayloadSource payload = ReadPayload(options);
    const std::string extracted =
        ExtractWatermark(marked, source, static_cast<std::int32_t>(payload.bits.size()), settings);
    const std::string written = WriteDecodedPayload(extracted, payload.info, "", outPath);
    const DecodeMeasures measures =
        MeasureDecoded(payload.bits, extracted, payload.info, written, payload.path);

    if (options.flag("json")) {
        out << JsonObject()
                   .add("method", MethodName(settings.method))
                   .add("bits", extracted)
                   .add("payload_bits", static_cast<long long>(payload.bits.size()))
                   .addReal("bit_error_percent", measures.bitErrorPercent)
                   .addReal("psnr", measures.psnr)
                   .add("output", written)
                   .str()
            << "\n";
    } else {
        if (!written.empty()) out << "Watermark hasil dekode disimpan dengan nama : " << written << "\n";
        out << "Nilai PSNR        : " << (measures.psnr ? PsnrText(*measures.psnr) + " dB" : "NA") << "\n"
            << "Persentase galat= " << FormatReal(measures.bitErrorPercent) << "%\n";
    }
    return 0;
}

int RunPsnr(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {}, {"json"});
    if (options.positional().size() != 2) throw UsageError("psnr membutuhkan tepat dua berkas citra");
    const Raster a = LoadBitmap(options.positional()[0]);
    const Raster b = LoadBitmap(options.positional()[1]);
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
