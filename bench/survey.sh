#!/usr/bin/env bash
# A survey-sized batch: a few thousand observation exports in one directory
# (default 2000 of 500 observations each, cut from one export made by
# make_observations.awk, each with the header and radar section of the
# sample), each converted to its own base name and its own residual listing
# (--residuals). Compares the wall time of the whole batch run one by one, in
# a shell loop, with the same batch run in parallel by xargs -P (one job per
# processor unless told otherwise), and checks that every listing is whole.
# Prints the medians of paired runs, the median of their ratios and the peak
# memory of one job.
# Usage: bench/survey.sh [exports] [observations per export] [runs] [jobs] [path to obsconvt]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
exports=${1:-2000}
each=${2:-500}
runs=${3:-3}
jobs=${4:-$(nproc)}
program=$(realpath "${5:-build/native/obsconvt/obsconvt}")
mkdir -p "$work/CFG" "$work/USERDATA"
cp examples/suite/CFG/* "$work/CFG/"
cd "$work/USERDATA"

# One long export, cut into `exports` of `each` optical lines: every one
# keeps the 7 header lines and the radar section.
awk -v n=$((exports * each)) -v seed=1 -f "$OLDPWD/bench/make_observations.awk" \
  "$OLDPWD/examples/suite/CFG/OBSCODES.DIS" "$OLDPWD/examples/suite/USERDATA/433.neo" > all.neo
awk -v each="$each" '
  FNR <= 7 { header = header $0 "\n"; next }
  /^!/ { radar = 1 }
  radar { tail = tail $0 "\n"; next }
  { lines[++n] = $0 }
  END {
    for (i = 0; i * each < n; i++) {
      name = sprintf("obj%05d", i + 1)
      print name > "bases.txt"
      file = name ".neo"
      printf "%s", header > file
      for (j = i * each + 1; j <= i * each + each && j <= n; j++) print lines[j] > file
      printf "%s", tail > file
      close(file)
    }
  }' all.neo
rm all.neo

# The batch, one by one and in parallel: each export gets BASE.POS and BASE.RES.
cat > one_by_one.sh <<EOF
while read -r base; do
  "$program" --residuals "\$base.RES" "\$base.neo" "\$base" > /dev/null
done < bases.txt
EOF
for ((i = 0; i < runs; i++)); do
  measure loop bash one_by_one.sh
  measure parallel xargs -a bases.txt -P "$jobs" -I{} "$program" --residuals {}.RES {}.neo {}
done

# Every listing is whole: one line per optical observation, numbered from 4.
broken=$(while read -r base; do
  awk -v want=$((each + 3)) 'END { if (NR != want - 3 || $1 != want) print FILENAME }' "$base.RES"
done < bases.txt | wc -l)
measure one "$program" --residuals one.RES obj00001.neo one
echo "exports: $(wc -l < bases.txt) of $each observations, $jobs jobs;" \
  "listings not whole: $broken; MILRESID.DAT written: $([ -e MILRESID.DAT ] && echo yes || echo no)"
report loop "one by one"
report parallel "xargs -P $jobs"
ratio loop parallel "one by one/parallel"
report one "one export"
