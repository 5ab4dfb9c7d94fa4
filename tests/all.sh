#!/usr/bin/env bash
# Builds the native, sanitizer and Windows builds and runs every test of each;
# the Windows programs and tests run under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

for preset in native sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

export WINEDEBUG=-all
# Make the wine prefix once, before tests start wine side by side.
wine cmd /c exit >/dev/null 2>&1 || true
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
echo "all tests passed"
