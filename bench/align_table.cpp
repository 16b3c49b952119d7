// The alignment measurement table: for each picture given on the command
// line, each method (DCT B = 8 strength 12, adaptive B = 16) and each attack,
// the bit error of the extraction without alignment (the suspect read as it
// is, or refused when its size differs), with alignment, and after undoing the
// attack with its known inverse (for the resize, the plain bicubic upscale).
// Prints a Markdown table.
//
//   align_table PICTURE... [--grey] [--no-tone]
// --grey embeds into the picture's 8-bit grey version (a grey-palette BMP);
// --no-tone aligns without the tone fit. Pictures are cut to multiples of 16.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "align/palette_map.h"
#include "align/raster_mat.h"
#include "core/errors.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace {

using namespace lumora;

// What an attack made, and how its known inverse brings it back.
struct Attacked {
    // The attacked picture as handed in; its size may differ from the marked one.
    cv::Mat suspect;
    cv::Mat undone;   // in the source's frame
    cv::Mat covered;  // CV_8UC1, where `undone` holds real suspect pixels
};

using Attack = std::function<Attacked(const cv::Mat&)>;

// A full coverage mask: every pixel of the source frame counts as real.
cv::Mat All(cv::Size size) { return cv::Mat(size, CV_8UC1, cv::Scalar(1)); }

// Encodes to JPEG at the given quality and decodes back, keeping the channel count.
cv::Mat Jpeg(const cv::Mat& image, int quality) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
}

// INTER_AREA shrinks by f on both axes; the undone copy is scaled back to the marked size, so all
// its pixels count as covered, though detail lost in the shrink stays lost.
Attacked Resize(const cv::Mat& marked, double f) {
    Attacked a;
    cv::resize(marked, a.suspect, cv::Size(), f, f, cv::INTER_AREA);
    // The plain bicubic upscale a user would try first.
    cv::resize(a.suspect, a.undone, marked.size(), 0, 0, cv::INTER_CUBIC);
    a.covered = All(marked.size());
    return a;
}

Attacked CropCentre(const cv::Mat& marked, double share) {
    // Keeps the centred share of each side; with share 0.75 on 1024 x 768 the kept rect is 768 x
    // 576 at (128, 96). The undone picture puts it back in place on black, and covered marks only
    // that rect.
    const cv::Size size(static_cast<int>(marked.cols * share), static_cast<int>(marked.rows * share));
    const cv::Rect rect((marked.cols - size.width) / 2, (marked.rows - size.height) / 2, size.width, size.height);
    Attacked a;
    a.suspect = marked(rect).clone();
    a.undone = cv::Mat::zeros(marked.size(), marked.type());
    a.suspect.copyTo(a.undone(rect));
    a.covered = cv::Mat::zeros(marked.size(), CV_8UC1);
    a.covered(rect).setTo(1);
    return a;
}

