#!/usr/bin/env bash
# Sets up, builds and runs every test, headless.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PF16_BUILD_DIR:-$top/build}"
"$top/scripts/setup.sh"
for s in "$top"/tests/setup/*.sh; do
  [ -e "$s" ] && bash "$s"
done
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
