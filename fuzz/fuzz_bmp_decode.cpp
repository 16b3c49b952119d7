// libFuzzer target: DecodeBmp, the parser behind LoadBitmap, on arbitrary
// bytes (see CheckBmpDecode).
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMORA_BUILD_FUZZ=ON \
//       -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_bmp_decode
//   build-fuzz/fuzz/fuzz_bmp_decode -dict=fuzz/bmp.dict CORPUS_DIR
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckBmpDecode({data, size});
    return 0;
}