Attacked Rotate(const cv::Mat& marked, double degrees) {
    const cv::Point2f centre((marked.cols - 1) / 2.f, (marked.rows - 1) / 2.f);
    const cv::Mat turn = cv::getRotationMatrix2D(centre, degrees, 1.0);
    Attacked a;
    cv::warpAffine(marked, a.suspect, turn, marked.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::warpAffine(a.suspect, a.undone, turn, marked.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
    // Coverage: a white mask turned forward and back marks the source pixels that survived inside
    // the turned frame; erode drops the one-pixel rim where interpolation mixed in the black
    // border, and dividing by 255 leaves 0 or 1.
    cv::Mat ones = cv::Mat(marked.size(), CV_8UC1, cv::Scalar(255)), inside;
    cv::warpAffine(ones, inside, turn, marked.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT);
    cv::warpAffine(inside, a.covered, turn, marked.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    cv::erode(a.covered, a.covered, cv::Mat());
    a.covered = a.covered / 255;
    return a;
}

Attacked Brighten(const cv::Mat& marked, double gain) {
    Attacked a;
    // convertTo saturates, so samples pushed past 255 by the gain are clipped and the division by
    // gain cannot bring them back.
    marked.convertTo(a.suspect, -1, gain);
    a.suspect.convertTo(a.undone, -1, 1 / gain);
    a.covered = All(marked.size());
    return a;
}

// Mirrored left-right (flip code 1) or turned (a cv::rotate code): whole pixels moved.
Attacked Flip(const cv::Mat& marked) {
    Attacked a;
    cv::flip(marked, a.suspect, 1);
    cv::flip(a.suspect, a.undone, 1);
    a.covered = All(marked.size());
    return a;
}

// code and back must be inverse rotations so undone has the marked size again; the suspect itself
// swaps width and height for 90 and 270 degrees.
Attacked Turn(const cv::Mat& marked, int code, int back) {
    Attacked a;
    cv::rotate(marked, a.suspect, code);
    cv::rotate(a.suspect, a.undone, back);
    a.covered = All(marked.size());
    return a;
}

// A screenshot-like copy: shown at 80 %, captured with a 3-pixel frame, saved as JPEG 85.
Attacked Screenshot(const cv::Mat& marked) {
    Attacked a;
    cv::Mat shown;
    cv::resize(marked, shown, cv::Size(), 0.8, 0.8, cv::INTER_AREA);
    cv::copyMakeBorder(shown, shown, 3, 3, 3, 3, cv::BORDER_CONSTANT, cv::Scalar::all(235));
    a.suspect = Jpeg(shown, 85);
    // The undone copy drops the known 3-pixel frame and scales the rest back to the marked size.
    cv::resize(a.suspect(cv::Rect(3, 3, a.suspect.cols - 6, a.suspect.rows - 6)), a.undone, marked.size(), 0, 0,
               cv::INTER_LINEAR);
    a.covered = All(marked.size());
    return a;
}

// Builds the same kind of raster as like: 24-bit pictures go straight in, while others are turned
// grey when they have three channels and mapped onto like's palette.
Raster ToRaster(const cv::Mat& picture, const Raster& like) {
    if (like.pixelFormat() == PixelFormat::Bit24) return align::RasterFromBgr(picture);
    cv::Mat grey = picture;
    if (picture.channels() == 3) cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    return align::MapToPalette(grey, like.palette());
}

// The suspect as a user would hand it in: always a 24-bit picture.
Raster AsSuspect(const cv::Mat& picture) {
    // Grey pictures are expanded to three equal channels so every suspect is 24-bit.
    if (picture.channels() == 3) return align::RasterFromBgr(picture);
    cv::Mat colour;
    cv::cvtColor(picture, colour, cv::COLOR_GRAY2BGR);
    return align::RasterFromBgr(colour);
}

std::string Percent(const std::optional<double>& value) {
    // An empty value, such as a missing bit error figure, prints as a dash.
    if (!value) return "–";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", *value);
    return buf;
}

MethodSettings DctAt8() {
    MethodSettings s;
    s.method = Method::Dct;
    s.block = 8;
    s.channel = 'g';
    s.dct.strength = 12;
    s.dct.password = "lumora";
    return s;
}

MethodSettings AdaptiveAt16() {
    MethodSettings s;
    s.method = Method::Adaptive;
    s.block = 16;
    s.channel = 'g';
    s.adaptive.watermarkPassword = "acak";
    s.adaptive.blockPassword = "blok";
    return s;
}

// The fixed seed gives the same 400 bits on every call, so both methods and all pictures carry one
// payload.
std::string Bits(std::size_t count) {
    std::string bits;
    cv::RNG rng(2026);
    for (std::size_t i = 0; i < count; ++i) bits.push_back(rng.uniform(0, 2) != 0 ? '1' : '0');
    return bits;
}

// Every figure of the table, also for a short read.
DecodeOptions Literal() {
    DecodeOptions options;
    options.completeness = Completeness::Literal;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    bool grey = false;
    align::AlignOptions options;
    std::vector<std::string> pictures;
    // Any argument other than the two flags is taken as a picture path.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--grey")
            grey = true;
        else if (arg == "--no-tone")
            options.toneFit = false;
        else
            pictures.push_back(arg);
    }
    // One aligner serves all rows; its address goes into each aligning DecodeOptions, so it must
    // outlive the Decode calls.
    const align::RegistrationAligner aligner(options);
    const std::vector<std::pair<std::string, Attack>> attacks = {
        {"skala 0,5", [](const cv::Mat& m) { return Resize(m, 0.5); }},
        {"potong tengah 75 %", [](const cv::Mat& m) { return CropCentre(m, 0.75); }},
        {"rotasi 5°", [](const cv::Mat& m) { return Rotate(m, 5); }},
        {"kecerahan +10 %", [](const cv::Mat& m) { return Brighten(m, 1.1); }},
        {"tangkapan layar", [](const cv::Mat& m) { return Screenshot(m); }},
        {"cermin", [](const cv::Mat& m) { return Flip(m); }},
        {"putar 90°", [](const cv::Mat& m) { return Turn(m, cv::ROTATE_90_COUNTERCLOCKWISE, cv::ROTATE_90_CLOCKWISE); }},
        {"putar 180°", [](const cv::Mat& m) { return Turn(m, cv::ROTATE_180, cv::ROTATE_180); }},
        {"putar 270°", [](const cv::Mat& m) { return Turn(m, cv::ROTATE_90_CLOCKWISE, cv::ROTATE_90_COUNTERCLOCKWISE); }},
    };
    std::cout << "| citra | metode | serangan | tanpa penyejajaran | dengan penyejajaran | invers diketahui | bit "
                 "terhapus |\n"
              << "|---|---|---|---|---|---|---|\n";
    for (const std::string& path : pictures) {
        cv::Mat picture = cv::imread(path, grey ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR);
        // An unreadable picture stops the program with status 1; rows of earlier pictures are
        // already printed.
        if (picture.empty()) {
            std::cerr << "tidak dapat membaca " << path << "\n";
            return 1;
        }
        // Cropping from the top left to multiples of 16 suits both B = 8 and B = 16; 1023 x 770
        // becomes 1008 x 768.
        picture = picture(cv::Rect(0, 0, picture.cols / 16 * 16, picture.rows / 16 * 16)).clone();
        Raster source = grey ? align::MapToPalette(picture, GreyPalette()) : align::RasterFromBgr(picture);
        const std::string name = path.substr(path.find_last_of('/') + 1) + (grey ? " (8 bit)" : "");
        for (const MethodSettings& settings : {DctAt8(), AdaptiveAt16()}) {
            const std::string bits = Bits(400);
            const Raster marked = EncodeWatermark(source, bits, settings);
            // Converted back to the layout the picture was read in, grey or BGR, so the attacks
            // work on that.
            const cv::Mat markedPicture = grey ? align::ToGrey(marked) : align::ToBgr(marked);
            for (const auto& [attackName, attack] : attacks) {
                const Attacked a = attack(markedPicture);
                const Raster suspect = AsSuspect(a.suspect);
                std::string without = "ditolak";
                // Without alignment only a suspect of the marked size can be read; the crop,
                // resize and screenshot stay refused, as do 90 and 270 degree turns of a
                // non-square picture.
                if (a.suspect.size() == markedPicture.size()) {
                    // Read as it is: the same kind as the source, as a user's own conversion would give.
                    without = Percent(Decode(ToRaster(a.suspect, source), source, bits, settings, Literal())
                                          .readout.bitErrorPercent);
                }
                DecodeOptions aligning = Literal();
                aligning.align = align::AlignMode::On;
                aligning.aligner = &aligner;
                const Decoded aligned = Decode(suspect, source, bits, settings, aligning);
                // When extraction did not happen, the cell names the alignment verdict instead of
                // a figure.
                const std::string with = aligned.extracted ? Percent(aligned.readout.bitErrorPercent)
                                                           : std::string("tidak disejajarkan (") +
                                                                 align::VerdictName(aligned.alignment->verdict) + ")";
                DecodeOptions knownLoss = Literal();
                // The lost mask takes covered's size and marks with 1 each pixel where covered is
                // 0, so the known-inverse read knows which pixels hold no suspect data.
                knownLoss.lost = {a.covered.cols, a.covered.rows, {}};
                knownLoss.lost.mask.resize(a.covered.total());
                // Walking datastart to dataend treats covered as one continuous block of total()
                // bytes, which holds for the freshly made masks above.
                std::transform(a.covered.datastart, a.covered.dataend, knownLoss.lost.mask.begin(),
                               [](std::uint8_t c) { return static_cast<std::uint8_t>(c == 0); });
                const Decoded known = Decode(ToRaster(a.undone, source), source, bits, settings, knownLoss);
                // Setting ALIGN_DEBUG prints the fitted similarity, inliers, coverage, tone shift,
                // correlation and time for each aligned row to stderr.
                if (std::getenv("ALIGN_DEBUG") && aligned.alignment) {
                    const auto& r = *aligned.alignment;
                    std::cerr << attackName << " s=" << r.similarity.scale << " t=" << r.similarity.tx << ","
                              << r.similarity.ty << " rot=" << r.similarity.rotationDegrees
                              << " mirrored=" << r.similarity.mirrored << " direct=" << r.direct
                              << " inliers=" << r.inliers << " cover=" << r.coveragePercent << " tone=" << r.toneShift
                              << " corr=" << r.correlation << " ms=" << r.times.totalMs << " " << r.message << "\n";
                }
                // The last column shows the erased bits with alignment, or a dash when nothing was
                // extracted, beside those of the known-inverse read.
                std::cout << "| " << name << " | " << (settings.method == Method::Dct ? "DCT B=8 s=12" : "adaptif B=16")
                          << " | " << attackName << " | " << without << " | " << with << " | "
                          << Percent(known.readout.bitErrorPercent) << " | "
                          << (aligned.extracted ? std::to_string(aligned.readout.erasedBits) : "–") << " / "
                          << known.readout.erasedBits << " |\n";
            }
        }
    }
    return 0;
}
