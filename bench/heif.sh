#!/usr/bin/env bash
# A 12-megapixel HEIC (4032 x 3024, made by Debian's heif-enc) decoded through
# heif.spi under Wine against libheif's own decode of it on Linux (Debian's
# libheif, through heif_reference): rounds take turns, each side a fresh
# process that decodes the file DECODES times (default 1, as Dorvex decodes
# once per run) and gives its median; the medians of the rounds and their
# ratio are printed. Run from the source tree:   bench/heif.sh [rounds [decodes]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"
rounds=${1:-5} decodes=${2:-1}
cmake --build "$build" --target heif_win heif_spi heif_reference >/dev/null
pictures="$build/bench-heif"
[ -f "$pictures/big.heic" ] || /usr/bin/python3 "$root/tests/heif/make_pictures.py" "$build/native/heif_reference" "$pictures" --big
picture=$(winepath -w "$pictures/big.heic" 2>/dev/null)
ours=() theirs=()
for ((i = 0; i < rounds; ++i)); do
    theirs+=("$("$build/native/heif_reference" "$pictures/big.heic" --time "$decodes")")
    ours+=("$("$build/wine-run" "$build/bin/heif_win.exe" "$picture" "$decodes" | tr -d '\r')")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
echo "heif.spi under Wine: ${ours[*]} ms (median $a)"
echo "libheif on Linux:    ${theirs[*]} ms (median $b)"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio: %.3f\n", a / b }'
