#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program alone (no tests,
# benchmarks or fuzzers, so the first start is quick) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${PV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PV_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target parlavo
exec "$build/parlavo/Parlavo2000" "$@"
