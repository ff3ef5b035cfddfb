#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Parlavo 2000 into ./build (or $PV_BUILD_DIR): every
# target, or only the targets named in $PV_BUILD_TARGETS.
#
# tools/run.sh and tools/test.sh both build through here, so they configure
# the build folder alike and neither recompiles what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PV_BUILD_DIR:-build}
# With ccache installed, a build compiles nothing that an earlier build on
# this machine compiled alike (PV_CCACHE=off does without it).
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
if [ "${PV_CCACHE:-on}" != off ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PV_BUILD_TYPE:-RelWithDebInfo} \
  -DPV_WERROR=${PV_WERROR:-ON} "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${PV_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
