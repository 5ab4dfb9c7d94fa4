#!/usr/bin/env bash
# Converts a long state-vector file (default one million lines with dates,
# positions and velocities drawn at random, see make_state_vectors.awk) and
# compares stvconv with two references: gawk reading the same lines and
# printing the same four numbers a line (the Julian Date from the calendar
# date, the three positions in millions of km, as fixed-point numbers), and a
# plain cp of the input. Prints the medians of paired runs (ours and the
# references taken in turn), the medians of the ratios with their spread and
# the peak memory, on all processors, on two and on one (taskset), or on the
# sets BENCH_CORES names ("all", or a number of processors).
# Usage: bench/stvconv.sh [lines] [runs] [path to stvconv]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
lines=${1:-1000000}
runs=${2:-5}
program=$(realpath "${3:-build/native/stvconv/stvconv}")
awk=$(command -v gawk || command -v awk)
awk -v n="$lines" -v seed=1 -f bench/make_state_vectors.awk > "$work/big.txt"

cat > "$work/reference.awk" <<'EOF'
BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", names, " ")
        for (i = 1; i <= 12; i++) month[names[i]] = i }
{
  split($4, hms, ":")
  y = $1; m = month[$2]; d = $3 + hms[1] / 24 + hms[2] / 1440 + hms[3] / 86400
  if (m <= 2) { y--; m += 12 }
  a = int(y / 100)
  jd = int(365.25 * (y + 4716)) + int(30.6001 * (m + 1)) + d + 2 - a + int(a / 4) - 1524.5
  printf "%16.8f %12.10f %12.10f %12.10f\r\n", jd, $5 / 1e6, $6 / 1e6, $7 / 1e6
}
EOF

cd "$work"
for cpus in "${core_sets[@]}"; do
  for ((i = 0; i < runs; i++)); do
    measure_on "$cpus" "ours.$cpus" "$program" big.txt big
    measure_on "$cpus" "awk.$cpus" sh -c "\"$awk\" -f reference.awk big.txt > reference.POS"
    measure_on "$cpus" "cp.$cpus" cp big.txt copy.txt
  done
done
echo "lines: $lines  .POS lines: $(wc -l < big.POS)  input: $(($(wc -c < big.txt) / 1024)) KB"
for cpus in "${core_sets[@]}"; do
  echo "--- $(cores_label "$cpus") ---"
  report "ours.$cpus" "stvconv"
  report "awk.$cpus" "$(basename "$awk") reference"
  report "cp.$cpus" "cp of the input"
  ratio "ours.$cpus" "awk.$cpus" "stvconv/$(basename "$awk")"
  ratio "ours.$cpus" "cp.$cpus" "stvconv/cp"
done
