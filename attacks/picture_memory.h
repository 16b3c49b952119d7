// How the process's allocator treats the picture-sized blocks a robustness run
// allocates and frees for every attack.
#pragma once

namespace lumora {

// glibc hands a freed block above its mapping threshold (128 KiB until the
// first such free raises it) straight back to the kernel, and trims the
// heap's top above twice that, so every attack faulted the pages of its
// pictures in anew: on this virtualised machine those faults were four
// fifths of a run. This sets the threshold to the ceiling glibc's own
// adjustment stops at (32 MiB, so 64 MiB of free top kept) once for the
// process; pictures are then reused from the heap. No effect elsewhere.
// A process-wide choice, so the programs that run robustness runs make it in
// their main (lumora-robustness, the window program), never the library;
// benchmarks call it to measure under the same setting.
void KeepPictureMemoryForReuse();

}  // namespace lumora
