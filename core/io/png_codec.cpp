/*
 * Reads and writes PNG through libspng, mapping its colour types onto 8-bit (palette or grey) and
 * 24-bit rasters with a separate alpha plane. Decoding opens a context with size and chunk limits
 * and checks the header against the pixel cap and against how much data the file holds. It then
 * decodes into a temporary buffer, reorders the samples into the raster and collects the palette
 * and metadata. Encoding picks a colour type from the raster's format and palette, builds rows in
 * PNG's interleaved layout, writes the palette and metadata chunks, and returns the encoder's
 * buffer as a vector. Library errors become LoadError or IoError through Check and CheckSave.
 */
#include "core/io/png_codec.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "core/errors.h"

namespace lumora {

namespace {

struct ContextDeleter {
    // Runs whenever a Context leaves scope, including while a load or save error unwinds.
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// The fault behind a libspng error code, in the words of the other codecs.
std::string DescribePngError(int error) {
    // Codes with one cause share one message; any unlisted code falls back to the library's own
    // text.
    switch (error) {
        case SPNG_ESIGNATURE: return "bukan berkas PNG (tanda PNG tidak ada)";
        case SPNG_IO_EOF:
        case SPNG_EOF:
        case SPNG_EIDAT_TOO_SHORT: return "terpotong: data PNG berakhir sebelum waktunya";
        case SPNG_ECHUNK_CRC: return "rusak: checksum (CRC) sebuah bagian PNG salah";
        case SPNG_EWIDTH:
        case SPNG_EHEIGHT:
        case SPNG_EUSER_WIDTH:
        case SPNG_EUSER_HEIGHT:
        case SPNG_EOVERFLOW: return "terlalu besar: ukuran citra PNG melampaui batas";
        case SPNG_ECHUNK_LIMITS: return "membawa data tambahan yang terlalu besar";
        case SPNG_EZLIB:
        case SPNG_EIDAT_STREAM: return "rusak: data piksel PNG tidak dapat diurai";
        case SPNG_EMEM: return "terlalu besar: memori tidak cukup";
        default: return std::string("bukan PNG yang sah (") + spng_strerror(error) + ")";
    }
}

void Check(int error, const std::string& name) {
    // Any non-zero libspng return becomes a LoadError naming the file.
    if (error != 0) ThrowLoad(name, DescribePngError(error));
}

// Narrow palette indices (1, 2 or 4 bits, packed from the most significant
// bits) widened to one byte each.
void WidenIndices(std::span<const std::uint8_t> packed, int depth, std::span<std::uint8_t> out) {
    // Example at depth 2: four indices fit in a byte and the mask is 3. Pixel 5 sits in byte 1
    // with shift 8 - 2 * 2 = 4, the second pair from the top.
    const int perByte = 8 / depth;
    const int mask = (1 << depth) - 1;
    for (std::size_t x = 0; x < out.size(); ++x) {
        const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
        out[x] = static_cast<std::uint8_t>((packed[x / perByte] >> shift) & mask);
    }
}

// The texts and the ICC profile kept from a file, in bytes, against the limit.
void RequireAncillaryWithinLimit(const ImageMetadata& meta, const std::string& name) {
    // Counts the profile's name and bytes plus every field of every text, so many small texts can
    // exceed the limit together.
    std::size_t bytes = meta.iccName.size() + meta.iccProfile.size();
    for (const auto& text : meta.texts) {
        bytes += text.keyword.size() + text.text.size() + text.language.size() + text.translatedKeyword.size();
    }
    if (bytes > kMaxPngChunkBytes) ThrowLoad(name, "membawa data tambahan yang terlalu besar");
}

void ReadMetadata(spng_ctx* ctx, const spng_ihdr& ihdr, ImageMetadata& meta) {
    // Each getter returns non-zero when its chunk is absent, which leaves the matching metadata
    // field unset.
    std::uint32_t gamma = 0;
    if (spng_get_gama_int(ctx, &gamma) == 0) meta.gamma = gamma;
    std::uint8_t intent = 0;
    if (spng_get_srgb(ctx, &intent) == 0) meta.srgbIntent = intent;
    spng_iccp iccp{};
    if (spng_get_iccp(ctx, &iccp) == 0) {
        meta.iccName = iccp.profile_name;
        meta.iccProfile.assign(iccp.profile, iccp.profile + iccp.profile_len);
    }
    spng_phys phys{};
    if (spng_get_phys(ctx, &phys) == 0) {
        meta.physical = ImageMetadata::Physical{phys.ppu_x, phys.ppu_y, phys.unit_specifier};
    }
    std::uint32_t count = 0;
    // The first call only counts the texts; the second fills a vector of that size.
    if (spng_get_text(ctx, nullptr, &count) == 0 && count > 0) {
        std::vector<spng_text> texts(count);
        if (spng_get_text(ctx, texts.data(), &count) == 0) {
            for (const spng_text& t : texts) {
                // Each text is copied with its stated length, and an absent language tag or
                // translated keyword becomes an empty string.
                meta.texts.push_back({t.type, t.keyword, std::string(t.text, t.length),
                                      t.language_tag ? t.language_tag : "",
                                      t.translated_keyword ? t.translated_keyword : ""});
            }
        }
    }
    spng_trns trns{};
    if (spng_get_trns(ctx, &trns) == 0) {
        ImageMetadata::Transparency t;
        if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
            // Palette transparency keeps at most 256 entries, one for each possible index.
            const std::uint32_t entries = std::min<std::uint32_t>(trns.n_type3_entries, 256);
            t.paletteAlpha.assign(trns.type3_alpha, trns.type3_alpha + entries);
        } else {
            // The key is stored in the order grey, red, green, blue, and WriteMetadata reads it
            // back by the same positions.
            t.key = {trns.gray, trns.red, trns.green, trns.blue};
        }
        meta.transparency = t;
    }
}

// A decoding context over the bytes, with the shared limits set.
Context OpenPng(std::span<const std::uint8_t> bytes, const std::string& name) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) ThrowLoad(name, "tidak dapat dibaca: memori tidak cukup");
    // Raster sides are 32-bit signed; the pixel cap is the real bound.
    spng_set_image_limits(ctx.get(), std::numeric_limits<std::int32_t>::max(),
                          std::numeric_limits<std::int32_t>::max());
    // The library's own count adds its bookkeeping, and grows a compressed
    // text's buffer in steps past the text's size: it gets that room, and the
    // data kept is held to kMaxPngChunkBytes after reading
    // (RequireAncillaryWithinLimit). It also stops at 1000 ancillary chunks.
    spng_set_chunk_limits(ctx.get(), 2 * kMaxPngChunkBytes, 4 * kMaxPngChunkBytes);
    // A bad checksum refuses the file in every chunk, ancillary ones included:
    // a chunk dropped silently would be lost when the image is saved again.
    Check(spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR), name);
    // The bytes are handed to the context here; the header and decode calls that follow read from
    // them.
    Check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()), name);
    return ctx;
}

