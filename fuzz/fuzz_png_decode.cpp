// libFuzzer target: DecodePng, the PNG reader behind LoadImage, on arbitrary
// bytes (see CheckPngDecode).
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMORA_BUILD_FUZZ=ON \
//       -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_png_decode
//   build-fuzz/fuzz/fuzz_png_decode CORPUS_DIR
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckPngDecode({data, size});
    return 0;
}
