#include "core/io/huge_page_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

#if defined(__GLIBC__) && !defined(LUMORA_OWN_ALLOCATOR)
namespace {

bool Limited(int resource) noexcept {
    rlimit limit{};
    return getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
}

// vm.overcommit_memory 2: every private writable mapping is charged in full.
bool StrictOvercommit() noexcept {
    const int fd = open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char mode = 0;
    const bool read = ::read(fd, &mode, 1) == 1;
    close(fd);
    return read && mode == '2';
}

}  // namespace
#endif

void ServeLargeAllocationsFromHugePages() noexcept {
#if defined(__GLIBC__) && !defined(LUMORA_OWN_ALLOCATOR)
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The largest threshold glibc accepts on 64-bit systems; larger blocks
    // still get mappings of their own.
    constexpr std::size_t kLargestInHeap = 32 * kMiB;
    // Address space only: pages are backed when first touched.
    constexpr std::size_t kReserve = 128 * kMiB;
    constexpr std::size_t kPage = 4096;
    // glibc's own M_TOP_PAD.
    constexpr std::size_t kUsualTopPad = 128 * 1024;

    // The reserve counts against a limit on the data size or the address
    // space and, where overcommit is strict, against the system's commit
    // limit: a command that fits in them must not be refused for it.
    if (Limited(RLIMIT_DATA) || Limited(RLIMIT_AS) || StrictOvercommit()) return;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestInHeap)) != 1) return;
    // A trimmed heap grows back as a new mapping without the advice.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));

    // One request larger than what is left at the top grows the heap by the
    // reserve; later growth takes glibc's usual margin again, so that a
    // process near its memory limit is not refused for the margin's sake.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    void* probe = std::malloc(mallinfo2().keepcost + kPage);
    const bool grown = probe != nullptr;
    std::free(probe);
    mallopt(M_TOP_PAD, static_cast<int>(kUsualTopPad));
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Where the heap could not grow in place, glibc took a mapping instead:
    // nothing is advised then.
    if (!grown || before == static_cast<std::uintptr_t>(-1) || end == static_cast<std::uintptr_t>(-1) ||
        end < before + kReserve) {
        return;
    }
    const std::uintptr_t start = (before + kPage - 1) / kPage * kPage;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace lumora
