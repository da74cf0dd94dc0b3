#!/usr/bin/env bash
# A whole run of shadegen (linked statically) against io_only, a dynamically
# linked program doing the same input and output with no computing, both as
# whole processes: instructions counted by callgrind (the same count every
# time, however busy the machine) and peak memory (median of many runs).
# Needs valgrind and GNU time (Debian: valgrind time).
#
#   bench/whole_run.sh [BUILD_DIR] [PCX_FILE]
set -euo pipefail
build=$(realpath "${1:-build/default}")
input=$(realpath "${2:-examples/sample.pcx}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log"
}

peak_kib() {
    for _ in $(seq 31); do
        /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    done | sort -n | sed -n 16p
}

tool=("$build/shadegen" "$input")
floor=("$build/bench/io_only" "$input")
tool_instructions=$(instructions "${tool[@]}")
floor_instructions=$(instructions "${floor[@]}")
tool_peak=$(peak_kib "${tool[@]}")
floor_peak=$(peak_kib "${floor[@]}")

printf '%-10s %14s %16s\n' "" instructions "peak memory KiB"
printf '%-10s %14s %16s\n' shadegen "$tool_instructions" "$tool_peak"
printf '%-10s %14s %16s\n' io_only "$floor_instructions" "$floor_peak"
awk -v a="$tool_instructions" -v b="$floor_instructions" -v pa="$tool_peak" -v pb="$floor_peak" \
    'BEGIN { printf "shadegen / io_only: %.2fx the instructions, %+d KiB peak memory\n", a / b, pa - pb }'
