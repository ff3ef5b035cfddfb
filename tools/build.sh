#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Parlavo 2000 into ./build (or $PV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PV_BUILD_TYPE:-RelWithDebInfo} \
  -DPV_WERROR=${PV_WERROR:-ON} "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
