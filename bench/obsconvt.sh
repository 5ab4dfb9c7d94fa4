#!/usr/bin/env bash
# Converts a long observation export (default one million optical observations
# with dates, positions, residuals and observatory codes drawn at random, see
# make_observations.awk) and compares obsconvt with a reference: a stable,
# one-thread C-locale sort of obsconvt's own .TMP file from the second
# character on, the order the .POS file needs. Prints the medians of paired
# runs (ours, then the reference, taken in turn), the median of their ratios
# and the peak memory of both.
# obsconvt writes its lines on a second thread while it decodes, and sorts
# on two, when it may use two processors: the pairs are taken on all
# processors, on two and on one (taskset), or on the sets BENCH_CORES names
# ("all", or a number of processors), each set's figures given apart.
# Usage: bench/obsconvt.sh [observations] [runs] [path to obsconvt]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
count=${1:-1000000}
runs=${2:-5}
program=$(realpath "${3:-build/native/obsconvt/obsconvt}")
mkdir -p "$work/CFG" "$work/USERDATA"
cp examples/suite/CFG/* "$work/CFG/"
awk -v n="$count" -v seed=1 -f bench/make_observations.awk \
  examples/suite/CFG/OBSCODES.DIS examples/suite/USERDATA/433.neo > "$work/USERDATA/big.neo"

cd "$work/USERDATA"
# The reference sorts the very .TMP file obsconvt writes: a directory in place
# of the .TP2 file stops the run after the pass and leaves its .TMP behind.
mkdir keep.TP2
"$program" big.neo keep --discard --tt > /dev/null 2>&1 || true
rmdir keep.TP2
mv keep.TMP reference.TMP

for cpus in "${core_sets[@]}"; do
  for ((i = 0; i < runs; i++)); do
    measure_on "$cpus" "ours.$cpus" "$program" big.neo big --discard --tt
    measure_on "$cpus" "sort.$cpus" env LC_ALL=C sort -s -k1.2 --parallel=1 reference.TMP -o sorted.txt
  done
done
tmpBytes=$(wc -c < reference.TMP)
echo "observations: $count  .POS lines: $(wc -l < big.POS)  .TMP: $((tmpBytes / 1024)) KB"
for cpus in "${core_sets[@]}"; do
  echo "--- $(cores_label "$cpus") ---"
  report "ours.$cpus" "obsconvt"
  report "sort.$cpus" "sort reference"
  ratio "ours.$cpus" "sort.$cpus" "obsconvt/sort"
done
awk -v kb="$(median_of "ours.${core_sets[0]}" kb)" -v tmp="$tmpBytes" 'BEGIN {
  bound = (1.3 * tmp + 8 * 1048576) / 1024
  printf "peak memory: %.2f of the .TMP size, %s the bound of 1.3 times it plus 8 MB (%d KB)\n",
         kb * 1024 / tmp, kb <= bound ? "within" : "BEYOND", bound }'
