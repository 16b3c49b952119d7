#include "core/huge_page_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define LUMORA_OWN_ALLOCATOR 1
#endif
#endif

namespace lumora {

void ServeLargeAllocationsFromHugePages() noexcept {
#if defined(__GLIBC__) && !defined(LUMORA_OWN_ALLOCATOR)
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The largest threshold glibc accepts on 64-bit systems; larger blocks
    // still get mappings of their own.
    constexpr std::size_t kLargestInHeap = 32 * kMiB;
    // Address space only: pages are backed when first touched.
    constexpr std::size_t kReserve = 128 * kMiB;
    constexpr std::size_t kPage = 4096;

    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestInHeap)) != 1) return;
    // A trimmed heap grows back as a new mapping without the advice.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));

    // One request larger than what is left at the top grows the heap by the
    // reserve; the advice then covers the whole heap.
    void* probe = std::malloc(mallinfo2().keepcost + kPage);
    const bool grown = probe != nullptr;
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t size = mallinfo2().arena;
    if (!grown || end == static_cast<std::uintptr_t>(-1) || size == 0 || size > end) return;
    const std::uintptr_t start = (end - size + kPage - 1) / kPage * kPage;
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace lumora
