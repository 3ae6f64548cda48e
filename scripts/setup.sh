#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need
# (lists in scripts/packages/*.txt), then configures and builds.
# Safe to run again: installed packages are skipped, the build is incremental.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PF16_BUILD_DIR:-$top/build}"

mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$top"/scripts/packages/*.txt | sort -u)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PF16_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --parallel
