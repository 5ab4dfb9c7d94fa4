#!/usr/bin/env bash
# Installs what the tests need (once), builds the native, sanitizer and Windows
# builds and runs every test of each; the Windows programs and tests run under
# wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/setup.sh
jobs=$(nproc)

for preset in native sanitize; do
  echo "--- $preset build ---"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "--- windows build ---"
export WINEDEBUG=-all
# Make the wine prefix once, before tests start wine side by side, and keep
# its server up between the tests' many short runs.
wine cmd /c exit >/dev/null 2>&1 || true
wineserver -p30 >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
echo "all tests passed"
