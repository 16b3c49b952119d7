#!/usr/bin/env bash
# Builds the Debian package and tries it on this machine as a user would:
#   scripts/package-check.sh [BUILD_DIR]        (default: build, already configured and built)
# 1. the package is built (CPack) and checked by lintian: no error, no warning;
#    the AppStream metainfo and the desktop entry are validated;
# 2. it is installed with dpkg -i; lumora-cli runs its demo from /usr/bin and
#    hands an aligned extraction and a robustness run to its helpers in
#    /usr/libexec/lumora; man finds both pages and renders them without
#    warnings; the Bash completion completes commands, values and image names;
#    the window program starts under Xvfb and opens its help book on F1;
# 3. it is removed with dpkg -r, and no file it installed is left behind.
# Needs root and changes the machine (it installs and removes the package
# `lumora`), so it is not part of ctest; CI runs it after the tests. It refuses
# to start when lumora is already installed, and whatever happens it removes
# what it installed and the files and processes it made.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

say() { printf '\n== %s\n' "$*"; }
fail() {
  echo "package-check: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root (it installs the package with dpkg -i)"
if dpkg-query -W -f='${Status}' lumora 2>/dev/null | grep -q "install ok installed"; then
  fail "lumora is already installed on this machine; remove it first (dpkg -r lumora)"
fi

scratch=$(mktemp -d /tmp/lumora-package-check.XXXXXX)
installed=0
xvfb_pid=""
gui_pid=""
cleanup() {
  local status=$?
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ "$installed" -eq 1 ]; then
    echo "package-check: removing lumora after a failure" >&2
    dpkg --purge lumora >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say "Building the package"
cmake --build "$build" -j2 >/dev/null
(cd "$build" && rm -f lumora_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lumora_*_amd64.deb)
echo "$deb"
dpkg-deb -I "$deb" | grep -E '^ (Version|Depends):'

say "lintian (no error, no warning; overrides carry their reasons)"
lintian_status=0
# lintian warns against running as root; the package is only read.
lintian_out=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || lintian_status=$?
grep -v 'running with root privileges' <<<"$lintian_out" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (above)"

say "AppStream metainfo and desktop entry"
contents="$scratch/contents"
mkdir -p "$contents"
dpkg-deb -x "$deb" "$contents"
# --no-net: the homepage and the screenshot are checked by the published site,
# not from machines without a way out.
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$contents"/usr/share/applications/*.desktop
echo "desktop entry valid"

say "Installing with dpkg -i"
# What the package holds; its folders that exist already (/usr/bin, ...) must
# stay after removal, and none of its files may exist yet.
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | sed 's|/$||' | grep -v '^$' >"$scratch/paths"
: >"$scratch/present-before"
while read -r path; do
  if [ -d "$path" ]; then
    echo "$path" >>"$scratch/present-before"
  elif [ -e "$path" ]; then
    fail "$path exists before the package is installed"
  fi
done <"$scratch/paths"
installed=1
dpkg -i "$deb"
dpkg -L lumora >"$scratch/listed"

say "lumora-cli from /usr/bin"
[ "$(command -v lumora-cli)" = /usr/bin/lumora-cli ] || fail "lumora-cli is not found in /usr/bin"
for helper in lumora-align lumora-robustness; do
  [ -x /usr/libexec/lumora/$helper ] || fail "/usr/libexec/lumora/$helper is missing"
  [ ! -e /usr/bin/$helper ] || fail "/usr/bin/$helper should not be installed"
done
work="$scratch/work"
mkdir -p "$work"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$scratch" lumora-cli demo --dir "$work")
demo=$(ls -d "$work"/lumora-demo-*)
# Through lumora-align: an extraction that must align.
(cd "$work" && lumora-cli extract --method dct --marked "$demo/dct_penampung24.bmp" \
  --source "$demo/penampung24.bmp" --watermark "$demo/logo.bmp" --password rahasia --align on \
  --out "$work/logo_hasil.bmp")
[ -f "$work/logo_hasil.bmp" ] || fail "the aligned extraction wrote no logo"
# Through lumora-robustness: one attack at one strength.
(cd "$work" && lumora-cli robustness --method dct --host "$demo/penampung24.bmp" \
  --watermark "$demo/pesan.txt" --strength 8 --password rahasia --attack jpeg=90 --threads 1 >/dev/null)
echo "helpers found in /usr/libexec/lumora"

say "Man pages"
for page in lumora-cli lumora; do
  man -w "$page"
  warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man $page renders with warnings: $warnings"
done

say "Bash completion"
mkdir -p "$scratch/files/sub"
touch "$scratch/files/foto.png" "$scratch/files/foto.JPG" "$scratch/files/catatan.txt"
completion_out=$(cd "$scratch/files" && bash --norc --noprofile -c '
  source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/lumora-cli
  complete -p lumora-cli
  complete_line() {
    COMP_LINE="$1"; COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
    _lumora_cli lumora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "$1 => $(printf "%s " "${COMPREPLY[@]}" | tr " " "\n" | sort | tr "\n" " ")"
  }
  complete_line "lumora-cli em"
  complete_line "lumora-cli embed --method "
  complete_line "lumora-cli extract --al"
  complete_line "lumora-cli embed --host "
  complete_line "lumora-cli robustness --attack scale"
')
echo "$completion_out"
expect_line() { grep -qxF -- "$1" <<<"$completion_out" || fail "completion: expected '$1'"; }
expect_line "complete -F _lumora_cli lumora-cli"
expect_line "lumora-cli em => embed "
expect_line "lumora-cli embed --method  => adaptive dct "
expect_line "lumora-cli extract --al => --align "
expect_line "lumora-cli embed --host  => foto.JPG foto.png sub "
expect_line "lumora-cli robustness --attack scale => scale scale-bicubic scale-raw "

say "The window program under Xvfb opens its help book"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
# A fresh home: no saved setting may point the help elsewhere.
env -i PATH=/usr/bin:/bin HOME="$scratch/home" DISPLAY="$display" lumora >"$scratch/gui.log" 2>&1 &
gui_pid=$!
main=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Lumora$' | head -1) ||
  fail "the main window of lumora did not appear: $(cat "$scratch/gui.log")"
DISPLAY=$display xdotool windowfocus --sync "$main" key F1
# The help window opens only when the book was found and read; otherwise an
# error box names the missing book.
DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Bantuan Lumora$' >/dev/null ||
  fail "the help window did not open: $(cat "$scratch/gui.log")"
echo "help book shown from /usr/share/lumora/help"
kill "$gui_pid"
wait "$gui_pid" 2>/dev/null || true
gui_pid=""
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

say "Removing with dpkg -r"
dpkg -r lumora
installed=0
left=()
while read -r path; do
  [ -e "$path" ] || continue
  # Shared folders that were there before (/usr/bin, /usr/share/man/man1, ...) stay.
  [ -d "$path" ] && grep -qxF -- "$path" "$scratch/present-before" && continue
  left+=("$path")
done <"$scratch/listed"
[ ${#left[@]} -eq 0 ] || fail "left behind after dpkg -r: ${left[*]}"
echo "nothing left behind ($(wc -l <"$scratch/listed") paths checked)"
say "Package check passed"
