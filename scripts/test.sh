#!/usr/bin/env bash
# Sets up, builds and runs every test, headless: on the normal build, then on
# a build with AddressSanitizer and UndefinedBehaviorSanitizer, where a memory
# fault or undefined behaviour fails the test. PF16_SKIP_SANITIZER=1 skips
# the sanitizer build and its run, for a quick run of one's own.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PF16_BUILD_DIR:-$top/build}"
asan="${PF16_SANITIZER_BUILD_DIR:-$top/build-asan}"
sanitize=1
[ "${PF16_SKIP_SANITIZER:-0}" = 1 ] && sanitize=0
"$top/scripts/setup.sh"
if ((sanitize)); then
  cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE="${PF16_BUILD_TYPE:-RelWithDebInfo}" \
        -DPF16_SANITIZE=ON
  cmake --build "$asan" --parallel
fi
for s in "$top"/tests/setup/*.sh; do
  [ -e "$s" ] && bash "$s"
done
export QT_QPA_PLATFORM=offscreen
status=0
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=1
if ((sanitize)); then
  echo "Sanitizer build:"
  (cd "$asan" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=1
fi
exit "$status"