PixelFormat RasterFormatOf(const spng_ihdr& ihdr) {
    // Grey and palette images, with or without alpha, become 8-bit; only the truecolour types
    // become 24-bit, and any alpha goes to a separate plane.
    const bool colour =
        ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    return colour ? PixelFormat::Bit24 : PixelFormat::Bit8;
}

[[noreturn]] void ThrowTooLarge(const spng_ihdr& ihdr, const std::string& name) {
    ThrowLoad(name, "terlalu besar: " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) +
                        " piksel melampaui batas citra");
}

// Deflate expands data at most 1032 times, so a file too small for the image
// its header claims is refused before that image's memory is taken (a few
// bytes claiming 20000 x 20000 pixels). The margin keeps every real file.
void RequireEnoughData(const spng_ihdr& ihdr, std::size_t fileBytes, const std::string& name) {
    // Channels per pixel of the stored samples; palette and grey count as one.
    const int channels = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR         ? 3
                         : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                         : ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                                                                              : 1;
    // Example: 20000 x 20000 truecolour at 8 bits is 1.2e9 bytes, while a 1000-byte file allows at
    // most 1100 * 1000 + 65536 = 1165536, so it is refused. The 64-bit arithmetic keeps the
    // product from overflowing.
    const std::uint64_t pixelBytes =
        std::uint64_t{ihdr.height} * (std::uint64_t{ihdr.width} * channels * ihdr.bit_depth / 8);
    // 1100 lies above the 1032 ratio deflate can reach, and the added 65536 gives small images
    // room beyond the ratio.
    constexpr std::uint64_t kInflateRatio = 1100;
    if (pixelBytes > kInflateRatio * fileBytes + 65536) {
        ThrowLoad(name, "terpotong: datanya terlalu sedikit untuk citra " + std::to_string(ihdr.width) + " x " +
                            std::to_string(ihdr.height) + " piksel");
    }
}

