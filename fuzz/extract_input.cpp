/*
 * Packs and unpacks one input of the extraction fuzzer. ParseExtractInput reads eight fixed bytes
 * of flags, sizes and lengths, then cuts what follows into the password, the marked image and the
 * source image. MakeExtractInput writes the same layout back for seeds. SourceWatermarkBits
 * rebuilds the expected watermark bits from the parsed sizes alone, so a check can measure an
 * extraction against them without storing the payload in the input.
 */
#include "fuzz/extract_input.h"

#include <algorithm>
#include <iterator>

#include "payload/payload_reader.h"

namespace lumora::fuzz {
namespace {

// The header is bytes 0 to 7, and every field read below comes from it, so a shorter input cannot
// be parsed.
constexpr std::size_t kFixedBytes = 8;
constexpr std::size_t kMaxPassword = 7;
constexpr int kBlocks[] = {4, 8, 16, 8};
constexpr char kChannels[] = {'b', 'g', 'r', 'b'};

}  // namespace

std::optional<ExtractInput> ParseExtractInput(std::span<const std::uint8_t> input) {
    if (input.size() < kFixedBytes) return std::nullopt;
    const std::uint8_t flags = input[0];
    ExtractInput parsed;
    // Example: flags 0x2B sets bit 0 (adaptive), gives (0x2B >> 1) & 3 = 1 (block 8) and (0x2B >>
    // 3) & 3 = 1 (channel 'g'), and sets bit 5 (bitmap payload).
    parsed.settings.method = (flags & 1) ? Method::Adaptive : Method::Dct;
    parsed.settings.block = kBlocks[(flags >> 1) & 3];
    parsed.settings.channel = kChannels[(flags >> 3) & 3];
    parsed.bitmapPayload = (flags >> 5) & 1;
    parsed.sizeA = input[1];
    parsed.sizeB = input[2];

    auto rest = input.subspan(kFixedBytes);
    // Only three bits are read, so the password holds at most 7 bytes, matching kMaxPassword; an
    // input that ends early gives a shorter password.
    const std::size_t passwordBytes = std::min<std::size_t>(input[3] & 7, rest.size());
    const std::string password(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(passwordBytes));
    rest = rest.subspan(passwordBytes);
    parsed.settings.dct.password = password;
    // An odd length puts the extra byte in the block password: 7 bytes split as 3 for the
    // watermark and 4 for the block.
    parsed.settings.adaptive.watermarkPassword = password.substr(0, password.size() / 2);
    parsed.settings.adaptive.blockPassword = password.substr(password.size() / 2);

    const std::uint32_t markedBytes = static_cast<std::uint32_t>(input[4]) | std::uint32_t{input[5]} << 8 |
                                      std::uint32_t{input[6]} << 16 | std::uint32_t{input[7]} << 24;
    // A declared length past the end is cut, leaving the source empty. Both spans view the
    // caller's bytes and are valid only while those bytes live.
    const std::size_t cut = std::min<std::size_t>(markedBytes, rest.size());
    parsed.marked = rest.first(cut);
    parsed.source = rest.subspan(cut);
    return parsed;
}

std::vector<std::uint8_t> MakeExtractInput(Method method, int block, char channel, bool bitmapPayload,
                                           std::uint8_t sizeA, std::uint8_t sizeB, const std::string& password,
                                           std::span<const std::uint8_t> marked, std::span<const std::uint8_t> source) {
    // Any block other than 4 or 16 is stored as 8, and any channel other than 'g' or 'r' as 'b',
    // so parsing the result gives those values back.
    const int blockIndex = block == 4 ? 0 : block == 16 ? 2 : 1;
    const int channelIndex = channel == 'g' ? 1 : channel == 'r' ? 2 : 0;
    const std::string pw = password.substr(0, kMaxPassword);
    const auto markedBytes = static_cast<std::uint32_t>(marked.size());
    const std::uint8_t fixed[kFixedBytes] = {
        static_cast<std::uint8_t>((method == Method::Adaptive ? 1 : 0) | blockIndex << 1 | channelIndex << 3 |
                                  (bitmapPayload ? 1 : 0) << 5),
        sizeA,
        sizeB,
        static_cast<std::uint8_t>(pw.size()),
        static_cast<std::uint8_t>(markedBytes),
        static_cast<std::uint8_t>(markedBytes >> 8),
        static_cast<std::uint8_t>(markedBytes >> 16),
        static_cast<std::uint8_t>(markedBytes >> 24),
    };
    std::vector<std::uint8_t> input(std::begin(fixed), std::end(fixed));
    input.reserve(kFixedBytes + pw.size() + marked.size() + source.size());
    input.insert(input.end(), pw.begin(), pw.end());
    input.insert(input.end(), marked.begin(), marked.end());
    input.insert(input.end(), source.begin(), source.end());
    return input;
}

std::string SourceWatermarkBits(const ExtractInput& input) {
    if (!input.bitmapPayload) {
        // A text payload has sizeA + 1 bytes, so it is never empty. Each byte is i * 37 + 11 cut
        // to a char.
        std::string text(std::size_t{input.sizeA} + 1, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 37 + 11);
        return TextPayloadBits(text);
    }
    // Example: sizeA 5 and sizeB 3 give 6 x 4 = 24 bits. Over k the pattern repeats every 5 bits
    // as 01001.
    const std::size_t pixels = std::size_t{1u + input.sizeA % 64u} * (1u + input.sizeB % 64u);
    std::string bits(pixels, '0');
    for (std::size_t k = 0; k < pixels; ++k) bits[k] = (k * 7 + 3) % 5 < 2 ? '1' : '0';
    return bits;
}

}  // namespace lumora::fuzz
