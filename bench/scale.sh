#!/usr/bin/env bash
# Runs both benchmarks at 10^4, 10^5 and 10^6 items and prints, for each
# size, the medians, the ratios and the time per item, so that the growth can
# be read off: linear for the conversion, n log n for the sort.
# Usage: bench/scale.sh [runs] [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build/native}

seconds_of() { awk -v label="$1" '$1 == label ":" { print $2 }'; }
ratio_of() { awk '/^time ratio/ { sub(/.*: /, ""); print $1 }' | paste -sd' '; }

# row PROGRAM ITEMS: the figures of PROGRAM's benchmark at ITEMS items.
row() {
  local out ours ref
  out=$(BENCH_CORES=all bash "bench/$1.sh" "$2" "$runs" "$build/$1/$1")
  ours=$(seconds_of "$1" <<< "$out")
  ref=$(awk '/reference:/ { print $3 }' <<< "$out")
  printf "%-9s %8d %10s %10s %12.0f   %s\n" "$1" "$2" "$ours" "$ref" \
    "$(awk -v s="$ours" -v n="$2" 'BEGIN { print s / n * 1e9 }')" "$(ratio_of <<< "$out")"
}

printf "%-9s %8s %10s %10s %12s   %s\n" program items ours_s ref_s ours_ns/item "ratios"
for program in obsconvt stvconv; do
  for n in 10000 100000 1000000; do
    row "$program" "$n"
  done
done
