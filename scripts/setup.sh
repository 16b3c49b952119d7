#!/usr/bin/env bash
# Installs the Debian packages Lumora needs to build, test and run.
# Idempotent: only packages that are missing are installed. This is the one
# place where the project's system packages are listed.
set -euo pipefail

packages=(
  # toolchain and build
  g++ cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # strict JSON parsing in the tests of the command-line tool
  nlohmann-json3-dev
  # fuzzing (libFuzzer and sanitizer runtimes come with clang)
  clang libclang-rt-dev
  # the windowed program: Qt 6 Widgets, image plugins (JPEG previews), fonts
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 fonts-dejavu-core
  # lrelease, which compiles the Indonesian catalogue of Qt's own texts
  qt6-l10n-tools
  # OpenCV modules (no GUI parts): image attacks of the robustness lab, and
  # alignment of suspect images to their source
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-features2d-dev
  libopencv-calib3d-dev libopencv-video-dev
  # the robustness window's charts; Qt Charts' CMake package needs Qt's OpenGL package
  qt6-charts-dev libqt6opengl6-dev
  # image files: PNG through libspng (also the error map's PNG files), JPEG
  # reading through libjpeg-turbo
  libspng-dev libjpeg62-turbo-dev libturbojpeg0-dev
  # tests: libpng is the PNG reference the reader is held to; zlib builds
  # hand-made PNG test files
  libpng-dev zlib1g-dev
  # the Python package (pybind11 module over NumPy arrays), its pytest suite
  # and the runner of a manifest on a Dask cluster
  python3-dev pybind11-dev python3-numpy python3-pytest python3-distributed
  # running and looking at the program without a physical display
  xvfb xauth x11-utils xdotool imagemagick
  # man pages (scdoc sources), the Debian package and its checks: dpkg-shlibdeps
  # and fakeroot for CPack, lintian, AppStream and desktop entry validators,
  # man and bash-completion to try what was installed
  scdoc dpkg-dev file fakeroot lintian appstream desktop-file-utils man-db bash-completion
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Memasang paket: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