// The checked header, refusing what no raster holds: 16-bit samples and
// images over the pixel cap.
spng_ihdr ReadHeader(spng_ctx* ctx, const std::string& name) {
    spng_ihdr ihdr{};
    Check(spng_get_ihdr(ctx, &ihdr), name);
    // 16-bit samples are refused before any decode, because the raster formats hold at most 8 bits
    // per sample.
    if (ihdr.bit_depth == 16) {
        ThrowLoad(name, "adalah PNG 16 bit per sampel; yang dapat dibaca hanya PNG 8 bit per sampel atau kurang");
    }
    // The cap is checked at the bits per pixel of the raster the PNG becomes, not of the stored
    // samples, so a 1-bit palette image counts as 8-bit.
    if (!WithinPixelCap(ihdr.width, ihdr.height, BitsPerPixel(RasterFormatOf(ihdr)))) ThrowTooLarge(ihdr, name);
    return ihdr;
}

}  // namespace

BitmapShape ReadPngShape(std::span<const std::uint8_t> head, const std::string& name) {
    // Reads only as far as the header; no pixels are decoded.
    const Context ctx = OpenPng(head, name);
    const spng_ihdr ihdr = ReadHeader(ctx.get(), name);
    return {static_cast<std::int32_t>(ihdr.width), static_cast<std::int32_t>(ihdr.height), RasterFormatOf(ihdr)};
}

Raster DecodePng(std::span<const std::uint8_t> bytes, const std::string& name, const SizeCheck& check) {
    const Context ctx = OpenPng(bytes, name);
    const spng_ihdr ihdr = ReadHeader(ctx.get(), name);
    // The caller's check sees the validated size before any pixel buffer is taken.
    if (check) check(static_cast<std::int32_t>(ihdr.width), static_cast<std::int32_t>(ihdr.height));

    const bool indexed = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED;
    const bool grey =
        ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    const bool alpha =
        ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const PixelFormat format = RasterFormatOf(ihdr);
    // Truecolour decodes to RGB8 and grey to G8. Palette images keep the file's own layout, and
    // truecolour with alpha decodes to RGBA8.
    int decodeFormat = SPNG_FMT_RGB8;
    // SPNG_FMT_PNG keeps palette indices packed at the file's depth; WidenIndices widens them
    // below.
    if (indexed) decodeFormat = SPNG_FMT_PNG;
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE) decodeFormat = SPNG_FMT_G8;
    // Grey + alpha at 8 bits is stored as the pairs GA8 would give.
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA) decodeFormat = SPNG_FMT_PNG;
    if (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA) decodeFormat = SPNG_FMT_RGBA8;

    // Both the decoded buffer and the raster stay within the cap.
    std::size_t decodedBytes = 0;
    // The library reports the decoded size for the chosen format, so the buffer is checked against
    // kMaxPixelBytes before it exists.
    Check(spng_decoded_image_size(ctx.get(), decodeFormat, &decodedBytes), name);
    if (decodedBytes > kMaxPixelBytes) ThrowTooLarge(ihdr, name);
    // Runs after the header checks and before the allocation below, so a tiny file that claims a
    // huge image takes no memory.
    RequireEnoughData(ihdr, bytes.size(), name);
    std::vector<std::uint8_t> decoded(decodedBytes);
    Check(spng_decode_image(ctx.get(), decoded.data(), decoded.size(), decodeFormat, 0), name);
    // The chunks after the pixel data, and the checksum of the last pixel
    // chunk, are read only when something is asked of them: ask, so that a
    // damaged file is refused whole instead of losing its end silently.
    std::uint32_t texts = 0;
    // SPNG_ECHUNKAVAIL only means the file has no text chunk; any other error refuses the file.
    if (const int rest = spng_get_text(ctx.get(), nullptr, &texts); rest != 0 && rest != SPNG_ECHUNKAVAIL) {
        Check(rest, name);
    }

    Raster image(static_cast<std::int32_t>(ihdr.width), static_cast<std::int32_t>(ihdr.height), format);
    const std::size_t width = ihdr.width;
    // Every decoded row has the same length, and dividing by at least 1 avoids a zero divisor.
    const std::size_t decodedRow = decodedBytes / std::max<std::size_t>(ihdr.height, 1);
    // The alpha plane holds one byte per pixel, row after row, with no padding.
    if (alpha) image.alpha().resize(width * ihdr.height);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = decoded.data() + decodedRow * static_cast<std::size_t>(y);
        auto out = image.row(y);
        std::uint8_t* alphaRow = alpha ? image.alpha().data() + width * static_cast<std::size_t>(y) : nullptr;
        if (indexed && ihdr.bit_depth < 8) {
            // Packed rows are widened to one index per byte.
            WidenIndices({in, decodedRow}, ihdr.bit_depth, out);
        } else if (indexed || decodeFormat == SPNG_FMT_G8) {
            // Eight-bit indices and grey bytes already match the raster at one byte per pixel.
            std::memcpy(out.data(), in, width);
        } else if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA) {
            for (std::size_t x = 0; x < width; ++x) {
                // Each pair is grey then alpha: the grey goes to the pixel and the alpha to the
                // alpha plane.
                out[x] = in[2 * x];
                alphaRow[x] = in[2 * x + 1];
            }
        } else {
            const std::size_t step = alpha ? 4 : 3;
            for (std::size_t x = 0; x < width; ++x) {
                // RGB or RGBA input is written as blue, green, red; step skips the alpha byte when
                // there is one.
                out[3 * x] = in[step * x + 2];
                out[3 * x + 1] = in[step * x + 1];
                out[3 * x + 2] = in[step * x];
                if (alpha) alphaRow[x] = in[step * x + 3];
            }
        }
    }

    if (indexed) {
        spng_plte plte{};
        Check(spng_get_plte(ctx.get(), &plte), name);
        for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
            // Palette entries are stored blue, green, red, with the reserved byte set to zero.
            image.palette().push_back({plte.entries[i].blue, plte.entries[i].green, plte.entries[i].red, 0});
        }
    } else if (grey) {
        image.palette() = GreyPalette();
    }
    ReadMetadata(ctx.get(), ihdr, image.metadata());
    RequireAncillaryWithinLimit(image.metadata(), name);
    // The file's index depth is kept, since the raster holds one byte per index for every indexed
    // file.
    if (indexed && ihdr.bit_depth < 8) image.metadata().paletteBits = ihdr.bit_depth;
    return image;
}

