#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh"
exec "${PF16_BUILD_DIR:-$top/build}/bin/16pf" "$@"
