/*
 * Decodes a run-length pixel stream into a raster that already has its size and 8-bit or 4-bit
 * format. A decoder object walks the stream two bytes at a time, keeping a read position and a
 * write cursor whose row is counted from the bottom of the image. A nonzero count repeats a value,
 * or two alternating nibbles in RLE4. A zero count starts an escape: end of line, end of bitmap, a
 * delta move, or a literal run. Every read is checked by available() and every write by rowFor()
 * before any byte is touched.
 */
#include "core/io/bmp_rle.h"

#include <algorithm>

#include "core/errors.h"

namespace lumora::bmp {

namespace {

// Escape codes that follow a zero count.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

class RleDecoder {
public:
    RleDecoder(std::span<const std::uint8_t> stream, Raster& raster, const std::string& name)
        : stream_(stream),
          raster_(raster),
          name_(name),
          fourBit_(raster.pixelFormat() == PixelFormat::Bit4),
          width_(raster.width()),
          height_(raster.height()) {}

    void run() {
        for (;;) {
            if (!available(2)) {
                // A stream that fills every row may end without its end mark.
                if (y_ >= height_) return;
                refuse("data piksel terpotong (tanda akhir data RLE tidak ada)");
            }
            const std::uint8_t count = stream_[at_];
            const std::uint8_t code = stream_[at_ + 1];
            at_ += 2;
            if (count > 0) {
                std::uint8_t* row = rowFor(count);
                for (unsigned i = 0; i < count; ++i) {
                    // RLE4 runs alternate the two nibbles of the code byte.
                    put(row, x_ + i, fourBit_ ? ((i & 1) ? code & 0x0F : code >> 4) : code);
                }
                x_ += count;
            } else if (code == kEndOfLine) {
                x_ = 0;
                // Rows are counted from the bottom, so a new line moves the cursor up. A row past
                // the top is refused only when a later run tries to write into it.
                ++y_;
            } else if (code == kEndOfBitmap) {
                return;
            } else if (code == kDelta) {
                if (!available(2)) refuse("data piksel terpotong");
                x_ += stream_[at_];
                y_ += stream_[at_ + 1];
                at_ += 2;
                // The cursor may stop exactly on the right or top edge. For example, with width
                // 10, x 8 and a delta of 2, x becomes 10 and passes this check, but a following
                // run of 1 fails in rowFor because 10 + 1 > 10.
                if (x_ > width_ || y_ > height_) refuse("data RLE melompat ke luar citra");
            } else {
                // Escape codes 3 to 255 are literal runs of that many pixels.
                absolute(code);
            }
        }
    }

private:
    // A literal run of `count` pixels, padded to an even number of bytes.
    void absolute(unsigned count) {
        // RLE4 literals pack two pixels per byte, so a run of 5 pixels reads 3 bytes.
        const std::size_t bytes = fourBit_ ? (count + 1) / 2 : count;
        if (!available(bytes)) refuse("data piksel terpotong");
        std::uint8_t* row = rowFor(count);
        const std::uint8_t* literal = stream_.data() + at_;
        for (unsigned i = 0; i < count; ++i) {
            put(row, x_ + i, fourBit_ ? ((i & 1) ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
        }
        x_ += count;
        // Skips the pad byte that keeps runs word-aligned, so 3 bytes advance 4. The clamp handles
        // a stream that ends without its pad byte: the position stops at the end, and the next
        // available() check decides.
        at_ = std::min(at_ + bytes + (bytes & 1), stream_.size());
    }

    // The position never passes the end of the stream, so this subtraction cannot wrap.
    bool available(std::size_t bytes) const { return stream_.size() - at_ >= bytes; }

    // The current row, after checking that `count` pixels fit in it.
    std::uint8_t* rowFor(unsigned count) {
        if (y_ >= height_ || x_ + count > width_) refuse("data RLE melewati batas citra");
        // Converts the bottom-based cursor row into a raster row index: with height 4, y 0 is
        // raster row 3.
        return raster_.row(static_cast<std::int32_t>(height_ - 1 - y_)).data();
    }

    void put(std::uint8_t* row, std::int64_t x, std::uint8_t value) const {
        if (!fourBit_) {
            row[x] = value;
        } else if (x & 1) {
            // An odd x fills the low nibble of byte x / 2 and an even x fills the high nibble. For
            // example, x 3 sets the low half of byte 1 and keeps its high half.
            row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0xF0) | value);
        } else {
            row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0x0F) | (value << 4));
        }
    }

    [[noreturn]] void refuse(const std::string& fault) const { throw LoadError("Berkas " + name_ + ": " + fault); }

    std::span<const std::uint8_t> stream_;
    Raster& raster_;
    const std::string& name_;
    const bool fourBit_;
    const std::int64_t width_;
    const std::int64_t height_;
    // Index of the next unread byte of the stream.
    std::size_t at_ = 0;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;  // counted from the bottom row
};

}  // namespace

void DecodeRle(std::span<const std::uint8_t> stream, Raster& raster, const std::string& name) {
    RleDecoder(stream, raster, name).run();
}

}  // namespace lumora::bmp