namespace {

[[noreturn]] void ThrowSave(const std::string& name, const std::string& fault) {
    // Save failures are IoErrors, unlike the LoadErrors of decoding.
    throw IoError("Berkas " + name + " tidak dapat disimpan sebagai PNG: " + fault);
}

void CheckSave(int error, const std::string& name) {
    if (error != 0) ThrowSave(name, spng_strerror(error));
}

void WriteMetadata(spng_ctx* ctx, const ImageMetadata& meta, std::uint8_t colorType, const std::string& name) {
    // Only the fields that are set become chunks; an absent field writes nothing.
    if (meta.gamma) CheckSave(spng_set_gama_int(ctx, *meta.gamma), name);
    if (meta.srgbIntent) CheckSave(spng_set_srgb(ctx, *meta.srgbIntent), name);
    if (!meta.iccProfile.empty()) {
        spng_iccp iccp{};
        // Copying one byte less than the field leaves its zero-initialised last byte as the
        // terminator, which cuts a longer name short.
        std::strncpy(iccp.profile_name, meta.iccName.c_str(), sizeof iccp.profile_name - 1);
        iccp.profile_len = meta.iccProfile.size();
        // The library takes non-const pointers; the profile bytes are passed here without a copy.
        iccp.profile = reinterpret_cast<char*>(const_cast<std::uint8_t*>(meta.iccProfile.data()));
        CheckSave(spng_set_iccp(ctx, &iccp), name);
    }
    if (meta.physical) {
        spng_phys phys{meta.physical->x, meta.physical->y, meta.physical->unit};
        CheckSave(spng_set_phys(ctx, &phys), name);
    }
    if (!meta.texts.empty()) {
        // libspng copies the texts when they are set, so these views only
        // need to live through the call.
        std::vector<spng_text> texts(meta.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const PngText& t = meta.texts[i];
            // Like the profile name, a keyword longer than its field is cut short and stays
            // terminated.
            std::strncpy(texts[i].keyword, t.keyword.c_str(), sizeof texts[i].keyword - 1);
            texts[i].type = t.kind;
            texts[i].length = t.text.size();
            texts[i].text = const_cast<char*>(t.text.c_str());
            texts[i].language_tag = const_cast<char*>(t.language.c_str());
            texts[i].translated_keyword = const_cast<char*>(t.translatedKeyword.c_str());
        }
        CheckSave(spng_set_text(ctx, texts.data(), static_cast<std::uint32_t>(texts.size())), name);
    }
    if (meta.transparency) {
        spng_trns trns{};
        const auto& t = *meta.transparency;
        // Palette alpha is written only for a palette PNG, and a key only for grey or truecolour;
        // any other pairing is dropped without an error.
        if (colorType == SPNG_COLOR_TYPE_INDEXED && !t.paletteAlpha.empty()) {
            // At most 256 entries are written, matching the clamp on reading.
            trns.n_type3_entries = static_cast<std::uint32_t>(std::min<std::size_t>(t.paletteAlpha.size(), 256));
            std::copy_n(t.paletteAlpha.begin(), trns.n_type3_entries, trns.type3_alpha);
            CheckSave(spng_set_trns(ctx, &trns), name);
        } else if ((colorType == SPNG_COLOR_TYPE_GRAYSCALE || colorType == SPNG_COLOR_TYPE_TRUECOLOR) && t.key) {
            trns.gray = (*t.key)[0];
            trns.red = (*t.key)[1];
            trns.green = (*t.key)[2];
            trns.blue = (*t.key)[3];
            CheckSave(spng_set_trns(ctx, &trns), name);
        }
    }
}

// The highest palette index the pixels use.
int HighestIndex(const Raster& raster) {
    // The bits per pixel give how many indices share a byte; an 8-bit raster takes each row's
    // maximum directly.
    const int depth = BitsPerPixel(raster.pixelFormat());
    const int perByte = 8 / depth;
    const int mask = (1 << depth) - 1;
    int highest = 0;
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        const auto row = raster.row(y);
        if (depth == 8) {
            highest = std::max<int>(highest, *std::max_element(row.begin(), row.end()));
            continue;
        }
        for (std::int32_t x = 0; x < raster.width(); ++x) {
            // The bit position is the same as in WidenIndices: the first pixel of a byte sits in
            // its top bits.
            const int shift = 8 - depth * (x % perByte + 1);
            highest = std::max(highest, (row[static_cast<std::size_t>(x / perByte)] >> shift) & mask);
        }
    }
    return highest;
}

