#!/usr/bin/env bash
# Makes bench/palettes.tsv, the real palettes the palette doctor is measured
# on: downloads Debian packages of palettes (GIMP's, Inkscape's, Krita's,
# MyPaint's) and of games and drawing programs with indexed art, unpacks
# them, and gathers their distinct palettes with doctor_bench --gather.
# bench/palettes.md names the packages and their licenses.
#
#   bench/gather_palettes.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bench=$(cd "$1" && pwd)/bench/doctor_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packages=(gimp-data inkscape krita-data mypaint-data freedoom pingus-data wesnoth-1.16-data frozen-bubble-data
    tuxpaint-data supertux-data grafx2 scribus-data hedgewars-data mtpaint gpick xpaint)
(cd "$work" && apt-get download "${packages[@]}" >/dev/null)
for deb in "$work"/*.deb; do
    name=$(basename "$deb")
    mkdir -p "$work/x/${name%%_*}"
    dpkg-deb -x "$deb" "$work/x/${name%%_*}"
done
cd "$work/x"
"$bench" --gather "$repo/bench/palettes.tsv" "${packages[@]}"
