/*
 * Raises glibc's mmap and trim thresholds, only once per process because of call_once. With any
 * other C library it does nothing.
 */
#include "attacks/picture_memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumora {

void KeepPictureMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kMiB = 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
        mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
    });
#endif
}

}  // namespace lumora
