#!/usr/bin/env bash
# Converts a long observation file (default one million optical observations:
# the optical lines of the sample 433.neo repeated, then its radar section) and
# prints the time and peak memory of obsconvt against a reference: a stable
# C-locale sort of the same lines from their second character on.
# Usage: bench/obsconvt.sh [observations] [path to obsconvt]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000000}
program=$(realpath "${2:-build/native/obsconvt/obsconvt}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/CFG" "$work/USERDATA"
cp examples/suite/CFG/* "$work/CFG/"

awk -v n="$count" 'BEGIN { RS = "\r\n" }
  NR <= 7 { printf "%s\r\n", $0; next }
  /^!/ { radar = 1 }
  radar { tail[++t] = $0; next }
  { optical[++o] = $0 }
  END { for (i = 0; i < n; i++) printf "%s\r\n", optical[i % o + 1]
        for (i = 1; i <= t; i++) printf "%s\r\n", tail[i] }' \
  examples/suite/USERDATA/433.neo > "$work/USERDATA/big.neo"

measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1; }
cd "$work/USERDATA"
read -r ours oursKb < <(measure sh -c "printf 'big.neo\nbig\nYT' | '$program'")
read -r ref refKb < <(measure env LC_ALL=C sort -s -k1.2 big.neo -o sorted.txt)
echo "observations: $count  .POS lines: $(wc -l < big.POS)"
echo "obsconvt: ${ours} s, peak ${oursKb} KB"
echo "sort reference: ${ref} s, peak ${refKb} KB"
awk -v a="$ours" -v b="$ref" 'BEGIN { printf "time ratio obsconvt/sort: %.2f\n", a / b }'
