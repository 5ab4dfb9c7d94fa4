#!/usr/bin/env bash
# The main job: builds the programs, installs them into a working copy of the
# sample installation (run/suite) and runs OBSCONVT there on the observations
# of (433) Eros as the server delivers them today, answering its four
# questions; its warnings come on standard error after the report.
# run/suite is made once; later runs bring the programs up to date and keep
# every other file in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/setup.sh --run

echo "--- building ---"
cmake --preset native
cmake --build --preset native --target obsconvt stvconv cfgtables kalduwin veranwin manual_pages
if [ -d run/suite ]; then
  cmake --install build/native --prefix run/suite --component programs >/dev/null
else
  cmake --install build/native --prefix run/suite >/dev/null
  echo "--- made the sample installation run/suite ---"
fi
# An installation made before the kit held the current download gets it now.
download=USERDATA/433-v3-2025-12.lf.rwo
[ -f "run/suite/$download" ] || cp "examples/suite/$download" "run/suite/$download"

echo "--- OBSCONVT in run/suite/USERDATA ---"
cd run/suite/USERDATA
printf '433-v3-2025-12.lf.rwo\n433\nYT' | ./obsconvt
echo
echo "--- head of run/suite/USERDATA/433.POS ---"
head -n 8 433.POS
