#!/usr/bin/env bash
# Builds the converters and runs OBSCONVT on the sample observations of (433) Eros
# in a copy of the sample installation (run/suite), answering its four questions.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target obsconvt stvconv >/dev/null
rm -rf run/suite && mkdir -p run && cp -r examples/suite run/suite
cd run/suite/USERDATA
printf '433.neo\n433\nYT' | ../../../build/native/obsconvt/obsconvt
echo
echo "--- head of run/suite/USERDATA/433.POS ---"
head -n 8 433.POS
