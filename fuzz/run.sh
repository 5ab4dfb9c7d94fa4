#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, the "fuzz" preset) and runs each over
# seeds taken from the sample data.
#   bash fuzz/run.sh --short                 3 seconds each, a fresh corpus (the tests' run)
#   bash fuzz/run.sh --seconds N [TARGET...]  N seconds each, the corpus kept in
#                                            build/fuzz/corpus/ from run to run
# A failing check or a sanitizer report stops that target; its input is saved
# as build/fuzz/findings/TARGET-crash-* (replay: build/fuzz/fuzz/TARGET FILE).
# Ends with "fuzz: N passed, N failed" and a non-zero status on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3
keep=false
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=3; keep=false ;;
    --seconds) seconds="$2"; keep=true; shift ;;
    -*) echo "usage: bash fuzz/run.sh --short | --seconds N [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing (bash tests/setup.sh installs clang and libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-2}" >/dev/null

build=build/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^add_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt))
fi
seeds="$build/seeds"
rm -rf "$seeds"
python3 fuzz/make_seeds.py "$seeds"
mkdir -p "$build/findings" "$build/logs"

passed=0
failed=0
for target in "${targets[@]}"; do
  if $keep; then
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
  else
    corpus=$(mktemp -d)
  fi
  log="$build/logs/$target.log"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      "$corpus" "$seeds/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "ok   $target ($runs runs in ${seconds} s)"
    passed=$((passed + 1))
  else
    echo "FAIL $target (log: $log)"
    grep -E -A1 'check failed|runtime error|ERROR: (AddressSanitizer|libFuzzer)' "$log" \
      | grep -v '^ *#' | head -8 | sed 's/^/  /'
    failed=$((failed + 1))
  fi
  $keep || rm -rf "$corpus"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ]
