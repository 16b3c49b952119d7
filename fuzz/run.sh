#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each
# for a bounded time, one after the other.
#   fuzz/run.sh [SECONDS_PER_TARGET]      default 60
# Environment: LUMORA_FUZZ_BUILD (default build-fuzz), LUMORA_BMPSUITE (the
# conformance corpus, default tests/data/bmpsuite).
# The corpus each target grows is kept in BUILD/fuzz/corpus/TARGET and reused
# by the next run; an input that fails is written to BUILD/fuzz/findings/TARGET
# and the script exits with status 1 after running every target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${LUMORA_FUZZ_BUILD:-build-fuzz}
bmpsuite=${LUMORA_BMPSUITE:-tests/data/bmpsuite}
targets=(fuzz_bmp_decode fuzz_png_decode fuzz_jpeg_decode fuzz_payload_read fuzz_extract fuzz_options fuzz_image_shape
  fuzz_align_attack)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMORA_BUILD_FUZZ=ON -DLUMORA_BUILD_GUI=OFF -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}" fuzz_extract_seeds

work="$build/fuzz"
# The payload and extraction targets write files; a memory file system keeps
# that fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Seeds: the conformance corpus, the project's test data and every input that
# once failed (tests/data/crashers/TARGET, replayed by the test suite).
bmp_seeds=()
[ -d "$bmpsuite" ] && while IFS= read -r f; do bmp_seeds+=("$f"); done < <(find "$bmpsuite" -name '*.bmp' | sort)
while IFS= read -r f; do bmp_seeds+=("$f"); done < <(find tests/data -name '*.bmp' -not -path '*/crashers/*' | sort)
text_seeds=()
while IFS= read -r f; do text_seeds+=("$f"); done < <(find tests/data -name '*.txt' -not -path '*/crashers/*' | sort)

rm -rf "$work/seeds"
mkdir -p "$work/seeds"/{fuzz_bmp_decode,fuzz_png_decode,fuzz_jpeg_decode,fuzz_payload_read,fuzz_extract,fuzz_options}
mkdir -p "$work/seeds"/{fuzz_image_shape,fuzz_align_attack}
for f in "${bmp_seeds[@]}"; do
  name=$(echo "$f" | tr '/' '_')
  cp "$f" "$work/seeds/fuzz_bmp_decode/$name"
  # The payload target's first byte picks the file name: 0 wm.bmp, 1 WM.BMP.
  { printf '\000'; cat "$f"; } >"$work/seeds/fuzz_payload_read/$name"
done
for f in "${text_seeds[@]}"; do
  name=$(echo "$f" | tr '/' '_')
  { printf '\002'; cat "$f"; } >"$work/seeds/fuzz_payload_read/$name"
done
printf '\002Hak cipta Lumora\r\n' >"$work/seeds/fuzz_payload_read/typed-text"
# PNG and JPEG seeds: good conformance images converted by ImageMagick, as
# grey, palette, colour and colour with alpha PNGs and baseline and
# progressive JPEGs.
n=0
while IFS= read -r f; do
  n=$((n + 1))
  convert "$f" -type Grayscale "$work/seeds/fuzz_png_decode/$n-grey.png" 2>/dev/null || true
  convert "$f" -type Palette "$work/seeds/fuzz_png_decode/$n-palette.png" 2>/dev/null || true
  convert "$f" -type TrueColor "$work/seeds/fuzz_png_decode/$n-rgb.png" 2>/dev/null || true
  convert "$f" -alpha set -channel A -evaluate set 50% "PNG32:$work/seeds/fuzz_png_decode/$n-rgba.png" 2>/dev/null || true
  convert "$f" -interlace PNG "$work/seeds/fuzz_png_decode/$n-interlaced.png" 2>/dev/null || true
  convert "$f" -quality 90 "$work/seeds/fuzz_jpeg_decode/$n.jpg" 2>/dev/null || true
  convert "$f" -colorspace Gray -interlace JPEG "$work/seeds/fuzz_jpeg_decode/$n-progressive.jpg" 2>/dev/null || true
done < <(printf '%s\n' "${bmp_seeds[@]}" | grep -E '/g/(pal8|rgb24|pal4|pal1)' | head -8)
# PNG logos for the payload target: its first byte 6 names the file wm.png.
for f in "$work/seeds/fuzz_png_decode"/*-palette.png "$work/seeds/fuzz_png_decode"/*-grey.png; do
  [ -f "$f" ] && { printf '\006'; cat "$f"; } >"$work/seeds/fuzz_payload_read/$(basename "$f")"
done
"$work/fuzz_extract_seeds" "$work/seeds/fuzz_extract" "${bmp_seeds[@]}" >/dev/null
# Header readers: every image seed behind the byte that names it .bmp (0),
# .png (1) or .jpg (2).
for f in "$work/seeds/fuzz_bmp_decode"/*; do { printf '\000'; cat "$f"; } >"$work/seeds/fuzz_image_shape/$(basename "$f")"; done
for f in "$work/seeds/fuzz_png_decode"/*; do { printf '\001'; cat "$f"; } >"$work/seeds/fuzz_image_shape/$(basename "$f")"; done
for f in "$work/seeds/fuzz_jpeg_decode"/*; do { printf '\002'; cat "$f"; } >"$work/seeds/fuzz_image_shape/$(basename "$f")"; done
# Argument vectors, their parts separated by zero bytes.
printf -- '--csv\000hasil.csv\000--plot=GRAFIK.SVG\000--attack\000jpeg=90,50\000--json' >"$work/seeds/fuzz_options/1"
printf -- '--threshold\000+-0\000--seed\000-0\000--csv\000--json\000--strict\000x' >"$work/seeds/fuzz_options/2"
# Size, kind, attack family, strength and seed, then pixels: one input per
# family on a 64 x 48 colour picture, and a few slivers.
for family in $(seq 0 19); do
  { printf "\\$(printf %o 63)\\$(printf %o 47)\\001\\$(printf %o "$family")\\000\\001"; head -c 3000 /dev/urandom; } \
    >"$work/seeds/fuzz_align_attack/family-$family"
done
printf '\000\377\000\022\000\000' >"$work/seeds/fuzz_align_attack/sliver-tall"
printf '\377\000\001\023\000\000' >"$work/seeds/fuzz_align_attack/sliver-wide"

passed=0
failed=0
for target in "${targets[@]}"; do
  corpus="$work/corpus/$target"
  findings="$work/findings/$target"
  log="$work/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$work/logs"
  crashers=()
  [ -d "tests/data/crashers/$target" ] && crashers=("tests/data/crashers/$target")
  dict=()
  [ "$target" = fuzz_bmp_decode ] || [ "$target" = fuzz_payload_read ] && dict=(-dict=fuzz/bmp.dict)
  [ "$target" = fuzz_png_decode ] && dict=(-dict=fuzz/png.dict)
  max_len=65536
  [ "$target" = fuzz_extract ] && max_len=131072
  echo "== $target: $seconds s"
  if "$work/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
       -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
       "$corpus" "$work/seeds/$target" "${crashers[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(echo "$last" | grep -o 'cov: [0-9]*' || true)
    ft=$(echo "$last" | grep -o 'ft: [0-9]*' || true)
    units=$(find "$corpus" -type f | wc -l)
    echo "   ${runs:-?} runs, $cov, $ft, corpus $units inputs, no finding"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "   FINDING: see $log and $findings" >&2
    grep -E 'ERROR|SUMMARY|terminate|what\(\)|CheckFailed' "$log" | head -5 >&2 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
