#!/usr/bin/env bash
# Installs, once, the Debian or Ubuntu packages that building and testing need.
# Sourced or run by the README's commands; does nothing when all are present.
#   bash tests/setup.sh           everything the tests need
#   bash tests/setup.sh --run     only what building and running the sample job needs
set -euo pipefail

run_packages=(cmake ninja-build g++ googletest python3 libedit-dev nlohmann-json3-dev
              libcurl4-openssl-dev libxml2-dev help2man)
test_packages=("${run_packages[@]}" g++-mingw-w64-x86-64 wine wine64
               clang libclang-rt-14-dev liberfa-dev man-db openssl)

packages=("${test_packages[@]}")
[ "${1:-}" = --run ] && packages=("${run_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "setup: these packages are missing and installing them needs root:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: done"
