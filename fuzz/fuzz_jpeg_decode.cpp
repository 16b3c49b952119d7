// libFuzzer target: DecodeJpeg, the JPEG reader behind LoadImage, on arbitrary
// bytes (see CheckJpegDecode).
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMORA_BUILD_FUZZ=ON \
//       -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_jpeg_decode
//   build-fuzz/fuzz/fuzz_jpeg_decode CORPUS_DIR
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckJpegDecode({data, size});
    return 0;
}
