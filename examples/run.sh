#!/usr/bin/env bash
# The main job: builds the programs, installs them into a working copy of the
# sample installation (run/suite) and runs OBSCONVT there on the sample
# observations of (433) Eros, answering its four questions.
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

echo "--- OBSCONVT in run/suite/USERDATA ---"
cd run/suite/USERDATA
printf '433.neo\n433\nYT' | ./obsconvt
echo
echo "--- head of run/suite/USERDATA/433.POS ---"
head -n 8 433.POS
