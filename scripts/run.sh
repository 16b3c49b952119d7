#!/usr/bin/env bash
# Installs what is missing, builds Lumora and starts it: the window program
# when a display is available, otherwise the command-line demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target lumora lumora-cli
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/ui/lumora "$@"
fi
echo "Tidak ada layar: menjalankan demo baris perintah."
exec build/cli/lumora-cli demo "$@"
