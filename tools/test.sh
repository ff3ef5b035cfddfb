#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Parlavo 2000 with warnings as
# errors (the program, its tools, the tests and the benchmarks, each once,
# so that the benchmarks keep building) and runs every test once with a
# private sound server (tools/with-sound.sh), with the format and static
# checks.
#
# Run as root, the cases whose outcome rests on permission bits (the label
# as-user, tests/CMakeLists.txt) run once more as an ordinary user
# ($PV_TEST_USER, default pvtest), so that they are checked for real; that
# user is created as a system account when missing, and the run says so.
# Each phase says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
phase() { # NAME COMMAND...: runs COMMAND and says how long it took
  local name=$1 from=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "test: $name took $((SECONDS - from)) s"
  return "$status"
}
phase setup bash tools/setup.sh
# ccache (tools/build.sh) takes paths inside this clone as relative and
# leaves the build folder out of its keys, so a fresh clone compiles only
# what an earlier clone on this machine did not compile alike.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
phase build bash tools/build.sh -DBUILD_TESTING=ON
build=$(cd "${PV_BUILD_DIR:-build}" && pwd)
phase tests bash tools/with-sound.sh ctest --test-dir "$build" --output-on-failure \
  --parallel "$(nproc)" --timeout 600 --label-exclude '^as-user$'
if [ "$(id -u)" = 0 ]; then
  user=${PV_TEST_USER:-pvtest}
  if ! id "$user" >/dev/null 2>&1; then
    echo "test: run as root: creating the system account $user, to run the permission" \
      "cases as an ordinary user (it stays; remove it with: userdel -r $user)"
    useradd --system --create-home "$user"
  fi
  # The user only reads the build; CTest keeps its logs in Testing/.
  mkdir -p "$build/Testing"
  chown -R "$user" "$build/Testing"
  if ! runuser -u "$user" -- test -r "$build/CTestTestfile.cmake" -a -x "$PWD/tools"; then
    echo "test: $user cannot reach $build (a folder above it is private);" \
      "the permission cases were checked as root only" >&2
    exit 0
  fi
  echo "test: running the permission cases as $user"
  phase as-user runuser -u "$user" -- env -i PATH="$PATH" \
    HOME="$(getent passwd "$user" | cut -d: -f6)" \
    bash tools/with-sound.sh ctest --test-dir "$build" --output-on-failure \
    --parallel "$(nproc)" --timeout 600 --label-regex '^as-user$'
fi
echo "test: all passed in $((SECONDS - started)) s"
