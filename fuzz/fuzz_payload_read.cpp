// libFuzzer target: reading a payload file, bitmap or text, with
// WatermarkToBits and ReadWatermarkInfo (see CheckPayloadRead).
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMORA_BUILD_FUZZ=ON \
//       -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_payload_read
//   TMPDIR=/dev/shm build-fuzz/fuzz/fuzz_payload_read -dict=fuzz/bmp.dict CORPUS_DIR
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckPayloadRead({data, size}, lumora::fuzz::ScratchFolder());
    return 0;
}
