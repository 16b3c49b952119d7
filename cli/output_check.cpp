#include "cli/output_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/io/posix_file.h"

namespace lumora::cli {
namespace {

constexpr std::uint64_t kPrime = 0x100000001b3ULL;
constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;

// Four interleaved multiply-xor lanes over 8-byte words, so the check runs at
// memory speed; it finds a changed or replaced file, it is no defence
// against one crafted to collide. Every piece but the last is a whole number
// of words; the last word is padded with zeros (the length is mixed in).
class ContentHash {
public:
    void add(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, std::min<std::size_t>(8, size - i));
            std::uint64_t& lane = lanes_[words_++ % 4];
            lane = (lane ^ word) * kPrime;
        }
        bytes_ += size;
    }
    std::uint64_t value() const {
        std::uint64_t h = kOffset ^ bytes_;
        for (const std::uint64_t lane : lanes_) h = ((h ^ lane) * kPrime) ^ (lane >> 29);
        return h;
    }

private:
    std::array<std::uint64_t, 4> lanes_{kOffset, kOffset + 1, kOffset + 2, kOffset + 3};
    std::uint64_t words_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace

std::optional<OutputCheck> CheckOutput(const std::string& path) {
    const posix::ReadableFile file = posix::OpenForReading(path);
    if (!file.opened() || !file.regular()) return std::nullopt;
    ContentHash hash;
    std::vector<std::uint8_t> piece(1 << 20);
    std::uint64_t offset = 0;
    try {
        for (;;) {
            const std::size_t got = posix::ReadAt(file.handle, piece.data(), piece.size(), offset, path);
            hash.add(piece.data(), got);
            offset += got;
            if (got < piece.size()) break;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::nullopt;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value()));
    return OutputCheck{offset, hex};
}

}  // namespace lumora::cli
