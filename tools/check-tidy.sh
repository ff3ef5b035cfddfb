#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy) as a check over the sources that git tracks
# and the build compiles, using the build's compile_commands.json, one
# source per process on every core. Usage:
#   check-tidy.sh BUILD_DIR [PATH...]   (every source under src/ and tools/
#                                        by default)
#
# A source found clean is remembered by a key over everything its check
# reads (tools/tidy-keys.py): the source, the headers of ours it includes,
# directly or not, its compile command, .clang-tidy and the clang-tidy
# version. It is checked again only when one of those changed, so a fresh
# clone checks only what differs from a tree checked before on the machine.
# The record lies in $PV_TIDY_CACHE (default: parlavo2000-tidy in the user's
# cache folder); PV_TIDY_CACHE=off checks everything.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
cd "$(dirname "$0")/.."
paths=("$@")
if ((${#paths[@]} == 0)); then paths=(src tools); fi
cache=${PV_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parlavo2000-tidy}
if [ "$cache" != off ]; then mkdir -p "$cache"; fi

# One line per source the build compiles: its key, a space, its path.
keys=$(git ls-files -z -- "${paths[@]/%//*.cpp}" | python3 tools/tidy-keys.py "$build")
jobs=()
if [ -n "$keys" ]; then mapfile -t jobs <<<"$keys"; fi

todo=()
for job in "${jobs[@]}"; do
  key=${job%% *}
  if [ "$cache" = off ] || [ ! -e "$cache/$key" ]; then todo+=("$job"); fi
done
echo "check-tidy: ${#jobs[@]} sources, $((${#jobs[@]} - ${#todo[@]})) unchanged since found clean"
((${#todo[@]})) || exit 0

# xargs ends with a failure status when any clang-tidy found something.
export PV_TIDY_BUILD=$build PV_TIDY_RECORD=$cache
printf '%s\0' "${todo[@]}" |
  xargs -0 -n 1 -P "$(nproc)" bash -c '
    key=${1%% *} file=${1#* }
    clang-tidy --quiet -p "$PV_TIDY_BUILD" --warnings-as-errors="*" "$file" || exit 1
    if [ "$PV_TIDY_RECORD" != off ]; then : >"$PV_TIDY_RECORD/$key"; fi' check-tidy
