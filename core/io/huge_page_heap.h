// A process-wide memory policy for the command-line programs: the large
// transient vectors of a command (a flag, a sum or a bit per block, the bit
// strings of a payload) are served from heap memory advised to use
// transparent huge pages. On a virtual machine a fresh 4 KiB page can cost
// 15 us to fault in, so a megabyte of per-block flags costs more to touch the
// first time than to compute.
#pragma once

namespace lumora {

// Keeps allocations of up to 32 MiB in the heap instead of their own
// mappings, grows the heap once by a reserve advised to use huge pages, and
// never gives that reserve back while the process runs. Call it first thing
// in main, before any thread starts. Does nothing where the C library is not
// glibc or a sanitizer owns the allocator. Memory freed inside the heap
// stays resident until the process ends, so this suits short-lived programs
// rather than a window that stays open.
void ServeLargeAllocationsFromHugePages() noexcept;

}  // namespace lumora
