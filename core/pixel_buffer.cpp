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

bool isMapped(std::size_t size) { return size >= kHugePageThreshold; }

std::size_t mappedLength(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

// Large buffers are mapped directly: the kernel hands out zeroed pages, so no
// pass over the memory is needed before the first write.
std::uint8_t* allocateZeroed(std::size_t size) {
    if (size == 0) return nullptr;
    if (!isMapped(size)) {
        void* p = std::calloc(size, 1);
        if (!p) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(p);
    }
    const std::size_t length = mappedLength(size);
    // Map one huge page more than needed and trim both ends to an aligned run.
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned) munmap(reinterpret_cast<void*>(aligned + length), tail);
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<std::uint8_t*>(aligned);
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
    if (isMapped(size_)) {
        munmap(data_, mappedLength(size_));
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
}

}  // namespace lumora
