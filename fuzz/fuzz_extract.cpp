// libFuzzer target: a whole extraction from two fuzzed images, with the
// decoded payload written, measured and removed (see CheckExtract and
// extract_input.h). fuzz_extract_seeds makes a starting corpus of matching
// image pairs.
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMORA_BUILD_FUZZ=ON \
//       -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_extract fuzz_extract_seeds
//   TMPDIR=/dev/shm build-fuzz/fuzz/fuzz_extract CORPUS_DIR
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckExtract({data, size}, lumora::fuzz::ScratchFolder());
    return 0;
}
