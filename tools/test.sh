#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Parlavo 2000 with warnings as
# errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
cd "${PV_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
