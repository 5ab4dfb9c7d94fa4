#!/usr/bin/env bash
# Converts a long state-vector file (default one million lines, the sample flyby
# repeated) and prints the time and peak memory of stvconv against a reference:
# awk reading the same lines and printing four fixed-point numbers each.
# Usage: bench/stvconv.sh [lines] [path to stvconv]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
program=$(realpath "${2:-build/native/stvconv/stvconv}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN { RS = "\r\n" } { a[NR] = $0 } END {
  for (i = 0; i < n; i++) printf "%s\r\n", a[i % NR + 1] }' \
  examples/suite/USERDATA/trackstar-flyby.txt > "$work/big.txt"

seconds() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1; }
cd "$work"
read -r ours oursKb < <(seconds sh -c "printf 'big.txt\nbig\n' | '$program'")
read -r ref refKb < <(seconds awk '{ printf "%16.8f %12.10f %12.10f %12.10f\r\n",
  $2, $5 / 1e6, $6 / 1e6, $7 / 1e6 }' big.txt)
echo "lines: $lines  .POS lines: $(wc -l < big.POS)"
echo "stvconv: ${ours} s, peak ${oursKb} KB"
echo "awk reference: ${ref} s, peak ${refKb} KB"
awk -v a="$ours" -v b="$ref" 'BEGIN { printf "time ratio stvconv/awk: %.2f\n", a / b }'
