#include "core/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace lumora {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, a plain allocation is as fast and wastes no memory.
constexpr std::size_t kHugePageThreshold = kHugePage;

std::uint8_t* allocateZeroed(std::size_t size) {
    if (size == 0) return nullptr;
    if (size < kHugePageThreshold) {
        void* p = std::calloc(size, 1);
        if (!p) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(p);
    }
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE);
    std::memset(p, 0, size);
    return static_cast<std::uint8_t*>(p);
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t size) : data_(allocateZeroed(size)), size_(size) {}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
    if (size_) std::memcpy(data_, other.data_, size_);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) {
        PixelBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { release(); }

void PixelBuffer::release() noexcept {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace lumora