// The palette to store: long enough for every index the pixels use, since a
// PNG index past its palette is an error to readers. A watermark can move an
// index past a short palette; such entries repeat the last colour, which the
// neighbouring index had.
std::vector<PaletteEntry> PaletteToWrite(const Raster& raster) {
    std::vector<PaletteEntry> palette = raster.palette();
    const std::size_t needed = static_cast<std::size_t>(HighestIndex(raster)) + 1;
    // Example: a palette of 4 entries with a pixel at index 5 grows to 6 entries, and entries 4
    // and 5 copy entry 3.
    if (palette.size() < needed) palette.resize(needed, palette.back());
    return palette;
}

// A grey PNG holds exactly what an 8-bit raster on the grey palette holds,
// unless palette entries carry transparency, which only a palette PNG keeps.
bool WritableAsGrey(const Raster& raster) {
    const auto& transparency = raster.metadata().transparency;
    // Per-entry alpha needs a palette PNG, whatever the colours are.
    if (transparency && !transparency->paletteAlpha.empty()) return false;
    // An empty palette counts as grey.
    return raster.palette().empty() || raster.palette() == GreyPalette();
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Raster& raster, const std::string& name, int compression) {
    const bool alpha = !raster.alpha().empty();
    // The alpha plane must hold exactly one byte per pixel, because the row loop reads width bytes
    // of it per row.
    if (alpha && raster.alpha().size() != static_cast<std::size_t>(raster.width()) * raster.height()) {
        ThrowSave(name, "kanal alfa tidak sebesar citra");
    }
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(raster.width());
    ihdr.height = static_cast<std::uint32_t>(raster.height());
    ihdr.bit_depth = 8;
    const PixelFormat format = raster.pixelFormat();
    // An 8-bit raster on the grey palette becomes a grey PNG, with alpha when an alpha plane
    // exists.
    if (format == PixelFormat::Bit8 && WritableAsGrey(raster)) {
        ihdr.color_type = alpha ? SPNG_COLOR_TYPE_GRAYSCALE_ALPHA : SPNG_COLOR_TYPE_GRAYSCALE;
    } else if (format == PixelFormat::Bit8 || format == PixelFormat::Bit4 || format == PixelFormat::Bit1) {
        // A palette PNG has no alpha channel, so a raster with an alpha plane cannot be saved this
        // way.
        if (alpha) ThrowSave(name, "citra berpalet warna tidak dapat membawa kanal alfa");
        ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
        ihdr.bit_depth = static_cast<std::uint8_t>(BitsPerPixel(format));
        // The palette must hold 1 to 2^depth entries: up to 256 for 8-bit, 16 for 4-bit and 2 for
        // 1-bit.
        if (raster.palette().empty() || raster.palette().size() > (1u << ihdr.bit_depth)) {
            ThrowSave(name, "palet citra tidak sah untuk PNG");
        }
    } else if (format == PixelFormat::Bit24) {
        ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    } else {
        ThrowSave(name, "hanya citra 1, 4, 8 dan 24 bit yang dapat disimpan sebagai PNG");
    }
    // This is checked after the format checks, so an empty raster of an unsupported format reports
    // the format.
    if (raster.empty()) ThrowSave(name, "citra kosong");

    // The rows in PNG's own layout: red first, alpha interleaved.
    const int channels = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA   ? 4
                         : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR       ? 3
                         : ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                                                                              : 1;
    const std::size_t width = ihdr.width;
    // At 8 bits a row is width times channels; packed 1- and 4-bit rows are taken at the raster's
    // row length.
    const std::size_t rowBytes = ihdr.bit_depth == 8 ? width * channels : raster.rowBytes();
    std::vector<std::uint8_t> rows(rowBytes * ihdr.height);
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        const auto in = raster.row(y);
        std::uint8_t* out = rows.data() + rowBytes * static_cast<std::size_t>(y);
        const std::uint8_t* a = alpha ? raster.alpha().data() + width * static_cast<std::size_t>(y) : nullptr;
        if (channels == 1) {
            // One-channel rows, whether grey or palette indices, are copied as they stand.
            std::memcpy(out, in.data(), rowBytes);
        } else if (channels == 2) {
            for (std::size_t x = 0; x < width; ++x) {
                out[2 * x] = in[x];
                out[2 * x + 1] = a[x];
            }
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                // Each pixel's three raster bytes are reversed; a is null without an alpha plane,
                // so only RGBA rows get the fourth byte.
                out[channels * x] = in[3 * x + 2];
                out[channels * x + 1] = in[3 * x + 1];
                out[channels * x + 2] = in[3 * x];
                if (a) out[channels * x + 3] = a[x];
            }
        }
    }

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) ThrowSave(name, "memori tidak cukup");
    // The encoder writes into its own buffer, which is fetched after finalising.
    CheckSave(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), name);
    CheckSave(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, compression), name);
    CheckSave(spng_set_ihdr(ctx.get(), &ihdr), name);
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        const std::vector<PaletteEntry> palette = PaletteToWrite(raster);
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(palette.size());
        for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
            const PaletteEntry& e = palette[i];
            // The fourth member of each PNG palette entry is set to 255.
            plte.entries[i] = {e.red, e.green, e.blue, 255};
        }
        CheckSave(spng_set_plte(ctx.get(), &plte), name);
    }
    // Metadata is set after the header and palette and before the image data is encoded.
    WriteMetadata(ctx.get(), raster.metadata(), ihdr.color_type, name);
    // SPNG_FMT_PNG means the rows are already in the file's layout; FINALIZE completes the file so
    // that the buffer can be taken.
    CheckSave(spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), name);

    std::size_t length = 0;
    int error = 0;
    // The buffer is released with std::free. Wrapping it before the error check frees it even when
    // CheckSave throws.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &error), &std::free);
    CheckSave(error, name);
    const auto* data = static_cast<const std::uint8_t*>(buffer.get());
    // The bytes are copied into the returned vector before the buffer is freed.
    return {data, data + length};
}

}  // namespace lumora
