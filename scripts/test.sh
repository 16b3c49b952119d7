#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh              release build with debug info in build/
#   scripts/test.sh --sanitize   the core and alignment suites under ASan + UBSan in build-asan/
#   scripts/test.sh --simd-off   the core suites of build/ again with LUMORA_SIMD=off (the plain C++ paths)
#   scripts/test.sh --no-intrinsics  the core suites built with -U__SSE2__ in build-no-intrinsics/: the
#                                hand-written vector paths are left out (the compiler still vectorises
#                                on its own, as x86-64 always has SSE2)
#   scripts/test.sh --make       everything built once with CMake's default generator (Unix Makefiles)
#                                in build-make/, as `cmake -S . -B build-make && cmake --build build-make`
#                                does; no test is run there
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

case "${1:-}" in
  --sanitize)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON \
          -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j2
    # intercept_tls_get_addr=0: GCC 12's sanitizer runtime can take a thread's dynamic TLS block (OpenCV's
    # worker threads) for an old glibc header, and the leak checker's tracer then crashes at exit.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan -L '^(core|align)$' --output-on-failure -j2
    exit 0
    ;;
  --simd-off)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2
    LUMORA_SIMD=off ctest --test-dir build -L core --output-on-failure -j2
    exit 0
    ;;
  --no-intrinsics)
    cmake -S . -B build-no-intrinsics -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-U__SSE2__ \
          -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_BENCH=OFF >/dev/null
    cmake --build build-no-intrinsics -j2
    ctest --test-dir build-no-intrinsics -L core --output-on-failure -j2
    exit 0
    ;;
  --make)
    cmake -S . -B build-make >/dev/null
    cmake --build build-make -j2
    exit 0
    ;;
esac

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
