#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Parlavo 2000 and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
exec "${PV_BUILD_DIR:-build}/parlavo/Parlavo2000" "$@"
