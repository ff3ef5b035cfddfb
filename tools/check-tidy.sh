#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy) as a check over the sources that git tracks
# and the build compiles, using the build's compile_commands.json, one
# source per process on every core. Usage:
#   check-tidy.sh BUILD_DIR [PATH...]   (every source under src/ and tools/
#                                        by default)
#
# A source found clean is remembered by a key over everything its check
# reads: the source, our headers, its compile command, .clang-tidy and the
# clang-tidy version. It is checked again only when one of those changed.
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
mapfile -t jobs < <(
  git ls-files -z -- "${paths[@]/%//*.cpp}" |
    python3 -c '
import hashlib, json, os, subprocess, sys
build = sys.argv[1]
commands = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    command = entry.get("command") or " ".join(entry["arguments"])
    # The same check wherever the clone and its build folder lie.
    commands[path] = command.replace(build, "<build>").replace(os.getcwd(), "<source>")
common = hashlib.sha256()
common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout)
common.update(open(".clang-tidy", "rb").read())
headers = subprocess.run(["git", "ls-files", "-z", "--", "*.h"], capture_output=True,
                         check=True).stdout.split(b"\0")
for header in sorted(h for h in headers if h):
    common.update(header)
    common.update(hashlib.sha256(open(header, "rb").read()).digest())
for name in sys.stdin.read().split("\0"):
    path = os.path.realpath(name) if name else ""
    if path not in commands:
        continue
    key = common.copy()
    key.update(commands[path].encode())
    key.update(open(path, "rb").read())
    print(key.hexdigest() + " " + name)
' "$build"
)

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
