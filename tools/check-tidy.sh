#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy) as a check over the program's sources that
# git tracks, using the build's compile_commands.json. Usage:
#   check-tidy.sh BUILD_DIR [PATH...]   (paths under src/ and tools/ by default)
# Every source costs several seconds: on two cores the whole program takes
# several minutes, so the test run checks the lower layers (PV_TIDY_PATHS).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
cd "$(dirname "$0")/.."
paths=("$@")
if ((${#paths[@]} == 0)); then paths=(src tools); fi
mapfile -d '' files < <(git ls-files -z -- "${paths[@]/%//*.cpp}")
((${#files[@]})) || exit 0
# xargs ends with a failure status when any clang-tidy found something.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy --quiet -p "$build" --warnings-as-errors='*'
