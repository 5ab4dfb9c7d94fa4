# Timing helpers for the bench scripts, sourced by them. Each measured run
# adds its wall-clock seconds and peak resident memory (KB, from /usr/bin/time)
# to two lists named after its tag. Everything lives in one temporary
# directory, removed on exit: the lists in it, the bench files in $work.
benchDir=$(mktemp -d)
trap 'rm -rf "$benchDir"' EXIT
measureDir=$benchDir/times
work=$benchDir/work
mkdir -p "$measureDir" "$work"

# measure TAG COMMAND...: runs COMMAND once, output discarded.
measure() {
  local tag=$1
  shift
  local start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$measureDir/time.out" "$@" > /dev/null 2>&1 < /dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >> "$measureDir/$tag.s"
  tail -n 1 "$measureDir/time.out" >> "$measureDir/$tag.kb"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
median_of() { median < "$measureDir/$1.$2"; }

# report TAG LABEL: the median time and peak memory of the runs of TAG.
report() {
  printf "%s: %.3f s (median of %d), peak %d KB\n" "$2" "$(median_of "$1" s)" \
    "$(wc -l < "$measureDir/$1.s")" "$(median_of "$1" kb)"
}

# The processor sets to measure on, from BENCH_CORES (default "all 2 1"):
# "all" runs unpinned, a number N under taskset on the first N processors
# this shell may use. Sets larger than what may be used are left out.
allowed_cpus() {
  taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) print c }'
}
core_sets=()
for cores in ${BENCH_CORES:-all 2 1}; do
  if [[ $cores == all ]]; then
    core_sets+=(all)
  elif (($(allowed_cpus | wc -l) >= cores)); then
    core_sets+=("$(allowed_cpus | head -n "$cores" | paste -sd,)")
  fi
done

# measure_on CPUS TAG COMMAND...: measure, on the processors CPUS ("all":
# unpinned).
measure_on() {
  local cpus=$1
  shift
  if [[ $cpus == all ]]; then
    measure "$@"
  else
    local tag=$1
    shift
    measure "$tag" taskset -c "$cpus" "$@"
  fi
}

# cores_label CPUS: "all processors" or "processors 0,1 (taskset -c 0,1)".
cores_label() {
  if [[ $1 == all ]]; then echo "all processors ($(nproc))"; else echo "processors $1 (taskset -c $1)"; fi
}

# ratio TAG1 TAG2 LABEL: the median of the run-by-run ratios TAG1 / TAG2.
ratio() {
  local ratios
  ratios=$(paste "$measureDir/$1.s" "$measureDir/$2.s" | awk '{ print $1 / $2 }')
  printf "time ratio %s: %.2f (%.2f to %.2f)\n" "$3" "$(median <<< "$ratios")" \
    "$(sort -g <<< "$ratios" | head -n 1)" "$(sort -g <<< "$ratios" | tail -n 1)"
}
