// `lumora-cli demo`: makes a host image, a logo and a message in a new folder,
// embeds and extracts them with both methods and prints what came back.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <optional>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "cli/options.h"
#include "core/io/bmp.h"
#include "core/errors.h"
#include "core/io/posix_file.h"
#include "metrics/metrics.h"
#include "payload/payload_reader.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace lumora::cli {

namespace {

namespace fs = std::filesystem;

// A smooth, textured picture: gradients with waves, like a photograph's
// mixture of flat and busy regions.
Raster MakeHost(int width, int height, PixelFormat format) {
    // An 8-bit host gets a grey palette, so each index stands for its own grey level. A 24-bit
    // host holds three bytes per pixel, filled channel by channel.
    Raster image(width, height, format);
    if (format == PixelFormat::Bit8) image.palette() = GreyPalette();
    const int channels = format == PixelFormat::Bit8 ? 1 : 3;
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Each channel shifts the waves by c, so the channels differ. At x = y = 0 and c =
                // 1, the wave is sin 1 · cos(−1) · 60 ≈ 27.3 and the ripple is sin 2 · 18 ≈ 16.4,
                // so the value is 40 + 27.3 + 16.4 + 10 ≈ 93.7, stored as 94.
                const double wave = std::sin(x * 0.07 + c) * std::cos(y * 0.05 - c) * 60.0;
                const double ripple = std::sin((x + y) * 0.31 + c * 2.0) * 18.0;
                const double value = 40.0 + 120.0 * (x + y) / (width + height) + wave + ripple + c * 10;
                // Kept within 20..235: a shift past 0 or 255 wraps around.
                row[static_cast<std::size_t>(x) * channels + c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(value), 20L, 235L));
            }
        }
    }
    return image;
}

// A 24 x 24 logo: a white frame around a white "L" on black.
Raster MakeLogo() {
    // The logo is 8-bit grey with a grey palette, so index 255 is white and index 0 is black.
    Raster logo(24, 24, PixelFormat::Bit8);
    logo.palette() = GreyPalette();
    for (int y = 0; y < 24; ++y) {
        auto row = logo.row(y);
        for (int x = 0; x < 24; ++x) {
            // The frame is the outer two pixels on each side. The L is a vertical bar at x 7..10,
            // y 5..18, with a foot at y 15..18 reaching to x 17.
            const bool frame = x < 2 || y < 2 || x > 21 || y > 21;
            const bool letter = (x >= 7 && x <= 10 && y >= 5 && y <= 18) || (y >= 15 && y <= 18 && x >= 7 && x <= 17);
            row[x] = (frame || letter) ? 255 : 0;
        }
    }
    return logo;
}

[[noreturn]] void RefuseFolder(const fs::path& base, int error) {
    throw IoError("Folder demo tidak dapat dibuat di " + base.string() + ": " + posix::DescribeErrno(error));
}

fs::path NewDemoFolder(const std::optional<std::string>& parent) {
    std::error_code error;
    // Without --dir the system temporary folder is used; a failure to find it lands in the same
    // error_code and is reported with base as given.
    const fs::path base = parent ? fs::path(*parent) : fs::temp_directory_path(error);
    if (error) RefuseFolder(base, error.value());
    // create_directories also succeeds when the folder already exists, so an existing --dir is
    // accepted.
    fs::create_directories(base, error);
    if (error) RefuseFolder(base, error.value());
    std::string pattern = (base / "lumora-demo-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so every run writes
    // into a folder of its own and never mixes with an earlier run.
    if (!mkdtemp(pattern.data())) RefuseFolder(base, errno);
    return pattern;
}

struct DemoCase {
    // label is both the printed method name and the prefix of the marked file's name.
    const char* label;
    Method method;
    const char* host;
    const char* payload;
};

}  // namespace

int RunDemo(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"dir"}, {});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const fs::path folder = NewDemoFolder(options.get("dir"));

    // Every file the demo writes or reads is inside the new folder.
    const auto file = [&](const char* name) { return (folder / name).string(); };
    SaveBitmap(MakeHost(256, 256, PixelFormat::Bit24), file("penampung24.bmp"));
    SaveBitmap(MakeHost(256, 256, PixelFormat::Bit8), file("penampung8.bmp"));
    SaveBitmap(MakeLogo(), file("logo.bmp"));
    static constexpr std::string_view kMessage = "Lumora menyembunyikan pesan ini di dalam citra.";
    // WriteNewFileAtomically takes a list of byte spans; here it is a single span over the
    // message's bytes.
    posix::WriteNewFileAtomically(file("pesan.txt"),
                                  {{reinterpret_cast<const std::uint8_t*>(kMessage.data()), kMessage.size()}});

    out << "Folder demo: " << folder.string() << "\n\n";
    out << std::left << std::setw(10) << "Metode" << std::setw(18) << "Penampung" << std::setw(12) << "Watermark"
        << std::right << std::setw(11) << "PSNR (dB)" << std::setw(12) << "Galat (%)" << std::setw(12) << "Waktu (ms)"
        << "\n";

    // Each method runs once on each host, with the logo and the text message swapped between the
    // two methods.
    const DemoCase cases[] = {
        {"dct", Method::Dct, "penampung24.bmp", "logo.bmp"},
        {"dct", Method::Dct, "penampung8.bmp", "pesan.txt"},
        {"adaptive", Method::Adaptive, "penampung24.bmp", "pesan.txt"},
        {"adaptive", Method::Adaptive, "penampung8.bmp", "logo.bmp"},
    };
    for (const DemoCase& c : cases) {
        // All four cases use the same block size, channel, strength and passwords; only the method
        // changes.
        MethodSettings settings;
        settings.method = c.method;
        settings.block = 8;
        settings.channel = 'b';
        settings.dct.strength = 8;
        settings.dct.password = "rahasia";
        settings.adaptive.watermarkPassword = "acak-bit";
        settings.adaptive.blockPassword = "acak-blok";

        // The timing covers loading, encoding, saving, decoding and writing the decoded payload,
        // so it runs longer than embed's elapsed time.
        const auto start = std::chrono::steady_clock::now();
        const Raster host = LoadBitmap(file(c.host));
        std::string bits;
        InfoWM info;
        // bits and info are filled from the payload file; info is used later to write the decoded
        // bits back out as a file.
        ReadPayloadFile(file(c.payload), bits, info);
        const Raster marked = EncodeWatermark(host, bits, settings);
        // For example, dct on penampung24.bmp is saved as dct_penampung24.bmp.
        const std::string markedName = std::string(c.label) + "_" + c.host;
        SaveBitmap(marked, file(markedName.c_str()));
        const double quality = psnr(host, marked);

        // Decoding reads the marked image back from disk, so what gets tested is the saved bitmap,
        // with the original host as the reference.
        const Decoded decoded = Decode(LoadBitmap(file(markedName.c_str())), host, bits, settings);
        // The decoded payload is written into the same demo folder, next to the inputs.
        WriteDecodedPayload(decoded.readout.read, info, folder.string());
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

        out << std::left << std::setw(10) << c.label << std::setw(18) << c.host << std::setw(12) << c.payload
            << std::right << std::setw(11) << FormatReal(quality) << std::setw(12)
            << FormatReal(decoded.readout.bitErrorPercent.value_or(0)) << std::setw(12) << elapsed << "\n";
    }
    out << "\nSemua berkas (penampung, watermark, citra berwatermark, hasil dekode) ada di folder di atas.\n";
    return 0;
}

}  // namespace lumora::cli
