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

# ratio TAG1 TAG2 LABEL: the median of the run-by-run ratios TAG1 / TAG2.
ratio() {
  printf "time ratio %s: %.2f\n" "$3" \
    "$(paste "$measureDir/$1.s" "$measureDir/$2.s" | awk '{ print $1 / $2 }' | median)"
}
