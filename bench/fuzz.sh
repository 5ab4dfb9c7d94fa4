#!/usr/bin/env bash
# Long fuzzing runs: every libFuzzer target (or those named) for SECONDS each
# (default 600), the corpus kept in build/fuzz/corpus/ so that each run goes
# on from the last; findings land in build/fuzz/findings/. Prints each
# target's executions per second and coverage at the end.
#   bash bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
status=0
bash fuzz/run.sh --seconds "$seconds" "$@" || status=$?
echo
printf '%-24s %12s %10s %10s %8s\n' target runs runs/s coverage corpus
for log in build/fuzz/logs/*.log; do
  target=$(basename "$log" .log)
  [ $# -gt 0 ] && [[ " $* " != *" $target "* ]] && continue
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  corpus=$(ls "build/fuzz/corpus/$target" 2>/dev/null | wc -l)
  printf '%-24s %12s %10s %10s %8s\n' "$target" "${runs:-?}" "${speed:-?}" "${coverage:-?}" "$corpus"
done
exit "$status"
